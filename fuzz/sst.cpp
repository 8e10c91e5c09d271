// Any bytes as an SST file: the set loader, its index answers and the large
// font built on it stay inside their buffers.
#include <cstdint>

#include "fuzz_support.hpp"
#include "graphics/alphabet.hpp"
#include "graphics/sprite.hpp"
#include "graphics/spriteset.hpp"

namespace {

fuzzing::LoaderTarget target{"sst", "SSTfiles", "fuzz.SST", SPRITE_PATH, true, false};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    target.take(data, size);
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
