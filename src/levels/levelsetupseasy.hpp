#pragma once

// The eight levels of the easy stage.

#include "levels/levelinfo.hpp"

extern const LevelInfo LEVEL1;
extern const LevelInfo LEVEL2;
extern const LevelInfo LEVEL3;
extern const LevelInfo LEVEL4;
extern const LevelInfo LEVEL5;
extern const LevelInfo LEVEL6;
extern const LevelInfo LEVEL7;
extern const LevelInfo LEVEL8;

// LEVEL1 .. LEVEL8 in the order they are played.
extern const LevelInfo* const EASY_LEVELS[8];
