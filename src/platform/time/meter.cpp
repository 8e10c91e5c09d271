/*
 * Turns one second's pacing counts into short text lines and paints them into a 32-bit pixel
 * buffer with a built-in bitmap font. Drawing gets its box from the same size function a caller
 * can use to place it, so the two agree as long as both get the same lines and scale. Nothing is
 * kept between calls, and the caller owns the buffer.
 */
#include "platform/time/meter.hpp"

#include <algorithm>
#include <cstdio>

namespace platform {
namespace {

// A cell is 6 x 9, which leaves one blank column between characters and two blank rows between
// lines.
constexpr int GLYPH_W = 5, GLYPH_H = 7, CELL_W = GLYPH_W + 1, CELL_H = GLYPH_H + 2;
// The three low bytes are equal in each colour, so both look the same with red and blue swapped.
constexpr std::uint32_t INK = 0xFFFFFFFFu, PAPER = 0xFF202020u;

struct Glyph {
    char c;
    unsigned char rows[GLYPH_H];  // bit 4 is the leftmost column
};

// The characters the meter's lines use; any other shows as a space.
constexpr Glyph FONT[] = {
    {'0', {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E}},
    {'1', {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E}},
    {'2', {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F}},
    {'3', {0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E}},
    {'4', {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02}},
    {'5', {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E}},
    {'6', {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E}},
    {'7', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08}},
    {'8', {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E}},
    {'9', {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C}},
    {'.', {0x00, 0x00, 0x00, 0x00, 0x00, 0x0C, 0x0C}},
    {'-', {0x00, 0x00, 0x00, 0x1F, 0x00, 0x00, 0x00}},
    {'A', {0x0E, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}},
    {'D', {0x1E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x1E}},
    {'E', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x1F}},
    {'H', {0x11, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}},
    {'L', {0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x1F}},
    {'N', {0x11, 0x19, 0x15, 0x13, 0x11, 0x11, 0x11}},
    {'O', {0x0E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}},
    {'P', {0x1E, 0x11, 0x11, 0x1E, 0x10, 0x10, 0x10}},
    {'R', {0x1E, 0x11, 0x11, 0x1E, 0x14, 0x12, 0x11}},
    {'S', {0x0F, 0x10, 0x10, 0x0E, 0x01, 0x01, 0x1E}},
    {'T', {0x1F, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04}},
    {'W', {0x11, 0x11, 0x11, 0x15, 0x15, 0x15, 0x0A}},
    {'Z', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x10, 0x1F}},
    // The network game's lines and its note.
    {'F', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x10}},
    {'G', {0x0E, 0x11, 0x10, 0x17, 0x11, 0x11, 0x0F}},
    {'I', {0x0E, 0x04, 0x04, 0x04, 0x04, 0x04, 0x0E}},
    {'M', {0x11, 0x1B, 0x15, 0x15, 0x11, 0x11, 0x11}},
    {'X', {0x11, 0x11, 0x0A, 0x04, 0x0A, 0x11, 0x11}},
    {'Y', {0x11, 0x11, 0x0A, 0x04, 0x04, 0x04, 0x04}},
};

// Capitals only: a small letter is drawn as its capital.
const Glyph* glyphOf(char c)
{
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    for (const Glyph& g : FONT)
        if (g.c == c) return &g;
    // A space has no entry either, so it ends here like an unknown character.
    return nullptr;
}

}  // namespace

std::vector<std::string> meterLines(const PacingStats& s)
{
    char hz[32];
    // A rate of 0 means unknown and shows as a dash.
    if (s.refreshHz > 0)
        std::snprintf(hz, sizeof hz, "HZ     %.1f", s.refreshHz);
    else
        std::snprintf(hz, sizeof hz, "HZ     -");
    // Each label is padded to seven characters so that the figures line up in one column.
    return {"STEPS  " + std::to_string(s.steps),
            "SHOWN  " + std::to_string(s.presents),
            hz,
            "LATE   " + std::to_string(s.late),
            "DROP   " + std::to_string(s.dropped),
            "REPEAT " + std::to_string(s.repeated)};
}

void meterSize(const std::vector<std::string>& lines, int scale, int* width, int* height)
{
    // Nine characters at scale 2 give (9 * 6 + 3) * 2 = 114 pixels, and six lines give (6 * 9 + 2)
    // * 2 = 112. No lines still give a box of 3 x 2 font pixels.
    std::size_t longest = 0;
    for (const std::string& l : lines) longest = std::max(longest, l.size());
    *width = (static_cast<int>(longest) * CELL_W + 3) * scale;
    *height = (static_cast<int>(lines.size()) * CELL_H + 2) * scale;
}

void drawMeter(const std::vector<std::string>& lines, int scale, std::uint32_t* out, int width, int height, int pitch,
               int x, int y)
{
    int w = 0, h = 0;
    meterSize(lines, scale, &w, &h);
    // Takes font pixels relative to the box and fills a scale x scale block for each. Clipping is
    // done per output pixel, so the box may hang over any edge, with x or y negative.
    auto plot = [&](int px, int py, std::uint32_t colour) {
        for (int dy = 0; dy < scale; ++dy)
            for (int dx = 0; dx < scale; ++dx) {
                int ox = x + px * scale + dx, oy = y + py * scale + dy;
                if (ox >= 0 && oy >= 0 && ox < width && oy < height)
                    out[static_cast<std::ptrdiff_t>(oy) * pitch + ox] = colour;
            }
    };
    // The background goes first because the glyphs are painted over it. The divisions are exact,
    // as both sizes are multiples of scale, which must not be 0.
    for (int py = 0; py < h / scale; ++py)
        for (int px = 0; px < w / scale; ++px) plot(px, py, PAPER);
    for (std::size_t row = 0; row < lines.size(); ++row) {
        for (std::size_t col = 0; col < lines[row].size(); ++col) {
            const Glyph* g = glyphOf(lines[row][col]);
            // A character without a glyph still takes up its cell, since the position comes from
            // col.
            if (!g) continue;
            // The mask moves from bit 4 down to bit 0, so a row of 0x11 lights columns 0 and 4.
            for (int gy = 0; gy < GLYPH_H; ++gy)
                for (int gx = 0; gx < GLYPH_W; ++gx)
                    if (g->rows[gy] & (0x10 >> gx))
                        plot(2 + static_cast<int>(col) * CELL_W + gx, 2 + static_cast<int>(row) * CELL_H + gy, INK);
        }
    }
}

}  // namespace platform
