// A headless screen with the keyboard handler installed, for the screens of
// the game flow. Each test starts from a fresh platform (frame count 0).
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "display/keyint.hpp"
#include "display/palette.hpp"
#include "display/screen.hpp"
#include "foundation/general.hpp"
#include "platform/replay/inspection.hpp"
#include "platform/replay/replay.hpp"
#include "platform/startup.hpp"
#include "support/headless.hpp"
#include "support/screen.hpp"

class FlowScreenTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(headless.emplace().started());
        screen.emplace();
        SCREEN->cameraToMatchScreen();
        installKeyboardInt();
        KEYPRESS = 0;
        savedStartEasy = START_EASY;
    }
    void TearDown() override
    {
        uninstallKeyboardInt();
        screen.reset();
        START_EASY = savedStartEasy;
        headless.reset();
    }

    // A fresh platform within one test: frame count 0, no script.
    static void restartHeadless()
    {
        platform::Options o;
        o.backend = platform::Backend::Headless;
        ASSERT_TRUE(platform::init(o));
        installKeyboardInt();
        KEYPRESS = 0;
    }

    static void script(const std::string& text)
    {
        std::string error;
        ASSERT_TRUE(platform::loadInputScriptText(text, &error)) << error;
    }

    // True when every DAC entry holds this colour.
    static bool dacIsAll(int r, int g, int b)
    {
        const auto& dac = platform::currentDac();
        for (int i = 0; i < 256; ++i)
            if (dac[3 * i] != r || dac[3 * i + 1] != g || dac[3 * i + 2] != b) return false;
        return true;
    }

    static bool dacIs(const Palette& p)
    {
        const auto& dac = platform::currentDac();
        for (int i = 0; i < 256; ++i) {
            RGBColor c = p.getRGBColor(i);
            if (dac[3 * i] != c.getRed() || dac[3 * i + 1] != c.getGreen() || dac[3 * i + 2] != c.getBlue())
                return false;
        }
        return true;
    }

    std::optional<support::ScopedHeadless> headless;
    std::optional<support::ScopedScreen> screen;
    Bool savedStartEasy = TRUE;
};
