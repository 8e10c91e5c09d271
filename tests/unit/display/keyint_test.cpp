/*
 * Feeds key bytes to the keyboard handler and checks KEYLIST, which holds 1 for a held key, and
 * KEYPRESS, which holds the last byte received. Bytes arrive by direct call, through the
 * platform's scancode translation, or from an input script played as pictures are presented. Both
 * variables are global, so the fixture installs the handler anew and clears KEYPRESS before each
 * test. A byte of 128 or more releases the key whose code is 128 lower.
 */
#include "display/keyint.hpp"

#include <SDL_scancode.h>
#include <gtest/gtest.h>

#include <cstring>
#include <optional>

#include "display/keycodes.hpp"
#include "platform/input/scancodes.hpp"
#include "platform/platform.hpp"
#include "platform/replay/replay.hpp"
#include "support/headless.hpp"

namespace {

class KeyHandler : public ::testing::Test {
  protected:
    void SetUp() override
    {
        // The platform has to be running before the handler is installed; TearDown undoes the two
        // in reverse order.
        ASSERT_TRUE(headless.emplace().started());
        installKeyboardInt();
        KEYPRESS = 0;
    }
    void TearDown() override
    {
        uninstallKeyboardInt();
        headless.reset();
    }
    // What the window realisation does with one key event.
    static void sdlKey(int scancode, bool pressed)
    {
        // One key event can give several bytes, as with a prefix before the code, and they must be
        // delivered in order.
        unsigned char bytes[6];
        int n = platform::scancodeBytes(scancode, pressed, bytes);
        for (int i = 0; i < n; ++i) platform::keyHandler()(bytes[i]);
    }

