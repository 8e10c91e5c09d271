#pragma once

#include <cstdint>

#include "foundation/enums.hpp"
#include "foundation/tarrayfast.hpp"

// A 3 x 3 convolution kernel; its top left coefficient sits on the block
// being computed (the window extends right and down).
struct Filter {
    std::int16_t matrix[3][3];  // [row][column]
    std::int16_t xSize;         // kernel columns used, at most 3
    std::int16_t ySize;         // kernel rows used, at most 3
    std::int16_t divisor;
};

// A full-screen picture at reduced resolution: a grid of blocks, each one
// colour index shown as xPixelSize x yPixelSize screen pixels. The current
// grid is drawn, the working grid receives the filter.
class Backdrop {
  public:
    Backdrop(unsigned xPixelSize, unsigned yPixelSize, unsigned baseColor, unsigned colorRange);
    virtual ~Backdrop();
    Backdrop(const Backdrop&) = delete;
    Backdrop& operator=(const Backdrop&) = delete;

    virtual void animate() = 0;
    virtual void draw() = 0;

    void clearBuffer();
    // A wrap flag that is false leaves the edge blocks whose window would
    // leave the grid as they were.
    void applyFilter(const Filter& filter, Bool wrapX, Bool wrapY);
    void copyWorkingToCurrent();
    void copyCurrentToWorking();
    // Requires |dx| < xBlocks and |dy| < yBlocks.
    void copyAndRotateWorkingToCurrent(int dx, int dy);
    void drawCurrentBuffer();
    void draw4x();
    void draw2x();

    unsigned xGetBlocks() const { return xBlocks; }
    unsigned yGetBlocks() const { return yBlocks; }
    unsigned char currentBlock(int x, int y) const { return currentBuffer[y][x]; }
    unsigned char workingBlock(int x, int y) const { return workingBuffer[y][x]; }
    unsigned char& currentBlock(int x, int y) { return currentBuffer[y][x]; }
    unsigned char& workingBlock(int x, int y) { return workingBuffer[y][x]; }

  protected:
    TArrayFast<TArrayFast<unsigned char>> currentBuffer;
    TArrayFast<TArrayFast<unsigned char>> workingBuffer;
    std::uint16_t xBlocks;
    std::uint16_t yBlocks;
    std::uint16_t baseColor;
    std::uint16_t colorRange;
    std::uint16_t xPixelSize;
    std::uint16_t yPixelSize;

  private:
    void filterBlock(const Filter& filter, int x, int y, Bool wrapX, Bool wrapY);
    void drawScaled(int repeat);
};
