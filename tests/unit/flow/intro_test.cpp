/*
 * Runs the intro screen against scripted keys and checks the returned state, the number of
 * players, the final DAC colours and how many frames were presented. The fixture fills the title
 * palette with one known colour, which makes the length and end of every fade predictable. Scripts
 * name the frame at which a key goes down or up, so they must be loaded before go is called.
 */
#include "flow/intro.hpp"

#include <gtest/gtest.h>

#include "display/keycodes.hpp"
#include "flow_fixture.hpp"

class IntroScreen : public FlowScreenTest {
  protected:
    void SetUp() override
    {
        FlowScreenTest::SetUp();
        // The palette is static and shared by the whole process, so TearDown has to put it back
        // for later tests.
        saved = Intro::introPalette_;
        Intro::introPalette_.clearPalette(RGBColor(10, 20, 30));
    }
    void TearDown() override
    {
        Intro::introPalette_ = saved;
        FlowScreenTest::TearDown();
    }
    Palette saved;
    Intro intro;
    int players = 0;
};

TEST_F(IntroScreen, OneStartsAOnePlayerGameAfterTheRedFade)
{
    script("70 down 1\n71 up 1\n");
    GameState s = intro.go(players);
    EXPECT_EQ(s.primary(), PLAYING);
    EXPECT_EQ(players, 1);
    EXPECT_TRUE(dacIsAll(63, 0, 0));
}

TEST_F(IntroScreen, TwoStartsATwoPlayerGame)
{
    script("70 down 2\n");
    GameState s = intro.go(players);
    EXPECT_EQ(s.primary(), PLAYING);
    EXPECT_EQ(players, 2);
}

TEST_F(IntroScreen, TheOpeningFadeReachesTheTitlePalette)
{
    // With no key scripted, the frame limit ends the screen after the opening fade is done, so the
    // DAC still shows the title palette.
    platform::setFrameLimit(90);
    GameState s = intro.go(players);
    EXPECT_EQ(s.tertiary(), QUIT_TO_SYSTEM);
    EXPECT_TRUE(dacIs(Intro::introPalette_));
}

TEST_F(IntroScreen, EscapeQuitsAfterAFadeToBlack)
{
    script("70 down ESC\n");
    GameState s = intro.go(players);
    EXPECT_EQ(s.primary(), STOPPED);
    EXPECT_EQ(s.tertiary(), ESCAPE_PRESSED);
    EXPECT_TRUE(dacIsAll(0, 0, 0));
    // Speed 3 from components of at most 30: ten frames of fading.
    EXPECT_GE(platform::framesPresented(), 71u + 10u);
}

TEST_F(IntroScreen, F10QuitsWithoutAnyFade)
{
    script("70 down F10\n");
    GameState s = intro.go(players);
    EXPECT_EQ(s.tertiary(), QUIT_TO_SYSTEM);
    EXPECT_TRUE(dacIs(Intro::introPalette_));
    // The key goes down at frame 70, so a bound of 72 leaves no room for a fade.
    EXPECT_LE(platform::framesPresented(), 72u);
}

TEST_F(IntroScreen, SChangesTheStageOncePerPress)
{
    const Bool before = START_EASY;
    script("10 down S\n11 up S\n20 down ESC\n");
    intro.go(players);
    EXPECT_NE(START_EASY, before);

    // Resets the frame count, so the second script's frame numbers count from zero again.
    // START_EASY is not reset and carries over.
    restartHeadless();
    script("10 down S\n11 up S\n15 down S\n16 up S\n20 down ESC\n");
    intro.go(players);
    EXPECT_NE(START_EASY, before);  // the stage choice persists: changed once, then twice more
    START_EASY = before;
}

TEST_F(IntroScreen, AKeyLeftFromTheGameDoesNotAct)
{
    // Set before go, as if left over: if the screen acted on it, players would become 1 and the
    // state PLAYING.
    KEYPRESS = KEY_1;
    script("30 down ESC\n");
    GameState s = intro.go(players);
    EXPECT_EQ(s.tertiary(), ESCAPE_PRESSED);
    EXPECT_EQ(players, 0);
}

TEST_F(IntroScreen, OnePressedDuringTheOpeningFadeActsAtOnce)
{
    script("3 down 1\n");
    GameState s = intro.go(players);
    EXPECT_EQ(s.primary(), PLAYING);
    // The red fade restarts from the full title palette: 53 steps of speed 1
    // (red 10 up to 63), not from the partly faded white.
    EXPECT_GE(platform::framesPresented(), 3u + 53u);
    // Allows three frames of slack above the 56 that the key press and the fade need.
    EXPECT_LE(platform::framesPresented(), 3u + 53u + 3u);
    EXPECT_TRUE(dacIsAll(63, 0, 0));
}

TEST_F(IntroScreen, AClosedWindowEndsItAsF10Would)
{
    platform::setFrameLimit(25);
    GameState s = intro.go(players);
    EXPECT_EQ(s.tertiary(), QUIT_TO_SYSTEM);
    EXPECT_EQ(platform::framesPresented(), 25u);
}
