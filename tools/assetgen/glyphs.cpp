/*
 * Turns one table of hand-drawn letter shapes into the lettering the generator needs. glyphShape
 * is the single way into the table, and the other functions build on it: two pack the shapes into
 * font bytes, one widened and one as drawn, largeLetter enlarges and shades a shape, and drawLabel
 * paints text straight onto a canvas. A changed shape therefore changes all of these at once. A
 * character without a shape yields an empty list, and each user handles that in its own way.
 */
#include "glyphs.hpp"

#include <algorithm>
#include <map>

#include "roles.hpp"

namespace art {
namespace {

using Shape = std::vector<std::string>;

// A shape needs six rows of equal length, because largeLetter indexes six rows by the width of the
// first without further checks. Some row must also reach the last column, or labelFontBytes gives
// up on the whole font. Letters are entered as capitals only. The table is built on the first call
// and lives until the program ends, so references into it stay valid.
const std::map<char, Shape>& shapes()
{
    static const std::map<char, Shape> table = {
        {'0', {".##.", "#..#", "#.##", "##.#", "#..#", ".##."}},
        {'1', {".#", "##", ".#", ".#", ".#", ".#"}},
        {'2', {".##.", "#..#", "..#.", ".#..", "#...", "####"}},
        {'3', {"###.", "...#", ".##.", "...#", "...#", "###."}},
        {'4', {"#..#", "#..#", "####", "...#", "...#", "...#"}},
        {'5', {"####", "#...", "###.", "...#", "...#", "###."}},
        {'6', {".##.", "#...", "###.", "#..#", "#..#", ".##."}},
        {'7', {"####", "...#", "..#.", ".#..", ".#..", ".#.."}},
        {'8', {".##.", "#..#", ".##.", "#..#", "#..#", ".##."}},
        {'9', {".##.", "#..#", "#..#", ".###", "...#", ".##."}},
        {'A', {".##.", "#..#", "#..#", "####", "#..#", "#..#"}},
        {'B', {"###.", "#..#", "###.", "#..#", "#..#", "###."}},
        {'C', {".###", "#...", "#...", "#...", "#...", ".###"}},
        {'D', {"###.", "#..#", "#..#", "#..#", "#..#", "###."}},
        {'E', {"####", "#...", "###.", "#...", "#...", "####"}},
        {'F', {"####", "#...", "###.", "#...", "#...", "#..."}},
        {'G', {".###", "#...", "#.##", "#..#", "#..#", ".###"}},
        {'H', {"#..#", "#..#", "####", "#..#", "#..#", "#..#"}},
        {'I', {"###", ".#.", ".#.", ".#.", ".#.", "###"}},
        {'J', {"...#", "...#", "...#", "...#", "#..#", ".##."}},
        {'K', {"#..#", "#.#.", "##..", "#.#.", "#..#", "#..#"}},
        {'L', {"#...", "#...", "#...", "#...", "#...", "####"}},
        {'M', {"#...#", "##.##", "#.#.#", "#...#", "#...#", "#...#"}},
        {'N', {"#..#", "##.#", "#.##", "#..#", "#..#", "#..#"}},
        {'O', {".##.", "#..#", "#..#", "#..#", "#..#", ".##."}},
        {'P', {"###.", "#..#", "#..#", "###.", "#...", "#..."}},
        {'Q', {".##.", "#..#", "#..#", "#..#", "#.#.", ".#.#"}},
        {'R', {"###.", "#..#", "#..#", "###.", "#.#.", "#..#"}},
        {'S', {".###", "#...", ".##.", "...#", "...#", "###."}},
        {'T', {"###", ".#.", ".#.", ".#.", ".#.", ".#."}},
        {'U', {"#..#", "#..#", "#..#", "#..#", "#..#", ".##."}},
        {'V', {"#..#", "#..#", "#..#", "#..#", ".##.", ".##."}},
        {'W', {"#...#", "#...#", "#...#", "#.#.#", "##.##", "#...#"}},
        {'X', {"#..#", "#..#", ".##.", ".##.", "#..#", "#..#"}},
        {'Y', {"#.#", "#.#", "#.#", ".#.", ".#.", ".#."}},
        {'Z', {"####", "...#", "..#.", ".#..", "#...", "####"}},
        {':', {".", "#", ".", ".", "#", "."}},
        {'.', {".", ".", ".", ".", ".", "#"}},
        {',', {"..", "..", "..", "..", ".#", "#."}},
        {';', {"..", ".#", "..", "..", ".#", "#."}},
        {'!', {"#", "#", "#", "#", ".", "#"}},
        {'?', {".##.", "#..#", "..#.", ".#..", "....", ".#.."}},
        {'\'', {"#", "#", ".", ".", ".", "."}},
        {'"', {"#.#", "#.#", "...", "...", "...", "..."}},
        {'`', {"#.", ".#", "..", "..", "..", ".."}},
        {'-', {"...", "...", "###", "...", "...", "..."}},
        {'+', {"...", ".#.", "###", ".#.", "...", "..."}},
        {'=', {"...", "###", "...", "###", "...", "..."}},
        {'*', {"...", "#.#", ".#.", "#.#", "...", "..."}},
        {'/', {"...#", "...#", "..#.", ".#..", "#...", "#..."}},
        {'\\', {"#...", "#...", ".#..", "..#.", "...#", "...#"}},
        {'|', {"#", "#", "#", "#", "#", "#"}},
        {'_', {"....", "....", "....", "....", "....", "####"}},
        {'(', {".#", "#.", "#.", "#.", "#.", ".#"}},
        {')', {"#.", ".#", ".#", ".#", ".#", "#."}},
        {'[', {"##", "#.", "#.", "#.", "#.", "##"}},
        {']', {"##", ".#", ".#", ".#", ".#", "##"}},
        {'{', {".##", ".#.", "#..", ".#.", ".#.", ".##"}},
        {'}', {"##.", ".#.", "..#", ".#.", ".#.", "##."}},
        {'<', {"...", "..#", ".#.", "#..", ".#.", "..#"}},
        {'>', {"...", "#..", ".#.", "..#", ".#.", "#.."}},
        {'^', {".#.", "#.#", "...", "...", "...", "..."}},
        {'~', {"....", ".#.#", "#.#.", "....", "....", "...."}},
        {'#', {".#.#", "####", ".#.#", "#.#.", "####", "#.#."}},
        {'$', {".###", "##..", ".##.", "..##", "###.", ".#.."}},
        {'%', {"#..#", "...#", "..#.", ".#..", "#...", "#..#"}},
        {'&', {".#..", "#.#.", ".#..", "#.##", "#..#", ".##."}},
        {'@', {".##.", "#..#", "#.##", "#.##", "#...", ".##."}},
        // The label font's arrows, which key flies which way.
        {ARROW_UP, {"..#..", ".###.", "#.#.#", "..#..", "..#..", "..#.."}},
        {ARROW_DOWN, {"..#..", "..#..", "..#..", "#.#.#", ".###.", "..#.."}},
        {ARROW_LEFT, {".....", "..#..", ".#...", "#####", ".#...", "..#.."}},
        {ARROW_RIGHT, {".....", "..#..", "...#.", "#####", "...#.", "..#.."}},
    };
    return table;
}

}  // namespace

const Shape& glyphShape(char c)
{
    // Static, because the function returns a reference: a missing character needs an empty shape
    // that outlives the call.
    static const Shape none;
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    const auto& t = shapes();
    auto it = t.find(c);
    return it == t.end() ? none : it->second;
}

std::vector<unsigned char> smallFontBytes()
{
    constexpr int glyphs = 128, rowsPerGlyph = 8;
    std::vector<unsigned char> bytes(glyphs * rowsPerGlyph, 0);
    // Starts at the space, which leaves the arrows at codes 1 to 4 out of this font; their slots
    // stay zero, as do those of characters without a shape.
    for (int g = 32; g < glyphs; ++g) {
        const Shape& s = glyphShape(static_cast<char>(g));
        for (std::size_t r = 0; r < s.size() && r < 6; ++r) {
            // Four-column shapes are widened to six by doubling the middle
            // columns: the squat, wide look of the font.
            std::string row = s[r];
            // "#..#" becomes "#....#", which packs to 0x84. Of the narrow ones below, ".#" becomes
            // "...##" or 0x18, and "#" becomes "..##" or 0x30. Five-column shapes such as M and W
            // match no case and keep their width.
            if (row.size() == 4) row = std::string{row[0], row[1], row[1], row[2], row[2], row[3]};
            // Narrow shapes are doubled and centred in the same six
            // columns, so I, T and the digit 1 keep the spacing of the rest.
            else if (row.size() == 3)
                row = std::string{row[0], row[0], row[1], row[1], row[2], row[2]};
            else if (row.size() == 2)
                row = std::string{'.', row[0], row[0], row[1], row[1]};
            else if (row.size() == 1)
                row = std::string{'.', '.', row[0], row[0]};
            unsigned char bits = 0;
            for (std::size_t k = 0; k < row.size() && k < 7; ++k)
                if (row[k] == '#') bits = static_cast<unsigned char>(bits | (0x80 >> k));
            // Each glyph owns eight bytes but a shape fills six, so the last two rows stay blank.
            bytes[static_cast<std::size_t>(g * rowsPerGlyph) + r] = bits;
        }
    }
    return bytes;
}

std::vector<unsigned char> labelFontBytes()
{
    constexpr int glyphs = 128, rowsPerGlyph = 8;
    std::vector<unsigned char> bytes(glyphs * rowsPerGlyph, 0);
    // Starts at 1, not at the space, because the arrows sit at codes 1 to 4. Code 0 stays blank.
    for (int g = 1; g < glyphs; ++g) {
        const Shape& s = glyphShape(static_cast<char>(g));
        // Collected over all rows of the glyph, since one row alone may end early. For E the top
        // row reaches column 3, and 3 + 1 matches its width of four. A shape wider than eight
        // columns fails this check too, as its further columns are not packed.
        int rightmost = -1;
        for (std::size_t r = 0; r < s.size() && r < 6; ++r) {
            unsigned char bits = 0;
            for (std::size_t k = 0; k < s[r].size() && k < 8; ++k)
                if (s[r][k] == '#') {
                    bits = static_cast<unsigned char>(bits | (0x80 >> k));
                    rightmost = std::max(rightmost, static_cast<int>(k));
                }
            bytes[static_cast<std::size_t>(g * rowsPerGlyph) + r] = bits;
        }
        // The game spaces the letters by their rightmost pixel: a shape
        // with an empty last column would be set narrower than drawLabel sets it.
        if (!s.empty() && rightmost + 1 != static_cast<int>(s[0].size())) return {};
    }
    return bytes;
}

Canvas largeLetter(char c)
{
    const Shape& s = glyphShape(c);
    // A character without a shape still gets a blank canvas, 4 x 14, so a space has a width.
    const int cols = s.empty() ? 1 : static_cast<int>(s[0].size());
    // Two pixels per shape pixel, a one-pixel outline around.
    Canvas out(cols * 2 + 2, 14);
    for (int r = 0; r < 6; ++r)
        for (int k = 0; k < cols; ++k) {
            if (s.empty() || s[static_cast<std::size_t>(r)][static_cast<std::size_t>(k)] != '#') continue;
            for (int dy = 0; dy < 2; ++dy) {
                const int y = 1 + r * 2 + dy;
                // Bright at the top, deep gold at the foot.
                const float t = 1.0f - static_cast<float>(y - 1) / 11.0f;
                // t runs from 1 at y = 1 down to 0 at y = 12, so the ramp position goes from 1.05,
                // which the ramp clamps to 1, to 0.15. The foot thus stays above the darkest end
                // of the ramp.
                for (int dx = 0; dx < 2; ++dx) out.set(1 + k * 2 + dx, y, FONT.at(0.15f + 0.9f * t));
            }
        }
    // Must follow the fill, as it surrounds the filled pixels, and come before the glint, which
    // looks for FONT_EDGE to the left and above. In an E that holds for (1, 1) but not for (2, 1),
    // whose left neighbour is part of the letter.
    out.outline(FONT_EDGE);
    // A glint on the upper left of every stroke start.
    for (int y = 1; y < 13; ++y)
        for (int x = 1; x < out.width() - 1; ++x)
            if (out.get(x, y) >= FONT.first && out.get(x, y) < FONT.first + FONT.count &&
                out.get(x - 1, y) == FONT_EDGE && out.get(x, y - 1) == FONT_EDGE && y < 6)
                out.set(x, y, FONT_GLINT);
    return out;
}

void drawLabel(Canvas& canvas, const std::string& text, int x, int y, unsigned char color)
{
    for (char c : text) {
        const Shape& s = glyphShape(c);
        for (std::size_t r = 0; r < s.size(); ++r)
            for (std::size_t k = 0; k < s[r].size(); ++k)
                if (s[r][k] == '#') canvas.set(x + static_cast<int>(k), y + static_cast<int>(r), color);
        // Advances by the shape's width and one blank column: in "AB" drawn at x = 0, B starts at
        // 5. A character without a shape, such as the space, moves on by 4. Only the '#' pixels
        // are painted, so the background shows through.
        x += s.empty() ? 4 : static_cast<int>(s[0].size()) + 1;
    }
}

}  // namespace art
