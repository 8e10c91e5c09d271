/*
 * Checks the flame effect, a grid of heat cells where 192 is cold and 255 an ember. A frame sets
 * random embers in the two bottom rows, spreads heat upwards from the current into the working
 * grid, and copies that back except for the last row; drawing makes each visible cell a 4 x 4
 * block. Expected values are worked out by hand or come from the plain code, which the vector
 * paths and the combined animate have to match. Embers come from a shared random generator, so
 * tests that depend on them seed it first.
 */
#include "effects/fire.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "foundation/general.hpp"
#include "screen_fixture.hpp"

namespace {

// Collects the current cells row by row, so that whole grids can be compared at once.
std::vector<unsigned char> grid(const Fire& fire)
{
    std::vector<unsigned char> out;
    for (int r = 0; r < Fire::yCells_; ++r)
        for (int c = 0; c < Fire::xCells_; ++c) out.push_back(fire.currentCell(r, c));
    return out;
}

using FireDraw = ScreenTest;

TEST_F(FireDraw, SetupDrawsAColdScreen)
{
    Fire fire;
    fire.setup();
    fire.draw();
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) ASSERT_EQ(pixel(x, y), 192) << x << "," << y;
}

TEST_F(FireDraw, EachVisibleCellIsAFourByFourBlock)
{
    Fire fire;
    fire.setup();
    for (int r = 0; r < Fire::yCells_; ++r)
        for (int c = 0; c < Fire::xCells_; ++c)
            fire.currentCell(r, c) = static_cast<unsigned char>(192 + (r * 7 + c) % 64);
    fire.draw();
    // The screen shows only the first 200 / 4 = 50 rows; the ember rows lie below it.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) ASSERT_EQ(pixel(x, y), fire.currentCell(y / 4, x / 4)) << x << "," << y;
}

TEST(Fire, FlameTypeOneNeverSetsAnEmber)
{
    randomize(42u);
    Fire fire;
    fire.setup();
    // The flame type is the range of the random draw, and only a draw other than zero makes an
    // ember. A range of one gives nothing but zero.
    for (int frame = 0; frame < 200; ++frame) fire.animate(1);
    for (unsigned char v : grid(fire)) ASSERT_EQ(v, 192);
}

TEST(Fire, OneEmberSpreadsUpAndAcrossTheWrap)
{
    Fire fire;
    fire.setup();
    fire.currentCell(56, 0) = 255;
    fire.currentCell(57, 0) = 255;
    fire.calculateWorking();
    for (int r = 0; r <= 55; ++r)
        for (int c = 0; c < Fire::xCells_; ++c) {
            int expected = 192;
            // The values fit a mean of four cells, three in the row below and one two rows below,
            // less one. Cell (55, 0) sees both embers: (2 x 255 + 2 x 192) / 4 = 223, then 222.
            // Cells that see one get 207 - 1 = 206, among them column 79 by wrapping. A cold mean
            // of 192 is not lowered.
            if (r == 55 && c == 0) expected = 222;
            if (r == 55 && (c == 1 || c == 79)) expected = 206;
            if (r == 54 && c == 0) expected = 206;
            EXPECT_EQ(fire.workingCell(r, c), expected) << r << "," << c;
        }
    // Rows 56 and 57 of the working grid are never written.
    for (int c = 0; c < Fire::xCells_; ++c) {
        EXPECT_EQ(fire.workingCell(56, c), 192);
        EXPECT_EQ(fire.workingCell(57, c), 192);
    }
}

TEST(Fire, HeatLeavesAtTheTop)
{
    Fire fire;
    fire.setup();
    // Nothing lies above row 0 to take up its heat, and row 0 itself is calculated from the cold
    // rows below it.
    for (int c = 0; c < Fire::xCells_; ++c) fire.currentCell(0, c) = 255;
    fire.calculateWorking();
    fire.copyWorkingToCurrent();
    for (int r = 0; r < Fire::yCells_; ++r)
        for (int c = 0; c < Fire::xCells_; ++c) ASSERT_EQ(fire.currentCell(r, c), 192) << r << "," << c;
}

TEST(Fire, CopyBackKeepsTheLastRow)
{
    Fire fire;
    fire.setup();
    fire.currentCell(57, 3) = 255;
    fire.currentCell(56, 3) = 255;
    fire.calculateWorking();
    fire.copyWorkingToCurrent();
    EXPECT_EQ(fire.currentCell(57, 3), 255);
    // The working grid is never calculated at row 56, so the copy brings back its cold value. Only
    // row 57 keeps its ember until the next draw.
    EXPECT_EQ(fire.currentCell(56, 3), 192);
    EXPECT_EQ(fire.currentCell(55, 3), 222);
}

TEST(Fire, EmbersFollowTheDrawsLeftToRight)
{
    randomize(2024u);
    std::vector<bool> hot;
    // Draw the expected embers beforehand from the same seed, one number per column from left to
    // right.
    for (int c = 0; c < Fire::xCells_; ++c) hot.push_back(random(10) != 0);
    randomize(2024u);
    Fire fire;
    // Setup runs between the seed and the embers, so it must not use up any random numbers.
    fire.setup();
    fire.setCurrentBottom(static_cast<FlameType>(10));
    int hotCount = 0;
    for (int c = 0; c < Fire::xCells_; ++c) {
        const int expected = hot[c] ? 255 : 192;
        EXPECT_EQ(fire.currentCell(57, c), expected);
        EXPECT_EQ(fire.currentCell(56, c), expected);
        EXPECT_EQ(fire.currentCell(55, c), 192);
        hotCount += hot[c] ? 1 : 0;
    }
    // Both kinds of cell must occur, or the comparison would say nothing about the order of the
    // draws.
    EXPECT_GT(hotCount, 0);
    EXPECT_LT(hotCount, Fire::xCells_);
}

