// Any bytes as an SPR file: the loader and every draw of what it loaded stay
// inside their buffers.
#include <cstdint>

#include "fuzz_support.hpp"
#include "graphics/sprite.hpp"

namespace {

fuzzing::InputFile inputFile;

void setUpOnce()
{
    static bool done = false;
    if (done) return;
    done = true;
    inputFile.create("spr", "SPRfiles", "fuzz.SPR");
    SPRITE_PATH = fuzzing::workPrefix();
    fuzzing::openScreen();
    fuzzing::allocateSwirl();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    setUpOnce();
    inputFile.write(data, size);
    Sprite s;
    s.load("fuzz");
    const int shift = size > 0 ? data[0] % 64 : 0;
    s.draw(-shift, -shift, DRAW_ONTO);
    s.draw(320 - shift, 200 - shift, DRAW_OVER);
    s.drawSemi(shift, shift, DRAW_ONTO, 7);
    s.drawSwirl(-shift, 180, DRAW_ONTO);
    s.grabScreen(300, -shift);
    const Sprite copy(s);
    s.pixelTest(&copy, shift - 32, 32 - shift);
    return 0;
}
