// Any bytes as an AST file: the loader and a controller switching between
// the animations it loaded stay inside their buffers.
#include <cstdint>

#include "fuzz_support.hpp"
#include "graphics/animationset.hpp"
#include "graphics/sprite.hpp"
#include "graphics/spritecontroller.hpp"

namespace {

fuzzing::LoaderTarget target{"ast", "ASTfiles", "fuzz.AST", SPRITE_PATH, true, false};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    target.take(data, size);
    const AnimationSet set(String("fuzz"));
    SpriteController c(&set);
    const int choices = set.getNumAnimations() + 2;
    for (int i = 0; i < 200; ++i) {
        if (i % 40 == 0) c.selectAnimation(i / 40 % choices, (i / 40 + 1) % choices);
        if (i % 60 == 0) c.selectDirection(i / 60 % 2);
        c.update();
        // Drawn now and then: the draws have targets of their own.
        const Sprite* s = c.getSpritePtr();
        if (s != nullptr && i % 20 == 0)
            s->draw(i, 200 - i, DRAW_ONTO);
        else if (s != nullptr)
            fuzzing::touch(s);
    }
    for (int a = -1; a <= set.getNumAnimations(); ++a) set.getSpritePtr(a, a);
    return 0;
}
