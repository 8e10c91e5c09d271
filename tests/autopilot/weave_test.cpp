// Weaving through turret shots: a ship that must cross a stream of rising
// flames times its crossing between two of them, one that cannot escape a
// flame takes it once and presses on, and the keys and the path agree.
#include "weave.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using pilot::Keys;
using pilot::duel::Arena;
using pilot::duel::Hazard;

constexpr float SHIP_W = 20, SHIP_H = 10, FLAME = 8;

// A corridor along y = 100 from x = 0 to 400, one position high, the goal
// at its right end; a frame for each step of 2 pixels.
struct Corridor {
    Arena arena;
    pilot::weave::Start start{60, 100, SHIP_W, SHIP_H, 1};

    Corridor()
    {
        arena.rock = [](int, int) { return false; };
        arena.shipFree = [](int, float x, float y) { return x >= 0 && x <= 400 && y == 100; };
        arena.progress = [](int, float x, float) { return static_cast<int>(std::lround((400 - x) / 2)); };
    }
    // Flames rising through x = 200 from below, one every `every` frames, the first at frame `first`.
    void stream(int first, int every)
    {
        for (int t = first; t < 200; t += every)
            arena.hazards.push_back({200, 160, 0, -2, 0, FLAME, FLAME, 35, true, t});
    }
    // The energy the ship loses on this path: each shot once, where it first meets the ship.
    int harm(const std::vector<std::array<float, 2>>& path) const
    {
        int lost = 0;
        for (const Hazard& z : arena.hazards) {
            for (std::size_t i = 0; i < path.size(); ++i) {
                const float t = static_cast<float>(i + 1) - static_cast<float>(z.from);
                if (t < 0) continue;
                const float hx = z.x + z.vx * t, hy = z.y + z.vy * t;
                if (std::fabs(hx - path[i][0]) * 2 < SHIP_W + z.w && std::fabs(hy - path[i][1]) * 2 < SHIP_H + z.h) {
                    lost += static_cast<int>(z.power);
                    break;
                }
            }
        }
        return lost;
    }
    // Holding right all the way.
    std::vector<std::array<float, 2>> straight(int frames) const
    {
        std::vector<std::array<float, 2>> path;
        for (int i = 1; i <= frames; ++i) path.push_back({std::min(400.0f, start.x + 2.0f * i), start.y});
        return path;
    }
};

TEST(Weave, CrossesAStreamOfFlamesBetweenTwoOfThem)
{
    Corridor c;
    c.stream(20, 30);
    // Pressing straight on meets a flame: the timing matters.
    ASSERT_GT(c.harm(c.straight(90)), 0);
    pilot::weave::Costs costs;
    costs.horizon = 120;
    const pilot::weave::Plan plan = pilot::weave::search(c.arena, c.start, costs);
    ASSERT_FALSE(plan.keys.empty());
    ASSERT_EQ(plan.path.size(), plan.keys.size());
    EXPECT_EQ(plan.damage, 0);
    EXPECT_EQ(c.harm(plan.path), 0);
    // Past the stream, and the path is where the keys take the ship.
    EXPECT_GT(plan.path.back()[0], 200 + SHIP_W);
    float x = c.start.x;
    for (std::size_t i = 0; i < plan.keys.size(); ++i) {
        x += 2.0f * static_cast<float>(plan.keys[i].x);
        EXPECT_EQ(plan.keys[i].y, 0);
        ASSERT_FLOAT_EQ(plan.path[i][0], x) << "frame " << i + 1;
    }
}

TEST(Weave, AFlameThatCannotBeEscapedIsTakenOnceAndTheShipPressesOn)
{
    Corridor c;
    // Down the corridor, head on: fleeing before it only puts the goal further off.
    c.arena.hazards.push_back({200, 100, -2, 0, 0, FLAME, FLAME, 35, true, 0});
    const pilot::weave::Plan plan = pilot::weave::search(c.arena, c.start);
    ASSERT_FALSE(plan.keys.empty());
    EXPECT_EQ(plan.damage, 35);  // once: a shot bursts on the ship
    EXPECT_GT(plan.path.back()[0], c.start.x + 100);
    // Where energy is dear, the ship backs away from it for the whole horizon instead.
    pilot::weave::Costs dear;
    dear.energy = 100;
    const pilot::weave::Plan careful = pilot::weave::search(c.arena, c.start, dear);
    EXPECT_EQ(careful.damage, 0);
    EXPECT_LT(careful.path.back()[0], c.start.x);
}

TEST(Weave, AnAlienHurtsForEveryFrameItTouches)
{
    Corridor c;
    // An alien that stands in the corridor: going through it costs a frame's touch per frame.
    c.arena.hazards.push_back({200, 100, 0, 0, 0, 10, 10, 3, false, 0, true});
    pilot::weave::Costs costs;
    costs.alienTouch = 1;
    costs.alienFrames = 200;
    costs.horizon = 120;
    const pilot::weave::Plan plan = pilot::weave::search(c.arena, c.start, costs);
    // Through it at 2 pixels a frame: the boxes overlap while |dx| < 15, 15 frames.
    EXPECT_NEAR(plan.damage, 15, 1);
    EXPECT_GT(plan.path.back()[0], 215);
}

}  // namespace
