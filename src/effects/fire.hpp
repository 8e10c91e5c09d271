#pragma once

#include <cstdint>

#include "platform/picture/simd.hpp"

// Its numeric value n is the range of the ember draw: a bottom cell turns
// hot unless random(n) gives 0, i.e. with probability (n - 1) / n.
enum FlameType : std::int16_t { FLAME_GAME = 10 };  // the value the game uses

// The animated flame background: a grid of heat values (palette indices
// 192 cold .. 255 hottest); the top 50 rows fill the screen in 4 x 4 blocks,
// the rows below are the fuel bed, embers go into the last two.
class Fire {
  public:
    static constexpr int xCells_ = 80;       // columns
    static constexpr int yCells_ = 58;       // rows, visible ones first
    static constexpr int visibleRows_ = 50;  // 50 x 4 = 200 screen rows
    static constexpr int blockSize_ = 4;     // screen pixels per cell, both ways
    static constexpr unsigned char cold_ = 192;
    static constexpr unsigned char hot_ = 255;

    void setup();
    void animate(FlameType type);
    void animate(int type) { animate(static_cast<FlameType>(type)); }
    void setCurrentBottom(FlameType type);
    void calculateWorking();
    // The same step with the vector code of `path` (or the widest below it
    // that runs here); every path gives the same grid.
    void calculateWorking(platform::SimdPath path);
    void copyWorkingToCurrent();
    // Opaque over the whole screen buffer of SCREEN.
    void draw() const;
    void drawInto(unsigned char* buffer) const;
    void drawInto(unsigned char* buffer, platform::SimdPath path) const;

    unsigned char& currentCell(int row, int column) { return currentBuffer[row][column]; }
    unsigned char currentCell(int row, int column) const { return currentBuffer[row][column]; }
    unsigned char workingCell(int row, int column) const { return workingBuffer[row][column]; }

  private:
    unsigned char currentBuffer[yCells_][xCells_] = {};
    unsigned char workingBuffer[yCells_][xCells_] = {};
};
