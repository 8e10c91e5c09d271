// Any bytes as an ANM file: the loader and a controller playing what it
// loaded stay inside their buffers.
#include <cstdint>

#include "fuzz_support.hpp"
#include "graphics/animation.hpp"
#include "graphics/sprite.hpp"
#include "graphics/spritecontroller.hpp"

namespace {

fuzzing::LoaderTarget target{"anm", "ANMfiles", "fuzz.ANM", SPRITE_PATH, true, false};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    target.take(data, size);
    const Animation a(String("fuzz"));
    SpriteController c(&a);
    c.randomSpriteFrame();
    for (int i = 0; i < 300; ++i) {
        c.update();
        // Drawn now and then: the draws have targets of their own.
        const Sprite* s = c.getSpritePtr();
        if (s != nullptr && i % 20 == 0)
            s->draw(i - 100, i - 150, DRAW_ONTO);
        else if (s != nullptr)
            fuzzing::touch(s);
        if (i == 150) c.selectSpriteFrame(1000);
    }
    return 0;
}
