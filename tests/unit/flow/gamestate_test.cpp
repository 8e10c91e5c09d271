/*
 * Checks that a GameState built from one value fills in the broader levels above it and leaves the
 * narrower ones unset. The tests pass each constructed state to one helper that compares all three
 * levels, so a wrong parent or a stray child value both fail.
 */
#include "flow/gamestate.hpp"

#include <gtest/gtest.h>

namespace {

void expectState(const GameState& s, PrimaryGameState p, SecondaryGameState q, TertiaryGameState t)
{
    EXPECT_EQ(s.primary(), p);
    EXPECT_EQ(s.secondary(), q);
    EXPECT_EQ(s.tertiary(), t);
}

TEST(GameState, DefaultIsUnsetAndNotPlaying)
{
    GameState s;
    expectState(s, NO_PRIMARY, NO_SECONDARY, NO_TERTIARY);
    EXPECT_NE(s.primary(), PLAYING);
}

TEST(GameState, FromPrimaryKeepsItAlone)
{
    expectState(GameState(PLAYING), PLAYING, NO_SECONDARY, NO_TERTIARY);
    expectState(GameState(STOPPED), STOPPED, NO_SECONDARY, NO_TERTIARY);
}

TEST(GameState, FromSecondaryDerivesPrimary)
{
    // A secondary value gives STOPPED as its primary but never invents a tertiary: LEVEL_WON must
    // read back as STOPPED, LEVEL_WON, NO_TERTIARY.
    const SecondaryGameState all[] = {LEVEL_WON, LEVEL_LOST, QUIT, GAME_COMPLETED};
    for (SecondaryGameState s : all) expectState(GameState(s), STOPPED, s, NO_TERTIARY);
}

TEST(GameState, FromTertiaryDerivesBothParents)
{
    struct Case {
        TertiaryGameState tertiary;
        SecondaryGameState secondary;
    };
    const Case cases[] = {
        {LEVEL_COMPLETE, LEVEL_WON}, {FAST_TIME, LEVEL_WON},       {OUT_OF_TIME_SURVIVORS, LEVEL_WON},
        {OUT_OF_TIME, LEVEL_LOST},   {GAME_OVER, LEVEL_LOST},      {ESCAPE_PRESSED, QUIT},
        {QUIT_TO_SYSTEM, QUIT},      {MISSION_FAILED, LEVEL_LOST},
    };
    // Both parents come from the tertiary alone, so ESCAPE_PRESSED must yield QUIT and then
    // STOPPED.
    for (const Case& c : cases) expectState(GameState(c.tertiary), STOPPED, c.secondary, c.tertiary);
}

TEST(GameState, UnsetValuesDoNotReadPastTheTables)
{
    expectState(GameState(NO_SECONDARY), NO_PRIMARY, NO_SECONDARY, NO_TERTIARY);
    expectState(GameState(NO_TERTIARY), NO_PRIMARY, NO_SECONDARY, NO_TERTIARY);
}

TEST(GameState, IsThreeSixteenBitValuesCopiedByValue)
{
    // Six bytes leave room for three 16-bit values and no padding.
    EXPECT_EQ(sizeof(GameState), 6u);
    GameState a(MISSION_FAILED);
    GameState b = a;
    // Overwriting the source after the copy shows that b shares nothing with a.
    a = GameState(PLAYING);
    expectState(b, STOPPED, LEVEL_LOST, MISSION_FAILED);
}

}  // namespace
