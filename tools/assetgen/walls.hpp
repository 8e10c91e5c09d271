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
    // Open when it is empty in a clear majority of the uses.
    bool open(int n) const;
};

// Index 0 is type 1. Cells outside a map count as rock.
std::vector<WallNeighbourhood> surveyWallNeighbourhoods();

// Tile of wall type 1..33 (type 1 is solid rock).
Canvas wallTile(int type, const WallNeighbourhood& where);

}  // namespace art
