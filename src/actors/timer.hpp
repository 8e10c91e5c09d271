#pragma once

#include <cstdint>

#include "foundation/enums.hpp"
#include "foundation/string.hpp"

// The level's countdown clock: 60 frames make a second.
class Timer {
  public:
    Timer() = default;

    void setup(int x, int y, int totalSeconds);
    void update();
    void draw() const;
    // The clock text, "m:ss".
    String text() const;

    int getTimeLeft() const { return 60 * minutes + seconds; }
    Bool isEnd() const { return (minutes == 0 && seconds == 0 && framesLeft == 0) ? TRUE : FALSE; }

    int getMinutes() const { return minutes; }
    int getSeconds() const { return seconds; }
    int getFramesLeft() const { return framesLeft; }

    // Left unset until setup, as in the game; zero here so nothing reads garbage.
    std::int16_t x = 0;
    std::int16_t y = 0;
    std::int16_t minutes = 0;
    std::int16_t seconds = 0;
    std::int16_t framesLeft = 0;
};
