// Finding a way past shots in space and time: every position a ship can
// reach in a window around it, frame by frame, with the harm it takes on the
// way. A ship that waits for a turret's flame to pass and then follows it,
// or slips over a fountain between its bursts, is a path through this grid.
#pragma once

#include <array>

#include "pilot.hpp"

namespace pilot::passage {

struct Window {
    int radius = 40;    // steps of 2 pixels each way from the ship
    int frames = 60;    // frames planned ahead
    double energy = 6;  // what a point of the ship's energy is worth against a.progressWorth a frame
};

struct Way {
    Keys first;        // the keys of the best way's first frame
    double value = 0;  // its worth: less harm and frames still to go is more
    int harm = 0;      // energy the best way loses
    std::array<double, 9>
        byFirst;  // the best worth of the ways that begin with each key (Keys index (y + 1) * 3 + x + 1)
};

// The best way over the next `w.frames` frames for the ship, against the
// arena's hazards (shots burst on the ship once; aliens hurt every frame
// they touch it; a fort's box costs a little every frame inside, never
// more than half a frame's progress, so that a way through is always
// better than waiting outside), ending as near the goal (`a.progress`) as it can. Of
// equal ways, those that begin with `prefer`.
Way bestWay(const duel::Arena& a, const duel::ShipPlan& ship, Keys prefer, const Window& w = {});

}  // namespace pilot::passage
