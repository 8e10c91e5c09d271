// Any bytes as a FRA file: the script loader and an animation playing the
// script over a small set stay inside their buffers.
#include <cstdint>

#include "fuzz_support.hpp"
#include "graphics/animation.hpp"
#include "graphics/frames.hpp"
#include "graphics/sprite.hpp"

namespace {

fuzzing::LoaderTarget target{"fra", "FRAfiles", "fuzz.FRA", SPRITE_PATH, false, false};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    target.take(data, size);
    Animation a;
    a.getFrames().load("fuzz");
    // Three sprites, so most indices in the script point past the set.
    for (int i = 0; i < 3; ++i) a.getSpriteSet().setSprite(i, new Sprite());
    int frame = 0;
    int count = 0;
    for (int i = 0; i < 600; ++i) {
        a.update(frame, count);
        a.getSpritePtr(frame);
    }
    a.randomFrame(frame, count);
    a.getSpritePtr(a.validate(frame + 300));
    return 0;
}
