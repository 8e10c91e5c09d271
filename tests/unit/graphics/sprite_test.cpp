/*
 * Tests Sprite by working out, byte by byte, what the screen or the pixels must hold after each
 * call, and comparing. The fixture fills the screen with a computed background, opens the camera
 * window and moves into a temporary directory where test files are written and loaded. Drawing
 * works on shared globals (SCREEN, the camera limits, SWIRL_LUT and SWIRL_BUFFER), so a test that
 * compares whole screens after several draws refills the background before each one. The swirl
 * tests must also build the table and set both swirl pointers before they draw. Blending and pixel
 * collision are repeated on each vector path the machine can run.
 */
#include "graphics/sprite.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "display/screen.hpp"
#include "foundation/diskfile.hpp"
#include "foundation/general.hpp"
#include "platform/picture/simd.hpp"
#include "support/screen.hpp"
#include "support/stdin.hpp"

namespace fs = std::filesystem;

namespace {

// W is also the row stride of the screen buffer: pixel (x, y) is byte y * W + x, and a whole
// screen is 320 * 200 = 64000 bytes.
constexpr int W = 320;
constexpr int H = 200;

// A screen filled with a background pattern, the camera window set to the
// given rectangle, and a private working directory that the loaders read
// below (sprites/sprfiles/, sprites/pcxfiles/). Standard input is /dev/null
// so a failed open never waits for a key.
class SpriteTest : public ::testing::Test {
  protected:
    // The camera is opened to the full screen here; tests that need clipping narrow it afterwards.
    void SetUp() override
    {
        fillBackground();
        setCamera(0, W - 1, 0, H - 1);

        std::random_device rd;
        // The process id and a random number keep test processes running side by side out of each
        // other's directories.
        dir = fs::temp_directory_path() / ("sr-sprite-" + std::to_string(::getpid()) + "-" + std::to_string(rd()));
        fs::create_directories(dir / "sprites" / "sprfiles");
        fs::create_directories(dir / "sprites" / "pcxfiles");
        // Must be read before the move into dir, or TearDown would have no way back.
        savedCwd = fs::current_path();
        fs::current_path(dir);
        pathToReal();
    }
    void TearDown() override
    {
        // Leave the directory before deleting it. Otherwise the removal may fail, and the next
        // SetUp would ask for a current directory that no longer exists.
        fs::current_path(savedCwd);
        fs::remove_all(dir);
        // SwirlTest points these at arrays inside its own fixture object, which is destroyed after
        // this. Clearing them keeps later tests off dead memory and lets
        // SwirlWithoutTablesDrawsPlainly find no tables.
        SWIRL_BUFFER = nullptr;
        SWIRL_LUT = nullptr;
    }

    // All four limits are inclusive: setCamera(10, 309, 20, 179) leaves 300 x 160 visible pixels.
    // expectDrawn reads the same globals back, so the window must not change between a draw and
    // its check.
    static void setCamera(int xMin, int xMax, int yMin, int yMax)
    {
        X_CAMERA_MIN = static_cast<std::int16_t>(xMin);
        X_CAMERA_MAX = static_cast<std::int16_t>(xMax);
        Y_CAMERA_MIN = static_cast<std::int16_t>(yMin);
        Y_CAMERA_MAX = static_cast<std::int16_t>(yMax);
    }
    // Never 0, so a transparent pixel that got written shows.
    static unsigned char background(int x, int y) { return static_cast<unsigned char>(1 + (x * 7 + y * 13) % 191); }
    // Background bytes run from 1 to 191 and makeSprite's non-zero pixels from 200 to 249, so a
    // screen byte tells which of the two it came from.
    void fillBackground()
    {
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) SCREEN->getBufferPtr()[y * W + x] = background(x, y);
    }
    // Does no range check; the position must lie on the screen.
    static unsigned char at(int x, int y) { return SCREEN->getBufferPtr()[y * W + x]; }
    // A copy of the bytes, so it keeps the old picture while later draws change the screen.
    std::vector<unsigned char> screenCopy() const
    {
        return std::vector<unsigned char>(SCREEN->getBufferPtr(), SCREEN->getBufferPtr() + W * H);
    }

    // A sprite whose pixel (i, j) is 200 + (i + 3 j) % 50, with the zero
    // pixels where zeroAt says.
    static Sprite makeSprite(int w, int h, bool (*zeroAt)(int, int) = nullptr)
    {
        Sprite s;
        s.newSize(w, h);
        // Without zeroAt no pixel is zero. For example pixel (2, 1) becomes 200 + (2 + 3) % 50 =
        // 205.
        for (int j = 0; j < h; ++j)
            for (int i = 0; i < w; ++i)
                s.pixel(i, j) = zeroAt && zeroAt(i, j) ? 0 : static_cast<unsigned char>(200 + (i + 3 * j) % 50);
        return s;
    }

