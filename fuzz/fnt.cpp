// Any bytes as a FNT file: the small font reads and draws every character
// code inside its glyphs and the screen.
#include <cstdint>

#include "fuzz_support.hpp"
#include "graphics/textsmall.hpp"

namespace {

fuzzing::LoaderTarget target{"fnt", "", "fuzz.FNT", RESOURCE_PATH, true, false};

// Every code 1..255 once (a String ends at code 0).
String allCodes()
{
    char text[256];
    for (int i = 0; i < 255; ++i) text[i] = static_cast<char>(i + 1);
    text[255] = 0;
    return String(text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    target.take(data, size);
    static const String text = allCodes();
    // The shape comes from the input too, so odd glyph layouts are tried.
    const int bytesPerChar = size > 0 ? data[0] % 12 : 8;
    const int charHeight = size > 1 ? data[1] % 12 : 6;
    const TextSmall odd(String("fuzz"), bytesPerChar, charHeight, 128);
    const TextSmall squash(String("fuzz"), 8, 6, 128);
    const int x = size > 2 ? data[2] * 2 - 200 : 0;
    const int y = size > 3 ? data[3] - 40 : 0;
    odd.draw(text, x, y, 3);
    squash.draw(text, x - 1000, y + 7, 4);
    squash.draw("00:59", 316, 196, 5);
    return 0;
}
