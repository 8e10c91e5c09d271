// The pacing meter: a few lines of figures drawn over the window (never into
// the game's picture), in a tiny font of its own.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/time/pacing.hpp"

namespace platform {

// The meter's lines for a second's counts.
std::vector<std::string> meterLines(const PacingStats& stats);

// The size in pixels of the lines drawn at this scale (glyphs 5 x 7, a
// one-pixel margin around each).
void meterSize(const std::vector<std::string>& lines, int scale, int* width, int* height);
// Draws the lines, white on dark grey, with their top left corner at (x, y)
// of a 32-bit output of this size (pitch in pixels); clipped to it.
void drawMeter(const std::vector<std::string>& lines, int scale, std::uint32_t* out, int width, int height, int pitch,
               int x, int y);

}  // namespace platform
