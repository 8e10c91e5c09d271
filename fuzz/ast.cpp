// Any bytes as an AST file: the loader and a controller switching between
// the animations it loaded stay inside their buffers.
#include <cstdint>

#include "fuzz_support.hpp"
#include "graphics/animationset.hpp"
#include "graphics/sprite.hpp"
#include "graphics/spritecontroller.hpp"

namespace {

std::filesystem::path inputFile;

void setUpOnce() {
    static bool done = false;
    if (done)
        return;
    done = true;
    inputFile = fuzzing::makeInputFile("ast", "ASTfiles", "fuzz.AST");
    SPRITE_PATH = fuzzing::workPrefix();
    fuzzing::openScreen();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    setUpOnce();
    fuzzing::writeInput(inputFile, data, size);
    const AnimationSet set(String("fuzz"));
    SpriteController c(&set);
    const int choices = set.getNumAnimations() + 2;
    for (int i = 0; i < 200; ++i) {
        if (i % 40 == 0)
            c.selectAnimation(i / 40 % choices, (i / 40 + 1) % choices);
        if (i % 60 == 0)
            c.selectDirection(i / 60 % 2);
        c.update();
        if (const Sprite* s = c.getSpritePtr())
            s->draw(i, 200 - i, DRAW_ONTO);
    }
    for (int a = -1; a <= set.getNumAnimations(); ++a) set.getSpritePtr(a, a);
    return 0;
}
