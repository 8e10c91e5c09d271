// Any bytes as a PCX picture: the import and every draw of what it loaded stay
// inside their buffers.
#include <cstdint>

#include "fuzz_support.hpp"
#include "graphics/sprite.hpp"

namespace {

fuzzing::LoaderTarget target{"pcx", "PCXfiles", "fuzz.PCX", SPRITE_PATH, true, true};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    target.take(data, size);
    Sprite s;
    s.loadPCX("fuzz");
    fuzzing::drawEveryWay(s, data, size);
    return 0;
}