    // Being optional, it is started in SetUp, where a failed start can be asserted, and ended in
    // TearDown.
    std::optional<support::ScopedHeadless> headless;
};

TEST_F(KeyHandler, InstallRoutesPlatformBytesToTheHandler)
{
    EXPECT_EQ(platform::keyHandler(), &handler);
    platform::keyHandler()(KEY_P);
    EXPECT_EQ(KEYPRESS, KEY_P);
    EXPECT_EQ(KEYLIST[KEY_P], 1);
}

TEST_F(KeyHandler, CursorLeftPressedAndReleasedThroughTheWindowTranslation)
{
    sdlKey(SDL_SCANCODE_LEFT, true);
    EXPECT_EQ(KEYLIST[KEY_LEFT], 1);
    EXPECT_EQ(KEYPRESS, 75);
    sdlKey(SDL_SCANCODE_LEFT, false);
    EXPECT_EQ(KEYLIST[75], 0);
    // 75 + 128 = 203: the release byte is stored as it came.
    EXPECT_EQ(KEYPRESS, 203);
}

TEST_F(KeyHandler, PressAndReleaseLeavesTheReleaseCodeThatMatchesNoCommand)
{
    handler(KEY_ESC);
    EXPECT_EQ(KEYPRESS, KEY_ESC);
    handler(KEY_ESC + KEY_RELEASE);
    EXPECT_EQ(KEYLIST[KEY_ESC], 0);
    EXPECT_EQ(KEYPRESS, 129);
}

TEST_F(KeyHandler, HeldKeysStayHeldThroughRepeatsAndTogether)
{
    handler(KEY_CTRL);
    handler(KEY_SPACE);
    handler(KEY_CTRL);  // auto-repeat
    handler(KEY_CTRL);
    EXPECT_EQ(KEYLIST[KEY_CTRL], 1);
    EXPECT_EQ(KEYLIST[KEY_SPACE], 1);
    handler(KEY_SPACE + KEY_RELEASE);
    EXPECT_EQ(KEYLIST[KEY_CTRL], 1);
    EXPECT_EQ(KEYLIST[KEY_SPACE], 0);
}

TEST_F(KeyHandler, ExtendedKeysShareTheirTwinsEntryAndCommandCode)
{
    // Right Ctrl fires like left Ctrl, keypad 8 steers like cursor up.
    sdlKey(SDL_SCANCODE_RCTRL, true);
    EXPECT_EQ(KEYLIST[KEY_CTRL], 1);
    EXPECT_EQ(KEYPRESS, KEY_CTRL);
    sdlKey(SDL_SCANCODE_RCTRL, false);
    EXPECT_EQ(KEYLIST[KEY_CTRL], 0);
    sdlKey(SDL_SCANCODE_KP_8, true);
    EXPECT_EQ(KEYLIST[KEY_UP], 1);
    // The press came from the keypad and the release from the cursor key, so one shared entry is
    // cleared whichever twin is let go.
    sdlKey(SDL_SCANCODE_UP, false);
    EXPECT_EQ(KEYLIST[KEY_UP], 0);
}

TEST_F(KeyHandler, ThePrefixByteClearsEntry96)
{
    // 224 is at least 128, so it is taken as the release of 224 - 128 = 96.
    KEYLIST[96] = 1;
    handler(KEY_EXTENDED_PREFIX);
    EXPECT_EQ(KEYLIST[96], 0);
    EXPECT_EQ(KEYPRESS, 224);
}

TEST_F(KeyHandler, OnlyTheFirst128EntriesAreEverWritten)
{
    // The marks beyond entry 127 would change if a release byte were used as an index without
    // taking off 128.
    std::memset(KEYLIST + 128, 0x5A, 7);
    // The first half of the loop presses 0 to 127 and the second half releases them, so the table
    // ends empty.
    for (int b = 0; b < 256; ++b) handler(static_cast<unsigned char>(b));
    for (int i = 128; i < 135; ++i) EXPECT_EQ(KEYLIST[i], 0x5A) << i;
    for (int i = 0; i < 128; ++i) EXPECT_EQ(KEYLIST[i], 0) << i;
    EXPECT_EQ(KEYPRESS, 255);
}

TEST_F(KeyHandler, ReinstallingClearsKeysHeldBefore)
{
    handler(KEY_F);
    ASSERT_EQ(KEYLIST[KEY_F], 1);
    uninstallKeyboardInt();
    installKeyboardInt();
    EXPECT_EQ(KEYLIST[KEY_F], 0);
}

TEST_F(KeyHandler, UninstallPutsTheOldHandlerBack)
{
    uninstallKeyboardInt();
    EXPECT_EQ(platform::keyHandler(), nullptr);
    // The count starts afresh in each repeat of the test.
    static int seen;
    // A static can be used by a lambda without captures, which is what converts to a plain
    // function pointer.
    seen = 0;
    auto other = [](unsigned char) { ++seen; };
    platform::installKeyHandler(other);
    installKeyboardInt();
    EXPECT_EQ(platform::keyHandler(), &handler);
    uninstallKeyboardInt();
    ASSERT_NE(platform::keyHandler(), nullptr);
    platform::keyHandler()(1);
    EXPECT_EQ(seen, 1);
    // Pairs with the uninstall that TearDown is going to do.
    installKeyboardInt();
}

TEST_F(KeyHandler, ScriptedKeysReachTheTable)
{
    // The leading number is the picture at which an event is due: both presses come with the first
    // picture, the release with the second.
    ASSERT_TRUE(platform::loadInputScriptText("0 down UP\n0 down CTRL\n1 up UP\n"));
    std::vector<unsigned char> picture(platform::PICTURE_BYTES, 0);
    platform::presentPicture(picture.data());
    EXPECT_EQ(KEYLIST[KEY_UP], 1);
    EXPECT_EQ(KEYLIST[KEY_CTRL], 1);
    EXPECT_EQ(KEYPRESS, KEY_CTRL);
    platform::presentPicture(picture.data());
    EXPECT_EQ(KEYLIST[KEY_UP], 0);
    EXPECT_EQ(KEYLIST[KEY_CTRL], 1);
    EXPECT_EQ(KEYPRESS, KEY_UP + KEY_RELEASE);
}

}  // namespace
