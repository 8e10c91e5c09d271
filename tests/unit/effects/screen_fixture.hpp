#pragma once

#include <gtest/gtest.h>

#include <cstring>

#include "display/screen.hpp"

// Gives the effects a SCREEN to draw into (headless), prefilled with a
// colour no effect uses, so untouched pixels show.
class ScreenTest : public ::testing::Test {
  protected:
    static constexpr unsigned char untouched = 7;
    static constexpr int width = 320;
    static constexpr int height = 200;

    void SetUp() override {
        saved = SCREEN;
        SCREEN = new Screen(MODE_320X200X256);
        std::memset(SCREEN->getBufferPtr(), untouched, width * height);
    }
    void TearDown() override {
        delete SCREEN;
        SCREEN = saved;
    }
    unsigned char pixel(int x, int y) const { return SCREEN->getBufferPtr()[y * width + x]; }

    Screen* saved = nullptr;
};
