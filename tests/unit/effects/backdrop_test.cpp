/*
 * Checks the block grids under the backdrop effects: a current and a working grid in which each
 * block stands for several screen pixels. applyFilter reads the current grid and writes the
 * working one, copying or rotating brings the result back, and the draw calls enlarge the current
 * grid onto the screen. Most tests fill a grid from a function of x and y, run one step, and
 * compare against that function at the place the value should have come from. Drawing tests use
 * the shared screen fixture, whose pixels start at a known value.
 */
#include "effects/backdrop.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "screen_fixture.hpp"

namespace {

// Makes Backdrop usable by itself: animate does nothing and draw passes straight on to
// drawCurrentBuffer, so each test decides which step runs.
class TestBackdrop : public Backdrop {
  public:
    TestBackdrop(unsigned xp, unsigned yp, unsigned base = 192, unsigned range = 64) : Backdrop(xp, yp, base, range)
    {
        // Both grids start at the low byte of the base, so tests that fill only one know what is
        // in the other.
        clearBuffer();
    }
    void animate() override {}
    void draw() override { drawCurrentBuffer(); }

    // Takes a plain function pointer, so lambdas passed here cannot capture. Results are cut to
    // their low byte.
    void fillCurrent(int (*f)(int x, int y))
    {
        for (unsigned y = 0; y < yGetBlocks(); ++y)
            for (unsigned x = 0; x < xGetBlocks(); ++x) currentBlock(x, y) = static_cast<unsigned char>(f(x, y));
    }
    void fillWorking(int (*f)(int x, int y))
    {
        for (unsigned y = 0; y < yGetBlocks(); ++y)
            for (unsigned x = 0; x < xGetBlocks(); ++x) workingBlock(x, y) = static_cast<unsigned char>(f(x, y));
    }
};

// Stays below 251 and so fits a byte. It steps by 3 across and 5 down, so a shift by one block in
// either direction shows. Block (79, 65) has 562 % 251 = 60.
int pattern(int x, int y)
{
    return (x * 3 + y * 5) % 251;
}

Filter kernel(std::initializer_list<std::initializer_list<int>> rows, int divisor)
{
    // Coefficients that are not listed stay zero.
    Filter f{};
    int r = 0;
    int columns = 0;
    for (const auto& row : rows) {
        int k = 0;
        for (int v : row) f.matrix[r][k++] = static_cast<std::int16_t>(v);
        // The width is taken from the last row, so rows should be equally long.
        columns = k;
        ++r;
    }
    f.xSize = static_cast<std::int16_t>(columns);
    f.ySize = static_cast<std::int16_t>(r);
    f.divisor = static_cast<std::int16_t>(divisor);
    return f;
}

const Filter box = kernel({{1, 1, 1}, {1, 1, 1}, {1, 1, 1}}, 9);

TEST(Backdrop, GridFollowsThePixelSize)
{
    TestBackdrop two(2, 2);
    EXPECT_EQ(two.xGetBlocks(), 160u);
    EXPECT_EQ(two.yGetBlocks(), 100u);
    TestBackdrop four(4, 3);
    EXPECT_EQ(four.xGetBlocks(), 80u);
    // 200 / 3 rounds down to 66; a partial row of blocks is not kept.
    EXPECT_EQ(four.yGetBlocks(), 66u);
}

TEST(Backdrop, ClearBufferFillsBothGridsWithTheBaseLowByte)
{
    TestBackdrop b(4, 4, 0x1C5);
    b.fillCurrent(pattern);
    b.fillWorking(pattern);
    b.clearBuffer();
    for (unsigned y = 0; y < b.yGetBlocks(); ++y)
        for (unsigned x = 0; x < b.xGetBlocks(); ++x) {
            ASSERT_EQ(b.currentBlock(x, y), 0xC5);
            ASSERT_EQ(b.workingBlock(x, y), 0xC5);
        }
}

TEST(Backdrop, BoxFilterKeepsAFlatGridFlatIncludingTheWrappedEdges)
{
    TestBackdrop b(4, 4, 200);
    // Clear the target, so that 200 can only come from the filter: 9 x 200 / 9.
    b.fillWorking([](int, int) { return 0; });
    b.applyFilter(box, TRUE, TRUE);
    for (unsigned y = 0; y < b.yGetBlocks(); ++y)
        for (unsigned x = 0; x < b.xGetBlocks(); ++x) ASSERT_EQ(b.workingBlock(x, y), 200) << x << "," << y;
    EXPECT_EQ(b.currentBlock(0, 0), 200);
}

TEST(Backdrop, FilterWindowHangsRightAndDownAndWrapsOnATorus)
{
    TestBackdrop b(4, 4);
    const int w = static_cast<int>(b.xGetBlocks());
    const int h = static_cast<int>(b.yGetBlocks());
    b.fillCurrent([](int x, int y) { return (x == 0 && y == 0) ? 90 : 0; });
    b.applyFilter(box, TRUE, TRUE);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // The window of block (x, y) covers x to x + 2 and y to y + 2. Block (0, 0) is
            // therefore seen from column 0 and, by wrapping, from the last two columns, and
            // likewise for rows. Each of those nine blocks gets 90 / 9 = 10.
            const bool covers = (x == 0 || x == w - 1 || x == w - 2) && (y == 0 || y == h - 1 || y == h - 2);
            ASSERT_EQ(b.workingBlock(x, y), covers ? 10 : 0) << x << "," << y;
        }
    EXPECT_EQ(b.currentBlock(0, 0), 90);
}

