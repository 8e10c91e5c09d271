// The rock watcher: after every game step, no ship's picture may meet a
// wall's pixels. Solid interior rock (wall type 1) counts too: the collision
// pass leaves it out, trusting the walls around it to keep ships away, and
// the watcher is what shows when they do not.
#pragma once

#include <string>

class Game;

namespace pilot {

// The first ship (in the game's list) whose current picture meets any wall
// of the level, by the game's own pixel test: "" when none does, else one
// line with the frame, stage and level, ship, its position and picture, and
// the wall it meets.
std::string rockFault(Game& game);

}  // namespace pilot
