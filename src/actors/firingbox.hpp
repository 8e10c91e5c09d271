// The box in which aliens and forts see a ship to fire at.
#pragma once

#include <functional>

#include "foundation/tlist.hpp"

class Player;

// Calls fire(dx, dy) for every ship still in play that lies strictly inside
// the box of half-sizes xRange, yRange (pixels) around (x, y), in the order
// of players; dx and dy are the ship's offsets in whole pixels, truncated.
void forShipsInFiringBox(TList<Player*>& players, float x, float y, int xRange, int yRange,
                         const std::function<void(int dx, int dy)>& fire);
