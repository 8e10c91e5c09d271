// The way through shots in space and time: a ship in a corridor that a
// flame flies along steps aside and lets it pass, takes a shot it cannot
// escape once, keeps away from an alien that hurts while it touches, goes
// round a building, and is not kept from its goal by a fort's box.
#include "passage.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using pilot::Keys;
using pilot::duel::Arena;
using pilot::duel::Hazard;
using pilot::duel::ShipPlan;
using pilot::duel::Zone;

// A corridor along y = 100 from x = 0 to 400, one position high, with a
// pocket above it around x = 140 (when there is one); the goal at its right
// end, a frame for each step of 2 pixels.
struct Corridor {
    Arena arena;
    ShipPlan ship{100, 100, 20, 10, 1, {}};
    bool pocket = true;

    Corridor()
    {
        arena.rock = [](int, int) { return false; };
        arena.shipFree = [this](int, float x, float y) {
            if (x < 0 || x > 400) return false;
            if (y == 100) return true;
            return pocket && y < 100 && y >= 70 && std::fabs(x - 140) <= 10;
        };
        arena.progress = [](int, float x, float y) {
            return static_cast<int>(std::lround((400 - x) / 2 + std::fabs(y - 100) / 2));
        };
        arena.progressWorth = 3;
    }
    // A flame flying left along the corridor from x, power 35.
    void flame(float x) { arena.hazards.push_back({x, 100, -2, 0, 0, 14, 14, 35, true, 0}); }
    pilot::passage::Way way(Keys prefer = {1, 0, false}) const
    {
        pilot::passage::Window w;
        w.radius = 60;
        w.frames = 60;
        return pilot::passage::bestWay(arena, ship, prefer, w);
    }
};

TEST(Passage, AFlameComingDownTheCorridorIsLetPastInAPocket)
{
    Corridor c;
    c.flame(220);
    const pilot::passage::Way way = c.way();
    EXPECT_EQ(way.harm, 0);
    // Without the pocket there is no way round: the flame is met once, at its full power.
    Corridor bare;
    bare.pocket = false;
    bare.flame(220);
    EXPECT_EQ(bare.way().harm, 35);
}

TEST(Passage, WithNothingInTheWayTheShipGoesStraightToItsGoal)
{
    Corridor c;
    const pilot::passage::Way way = c.way();
    EXPECT_EQ(way.harm, 0);
    EXPECT_EQ(way.first, (Keys{1, 0, false}));
    // 60 frames of steps right: 90 frames still to go from x = 220.
    EXPECT_DOUBLE_EQ(way.value, -3.0 * (90 + 60));
}

TEST(Passage, AShotIsTakenOnceAnAlienEveryFrameItTouches)
{
    // A slow shot overtaken in the corridor touches the ship for some 26 frames; it hurts once.
    Corridor shot;
    shot.pocket = false;
    shot.arena.hazards.push_back({130, 100, 1, 0, 0, 6, 6, 10, true, 0});
    EXPECT_EQ(shot.way().harm, 10);
    // An alien sitting in the corridor hurts every frame the ship is beside
    // it: 13 positions of 2 pixels where the boxes meet.
    Corridor alien;
    alien.pocket = false;
    Hazard z{130, 100, 0, 0, 0, 6, 6, 1, false, 0};
    z.lingers = true;
    alien.arena.hazards.push_back(z);
    EXPECT_EQ(alien.way().harm, 13);
    z.lingers = false;
    alien.arena.hazards.assign(1, z);
    EXPECT_EQ(alien.way().harm, 1);
}

TEST(Passage, ABuildingIsGoneRound)
{
    // Open ground, a building between the ship and the goal.
    Corridor c;
    c.arena.shipFree = [](int, float x, float y) { return x >= 0 && x <= 400 && y >= 40 && y <= 160; };
    const double straight = c.way().value;
    c.arena.blocks.push_back({140, 100, 20, 60});
    const pilot::passage::Way way = c.way();
    EXPECT_EQ(way.harm, 0);
    // Round it costs some frames, but not many: it is not waited before.
    EXPECT_LT(way.value, straight);
    EXPECT_GT(way.value, straight - 3 * 40);
}

TEST(Passage, AFortsBoxCostsLessThanWaitingOutsideIt)
{
    Corridor c;
    c.pocket = false;
    c.ship.x = 200;
    c.arena.zones.push_back({300, 100, 90, 90, 2.0});  // far more harm a frame than the frames it saves
    const pilot::passage::Way way = c.way({0, 0, false});
    EXPECT_EQ(way.first, (Keys{1, 0, false}));  // on into the box, not waiting before it
    EXPECT_GT(way.harm, 0);
    EXPECT_GT(way.byFirst[5], way.byFirst[4]);  // right is worth more than holding still
}

TEST(Passage, AStreamThatNeverEndsIsWaitedOnUnlessFramesAreWorthMoreThanItsHarm)
{
    // Shots fall across the corridor at x = 130, one every 4 frames, on and
    // on, like a fountain's: each crossing meets several of them.
    auto stream = [](double progressWorth) {
        Corridor c;
        c.pocket = false;
        c.arena.progressWorth = progressWorth;
        for (int from = -20; from <= 80; from += 4) c.arena.hazards.push_back({130, 70, 0, 2, 0, 8, 8, 25, true, from});
        return c.way();
    };
    // At the ordinary worth of a frame the crossing costs more than the 60
    // frames it gains: the ship holds back, unharmed, and makes no way.
    const pilot::passage::Way wait = stream(3);
    EXPECT_EQ(wait.harm, 0);
    EXPECT_LT(wait.value, -3.0 * 150);  // less than the 60 frames of way a clear corridor gives
    // A charging ship, whose frames are worth twenty times as much, goes
    // through, paying for some shots but not for all it could meet.
    const pilot::passage::Way charge = stream(60);
    EXPECT_EQ(charge.first, (Keys{1, 0, false}));
    EXPECT_GT(charge.harm, 0);
    EXPECT_LT(charge.harm, 25 * 6);
}

}  // namespace
