/*
 * Checks the text chosen for the screen between levels, then the screen itself: how long it stays,
 * which palette it shows and which keys end it. The text cases need no platform, while the screen
 * cases run on the headless fixture and judge the result by the returned state and the presented
 * frame count.
 */
#include "flow/levellink.hpp"

#include <gtest/gtest.h>

#include "display/keycodes.hpp"
#include "flow_fixture.hpp"

TEST(LevelLinkText, AwardReplacesTheMessageOnlyWhenRetriesWereGiven)
{
    const String message("SOME MESSAGE");
    EXPECT_EQ(LevelLink::linkText(message, TRUE, 1), String("1 RETRY AWARDED"));
    EXPECT_EQ(LevelLink::linkText(message, TRUE, 4), String("4 RETRIES AWARDED"));
    EXPECT_EQ(LevelLink::linkText(message, TRUE, 2), String("2 RETRIES AWARDED"));
    // The message survives if either condition fails: an award flag with zero retries, or three
    // retries without the flag.
    EXPECT_EQ(LevelLink::linkText(message, TRUE, 0), message);
    EXPECT_EQ(LevelLink::linkText(message, FALSE, 3), message);
    EXPECT_EQ(LevelLink::linkText(String(""), FALSE, 0), String(""));
}

class LevelLinkScreen : public FlowScreenTest {
  protected:
    GameState show()
    {
        String name("LEVEL NAME");
        String message("");
        return LevelLink().go(&name, &message, FALSE, 0, TRUE);
    }
};

TEST_F(LevelLinkScreen, LastsOneHundredThirtyFramesInTheLinkPalette)
{
    // Three different components, so swapped colour channels would fail the check below.
    LevelLink::linkPalette_.clearPalette(RGBColor(5, 6, 7));
    GameState s = show();
    EXPECT_EQ(s.primary(), PLAYING);
    // The reset presents one cleared frame, then the 130 frames of text.
    EXPECT_EQ(platform::framesPresented(), 1u + LevelLink::frames_);
    EXPECT_TRUE(dacIsAll(5, 6, 7));
    LevelLink::linkPalette_ = Palette();
}

TEST_F(LevelLinkScreen, EscapeAndF10EndTheScreenAtOnce)
{
    script("10 down ESC\n");
    GameState s = show();
    EXPECT_EQ(s.tertiary(), ESCAPE_PRESSED);
    // Far below the full 131 frames, so the key must have cut the screen short.
    EXPECT_LE(platform::framesPresented(), 12u);

    restartHeadless();
    script("20 down F10\n");
    s = show();
    EXPECT_EQ(s.tertiary(), QUIT_TO_SYSTEM);
    EXPECT_LE(platform::framesPresented(), 22u);
}

TEST_F(LevelLinkScreen, OtherKeysAreIgnored)
{
    script("5 down P\n6 up P\n7 down 1\n8 down S\n");
    GameState s = show();
    EXPECT_EQ(s.primary(), PLAYING);
    EXPECT_EQ(platform::framesPresented(), 1u + LevelLink::frames_);
}

TEST_F(LevelLinkScreen, AClosedWindowEndsItAsF10Would)
{
    // Falls well inside the 131 frames of a full showing, so the limit is what ends it.
    platform::setFrameLimit(30);
    GameState s = show();
    EXPECT_EQ(s.tertiary(), QUIT_TO_SYSTEM);
    EXPECT_EQ(platform::framesPresented(), 30u);
}
