#pragma once

#include <cstdint>

enum PrimaryGameState : std::int16_t { PLAYING = 0, STOPPED = 1, NO_PRIMARY = 2 };

enum SecondaryGameState : std::int16_t {
    LEVEL_WON = 0,
    LEVEL_LOST = 1,
    QUIT = 2,
    GAME_COMPLETED = 3,
    NO_SECONDARY = 4
};

enum TertiaryGameState : std::int16_t {
    LEVEL_COMPLETE = 0,
    FAST_TIME = 1,
    OUT_OF_TIME_SURVIVORS = 2,
    OUT_OF_TIME = 3,
    GAME_OVER = 4,
    ESCAPE_PRESSED = 5,
    QUIT_TO_SYSTEM = 6,
    MISSION_FAILED = 7,
    NO_TERTIARY = 8
};

// The outcome of a screen or loop at three levels of detail. Built from one
// value; the coarser ones follow from the parent tables, so they agree.
class GameState {
  public:
    GameState();
    GameState(PrimaryGameState p);
    GameState(SecondaryGameState s);
    GameState(TertiaryGameState t);

    PrimaryGameState primary() const { return primaryState; }
    SecondaryGameState secondary() const { return secondaryState; }
    TertiaryGameState tertiary() const { return tertiaryState; }

    static const PrimaryGameState secondaryParent_[4];   // by SecondaryGameState 0..3
    static const SecondaryGameState tertiaryParent_[8];  // by TertiaryGameState 0..7

  private:
    PrimaryGameState primaryState;
    SecondaryGameState secondaryState;
    TertiaryGameState tertiaryState;
};
