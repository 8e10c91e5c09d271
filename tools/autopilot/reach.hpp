// Where a ship can fly in a built level: the rock pixels of its walls, the
// positions a ship's centre may take without touching them, and the flood of
// one-pixel steps from the start. Positions are whole level pixels; the
// pixel rule is the collision pass's own (see okAt for positions between
// pixels).
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

class Level;
class Object;
class Sprite;

namespace reach {

// Rock pixels of a built level: one byte per level pixel, 1 where a wall's
// sprite has a non-zero pixel.
struct WallMask {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rock;
    // The part of `rock` that is solid interior rock: the collision pass
    // leaves it out, so a ship touching it is not sent back.
    std::vector<std::uint8_t> interior;
    bool at(int x, int y) const;          // outside the level counts as rock
    bool interiorAt(int x, int y) const;  // false outside the level
};

// Every Wall in level.attached, as the game built it.
WallMask wallMask(const Level& level);

// One picture a ship can show: its animation and frame in the ship's
// animation set.
struct ShipPicture {
    int animation = 0;
    int frame = 0;
    const Sprite* sprite = nullptr;
};

// Every picture that can show while a ship of player `playerNumber` faces
// `facing` (0 left, 1 right): the steady animation and the turn that ends
// in it.
std::vector<ShipPicture> shipPictures(int playerNumber, int facing);
// The pictures of the steady animation alone: what shows once a turn is over.
std::vector<ShipPicture> steadyPictures(int playerNumber, int facing);

// Where a ship's centre may stand: index facing (0 left, 1 right), x, y
// integer pixels of the level. A position is free when no picture of that
// facing touches rock there (solid interior rock left out, as the collision
// pass leaves it out), the ship lies inside the level as the scrolling
// boundary keeps it, and its centre is not inside solid rock: the game
// would let a ship that slipped in fly on, but inside the rock.
struct ShipSpace {
    int width = 0, height = 0;
    std::vector<std::uint8_t> free[2];
    bool ok(int facing, int x, int y) const;  // false outside the level
    // A ship at a position between pixels is tested against each wall at the
    // whole pixel on that wall's side of it; free when every whole pixel
    // around it is.
    bool okAt(int facing, float x, float y) const;
    long freeCount() const;  // positions free in at least one facing
};

// intoSolidRock: also the positions whose centre lies in solid rock (the
// game's rule alone).
ShipSpace shipSpace(const WallMask& walls, int playerNumber, bool intoSolidRock = false);

// Flood fill by one-pixel steps: up/down keep the facing; a step left needs
// the left facing free there, a step right the right facing; turning in
// place needs both facings free. reached[f][y * width + x].
struct Reach {
    int width = 0, height = 0;
    std::vector<std::uint8_t> reached[2];
    long reachedCount() const;  // positions reached in at least one facing
    bool at(int facing, int x, int y) const;
};

// Starts that are not free reach nothing.
Reach reachFrom(const ShipSpace& space, const std::vector<std::pair<int, int>>& startsCentre, int startFacing);

// The whole pixels a ship at (x, y) is tested at (one to four).
std::vector<std::pair<int, int>> cellsAround(float x, float y);

// True when a ship of this facing whose centre is at (x, y) touches object o
// pixel-exactly (the game's own test), whichever steady picture shows.
bool shipTouches(int playerNumber, int facing, int x, int y, const Object& o);

}  // namespace reach
