// Any bytes as an SPR file: the loader and every draw of what it loaded stay
// inside their buffers.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "display/screen.hpp"
#include "foundation/general.hpp"
#include "graphics/sprite.hpp"

namespace {

std::filesystem::path workDir;
std::filesystem::path filePath;

void removeWorkDir() {
    std::error_code ignored;
    std::filesystem::remove_all(workDir, ignored);
}

void setUpOnce() {
    static bool done = false;
    if (done) return;
    done = true;
    const auto dir = std::filesystem::temp_directory_path() / ("sr-fuzz-spr-" + std::to_string(::getpid()));
    // An absolute sprite root: the fuzzer's own corpus paths stay relative
    // to where it was started. Absolute names keep their case.
    workDir = dir;
    std::atexit(removeWorkDir);
    std::filesystem::create_directories(dir / "SPRfiles");
    SPRITE_PATH = String((dir.string() + "/").c_str());
    filePath = dir / "SPRfiles" / "fuzz.SPR";
    SCREEN = new Screen(MODE_320X200X256);
    SCREEN->cameraToMatchScreen();
    X_CAMERA_MIN = 0;
    Y_CAMERA_MIN = 0;
    SWIRL_BUFFER = new unsigned char[SWIRL_BUFFER_BYTES];
    SWIRL_LUT = new unsigned char[SWIRL_LUT_BYTES];
    buildSwirlLut(SWIRL_LUT);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    setUpOnce();
    if (FILE* f = std::fopen(filePath.c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    Sprite s;
    s.load("fuzz");
    const int shift = size > 0 ? data[0] % 64 : 0;
    s.draw(-shift, -shift, DRAW_ONTO);
    s.draw(320 - shift, 200 - shift, DRAW_OVER);
    s.drawSemi(shift, shift, DRAW_ONTO, 7);
    s.drawSwirl(-shift, 180, DRAW_ONTO);
    s.grabScreen(300, -shift);
    const Sprite copy(s);
    s.pixelTest(&copy, shift - 32, 32 - shift);
    return 0;
}
