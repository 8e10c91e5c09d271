// The screen's frame rate, drawn in the small font once the fonts are loaded.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "display/screen.hpp"
#include "foundation/general.hpp"
#include "graphics/textsmall.hpp"
#include "platform/replay/inspection.hpp"
#include "support/headless.hpp"
#include "support/screen.hpp"

namespace {

namespace fs = std::filesystem;

// A "squash" font whose every glyph is a solid block, loaded as the game
// loads its own, on a headless display.
class FrameRateText : public ::testing::Test {
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(headless.emplace().started());
        root = fs::temp_directory_path() / ("sr-frame-rate-" + std::to_string(getpid()));
        fs::create_directories(root / "resource");
        std::ofstream out(root / "resource" / "squash.FNT", std::ios::binary);
        std::vector<char> bytes(128 * 8, static_cast<char>(0xFF));
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        out.close();
        RESOURCE_PATH = String((root.string() + "/resource/").c_str());
        savedFont = TEXT_SMALL;
        TEXT_SMALL = nullptr;
        savedText = Screen::frameRateText();
        Screen::setFrameRateText(nullptr);
        screen.emplace();
        screen->get()->cameraToMatchScreen();
        SHOW_FPS = FALSE;
    }
    void TearDown() override
    {
        SHOW_FPS = FALSE;
        screen.reset();
        TextSmall::freeStatics();
        TEXT_SMALL = savedFont;
        Screen::setFrameRateText(savedText);
        RESOURCE_PATH = savedResourcePath;
        fs::remove_all(root);
        headless.reset();
    }
    // One frame shown with the frame rate on, from a blank buffer.
    void showOneFrame()
    {
        (*screen)->clearBuffer();
        SHOW_FPS = TRUE;
        (*screen)->bufferToVideo();
    }
    unsigned char shown(int x, int y) const { return platform::lastPicture()[y * 320 + x]; }

    std::optional<support::ScopedHeadless> headless;
    std::optional<support::ScopedScreen> screen;
    fs::path root;
    String savedResourcePath = RESOURCE_PATH;
    TextSmall* savedFont = nullptr;
    Screen::FrameRateText savedText = nullptr;
};

TEST_F(FrameRateText, LoadedFontsShowTheRateTopLeftInColourThree)
{
    TextSmall::loadStatics();
    EXPECT_EQ(Screen::frameRateText(), &TextSmall::drawFrameRate);
    (*screen)->reset();
    showOneFrame();
    EXPECT_EQ(shown(1, 1), 3);
    EXPECT_EQ(shown(8, 6), 3);  // last row, last column of the first cell
    EXPECT_EQ(shown(0, 0), 0);  // the text starts at (1, 1)
    EXPECT_EQ(shown(1, 7), 0);  // six rows only
}

TEST_F(FrameRateText, FreedFontsShowNoRate)
{
    TextSmall::loadStatics();
    TextSmall::freeStatics();
    EXPECT_EQ(Screen::frameRateText(), nullptr);
    showOneFrame();
    EXPECT_EQ(shown(1, 1), 0);
}

TEST_F(FrameRateText, TheTextDrawsNothingWhileTheFontIsGone)
{
    Screen::setFrameRateText(&TextSmall::drawFrameRate);
    showOneFrame();
    EXPECT_EQ(shown(1, 1), 0);
}

TEST_F(FrameRateText, FreeingTheFontsLeavesAnotherTextInPlace)
{
    auto other = [](const Screen&) {};
    TextSmall::loadStatics();
    Screen::setFrameRateText(other);
    TextSmall::freeStatics();
    EXPECT_EQ(Screen::frameRateText(), static_cast<Screen::FrameRateText>(other));
}

}  // namespace
