// The 33 rock tiles. Which sides of a wall type face open space follows
// from where the level maps use it; each tile is the same rock field
// evaluated over its neighbourhood, so neighbouring tiles join.
#pragma once

#include <array>
#include <vector>

#include "canvas.hpp"

namespace art {

constexpr int WALL_TYPES = 33;
constexpr int WALL_SIZE = 32;

// Neighbour order: NW, N, NE, W, E, SW, S, SE.
enum Neighbour { NB_NW, NB_N, NB_NE, NB_W, NB_E, NB_SW, NB_S, NB_SE, NB_COUNT };

struct WallNeighbourhood {
    int uses = 0;                           // cells of this type in all maps
    std::array<int, NB_COUNT> openCount{};  // how often each neighbour is empty
    int openBits = -1;                      // bit per neighbour once fitted; -1: not yet
    // Pixels of the tile that stay open wherever the type is used: where the
    // maps put a ship's start, a soul, or the way a ship flies to a soul or
    // bonus. Row by row; empty when the tile needs no room.
    std::vector<unsigned char> room;
    // Pixels the room may not take from the rock: the edge rows and columns
    // that face solid rock in some map (the collision pass does not test
    // solid rock, so an opening there lets a ship fly into it) unless a ship
    // stands on them at a start. Row by row; empty when none.
    std::vector<unsigned char> seal;
    // Pixels that are rock whatever the field and the room: a band along
    // each side, and a square at each corner, that meets solid rock in some
    // map. The collision pass does not test solid rock, so only this band
    // keeps a ship out of it. Row by row; empty when none.
    std::vector<unsigned char> band;
    // The part of the room at the ships' starts (with a ship's length to fly
    // each way) and round fixed souls: the band's core gives way only to it.
    // Row by row; empty when none.
    std::vector<unsigned char> fixedRoom;
    // Fitted: the chosen bit. Else open when empty in a clear majority of the uses.
    bool open(int n) const;
};

// Index 0 is type 1. Cells outside a map count as rock.
std::vector<WallNeighbourhood> surveyWallNeighbourhoods();

// The survey, then each type's open sides adjusted so that its tile joins
// the tiles it really meets in the maps with as few seams as possible, then
// the room each type must leave for the ships and what they fly to.
std::vector<WallNeighbourhood> fitWallNeighbourhoods();

// Types drawn as dressed stone blocks: they are laid in courses and
// checkerboards rather than as cave rock.
bool isMasonry(int type);

// Tile of wall type 1..33 (type 1 is solid rock).
Canvas wallTile(int type, const WallNeighbourhood& where);

}  // namespace art
