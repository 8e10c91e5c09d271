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

// ---- The flight as the game plays it, frame by frame ----------------------
//
// The grid above takes a ship's every picture at once. The collision pass
// tests the one picture the ship shows: a turn changes it at once, in the
// move, and a ship that then touches a wall goes back to where it stood, the
// new picture still showing, wherever that puts its pixels. Solid interior
// rock is never tested, so a picture pushed through a thin rim of tested rock
// lets the ship fly on inside it.

// One picture: its opaque pixels, row by row.
struct Picture {
    int w = 0, h = 0;
    std::vector<std::uint8_t> opaque;  // w * h, 1 where the picture has a pixel
    bool at(int x, int y) const { return opaque[static_cast<std::size_t>(y * w + x)] != 0; }
};

// What the ship shows, frame by frame: the picture the collision pass tests
// in each state, the state the next update leads to, and the facing. A turn
// begun in a frame's move shows turnStart[to] in that frame's test.
struct PictureMachine {
    struct State {
        int picture = 0;                 // index into pictures
        int facing = 0;                  // 0 left, 1 right
        int next = 0;                    // the state after the animation's update
        const Sprite* sprite = nullptr;  // the game's picture, when made from its animations
    };
    std::vector<Picture> pictures;
    std::vector<State> states;
    int steady[2] = {0, 0};     // the state a ship starts in, facing left or right
    int turnStart[2] = {0, 0};  // the first state of a turn to the left or right
};

// From the ship's own animations, played as its controller plays them.
PictureMachine pictureMachine(int playerNumber);

// Positions as bits, a row of words per level row.
class Bits {
  public:
    Bits() = default;
    Bits(int width, int height);
    int width() const { return w; }
    int height() const { return h; }
    bool get(int x, int y) const;  // false outside
    void set(int x, int y);
    long count() const;
    bool any() const;
    // 64 positions of row y from column x on (bit i is column x + i); none
    // outside.
    std::uint64_t span(int x, int y) const;
    std::uint64_t& word(int k, int y) { return data[static_cast<std::size_t>(y * words + k)]; }
    std::uint64_t word(int k, int y) const { return data[static_cast<std::size_t>(y * words + k)]; }
    int wordsPerRow() const { return words; }
    Bits& operator|=(const Bits& o);
    Bits& operator&=(const Bits& o);
    Bits andNot(const Bits& o) const;
    // Every position within `r` on both axes of one that is set.
    Bits dilated(int r) const;

  private:
    int w = 0, h = 0, words = 0;
    std::vector<std::uint64_t> data;
};

// Where a picture may stand and what it covers there, over a level.
struct PicturePlaces {
    Bits clear;     // inside the scrolling boundary, no tested rock under it
    Bits onSolid;   // some pixel on solid interior rock
    Bits onTested;  // some pixel on tested rock
};
PicturePlaces picturePlaces(const WallMask& walls, const Picture& p);

struct Flight {
    int width = 0, height = 0;
    std::vector<Bits> reached;  // per state of the machine: where the collision pass saw it
    Bits anywhere;              // reached in some state
    Bits inSolidRock;           // some picture shown there covers solid rock
    Bits turnedIntoRock;        // a picture a turn or its animation put there covers tested rock
    long rounds = 0;            // passes over the states
};

// The flight from the start (each whole pixel around it where the start
// picture stands clear; all of them if none does), every frame's move up to
// `step` pixels on each axis (2 from the keys, up to 2 of carried speed),
// every turn at every frame.
Flight fly(const WallMask& walls, const PictureMachine& ship, const std::vector<std::pair<int, int>>& startsCentre,
           int startFacing, int step = 4);

}  // namespace reach
