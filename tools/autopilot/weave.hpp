// Weaving through the shots of the walls' turrets: a search over where a
// ship can be frame by frame (position and time), the turrets' flames and
// balls foreseen exactly, for the way that reaches furthest towards the goal
// for the least energy. Where the flames rise through a shaft every few
// frames, a ship must slip between them, waiting where it is safe; a search
// of a few key courses over a short horizon sees only that every way in is
// hit and holds the ship outside for good.
#pragma once

#include <array>
#include <vector>

#include "pilot.hpp"

namespace pilot::weave {

struct Start {
    float x, y, w, h;
    int facing;
    // The other ship, if any (it stands still in the plan; the two push each other back).
    bool other = false;
    float ox = 0, oy = 0;
};

struct Costs {
    int horizon = 90;      // frames searched ahead
    int maxNodes = 30000;  // positions in time looked at, at most
    double energy = 3;     // frames of detour a point of energy is worth
    double apart = 2;      // a frame with the ships further apart than the camera holds
    float apartX = 150, apartY = 64;
    int alienFrames = 24;   // frames an alien is foreseen (it turns, unlike a shot)
    double alienTouch = 6;  // energy a frame touching an alien is taken to cost (it pushes and holds the ship)
    double greed = 2;       // the frames still to go weigh this much more than those taken: a quicker search
};

struct Plan {
    std::vector<Keys> keys;                  // from the next frame on
    std::vector<std::array<float, 2>> path;  // where they take the ship, frame by frame
    double damage = 0;                       // energy the plan expects to lose
    int togo = -1;                           // frames to the goal from where it ends (-1: cut off)
    int expanded = 0;
    bool reached = false;  // the goal within the plan
};

// The best keys for the ship in this arena: uses its hazards (shots from
// their frame `from` on; a shot bursts on rock and on the ship), its zones
// (harm every frame inside), shipFree and its blocks (where a ship cannot
// go), and progress (frames to the goal from a position).
Plan search(const duel::Arena& arena, const Start& start, const Costs& costs = {});

}  // namespace pilot::weave
