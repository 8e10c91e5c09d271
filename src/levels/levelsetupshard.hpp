#pragma once

// The eight levels of the hard stage and the finale played after them.

#include "levels/levelinfo.hpp"

extern const LevelInfo LEVEL9;
extern const LevelInfo LEVEL10;
extern const LevelInfo LEVEL11;
extern const LevelInfo LEVEL12;
extern const LevelInfo LEVEL13;
extern const LevelInfo LEVEL14;
extern const LevelInfo LEVEL15;
extern const LevelInfo LEVEL16;
extern const LevelInfo FINISHEDLEVEL;

// LEVEL9 .. LEVEL16 in the order they are played, then FINISHEDLEVEL.
extern const LevelInfo* const HARD_LEVELS[9];
