#include "effects/sky.hpp"

#include "foundation/general.hpp"

const unsigned Sky::defaultXPixelSize_ = 2;   // pixels: grid of 160 columns
const unsigned Sky::defaultYPixelSize_ = 2;   // pixels: grid of 100 rows
const unsigned Sky::defaultBaseColor_ = 192;  // palette index
const unsigned Sky::defaultColorRange_ = 64;  // cloud colours base + 0 .. range - 2
const int Sky::blocksToCreate_ = 95;          // rectangles
const int Sky::fineTuneRepeat_ = 22;          // passes
const Filter Sky::smoothFilter_ = {{{1, 1, 1}, {1, 1, 1}, {1, 1, 1}}, 3, 3, 9};

Sky::Sky() : Backdrop(defaultXPixelSize_, defaultYPixelSize_, defaultBaseColor_, defaultColorRange_)
{
    clearBuffer();
    createBlocks();
    for (int pass = 0; pass < fineTuneRepeat_; ++pass) {
        applyFilter(smoothFilter_, TRUE, TRUE);
        copyWorkingToCurrent();
    }
}

Sky::~Sky() = default;

void Sky::animate() {}

void Sky::draw()
{
    drawCurrentBuffer();
}

// The draws come in a fixed order, so a seed always gives the same sky. Each
// further row must survive a fresh draw: tall rectangles are rarer.
void Sky::createBlocks()
{
    const int w = xBlocks;
    const int h = yBlocks;
    for (int n = 0; n < blocksToCreate_; ++n) {
        const unsigned char x0 = static_cast<unsigned char>(random(w));
        const unsigned char y0 = static_cast<unsigned char>(random(h));
        const unsigned char width = static_cast<unsigned char>(random(w / 4));
        for (unsigned char j = 0; random(h / 2) > j; ++j) {
            for (int k = 0; k < width; ++k) {
                int row = static_cast<unsigned char>(y0 + j);
                int column = static_cast<unsigned char>(x0 + k);
                if (row >= h) row -= h;
                if (column >= w) column -= w;
                currentBuffer[row][column] = static_cast<unsigned char>(baseColor + random(colorRange - 1));
            }
        }
    }
}