TEST(Backdrop, OneOffsetCoefficientShiftsThePicture)
{
    TestBackdrop b(4, 4);
    const int w = static_cast<int>(b.xGetBlocks());
    const int h = static_cast<int>(b.yGetBlocks());
    b.fillCurrent(pattern);
    // The only coefficient sits one right and one down, so each block takes the value from there
    // and the picture moves up and left. The last block takes (0, 0).
    b.applyFilter(kernel({{0, 0}, {0, 1}}, 1), TRUE, TRUE);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) ASSERT_EQ(b.workingBlock(x, y), pattern((x + 1) % w, (y + 1) % h)) << x << "," << y;
}

TEST(Backdrop, FilterSumIsSignedAndDivisionTruncates)
{
    TestBackdrop b(4, 4);
    b.fillCurrent([](int, int) { return 5; });
    b.applyFilter(kernel({{-1}}, 2), TRUE, TRUE);
    EXPECT_EQ(b.workingBlock(3, 3), 254);  // -5 / 2 = -2, low byte
    b.fillCurrent([](int, int) { return 255; });
    // 9 x 255 x 20 = 45900 wraps in 16 bits to -19636; / 100 = -196.
    b.applyFilter(kernel({{20, 20, 20}, {20, 20, 20}, {20, 20, 20}}, 100), TRUE, TRUE);
    EXPECT_EQ(b.workingBlock(10, 10), static_cast<unsigned char>(-196));
    // The last block, whose window wraps both ways, must overflow just as the inner ones do. The
    // low byte of -196 is 60.
    EXPECT_EQ(b.workingBlock(79, 49), static_cast<unsigned char>(-196));
}

TEST(Backdrop, FilterWithoutWrapLeavesTheEdgeBlocks)
{
    TestBackdrop b(4, 4);
    const int w = static_cast<int>(b.xGetBlocks());
    const int h = static_cast<int>(b.yGetBlocks());
    b.fillCurrent([](int, int) { return 9; });
    b.fillWorking([](int, int) { return 1; });
    // The first flag lets columns wrap, the second rows. Without column wrap the last window that
    // fits starts at w - 3; the two columns after it keep their old 1.
    b.applyFilter(box, FALSE, TRUE);
    EXPECT_EQ(b.workingBlock(w - 3, 5), 9);
    EXPECT_EQ(b.workingBlock(w - 2, 5), 1);
    EXPECT_EQ(b.workingBlock(w - 1, h - 1), 1);
    EXPECT_EQ(b.workingBlock(0, h - 1), 9);  // rows wrap
    // Fill again, or the nines of the first run would hide which blocks the second one skips.
    b.fillWorking([](int, int) { return 1; });
    b.applyFilter(box, TRUE, FALSE);
    EXPECT_EQ(b.workingBlock(5, h - 2), 1);
    EXPECT_EQ(b.workingBlock(w - 1, 0), 9);  // columns wrap
}

TEST(Backdrop, CopiesGoBothWays)
{
    TestBackdrop b(2, 2);
    b.fillCurrent(pattern);
    b.copyCurrentToWorking();
    EXPECT_EQ(b.workingBlock(159, 99), pattern(159, 99));
    // The sum reaches 258 in the far corner and wraps to 2 there; the blocks checked below stay
    // under 256.
    b.fillWorking([](int x, int y) { return x + y; });
    b.copyWorkingToCurrent();
    EXPECT_EQ(b.currentBlock(100, 50), 150);
    EXPECT_EQ(b.currentBlock(0, 0), 0);
}

