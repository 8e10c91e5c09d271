/*
 * Rebuilds the sky's block scatter and blur in plain code and compares the result cell by cell
 * with what Sky holds. The numbers come from one shared random generator, so the seed is set again
 * with randomize() before the Sky and before the reference, and the two must draw in the same
 * order. blocks() copies the current grid out for the comparison, and zero() empties it so that
 * newly scattered cells can be told apart. The last test checks the pixels drawn into the headless
 * screen of ScreenTest.
 */
#include "effects/sky.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "foundation/general.hpp"
#include "screen_fixture.hpp"

namespace {

using Grid = std::vector<std::vector<int>>;

Grid blocks(const Sky& sky)
{
    Grid g(sky.yGetBlocks(), std::vector<int>(sky.xGetBlocks()));
    for (unsigned y = 0; y < sky.yGetBlocks(); ++y)
        for (unsigned x = 0; x < sky.xGetBlocks(); ++x) g[y][x] = sky.currentBlock(x, y);
    return g;
}

// The scatter written out plainly with modulo wrap, to hold the real one to.
Grid referenceScatter(Grid g)
{
    for (int n = 0; n < 95; ++n) {
        const int x0 = random(160);
        const int y0 = random(100);
        const int width = random(40);
        // The limit is drawn again before each row, so the rectangle ends at the first draw that
        // is not above j: 10, 4, 2 gives two rows. Drawing it once would shift the later random
        // numbers.
        for (int j = 0; random(50) > j; ++j)
            for (int k = 0; k < width; ++k) g[(y0 + j) % 100][(x0 + k) % 160] = 192 + random(63);
    }
    return g;
}

void zero(Sky& sky)
{
    for (unsigned y = 0; y < sky.yGetBlocks(); ++y)
        for (unsigned x = 0; x < sky.xGetBlocks(); ++x) sky.currentBlock(x, y) = 0;
}

TEST(Sky, HasItsTuning)
{
    EXPECT_EQ(Sky::defaultXPixelSize_, 2u);
    EXPECT_EQ(Sky::defaultYPixelSize_, 2u);
    EXPECT_EQ(Sky::defaultBaseColor_, 192u);
    EXPECT_EQ(Sky::defaultColorRange_, 64u);
    EXPECT_EQ(Sky::blocksToCreate_, 95);
    EXPECT_EQ(Sky::fineTuneRepeat_, 22);
    EXPECT_EQ(Sky::smoothFilter_.divisor, 9);
}

TEST(Sky, ClearBufferGivesTheBaseColour)
{
    randomize(1u);
    Sky sky;
    sky.clearBuffer();
    for (unsigned y = 0; y < 100; ++y)
        for (unsigned x = 0; x < 160; ++x) {
            ASSERT_EQ(sky.currentBlock(x, y), 192);
            ASSERT_EQ(sky.workingBlock(x, y), 192);
        }
}

TEST(Sky, BlocksStayBelowTheHottestIndex)
{
    randomize(5u);
    Sky sky;
    bool clouded = false;
    for (unsigned y = 0; y < 100; ++y)
        for (unsigned x = 0; x < 160; ++x) {
            ASSERT_GE(sky.currentBlock(x, y), 192);
            ASSERT_LE(sky.currentBlock(x, y), 254);
            ASSERT_GE(sky.workingBlock(x, y), 192);
            ASSERT_LE(sky.workingBlock(x, y), 254);
            clouded = clouded || sky.currentBlock(x, y) > 192;
        }
    EXPECT_TRUE(clouded);
}

TEST(Sky, IsTheScatterBlurredTwentyTwoTimes)
{
    randomize(31u);
    Sky sky;
    randomize(31u);
    Grid g = referenceScatter(Grid(100, std::vector<int>(160, 192)));
    for (int pass = 0; pass < 22; ++pass) {
        Grid next = g;
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 160; ++x) {
                // The window starts at the cell and reaches two cells right and down, wrapping at
                // the edges. Division drops the remainder: a sum of 1736 gives 192.
                int sum = 0;
                for (int r = 0; r < 3; ++r)
                    for (int k = 0; k < 3; ++k) sum += g[(y + r) % 100][(x + k) % 160];
                next[y][x] = sum / 9;
            }
        g = next;
    }
    EXPECT_EQ(blocks(sky), g);
}

TEST(Sky, FixedSeedGivesTheSameSky)
{
    randomize(77u);
    Sky a;
    randomize(77u);
    Sky b;
    randomize(78u);
    Sky c;
    EXPECT_EQ(blocks(a), blocks(b));
    EXPECT_NE(blocks(a), blocks(c));
}

// A seed whose first rectangle starts at column 150, is 30 wide and has a row.
unsigned seedForWrappingRectangle(int* y0)
{
    // Draws in the scatter's order (column, row, width, first row limit), so the found seed makes
    // createBlocks() begin with this rectangle.
    for (unsigned seed = 1; seed < 5000000u; ++seed) {
        randomize(seed);
        if (random(160) != 150) continue;
        *y0 = random(100);
        if (random(40) != 30) continue;
        if (random(50) > 0) return seed;
    }
    return 0;
}

TEST(Sky, RectanglesWrapAtTheRightEdge)
{
    int y0 = 0;
    const unsigned seed = seedForWrappingRectangle(&y0);
    ASSERT_NE(seed, 0u);
    randomize(1u);
    Sky sky;
    // With the grid at zero, a value of 192 or more marks a cell the scatter wrote. Width 30 from
    // column 150 covers columns 150 to 159 and 0 to 19.
    zero(sky);
    randomize(seed);
    sky.createBlocks();
    for (int x = 150; x < 160; ++x) EXPECT_GE(sky.currentBlock(x, y0), 192) << x;
    for (int x = 0; x < 20; ++x) EXPECT_GE(sky.currentBlock(x, y0), 192) << x;
    randomize(seed);
    EXPECT_EQ(blocks(sky), referenceScatter(Grid(100, std::vector<int>(160, 0))));
}

TEST(Sky, AnimateChangesNothing)
{
    randomize(3u);
    Sky sky;
    const Grid before = blocks(sky);
    sky.animate();
    EXPECT_EQ(blocks(sky), before);
}

using SkyDraw = ScreenTest;

TEST_F(SkyDraw, DrawsTheGridInTwoByTwoBlocks)
{
    randomize(9u);
    Sky sky;
    sky.draw();
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) ASSERT_EQ(pixel(x, y), sky.currentBlock(x / 2, y / 2)) << x << "," << y;
}

}  // namespace
