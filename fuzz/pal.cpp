// Any bytes as a PAL file: the loader fills its 256 entries and reads no more.
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "display/fade.hpp"
#include "display/palette.hpp"
#include "foundation/general.hpp"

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
    const auto dir = std::filesystem::temp_directory_path() / ("sr-fuzz-pal-" + std::to_string(::getpid()));
    // An absolute palette directory: the fuzzer's own corpus paths stay
    // relative to where it was started. Absolute names keep their case.
    workDir = dir;
    std::atexit(removeWorkDir);
    std::filesystem::create_directories(dir);
    PAL_PATH = String((dir.string() + "/").c_str());
    filePath = dir / "fuzz.PAL";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    setUpOnce();
    if (FILE* f = std::fopen(filePath.c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    const Palette p(String("fuzz"));
    Fade fade;
    fade.setupFade(Palette(), p, 2);
    fade.fade();
    // Two single steps from black: every component is min(target, 2).
    for (int i = 0; i < Palette::numColors_; ++i) {
        const RGBColor want = p.getRGBColor(i);
        const RGBColor got = fade.getCurrent().getRGBColor(i);
        if (got.getRed() != std::min<int>(want.getRed(), 2) || got.getGreen() != std::min<int>(want.getGreen(), 2) ||
            got.getBlue() != std::min<int>(want.getBlue(), 2))
            __builtin_trap();
    }
    return 0;
}
