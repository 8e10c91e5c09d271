// Any bytes as an ANM file: the loader and a controller playing what it
// loaded stay inside their buffers.
#include <cstdint>

#include "fuzz_support.hpp"
#include "graphics/animation.hpp"
#include "graphics/sprite.hpp"
#include "graphics/spritecontroller.hpp"

namespace {

std::filesystem::path inputFile;

void setUpOnce() {
    static bool done = false;
    if (done)
        return;
    done = true;
    inputFile = fuzzing::makeInputFile("anm", "ANMfiles", "fuzz.ANM");
    SPRITE_PATH = fuzzing::workPrefix();
    fuzzing::openScreen();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    setUpOnce();
    fuzzing::writeInput(inputFile, data, size);
    const Animation a(String("fuzz"));
    SpriteController c(&a);
    c.randomSpriteFrame();
    for (int i = 0; i < 300; ++i) {
        c.update();
        if (const Sprite* s = c.getSpritePtr())
            s->draw(i - 100, i - 150, DRAW_ONTO);
        if (i == 150)
            c.selectSpriteFrame(1000);
    }
    return 0;
}
