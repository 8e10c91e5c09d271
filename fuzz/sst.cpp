// Any bytes as an SST file: the set loader, its index answers and the large
// font built on it stay inside their buffers.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "display/screen.hpp"
#include "foundation/general.hpp"
#include "graphics/alphabet.hpp"
#include "graphics/sprite.hpp"
#include "graphics/spriteset.hpp"

namespace {

void setUpOnce() {
    static bool done = false;
    if (done) return;
    done = true;
    const auto dir = std::filesystem::temp_directory_path() / ("sr-fuzz-sst-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "sprites" / "sstfiles");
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
    if (FILE* f = std::fopen("sprites/sstfiles/fuzz.sst", "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    SpriteSet set;
    set.load("fuzz");
    for (int i = -1; i <= set.getNumSprites(); ++i) {
        const Sprite* s = set.getSpritePtr(set.validate(i));
        if (s != nullptr) s->draw(i, i, DRAW_ONTO);
    }
    set.getSpritePtr(set.randomSprite());

    Alphabet abc(String("fuzz"));
    abc.draw("0123456789 ABCDEFGHIJKLMNOPQRSTUVWXYZ:", 160, 100, DRAW_ONTO, TRUE);
    abc.findDrawLength("SCORE 100");
    return 0;
}