    // Replaces an existing file of that name, which the loops that reuse one name depend on. The
    // parent directory must exist already, as the two made in SetUp do.
    void writeFile(const fs::path& rel, const std::vector<unsigned char>& bytes) const
    {
        std::ofstream out(dir / rel, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    // A file that can't be opened gives an empty vector, so callers check the size before
    // indexing.
    std::vector<unsigned char> readFile(const fs::path& rel) const
    {
        std::ifstream in(dir / rel, std::ios::binary);
        return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
    }
    // Width then height, each as 16 bits with the low byte first: 300 becomes 44, 1. Both values
    // must be at most 65535.
    static std::vector<unsigned char> sprHeader(unsigned w, unsigned h)
    {
        return {static_cast<unsigned char>(w & 255), static_cast<unsigned char>(w >> 8),
                static_cast<unsigned char>(h & 255), static_cast<unsigned char>(h >> 8)};
    }

    // What the screen must hold after a clipped draw of s at (x, y).
    void expectDrawn(const Sprite& s, int x, int y, bool transparent) const
    {
        // Walks the whole screen and not just the sprite's rectangle, so a byte written outside
        // the camera window or beside the sprite shows too. Expects a freshly filled background
        // under the draw.
        for (int sy = 0; sy < H; ++sy) {
            for (int sx = 0; sx < W; ++sx) {
                unsigned char want = background(sx, sy);
                const bool inCamera =
                    sx >= X_CAMERA_MIN && sx <= X_CAMERA_MAX && sy >= Y_CAMERA_MIN && sy <= Y_CAMERA_MAX;
                const bool inSprite = sx >= x && sx < x + s.xGetSize() && sy >= y && sy < y + s.yGetSize();
                if (inCamera && inSprite) {
                    // Only read once the position is known to be inside the sprite, which keeps
                    // the pixel indexes in range.
                    const unsigned char p = s.pixel(sx - x, sy - y);
                    if (p || !transparent) want = p;
                }
                // A failed ASSERT leaves only this function, at the first wrong pixel. A caller
                // that should stop as well has to ask HasFatalFailure.
                ASSERT_EQ(at(sx, sy), want)
                    << "screen (" << sx << ", " << sy << ") drawing at (" << x << ", " << y << ")";
            }
        }
    }

    support::ScopedScreen screen;
    fs::path dir;
    fs::path savedCwd;
    support::ScopedStdin noKeys;
};

// Makes (0, 0) transparent and clears every second pixel of a row, so both cases of the
// transparent draw meet side by side.
bool checkerZero(int i, int j)
{
    return (i + j) % 2 == 0;
}
bool noZero(int, int)
{
    return false;
}

// ---- Swirl table ----------------------------------------------------------------

TEST(SwirlLut, SamplesPointWhereTheTwistSends)
{
    std::vector<unsigned char> lut(SWIRL_LUT_BYTES);
    buildSwirlLut(lut.data());
    // One table entry: the cell asked for and the cell it must sample from.
    struct Case {
        int column, row, sourceColumn, sourceRow;
    };
    // (32, 32) is the centre and stays put. (10, 10) lies about 31.1 from it, just inside the
    // radius of 32, and moves to (8, 11). (0, 0) lies about 45.3 away, outside the disc, and keeps
    // itself.
    const Case cases[] = {
        {32, 32, 32, 32}, {33, 32, 32, 32}, {40, 32, 38, 36}, {48, 32, 47, 37}, {10, 10, 8, 11}, {0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        // Entries are stored row by row, 64 to a row, two bytes each: source column, then source
        // row. Cell (40, 32) starts at byte 2 * (32 * 64 + 40) = 4176.
        const int i = 2 * (c.row * 64 + c.column);
        EXPECT_EQ(lut[i], c.sourceColumn) << c.column << "," << c.row;
        EXPECT_EQ(lut[i + 1], c.sourceRow) << c.column << "," << c.row;
    }
}

TEST(SwirlLut, BeyondRadiusPointsAtItselfAndInsideStaysInTable)
{
    std::vector<unsigned char> lut(SWIRL_LUT_BYTES);
    buildSwirlLut(lut.data());
    int moved = 0;
    for (int row = 0; row < 64; ++row) {
        for (int column = 0; column < 64; ++column) {
            const int i = 2 * (row * 64 + column);
            // Distance from the disc's centre at (32, 32), which is not the middle of 0..63; row 0
            // and column 0 therefore reach one step further out than row and column 63.
            const double r = std::hypot(column - 32.0, row - 32.0);
            if (r > 32.0) {
                EXPECT_EQ(lut[i], column);
                EXPECT_EQ(lut[i + 1], row);
            } else {
                // The bound is 64 and not 63: centre 32 plus radius 32 is 64, one past the last
                // cell. Code that samples through the table has to allow for that extra column and
                // row.
                EXPECT_LE(lut[i], 64);
                EXPECT_LE(lut[i + 1], 64);
                // The disc covers about 3.14 * 32 * 32 = 3217 cells. Some near the centre round
                // back to a cell that has not moved, so the test below asks for 2000 and not for
                // all of them.
                if (lut[i] != column || lut[i + 1] != row) ++moved;
            }
        }
    }
    EXPECT_GT(moved, 2000);  // the disc really is twisted
}

// ---- Clipped draw -----------------------------------------------------------------

TEST_F(SpriteTest, ClipsAtEveryEdgeOfTheCameraWindow)
{
    // The window is inset from the screen on all four sides, so a draw clipped to the screen
    // instead of the camera would be caught.
    setCamera(10, 309, 20, 179);
    const Sprite s = makeSprite(6, 5, checkerZero);
    struct Case {
        const char* what;
        int x, y;
    };
    // The sprite is 6 x 5. At x = 4 it covers columns 4 to 9 and ends just short of the window, at
    // x = 5 exactly one column shows, and at x = 306 columns 306 to 309 show. At y = 15 its last
    // row is 19, one above the window.
    const Case cases[] = {
        {"inside", 100, 100},
        {"straddles left", 7, 50},
        {"straddles right", 306, 50},
        {"straddles top", 40, 17},
        {"straddles bottom", 40, 177},
        {"top left corner", 6, 18},
        {"bottom right corner", 307, 178},
        {"wholly left", 4, 50},
        {"wholly right", 310, 50},
        {"wholly above", 40, 15},
        {"wholly below", 40, 180},
        {"touches left", 5, 50},
    };
    for (const DrawType type : {DRAW_ONTO, DRAW_OVER}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            // The previous case left its pixels behind, and expectDrawn compares with an untouched
            // background.
            fillBackground();
            s.draw(c.x, c.y, type);
            expectDrawn(s, c.x, c.y, type == DRAW_ONTO);
        }
    }
}

TEST_F(SpriteTest, TopLeftPixelLandsAtTheGivenPosition)
{
    setCamera(10, 309, 20, 179);
    const Sprite s = makeSprite(6, 5, noZero);
    // (10, 20) is the first visible pixel, so nothing is clipped and the neighbour at x = 9 must
    // keep its background.
    s.draw(10, 20, DRAW_OVER);
    EXPECT_EQ(at(10, 20), s.pixel(0, 0));
    EXPECT_EQ(at(9, 20), background(9, 20));
    // 304 + 5 = 309 and 175 + 4 = 179: the sprite ends exactly on the last visible column and row,
    // so an inclusive limit read as exclusive would lose its edge.
    s.draw(304, 175, DRAW_ONTO);
    EXPECT_EQ(at(304, 175), s.pixel(0, 0));
    EXPECT_EQ(at(309, 179), s.pixel(5, 4));
    // Straddling the left edge: column 3 of the sprite is at screen x = 10.
    s.draw(7, 60, DRAW_OVER);
    EXPECT_EQ(at(10, 60), s.pixel(3, 0));
}

TEST_F(SpriteTest, AnyNonZeroTypeDrawsOver)
{
    const Sprite s = makeSprite(6, 5, checkerZero);
    // The cast makes a type value of 7. Passing false to expectDrawn states that zero pixels are
    // written too, as with DRAW_OVER.
    s.draw(50, 50, static_cast<DrawType>(7));
    expectDrawn(s, 50, 50, false);
}

TEST_F(SpriteTest, OntoKeepsTheScreenUnderZerosOverWritesThem)
{
    const Sprite s = makeSprite(4, 4, checkerZero);
    s.draw(30, 40, DRAW_ONTO);
    EXPECT_EQ(at(30, 40), background(30, 40));  // (0, 0) is zero
    EXPECT_EQ(at(31, 40), s.pixel(1, 0));
    // Needs no refill, since this draw writes every pixel of the same rectangle.
    s.draw(30, 40, DRAW_OVER);
    EXPECT_EQ(at(30, 40), 0);
    EXPECT_EQ(at(31, 40), s.pixel(1, 0));
}

// In row 0 columns 0, 3 and 6 of every 7 are zero, and other rows shift the pattern. A period of 7
// does not line up with blocks of 8, 16 or 32 pixels, so each block sees a different mix.
bool scatteredZero(int i, int j)
{
    return (i * 5 + j * 11) % 7 < 3;
}

// Each band of row widths has its own blend, a clipped row its own width,
// and each vector path that runs here its own code: every one is taken
// through the switch, the plain rows among them.
TEST_F(SpriteTest, OntoGivesTheSamePixelsAtEveryRowWidthOnEveryPath)
{
    // Widths 1 to 70 take in every remainder around blocks of 16, 32 and 64; the others lie around
    // 96 and at the full screen width.
    std::vector<int> widths;
    for (int w = 1; w <= 70; ++w) widths.push_back(w);
    for (const int w : {95, 96, 97, 160, 319, 320}) widths.push_back(w);
    for (platform::SimdPath path : platform::ALL_SIMD_PATHS) {
        // Paths this machine can't run are left out, so how much the test covers depends on the
        // processor.
        if (!platform::simdPathRuns(path)) continue;
        // Named so that it lives to the end of the loop body; a temporary would be destroyed
        // before the first draw.
        const platform::SimdCap cap(path);
        SCOPED_TRACE(platform::simdPathName(path));
        for (const int w : widths) {
            SCOPED_TRACE(w);
            const Sprite s = makeSprite(w, 9, scatteredZero);
            // -5 cuts five columns off the left, which hides widths up to 5 completely, and 300
            // cuts every width above 20 at the right. Clipping thus gives row widths that differ
            // from the sprite's own.
            for (const int x : {-5, 0, 3, 300}) {
                fillBackground();
                s.draw(x, 20, DRAW_ONTO);
                expectDrawn(s, x, 20, true);
                // The ASSERT inside expectDrawn ends only that helper; without this the remaining
                // widths would go on drawing and reporting.
                if (HasFatalFailure()) return;
            }
        }
    }
}

TEST_F(SpriteTest, EmptyAndDegenerateSpritesDrawNothing)
{
    const auto before = screenCopy();
    // This one was given no size at all, while zeroWide and zeroHigh have one side of 0.
    Sprite empty;
    empty.draw(10, 10, DRAW_OVER);
    Sprite zeroWide;
    zeroWide.newSize(0, 5);
    zeroWide.draw(10, 10, DRAW_OVER);
    zeroWide.drawSemi(10, 10, DRAW_ONTO, 1);
    zeroWide.drawSwirl(10, 10, DRAW_ONTO);
    Sprite zeroHigh;
    zeroHigh.newSize(5, 0);
    zeroHigh.draw(10, 10, DRAW_OVER);
    EXPECT_EQ(zeroWide.xGetSize(), 0);
    // A side of 0 is a valid size and the other side is kept, unlike a refused size, which leaves
    // both at 0.
    EXPECT_EQ(zeroWide.yGetSize(), 5);
    EXPECT_EQ(screenCopy(), before);
}

// ---- Semi draw --------------------------------------------------------------------

TEST_F(SpriteTest, SemiWithChanceFiveOrLessEqualsThePlainDraw)
{
    setCamera(10, 309, 20, 179);
    const Sprite s = makeSprite(9, 7, checkerZero);
    // 5 is the largest chance that still shows every non-zero pixel; 1 stands for the values below
    // it.
    for (const int chance : {1, 5}) {
        fillBackground();
        // The 9 x 7 sprite covers columns 5 to 13 and rows 15 to 21, so only columns 10 to 13 and
        // rows 20 and 21 show, and the two draws are compared under clipping.
        s.draw(5, 15, DRAW_ONTO);
        const auto plain = screenCopy();
        fillBackground();
        // Passes DRAW_OVER but must match a DRAW_ONTO draw: the semi draw leaves zero pixels
        // transparent whatever type it gets.
        s.drawSemi(5, 15, DRAW_OVER, chance);
        EXPECT_EQ(screenCopy(), plain) << "chance " << chance;
    }
}

TEST_F(SpriteTest, SemiWithLargeChanceShowsSomeNonZeroPixelsOnly)
{
    // A constant seed makes the random choice of pixels, and so the count below, repeatable.
    randomize(1234);
    const Sprite s = makeSprite(40, 40, checkerZero);
    s.drawSemi(100, 100, DRAW_OVER, 20);
    // At 1 in 4 about 200 of the 800 pixels are expected, with a standard deviation near 12. The
    // limits 100 and 320 are therefore far from chance, but would catch a draw that shows nothing
    // or everything.
    int shown = 0;
    for (int j = 0; j < 40; ++j) {
        for (int i = 0; i < 40; ++i) {
            const unsigned char p = at(100 + i, 100 + j);
            if (s.pixel(i, j) == 0) {
                EXPECT_EQ(p, background(100 + i, 100 + j));
            } else if (p == s.pixel(i, j) && p != background(100 + i, 100 + j)) {
                ++shown;
            }
        }
    }
    // 800 non-zero pixels at 1 in 4.
    EXPECT_GT(shown, 100);
    EXPECT_LT(shown, 320);
}

// ---- Swirl draw -------------------------------------------------------------------

class SwirlTest : public SpriteTest {
  protected:
    void SetUp() override
    {
        // The base SetUp prepares the screen and directory and must be called by hand, since this
        // override replaces it.
        SpriteTest::SetUp();
        buildSwirlLut(lut);
        SWIRL_LUT = lut;
        SWIRL_BUFFER = buffer;
    }
    // The table and the buffer are members, so they last through the test body and through
    // TearDown, which clears the pointers to them.
    unsigned char lut[SWIRL_LUT_BYTES];
    unsigned char buffer[SWIRL_BUFFER_BYTES];
};

TEST_F(SwirlTest, TransparentPartsShowTheBackgroundTwisted)
{
    // A ring of opaque pixels on the rim, the rest transparent.
    const Sprite s = makeSprite(64, 64, [](int i, int j) { return i > 2 && j > 2 && i < 61 && j < 61; });
    // The sprite ends at column 163 and row 123, and even a source offset of 64 stays on the
    // screen, so every sample here is a real screen byte.
    const int x = 100, y = 60;
    // Samples must come from the screen as it was before the draw; pixels already replaced by the
    // swirl must not be sampled again.
    const auto before = screenCopy();
    s.drawSwirl(x, y, DRAW_ONTO);
    for (int r = 0; r < 64; ++r) {
        for (int k = 0; k < 64; ++k) {
            const unsigned char* e = lut + 2 * (r * 64 + k);
            // An opaque pixel covers the screen, a zero one shows a moved background pixel. Cell
            // (40, 32) has the entry (38, 36), so screen (140, 92) must show the old byte of (138,
            // 96).
            const unsigned char want = s.pixel(k, r) ? s.pixel(k, r) : before[(y + e[1]) * W + x + e[0]];
            ASSERT_EQ(at(x + k, y + r), want) << k << "," << r;
        }
    }
    EXPECT_EQ(at(x - 1, y), before[y * W + x - 1]);
    EXPECT_EQ(at(x + 64, y), before[y * W + x + 64]);
}

TEST_F(SwirlTest, SamplesOffTheScreenAreZeroAndKeepTheScreen)
{
    // Samples above or left of the screen are 0 and keep the screen byte.
    const Sprite s = makeSprite(64, 64, [](int, int) { return true; });
    // At -40 only cells 40 to 63 of each side are visible, on screen columns and rows 0 to 23.
    const int x = -40, y = -40;
    const auto before = screenCopy();
    s.drawSwirl(x, y, DRAW_ONTO);
    for (int r = 40; r < 64; ++r) {
        for (int k = 40; k < 64; ++k) {
            const unsigned char* e = lut + 2 * (r * 64 + k);
            const int sx = x + e[0], sy = y + e[1];
            // Only the low side needs a test, because the largest source is -40 + 64 = 24.
            const bool onScreen = sx >= 0 && sy >= 0;
            const unsigned char here = before[(y + r) * W + x + k];
            ASSERT_EQ(at(x + k, y + r), onScreen ? before[sy * W + sx] : here) << k << "," << r;
        }
    }
}

TEST_F(SwirlTest, ClippedSwirlUsesTheRightTableRows)
{
    setCamera(10, 309, 20, 179);
    const Sprite s = makeSprite(30, 30, [](int i, int j) { return (i * j) % 3 != 0; });
    // With the window starting at (10, 20), the first visible cell is column 10, row 15. A table
    // read that starts at entry 0, or steps by the sprite's width of 30 instead of 64, would fail.
    const int x = 0, y = 5;
    const auto before = screenCopy();
    s.drawSwirl(x, y, DRAW_ONTO);
    for (int sy = 0; sy < 60; ++sy) {
        for (int sx = 0; sx < 60; ++sx) {
            unsigned char want = before[sy * W + sx];
            const int k = sx - x, r = sy - y;
            // The right and bottom camera limits need no test, since the walk ends at 59 on both
            // axes.
            if (sx >= 10 && sy >= 20 && k < 30 && r >= 0 && r < 30) {
                const unsigned char* e = lut + 2 * (r * 64 + k);
                // The camera limits the target pixel only; the source position may lie outside the
                // window.
                want = s.pixel(k, r) ? s.pixel(k, r) : before[(y + e[1]) * W + x + e[0]];
            }
            ASSERT_EQ(at(sx, sy), want) << sx << "," << sy;
        }
    }
}

TEST_F(SwirlTest, LargerThan64FallsBackToThePlainTransparentDraw)
{
    // Over the limit in width alone, in height alone and in both; 65 is the first size the 64 x 64
    // table can't serve.
    for (const auto& size : {std::pair{65, 10}, std::pair{10, 65}, std::pair{100, 100}}) {
        const Sprite s = makeSprite(size.first, size.second, checkerZero);
        fillBackground();
        s.draw(20, 30, DRAW_ONTO);
        const auto plain = screenCopy();
        fillBackground();
        // Passes DRAW_OVER, yet the result must equal the transparent draw.
        s.drawSwirl(20, 30, DRAW_OVER);
        EXPECT_EQ(screenCopy(), plain) << size.first << " x " << size.second;
    }
}

TEST_F(SpriteTest, SwirlWithoutTablesDrawsPlainly)
{
    // Uses the plain fixture, which leaves SWIRL_LUT and SWIRL_BUFFER unset.
    const Sprite s = makeSprite(20, 20, checkerZero);
    s.draw(20, 30, DRAW_ONTO);
    const auto plain = screenCopy();
    fillBackground();
    s.drawSwirl(20, 30, DRAW_ONTO);
    EXPECT_EQ(screenCopy(), plain);
}

// ---- Grab -------------------------------------------------------------------------

TEST_F(SpriteTest, GrabCopiesTheScreenUnderTheRectangle)
{
    // The sprite's own size sets how much is grabbed. Its pixels start at 200 or more, so one the
    // grab missed can't pass for background.
    Sprite s = makeSprite(8, 6, noZero);
    s.grabScreen(50, 70);
    for (int j = 0; j < 6; ++j)
        for (int i = 0; i < 8; ++i) EXPECT_EQ(s.pixel(i, j), background(50 + i, 70 + j));
}

TEST_F(SpriteTest, ClippedGrabLeavesPixelsOutsideTheWindow)
{
    setCamera(10, 309, 20, 179);
    const Sprite original = makeSprite(8, 6, noZero);
    Sprite s(original);
    // 6 + 4 = 10 and 17 + 3 = 20, so pixel columns 0 to 3 and rows 0 to 2 lie outside the window
    // and must keep their old values.
    s.grabScreen(6, 17);
    for (int j = 0; j < 6; ++j) {
        for (int i = 0; i < 8; ++i) {
            const bool visible = 6 + i >= 10 && 17 + j >= 20;
            EXPECT_EQ(s.pixel(i, j), visible ? background(6 + i, 17 + j) : original.pixel(i, j)) << i << "," << j;
        }
    }
}

// ---- Pixel test -------------------------------------------------------------------

TEST(SpritePixelTest, TouchingBoxesWithDisjointPixelsDoNotCollide)
{
    // Left half of a and right half of b are set; b overlaps a by half.
    Sprite a, b;
    a.newSize(8, 8);
    b.newSize(8, 8);
    for (int j = 0; j < 8; ++j) {
        for (int i = 0; i < 8; ++i) {
            a.pixel(i, j) = i < 4 ? 1 : 0;
            b.pixel(i, j) = i >= 4 ? 1 : 0;
        }
    }
    // The two numbers are the position of b's top left corner within a.
    EXPECT_FALSE(a.pixelTest(&b, 0, 0));
    EXPECT_FALSE(a.pixelTest(&b, 4, 2));  // b's pixels start at a's column 8
    EXPECT_TRUE(a.pixelTest(&b, -1, 0));  // b's column 4 on a's column 3
    // b's columns 4 to 7 fall on a's columns 0 to 3, but only b's last row meets a, on a's row 0,
    // so a single common row is enough.
    EXPECT_TRUE(a.pixelTest(&b, -4, -7));
    EXPECT_FALSE(b.pixelTest(&a, 0, 0));
    EXPECT_TRUE(b.pixelTest(&a, 1, 0));
}

TEST(SpritePixelTest, NoCommonRectangleOrNoImageIsFalse)
{
    Sprite a, b;
    a.newSize(5, 5);
    b.newSize(3, 3);
    // Both images are filled completely, so the answer depends only on whether the rectangles
    // overlap. getPixels gives a const pointer, hence the cast.
    std::memset(const_cast<unsigned char*>(a.getPixels()), 9, 25);
    std::memset(const_cast<unsigned char*>(b.getPixels()), 9, 9);
    EXPECT_TRUE(a.pixelTest(&b, 2, 2));
    EXPECT_TRUE(a.pixelTest(&b, -2, -2));
    // Offsets 5 and -3 put the two rectangles edge to edge with nothing in common.
    EXPECT_FALSE(a.pixelTest(&b, 5, 0));
    EXPECT_FALSE(a.pixelTest(&b, 0, 5));
    EXPECT_FALSE(a.pixelTest(&b, -3, 0));
    EXPECT_FALSE(a.pixelTest(&b, 0, -3));
    EXPECT_FALSE(a.pixelTest(&b, -1000, -1000));
    EXPECT_FALSE(a.pixelTest(nullptr, 0, 0));
    Sprite empty;
    EXPECT_FALSE(a.pixelTest(&empty, 0, 0));
    EXPECT_FALSE(empty.pixelTest(&a, 0, 0));
}

// One meeting pair anywhere in wide images, at every offset that leaves a
// common rectangle, found exactly as a pair-by-pair walk finds it: a single
// set pixel in each, so any pair read twice or missed shows.
void expectPairsMeetExactly()
{
    // The constant seed gives the same sizes and positions each time, so every path is tested on
    // the same images.
    std::mt19937 random(7);
    for (int round = 0; round < 40; ++round) {
        Sprite a, b;
        // Widths up to 70 go past one block of 64 pixels and leave a rest.
        const int aw = 1 + static_cast<int>(random() % 70), ah = 1 + static_cast<int>(random() % 6);
        const int bw = 1 + static_cast<int>(random() % 70), bh = 1 + static_cast<int>(random() % 6);
        a.newSize(aw, ah);
        b.newSize(bw, bh);
        std::memset(const_cast<unsigned char*>(a.getPixels()), 0, static_cast<std::size_t>(aw * ah));
        std::memset(const_cast<unsigned char*>(b.getPixels()), 0, static_cast<std::size_t>(bw * bh));
        const int ax = static_cast<int>(random() % aw), ay = static_cast<int>(random() % ah);
        const int bx = static_cast<int>(random() % bw), by = static_cast<int>(random() % bh);
        a.pixel(ax, ay) = static_cast<unsigned char>(1 + random() % 255);
        b.pixel(bx, by) = static_cast<unsigned char>(1 + random() % 255);
        // Runs one step past the overlap on both sides, where no pair can meet. b's pixel bx lies
        // at a's column xo + bx, so with ax = 10 and bx = 4 the pair meets only at xo = 6.
        for (int yo = -bh; yo <= ah; ++yo)
            for (int xo = -bw; xo <= aw; ++xo)
                ASSERT_EQ(a.pixelTest(&b, xo, yo) != FALSE, ax - xo == bx && ay - yo == by)
                    << aw << "x" << ah << " against " << bw << "x" << bh << " at " << xo << "," << yo;
    }
}

TEST(SpritePixelTest, WideImagesMeetExactlyWhereOnePairMeetsOnEveryPath)
{
    for (platform::SimdPath path : platform::ALL_SIMD_PATHS) {
        if (!platform::simdPathRuns(path)) continue;
        const platform::SimdCap cap(path);
        SCOPED_TRACE(platform::simdPathName(path));
        // A failed ASSERT ends the helper for this path only; the other paths are still tried.
        expectPairsMeetExactly();
    }
}

// ---- Copies -----------------------------------------------------------------------

TEST(SpriteCopy, CopiesAreDeepAndSelfAssignmentKeepsThePixels)
{
    Sprite a;
    a.newSize(3, 2);
    for (int i = 0; i < 6; ++i) const_cast<unsigned char*>(a.getPixels())[i] = static_cast<unsigned char>(i + 1);
    Sprite b(a);
    Sprite c(&a);
    Sprite d;
    d = &a;
    // Changed after the copying, so a copy sharing a's pixels would show 99 instead of 1.
    a.pixel(0, 0) = 99;
    for (const Sprite* s : {&b, &c, &d}) {
        EXPECT_EQ(s->xGetSize(), 3);
        EXPECT_EQ(s->yGetSize(), 2);
        EXPECT_EQ(s->pixel(0, 0), 1);
        EXPECT_EQ(s->pixel(2, 1), 6);
        EXPECT_NE(s->getPixels(), a.getPixels());
    }
    // Assigns a to itself by reference and by pointer. An assignment that released the old pixels
    // before copying would lose them here.
    Sprite& alias = a;
    a = alias;
    a = &a;
    EXPECT_EQ(a.pixel(0, 0), 99);
    EXPECT_EQ(a.pixel(2, 1), 6);
}

// ---- SPR files --------------------------------------------------------------------

TEST_F(SpriteTest, SaveThenLoadReproducesSizeAndPixels)
{
    const Sprite s = makeSprite(13, 7, checkerZero);
    ASSERT_TRUE(s.save("RoundTrip"));
    // The name is turned to lower case and gets its directory and extension on saving, and the
    // loading constructor below finds the file by the same mixed-case name.
    const auto bytes = readFile("sprites/sprfiles/roundtrip.spr");
    ASSERT_EQ(bytes.size(), 4u + 13 * 7);
    EXPECT_EQ(bytes[0], 13);
    EXPECT_EQ(bytes[1], 0);
    EXPECT_EQ(bytes[2], 7);
    EXPECT_EQ(bytes[3], 0);
    // Pixels follow the 4 size bytes row by row: pixel (2, 1) is byte 4 + 13 + 2 = 19.
    EXPECT_EQ(bytes[4 + 1 * 13 + 2], s.pixel(2, 1));
    const Sprite loaded(String("RoundTrip"));
    ASSERT_EQ(loaded.xGetSize(), 13);
    ASSERT_EQ(loaded.yGetSize(), 7);
    EXPECT_EQ(std::memcmp(loaded.getPixels(), s.getPixels(), 13 * 7), 0);
}

TEST_F(SpriteTest, AFullScreenPictureFits)
{
    Sprite s;
    ASSERT_TRUE(s.newSize(320, 200));
    s.grabScreen(0, 0);
    ASSERT_TRUE(s.save("full"));
    Sprite loaded;
    ASSERT_TRUE(loaded.load("full"));
    EXPECT_EQ(loaded.xGetSize(), 320);
    EXPECT_EQ(std::memcmp(loaded.getPixels(), SCREEN->getBufferPtr(), 64000), 0);
}

TEST_F(SpriteTest, TruncatedSprFillsTheRestWith255)
{
    auto bytes = sprHeader(4, 3);
    for (unsigned char v : {1, 2, 3, 4, 5}) bytes.push_back(v);
    writeFile("sprites/sprfiles/short.spr", bytes);
    Sprite s;
    // False reports the short file, but the sprite keeps the size from the header and the 5 bytes
    // that were there; the other 7 become 255.
    EXPECT_FALSE(s.load("short"));
    ASSERT_EQ(s.xGetSize(), 4);
    ASSERT_EQ(s.yGetSize(), 3);
    for (int i = 0; i < 12; ++i) EXPECT_EQ(s.getPixels()[i], i < 5 ? i + 1 : 255) << i;
}

TEST_F(SpriteTest, MissingFileLeavesTheSpriteAsItWas)
{
    Sprite s = makeSprite(3, 3, noZero);
    EXPECT_FALSE(s.load("nothere"));
    EXPECT_EQ(s.xGetSize(), 3);
    EXPECT_EQ(s.pixel(1, 1), makeSprite(3, 3, noZero).pixel(1, 1));
    // The constructor has no result to return, so a missing file shows only as a sprite without
    // size or pixels.
    const Sprite named(String("nothere"));
    EXPECT_EQ(named.xGetSize(), 0);
    EXPECT_EQ(named.getPixels(), nullptr);
}

TEST_F(SpriteTest, SizesThatDoNotFitSixteenBitsLeaveTheSpriteEmpty)
{
    struct Case {
        unsigned w, h;
    };
    // Each product is above 65535 or a side does not fit a signed 16-bit size.
    const Case cases[] = {{65535, 65535}, {256, 256}, {300, 300}, {65535, 1}, {1, 40000}, {32768, 1}};
    // 256 x 256 is 65536, one pixel too many. 65535 x 1 has few enough pixels, but its width is
    // above 32767.
    for (const Case& c : cases) {
        auto bytes = sprHeader(c.w, c.h);
        for (int i = 0; i < 1000; ++i) bytes.push_back(17);
        writeFile("sprites/sprfiles/huge.spr", bytes);
        // Starts with pixels so that the refusal is seen to clear them; a missing file, in
        // contrast, leaves the sprite alone.
        Sprite s = makeSprite(2, 2, noZero);
        EXPECT_FALSE(s.load("huge")) << c.w << " x " << c.h;
        EXPECT_EQ(s.xGetSize(), 0);
        EXPECT_EQ(s.yGetSize(), 0);
        EXPECT_EQ(s.getPixels(), nullptr);
        s.draw(0, 0, DRAW_OVER);
    }
    Sprite s;
    EXPECT_FALSE(s.newSize(400, 200));
    EXPECT_EQ(s.xGetSize(), 0);
    EXPECT_FALSE(s.newSize(-1, 5));
    EXPECT_EQ(s.yGetSize(), 0);
    EXPECT_TRUE(s.newSize(255, 257));  // 65535 pixels exactly
    EXPECT_EQ(s.xGetSize(), 255);
}

TEST_F(SpriteTest, ZeroWidthRecordAndRecordWithoutSizes)
{
    writeFile("sprites/sprfiles/thin.spr", sprHeader(0, 5));
    Sprite s;
    // 0 x 5 needs no pixel bytes, so a file of 4 bytes is complete and loads successfully.
    EXPECT_TRUE(s.load("thin"));
    EXPECT_EQ(s.xGetSize(), 0);
    EXPECT_EQ(s.yGetSize(), 5);
    // Three bytes, one short of the two sizes: the file opens but has no usable header, and the
    // sprite is emptied.
    writeFile("sprites/sprfiles/stub.spr", {7, 0, 3});
    Sprite t = makeSprite(2, 2, noZero);
    EXPECT_FALSE(t.load("stub"));
    EXPECT_EQ(t.xGetSize(), 0);
    EXPECT_EQ(t.yGetSize(), 0);
}

TEST_F(SpriteTest, RecordsReadBackToBackFromOneFile)
{
    const Sprite a = makeSprite(3, 2, checkerZero);
    const Sprite b = makeSprite(5, 4, noZero);
    {
        DiskFile f;
        ASSERT_TRUE(f.open("two.bin", accessWrite));
        ASSERT_TRUE(a.write(f));
        ASSERT_TRUE(b.write(f));
        f.close();
    }
    DiskFile f;
    ASSERT_TRUE(f.open("two.bin", accessRead));
    Sprite ra, rb;
    // Each read must take exactly its own record, since the second one starts wherever the first
    // stopped.
    EXPECT_TRUE(ra.read(f));
    EXPECT_TRUE(rb.read(f));
    ASSERT_EQ(rb.xGetSize(), 5);
    EXPECT_EQ(std::memcmp(ra.getPixels(), a.getPixels(), 6), 0);
    EXPECT_EQ(std::memcmp(rb.getPixels(), b.getPixels(), 20), 0);
}

TEST_F(SpriteTest, RandomBytesNeverBreakTheLoaders)
{
    std::mt19937 gen(77);
    for (int round = 0; round < 200; ++round) {
        std::vector<unsigned char> bytes(gen() % 300);
        for (auto& b : bytes) b = static_cast<unsigned char>(gen());
        // Clearing the high bytes keeps both sides at 255 or less, so these rounds get past the
        // size check more often and reach the pixel reading.
        if (round % 3 == 0 && bytes.size() >= 4) bytes[1] = bytes[3] = 0;  // small sizes, mostly truncated
        writeFile("sprites/sprfiles/noise.spr", bytes);
        writeFile("sprites/pcxfiles/noise.pcx", bytes);
        Sprite s;
        // The result is ignored, as noise may load or fail; what counts is the size limit and that
        // the draw can read every pixel the size promises.
        s.load("noise");
        ASSERT_LE(s.xGetSize() * s.yGetSize(), Sprite::maxPixels_);
        s.draw(100, 100, DRAW_ONTO);
        Sprite p;
        p.loadPCX("noise");
        ASSERT_LE(p.xGetSize() * p.yGetSize(), Sprite::maxPixels_);
        p.draw(-3, -3, DRAW_OVER);
    }
}

// ---- PCX import -------------------------------------------------------------------

std::vector<unsigned char> pcxHeader(unsigned xMax, unsigned yMax)
{
    // The fields hold the largest column and row, low byte first, so the picture is one larger
    // each way: 319 is stored as 63, 1 and means 320 columns.
    std::vector<unsigned char> h(128, 0);
    h[0] = 10;
    h[3] = 8;
    h[8] = static_cast<unsigned char>(xMax & 255);
    h[9] = static_cast<unsigned char>(xMax >> 8);
    h[10] = static_cast<unsigned char>(yMax & 255);
    h[11] = static_cast<unsigned char>(yMax >> 8);
    return h;
}

TEST_F(SpriteTest, PcxWithMaxima319And199Is320By200)
{
    auto bytes = pcxHeader(319, 199);
    // 1000 runs of 64 pixels, the value rising by one per run.
    for (int run = 0; run < 1000; ++run) {
        // The top two bits mark a run and the low six hold its length, at most 63. The plain byte
        // after it adds the 64th pixel, and 1000 * 64 gives the 64000 pixels of the picture.
        bytes.push_back(0xC0 + 63);
        bytes.push_back(static_cast<unsigned char>(run % 150));
        bytes.push_back(static_cast<unsigned char>(run % 150));  // plain byte, below the run flag
    }
    for (int i = 0; i < 768 + 1; ++i) bytes.push_back(12);  // palette trailer, never read
    writeFile("sprites/pcxfiles/title.pcx", bytes);
    Sprite s;
    EXPECT_TRUE(s.loadPCX("Title"));
    ASSERT_EQ(s.xGetSize(), 320);
    ASSERT_EQ(s.yGetSize(), 200);
    EXPECT_EQ(s.getPixels()[0], 0);
    EXPECT_EQ(s.getPixels()[63], 0);
    EXPECT_EQ(s.getPixels()[64], 1);
    EXPECT_EQ(s.getPixels()[64 + 63], 1);
    // Byte 195 is in the fourth group of 64, whose value is 3.
    EXPECT_EQ(s.getPixels()[64 * 3 + 3], 3);
}

TEST_F(SpriteTest, PcxRunsAreCutAtTheLastPixelAndZeroRunsStoreNothing)
{
    auto bytes = pcxHeader(2, 1);  // 3 x 2 = 6 pixels
    // C0 55 is a run of length 0 and stores nothing, 05 is one pixel, C2 07 stores two, and C9 08
    // asks for nine where three are left. 33 comes after the last pixel and is not used.
    for (unsigned char b : {0xC0, 0x55, 0x05, 0xC2, 0x07, 0xC9, 0x08, 0x33}) bytes.push_back(b);
    writeFile("sprites/pcxfiles/runs.pcx", bytes);
    Sprite s;
    EXPECT_TRUE(s.loadPCX("runs"));
    ASSERT_EQ(s.xGetSize(), 3);
    ASSERT_EQ(s.yGetSize(), 2);
    const unsigned char want[6] = {5, 7, 7, 8, 8, 8};
    EXPECT_EQ(std::memcmp(s.getPixels(), want, 6), 0);
}

TEST_F(SpriteTest, TruncatedPcxStopsAtTheEndOfTheFile)
{
    auto bytes = pcxHeader(3, 0);
    bytes.push_back(9);
    bytes.push_back(0xC3);  // a run with no value byte
    writeFile("sprites/pcxfiles/cut.pcx", bytes);
    Sprite s;
    // The size and the one complete pixel stay, although the load reports failure.
    EXPECT_FALSE(s.loadPCX("cut"));
    ASSERT_EQ(s.xGetSize(), 4);
    EXPECT_EQ(s.getPixels()[0], 9);
}

TEST_F(SpriteTest, PcxWithAbsurdSizeOrShortHeaderStaysEmpty)
{
    writeFile("sprites/pcxfiles/huge.pcx", pcxHeader(65535, 65535));
    Sprite s = makeSprite(2, 2, noZero);
    EXPECT_FALSE(s.loadPCX("huge"));
    EXPECT_EQ(s.xGetSize(), 0);
    EXPECT_EQ(s.getPixels(), nullptr);
    // 65536 would wrap to 0 in 16 bits and pass for an empty picture, so the size has to be worked
    // out in a wider type.
    writeFile("sprites/pcxfiles/wide.pcx", pcxHeader(65535, 0));  // 65536 x 1
    EXPECT_FALSE(s.loadPCX("wide"));
    EXPECT_EQ(s.xGetSize(), 0);
    auto header = pcxHeader(3, 3);
    // 60 bytes still include the size fields, but a header shorter than 128 bytes is refused as a
    // whole.
    header.resize(60);
    writeFile("sprites/pcxfiles/stub.pcx", header);
    Sprite t = makeSprite(2, 2, noZero);
    EXPECT_FALSE(t.loadPCX("stub"));
    EXPECT_EQ(t.xGetSize(), 0);
    Sprite u = makeSprite(2, 2, noZero);
    EXPECT_FALSE(u.loadPCX("missing"));
    EXPECT_EQ(u.xGetSize(), 2);
}

}  // namespace
