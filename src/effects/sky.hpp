#pragma once

#include "effects/backdrop.hpp"

// A still procedural sky: random rectangles of colour on 2 x 2 blocks,
// blurred with wrap-around into seamless clouds in indices 192..254.
class Sky : public Backdrop {
  public:
    static const unsigned defaultXPixelSize_;  // screen pixels per block across
    static const unsigned defaultYPixelSize_;  // screen pixels per block down
    static const unsigned defaultBaseColor_;   // palette index of the empty sky
    static const unsigned defaultColorRange_;  // colours from the base up
    static const int blocksToCreate_;          // rectangles scattered
    static const int fineTuneRepeat_;          // blur passes
    static const Filter smoothFilter_;         // 3 x 3 box blur

    Sky();
    ~Sky() override;

    void animate() override;
    void draw() override;
    void createBlocks();
};
