#pragma once

#include <gtest/gtest.h>

#include <cstring>

#include "display/screen.hpp"
#include "support/screen.hpp"

// Gives the effects a SCREEN to draw into (headless), prefilled with a
// colour no effect uses, so untouched pixels show.
class ScreenTest : public ::testing::Test {
  protected:
    static constexpr unsigned char untouched = 7;
    static constexpr int width = 320;
    static constexpr int height = 200;

    void SetUp() override { std::memset(SCREEN->getBufferPtr(), untouched, width * height); }
    unsigned char pixel(int x, int y) const { return SCREEN->getBufferPtr()[y * width + x]; }

    support::ScopedScreen screen;
};
