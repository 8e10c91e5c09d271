// Any bytes as an ANM file: the loader and a controller playing what it
// loaded stay inside their buffers.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "display/screen.hpp"
#include "foundation/general.hpp"
#include "graphics/animation.hpp"
#include "graphics/sprite.hpp"
#include "graphics/spritecontroller.hpp"

namespace {

void setUpOnce() {
    static bool done = false;
    if (done) return;
    done = true;
    const auto dir = std::filesystem::temp_directory_path() / ("sr-fuzz-anm-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "sprites" / "anmfiles");
    std::filesystem::current_path(dir);
    pathToReal();
    SCREEN = new Screen(MODE_320X200X256);
    SCREEN->cameraToMatchScreen();
    X_CAMERA_MIN = 0;
    Y_CAMERA_MIN = 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    setUpOnce();
    if (FILE* f = std::fopen("sprites/anmfiles/fuzz.anm", "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    const Animation a(String("fuzz"));
    SpriteController c(&a);
    c.randomSpriteFrame();
    for (int i = 0; i < 300; ++i) {
        c.update();
        if (const Sprite* s = c.getSpritePtr()) s->draw(i - 100, i - 150, DRAW_ONTO);
        if (i == 150) c.selectSpriteFrame(1000);
    }
    return 0;
}
