#include "flow/gamestate.hpp"

const PrimaryGameState GameState::secondaryParent_[4] = {
    STOPPED,  // LEVEL_WON
    STOPPED,  // LEVEL_LOST
    STOPPED,  // QUIT
    STOPPED,  // GAME_COMPLETED
};

const SecondaryGameState GameState::tertiaryParent_[8] = {
    LEVEL_WON,   // LEVEL_COMPLETE
    LEVEL_WON,   // FAST_TIME
    LEVEL_WON,   // OUT_OF_TIME_SURVIVORS
    LEVEL_LOST,  // OUT_OF_TIME
    LEVEL_LOST,  // GAME_OVER
    QUIT,        // ESCAPE_PRESSED
    QUIT,        // QUIT_TO_SYSTEM
    LEVEL_LOST,  // MISSION_FAILED
};

GameState::GameState() : primaryState(NO_PRIMARY), secondaryState(NO_SECONDARY), tertiaryState(NO_TERTIARY) {}

GameState::GameState(PrimaryGameState p) : primaryState(p), secondaryState(NO_SECONDARY), tertiaryState(NO_TERTIARY) {}

namespace {

// The unset values have no parent; looking them up must not read past the
// tables, so they derive unset values.
PrimaryGameState parentOf(SecondaryGameState s)
{
    return (s >= LEVEL_WON && s <= GAME_COMPLETED) ? GameState::secondaryParent_[s] : NO_PRIMARY;
}

SecondaryGameState parentOf(TertiaryGameState t)
{
    return (t >= LEVEL_COMPLETE && t <= MISSION_FAILED) ? GameState::tertiaryParent_[t] : NO_SECONDARY;
}

}  // namespace

GameState::GameState(SecondaryGameState s) : primaryState(parentOf(s)), secondaryState(s), tertiaryState(NO_TERTIARY) {}

GameState::GameState(TertiaryGameState t)
    : primaryState(parentOf(parentOf(t))), secondaryState(parentOf(t)), tertiaryState(t)
{
}
