// Our own letter shapes: six rows, four columns for most characters.
#pragma once

#include <string>
#include <vector>

#include "canvas.hpp"

namespace art {

// The arrows of the label font, at character codes of their own (the title
// draws them beside the keys that fly each way).
constexpr char ARROW_UP = 1, ARROW_DOWN = 2, ARROW_LEFT = 3, ARROW_RIGHT = 4;

// The rows of a character's shape ('#' set), or an empty list when the
// character has none. Lower case shares the capitals.
const std::vector<std::string>& glyphShape(char c);

// The small font: 128 glyphs of 8 row bytes, bit 7 the leftmost pixel.
std::vector<unsigned char> smallFontBytes();

// The label shapes as the game's label font: 128 glyphs of 8 row bytes,
// bit 7 the leftmost pixel, not widened, so that a glyph is as wide as its
// rightmost pixel. Empty if a shape cannot be set so.
std::vector<unsigned char> labelFontBytes();

// One letter of the large font, about 10 x 14: the shape doubled, shaded
// from bright top to deep bottom and outlined.
Canvas largeLetter(char c);

// Text in the small font shapes at 1x, for labels on the review sheets.
void drawLabel(Canvas& canvas, const std::string& text, int x, int y, unsigned char color);

}  // namespace art