TEST(Fire, ValuesStayInTheFlameRange)
{
    randomize(7u);
    Fire fire;
    fire.setup();
    bool sawHeatHigh = false;
    for (int frame = 0; frame < 3000; ++frame) {
        fire.animate(10);
        for (unsigned char v : grid(fire)) ASSERT_GE(v, 192) << "frame " << frame;
        // A grid that never warmed up would pass the range check, so also require heat to have
        // reached a cell far above the embers.
        sawHeatHigh = sawHeatHigh || fire.currentCell(30, 40) > 192;
    }
    EXPECT_TRUE(sawHeatHigh);
}

TEST(Fire, FixedSeedGivesTheSameFlames)
{
    Fire a;
    Fire b;
    a.setup();
    b.setup();
    // Seed right before each run, because both fires draw from the same generator. FLAME_GAME on
    // one side and 10 on the other must also mean the same flame.
    randomize(99u);
    for (int frame = 0; frame < 100; ++frame) a.animate(FLAME_GAME);
    randomize(99u);
    for (int frame = 0; frame < 100; ++frame) b.animate(10);
    EXPECT_EQ(grid(a), grid(b));
    Fire c;
    c.setup();
    randomize(100u);
    for (int frame = 0; frame < 100; ++frame) c.animate(10);
    EXPECT_NE(grid(a), grid(c));
}

// Every vector path the processor runs against the plain code, on grids of
// any byte values (not only the flame range), over both steps.
TEST(Fire, EveryVectorPathMatchesThePlainCode)
{
    std::uint32_t seed = 99;
    // Takes the top byte, since the low bits of this kind of generator repeat after a short
    // period. The unsigned product wraps by definition.
    auto next = [&] { return static_cast<unsigned char>((seed = seed * 1664525u + 1013904223u) >> 24); };
    for (platform::SimdPath path : platform::ALL_SIMD_PATHS) {
        if (!platform::simdPathRuns(path)) {
            // A path the processor lacks is reported and passed over, not failed; running it could
            // stop the whole program.
            std::printf("skipped: this processor cannot run the %s path\n", platform::simdPathName(path));
            continue;
        }
        SCOPED_TRACE(platform::simdPathName(path));
        for (int trial = 0; trial < 20; ++trial) {
            Fire plain, vector;
            // Both fires get the same byte from a single draw. Even trials use any value, odd ones
            // only 192 to 255.
            for (int r = 0; r < Fire::yCells_; ++r)
                for (int c = 0; c < Fire::xCells_; ++c)
                    plain.currentCell(r, c) = vector.currentCell(r, c) =
                        trial % 2 == 0 ? next() : static_cast<unsigned char>(192 + next() % 64);
            plain.calculateWorking(platform::SimdPath::plain);
            vector.calculateWorking(path);
            for (int r = 0; r < Fire::yCells_; ++r)
                for (int c = 0; c < Fire::xCells_; ++c)
                    ASSERT_EQ(vector.workingCell(r, c), plain.workingCell(r, c)) << r << "," << c;
            // The two pictures start with different fills, so a byte that a draw leaves out shows
            // up as a difference.
            std::vector<unsigned char> drawnPlain(64000, 1), drawnVector(64000, 2);
            plain.drawInto(drawnPlain.data(), platform::SimdPath::plain);
            vector.drawInto(drawnVector.data(), path);
            ASSERT_EQ(drawnVector, drawnPlain);
        }
    }
}

// animate does its three steps in one pass; the grids must come out as the
// steps one by one leave them, from a set-up grid and from one never set up.
TEST(Fire, AnimateIsItsThreeStepsOneByOne)
{
    for (bool setUp : {true, false}) {
        Fire fused, steps;
        if (setUp) {
            fused.setup();
            steps.setup();
        }
        for (int frame = 0; frame < 200; ++frame) {
            // Seed before each side in every frame, so that both draw the same embers.
            randomize(static_cast<unsigned>(frame));
            fused.animate(FLAME_GAME);
            randomize(static_cast<unsigned>(frame));
            // The order matters: embers first so that this frame spreads them, and the copy last
            // because it needs the calculated rows.
            steps.setCurrentBottom(FLAME_GAME);
            steps.calculateWorking(platform::SimdPath::plain);
            steps.copyWorkingToCurrent();
            for (int r = 0; r < Fire::yCells_; ++r)
                for (int c = 0; c < Fire::xCells_; ++c) {
                    ASSERT_EQ(fused.currentCell(r, c), steps.currentCell(r, c)) << frame << ": " << r << "," << c;
                    // The working grid is compared as well, since a combined pass could leave it
                    // different while the current grid still agrees.
                    ASSERT_EQ(fused.workingCell(r, c), steps.workingCell(r, c)) << frame << ": " << r << "," << c;
                }
        }
    }
}

}  // namespace
