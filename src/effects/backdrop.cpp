/*
 * Keeps a coarse picture as two grids of palette indices and enlarges the current one into
 * SCREEN's buffer. A filter pass reads the current grid and writes the working grid, so no result
 * feeds back into the same pass. A copy, straight or rotated, then makes the result current;
 * without it the next pass starts from the old picture again.
 */
#include "effects/backdrop.hpp"

#include <cstring>

#include "display/screen.hpp"
#include "platform/platform.hpp"

namespace {

constexpr int screenWidth = platform::PICTURE_WIDTH;    // pixels
constexpr int screenHeight = platform::PICTURE_HEIGHT;  // pixels

void sizeGrid(TArrayFast<TArrayFast<unsigned char>>& grid, int rows, int columns)
{
    grid.resize(rows);
    for (int y = 0; y < rows; ++y) grid[y].resize(columns);
}

}  // namespace

// Neither pixel size may be zero. The divisions use the parameters, since the members of the same
// names are initialised later; blocks of 2 x 2 give a grid of 160 x 100.
Backdrop::Backdrop(unsigned xPixelSize, unsigned yPixelSize, unsigned baseColor, unsigned colorRange)
    : xBlocks(static_cast<std::uint16_t>(screenWidth / xPixelSize)),
      yBlocks(static_cast<std::uint16_t>(screenHeight / yPixelSize)),
      baseColor(static_cast<std::uint16_t>(baseColor)),
      colorRange(static_cast<std::uint16_t>(colorRange)),
      xPixelSize(static_cast<std::uint16_t>(xPixelSize)),
      yPixelSize(static_cast<std::uint16_t>(yPixelSize))
{
    sizeGrid(currentBuffer, yBlocks, xBlocks);
    sizeGrid(workingBuffer, yBlocks, xBlocks);
}

Backdrop::~Backdrop() = default;

void Backdrop::clearBuffer()
{
    const unsigned char base = static_cast<unsigned char>(baseColor);
    for (int y = 0; y < yBlocks; ++y)
        for (int x = 0; x < xBlocks; ++x) {
            currentBuffer[y][x] = base;
            workingBuffer[y][x] = base;
        }
}

void Backdrop::filterBlock(const Filter& filter, int x, int y, Bool wrapX, Bool wrapY)
{
    std::int16_t sum = 0;
    for (int r = 0; r < filter.ySize; ++r) {
        int row = y + r;
        if (row >= yBlocks) {
            // Returning before the store leaves the working block with its earlier value.
            if (!wrapY) return;
            // One subtraction is enough while the kernel is no larger than the grid: row 99 + 2 of
            // 100 becomes row 1.
            row -= yBlocks;
        }
        for (int k = 0; k < filter.xSize; ++k) {
            int column = x + k;
            if (column >= xBlocks) {
                if (!wrapX) return;
                column -= xBlocks;
            }
            // 16-bit sum, wrapping as a 16-bit int does.
            sum = static_cast<std::int16_t>(sum + currentBuffer[row][column] * filter.matrix[r][k]);
        }
    }
    // The division drops the fraction: nine blocks summing to 1735 with divisor 9 give 192.
    workingBuffer[y][x] = static_cast<unsigned char>(sum / filter.divisor);
}

void Backdrop::applyFilter(const Filter& filter, Bool wrapX, Bool wrapY)
{
    const int h = filter.ySize;
    const int w = filter.xSize;
    // Inside blocks, then the bottom band, then the right band.
    for (int y = 0; y < yBlocks - h; ++y)
        for (int x = 0; x < xBlocks - w; ++x) filterBlock(filter, x, y, wrapX, wrapY);
    // With 100 rows and a 3-row kernel this band is rows 97 to 99. The corner it shares with the
    // right band is computed twice with the same result, as only the current grid is read.
    for (int y = yBlocks - h < 0 ? 0 : yBlocks - h; y < yBlocks; ++y)
        for (int x = 0; x < xBlocks; ++x) filterBlock(filter, x, y, wrapX, wrapY);
    for (int y = 0; y < yBlocks; ++y)
        for (int x = xBlocks - w < 0 ? 0 : xBlocks - w; x < xBlocks; ++x) filterBlock(filter, x, y, wrapX, wrapY);
}

void Backdrop::copyWorkingToCurrent()
{
    // Each row is an array of its own, so one copy cannot span the grid.
    for (int y = 0; y < yBlocks; ++y) std::memcpy(&currentBuffer[y][0], &workingBuffer[y][0], xBlocks);
}

void Backdrop::copyCurrentToWorking()
{
    for (int y = 0; y < yBlocks; ++y) std::memcpy(&workingBuffer[y][0], &currentBuffer[y][0], xBlocks);
}

void Backdrop::copyAndRotateWorkingToCurrent(int dx, int dy)
{
    for (int y = 0; y < yBlocks; ++y) {
        // The offset moves the destination: with 160 columns and dx = -1, column 0 lands in column
        // 159.
        int ty = y + dy;
        if (ty >= yBlocks) ty -= yBlocks;
        if (ty < 0) ty += yBlocks;
        for (int x = 0; x < xBlocks; ++x) {
            int tx = x + dx;
            if (tx >= xBlocks) tx -= xBlocks;
            if (tx < 0) tx += xBlocks;
            currentBuffer[ty][tx] = workingBuffer[y][x];
        }
    }
}

void Backdrop::drawCurrentBuffer()
{
    // Any other block width draws nothing.
    if (xPixelSize == 4)
        draw4x();
    else if (xPixelSize == 2)
        draw2x();
}

void Backdrop::draw4x()
{
    drawScaled(4);
}
void Backdrop::draw2x()
{
    drawScaled(2);
}

// Each block row becomes yPixelSize screen rows of its bytes repeated side by
// side; xBlocks x repeat is the screen width, so the rows run on unbroken.
// A repeat that does not match the block width stops at the buffer's end.
void Backdrop::drawScaled(int repeat)
{
    unsigned char* out = SCREEN->getBufferPtr();
    const unsigned char* const end = out + screenWidth * screenHeight;
    for (int y = 0; y < yBlocks; ++y) {
        const unsigned char* row = &currentBuffer[y][0];
        for (int line = 0; line < yPixelSize; ++line)
            for (int x = 0; x < xBlocks; ++x) {
                // draw4x on 2 x 2 blocks would need 640 bytes a line; this check ends it after 50
                // of the 100 block rows, when the 64000 bytes are full.
                if (end - out < repeat) return;
                std::memset(out, row[x], repeat);
                out += repeat;
            }
    }
}