TEST(Backdrop, RotationByZeroIsAPlainCopy)
{
    TestBackdrop a(4, 4);
    TestBackdrop b(4, 4);
    a.fillWorking(pattern);
    b.fillWorking(pattern);
    a.copyAndRotateWorkingToCurrent(0, 0);
    b.copyWorkingToCurrent();
    for (unsigned y = 0; y < a.yGetBlocks(); ++y)
        for (unsigned x = 0; x < a.xGetBlocks(); ++x) ASSERT_EQ(a.currentBlock(x, y), b.currentBlock(x, y));
}

TEST(Backdrop, RotationWrapsColumnsAndRows)
{
    TestBackdrop b(4, 4);
    const int w = static_cast<int>(b.xGetBlocks());
    const int h = static_cast<int>(b.yGetBlocks());
    b.fillWorking(pattern);
    // A positive shift moves blocks right: column 4 lands in column 5, and the last column comes
    // round to 0.
    b.copyAndRotateWorkingToCurrent(1, 0);
    for (int y = 0; y < h; ++y) {
        ASSERT_EQ(b.currentBlock(0, y), pattern(w - 1, y));
        ASSERT_EQ(b.currentBlock(5, y), pattern(4, y));
    }
    // Both signs on both axes, and shifts of nearly a whole grid: -79 of 80 columns equals 1, and
    // 49 of 50 rows equals -1.
    const int shifts[][2] = {{-1, 0}, {0, 1}, {0, -1}, {3, -2}, {-79, 49}};
    for (const auto& s : shifts) {
        b.copyAndRotateWorkingToCurrent(s[0], s[1]);
        // A remainder in C++ can be negative, so the size is added before a second remainder: x =
        // 0 shifted by -1 gives -1, then 79.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                ASSERT_EQ(b.currentBlock(((x + s[0]) % w + w) % w, ((y + s[1]) % h + h) % h), pattern(x, y))
                    << s[0] << "," << s[1];
    }
}

using BackdropDraw = ScreenTest;

TEST_F(BackdropDraw, TwoByTwoDrawShowsEachBlockOnFourPixels)
{
    TestBackdrop b(2, 2);
    b.fillCurrent(pattern);
    b.drawCurrentBuffer();
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) ASSERT_EQ(pixel(x, y), pattern(x / 2, y / 2)) << x << "," << y;
}

TEST_F(BackdropDraw, FourWideDrawWithItsOwnRowHeight)
{
    TestBackdrop b(4, 2);
    b.fillCurrent(pattern);
    // Blocks are as wide as in a 4 x 4 grid but only two rows high, so width and height must be
    // handled separately.
    b.draw();
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) ASSERT_EQ(pixel(x, y), pattern(x / 4, y / 2)) << x << "," << y;
}

TEST_F(BackdropDraw, RowsThatDoNotFillTheScreenLeaveTheRest)
{
    TestBackdrop b(4, 3);  // 66 rows of 3 pixels: 198 screen rows
    b.fillCurrent(pattern);
    b.drawCurrentBuffer();
    // The last pixel drawn belongs to block 319 / 4 = 79 in row 197 / 3 = 65.
    EXPECT_EQ(pixel(319, 197), pattern(79, 65));
    EXPECT_EQ(pixel(0, 198), untouched);
    EXPECT_EQ(pixel(319, 199), untouched);
}

TEST_F(BackdropDraw, OtherPixelSizesDrawNothing)
{
    // Only blocks two or four pixels wide are drawn in these tests; for a width of three the call
    // leaves the screen alone.
    TestBackdrop b(3, 3);
    b.fillCurrent(pattern);
    b.drawCurrentBuffer();
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) ASSERT_EQ(pixel(x, y), untouched);
}

TEST_F(BackdropDraw, MismatchedDrawStopsAtTheBufferEnd)
{
    TestBackdrop b(2, 2);
    b.fillCurrent(pattern);
    b.draw4x();  // 160 blocks x 4 = two screen rows per line
    EXPECT_EQ(pixel(0, 0), pattern(0, 0));
    EXPECT_EQ(pixel(0, 1), pattern(80, 0));
    // Each line of 640 pixels is drawn twice, so a block row takes four screen rows and the screen
    // is full after row 49 of 100.
    EXPECT_EQ(pixel(319, 199), pattern(159, 49));
}

}  // namespace
