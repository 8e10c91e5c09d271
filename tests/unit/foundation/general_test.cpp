/*
 * Exercises the global flags, path prefixes, random helpers, level and camera tests and byte
 * packing of the foundation layer. The plain tests leave the camera and level globals alone; those
 * built on GeneralTest overwrite them freely and count on the fixture to put them back. The random
 * tests seed the generator before they draw, because it is shared state and each result depends on
 * where its sequence stands. Geometry cases come in pairs one pixel apart, so that a change from a
 * strict to a non-strict comparison shows up.
 */
#include "foundation/general.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Puts the camera globals back after each test.
class GeneralTest : public ::testing::Test {
  protected:
    // Gives each test a 320 x 200 view. Level size and camera position keep whatever value they
    // had, so a test that depends on them has to set them itself.
    void SetUp() override
    {
        // TearDown reads these back by index, so the order here and there must match.
        saved = {X_LEVEL_SIZE, Y_LEVEL_SIZE, X_CAMERA_POS, Y_CAMERA_POS};
        savedXSize = X_CAMERA_SIZE;
        savedYSize = Y_CAMERA_SIZE;
        X_CAMERA_SIZE = 320;
        Y_CAMERA_SIZE = 200;
    }
    void TearDown() override
    {
        X_LEVEL_SIZE = saved[0];
        Y_LEVEL_SIZE = saved[1];
        X_CAMERA_POS = saved[2];
        Y_CAMERA_POS = saved[3];
        X_CAMERA_SIZE = savedXSize;
        Y_CAMERA_SIZE = savedYSize;
    }
    std::vector<std::int16_t> saved;
    std::uint16_t savedXSize = 0, savedYSize = 0;
};

TEST(Flags, StartWithTheirInitialValues)
{
    EXPECT_EQ(WAIT_RETRACES, FALSE);
    EXPECT_EQ(SHOW_FPS, FALSE);
    EXPECT_EQ(START_EASY, TRUE);
    EXPECT_EQ(ALL_ALIEN, FALSE);
    EXPECT_EQ(sizeof(Bool), 1u);
}

TEST(Prefixes, HaveTheirTexts)
{
    EXPECT_STREQ(RESOURCE_PATH.charString(), "resource\\");
    EXPECT_STREQ(PAL_PATH.charString(), "palettes\\");
    EXPECT_STREQ(PCX_PATH.charString(), "PCXfiles\\");
    EXPECT_STREQ(SPR_PATH.charString(), "SPRfiles\\");
    EXPECT_STREQ(SST_PATH.charString(), "SSTfiles\\");
    EXPECT_STREQ(FRA_PATH.charString(), "FRAfiles\\");
    EXPECT_STREQ(ANM_PATH.charString(), "ANMfiles\\");
    EXPECT_STREQ(AST_PATH.charString(), "ASTfiles\\");
}

TEST(Prefixes, SpriteRootSwitchesBetweenRealAndPool)
{
    EXPECT_STREQ(SPRITE_PATH.charString(), "sprites\\");
    // Switches the global SPRITE_PATH itself. The switch back to the real root is also what leaves
    // later tests with the initial prefix.
    pathToPool();
    EXPECT_STREQ(SPRITE_PATH.charString(), "sprpool\\");
    pathToReal();
    EXPECT_STREQ(SPRITE_PATH.charString(), "sprites\\");
}

TEST(Random, GeneratorValuesAreFifteenBits)
{
    randomize(12345u);
    bool sawHigh = false;
    for (int i = 0; i < 10000; ++i) {
        unsigned r = rawRandom();
        ASSERT_LE(r, 32767u);
        // The upper bound alone would also pass for a generator with fewer bits. One value of
        // 16384 or more shows that the fifteenth bit is used.
        sawHigh = sawHigh || r >= 16384u;
    }
    EXPECT_TRUE(sawHigh);
}

TEST(Random, FixedSeedGivesFixedSequence)
{
    randomize(1u);
    // The generator's first values from seed 1.
    EXPECT_EQ(rawRandom(), 16838u);
    EXPECT_EQ(rawRandom(), 5758u);
    EXPECT_EQ(rawRandom(), 10113u);

    randomize(777u);
    std::vector<int> first;
    for (int i = 0; i < 50; ++i) first.push_back(random(1000));
    randomize(777u);
    std::vector<int> second;
    for (int i = 0; i < 50; ++i) second.push_back(random(1000));
    EXPECT_EQ(first, second);
    // Guards against a seed that is ignored: the two equal sequences above would not reveal that.
    randomize(778u);
    std::vector<int> other;
    for (int i = 0; i < 50; ++i) other.push_back(random(1000));
    EXPECT_NE(first, other);
}

TEST(Random, RandomScalesTheGeneratorValue)
{
    randomize(99u);
    for (int i = 0; i < 2000; ++i) {
        EXPECT_EQ(random(1), 0);
        // A range of 0 is allowed and gives 0, as any value times 0 over 32768 does. A range of 1
        // also gives only 0, since the value stays below 32768.
        EXPECT_EQ(random(0), 0);
        int v = random(10);
        EXPECT_GE(v, 0);
        EXPECT_LT(v, 10);
    }
    // Same seed: random(n) is the next value times n over 32768.
    randomize(5u);
    unsigned r = rawRandom();
    randomize(5u);
    EXPECT_EQ(random(300), static_cast<int>(r * 300 / 32768));
    randomize(5u);
    // A negative range mirrors the positive one, so the result is cut towards zero. With a
    // generator value of 16838, 16838 * 300 / 32768 is 154.15, which gives 154 and -154, not -155.
    EXPECT_EQ(random(-300), -static_cast<int>(r * 300 / 32768));
}

TEST(Random, RandomFloatDrawsFromTheSameRangeInEitherOrder)
{
    randomize(3u);
    std::vector<float> a;
    for (int i = 0; i < 500; ++i) a.push_back(randomFloat(1.0f, -3.0f));
    // Restarting the sequence lets each draw be compared exactly with its partner. Swapped bounds
    // must be put in order before scaling; otherwise the same fraction would be measured from the
    // other end.
    randomize(3u);
    for (int i = 0; i < 500; ++i) {
        float v = randomFloat(-3.0f, 1.0f);
        EXPECT_EQ(v, a[i]);
        EXPECT_GE(v, -3.0f);
        EXPECT_LE(v, 1.0f);
    }
    randomize(11u);
    unsigned r = rawRandom();
    randomize(11u);
    // The divisor is 32767 here, not the 32768 of random(), so the largest generator value gives
    // exactly 1 and the upper bound can be reached. The fraction is narrowed to float before it is
    // scaled, which the exact comparison below depends on.
    const float fraction = static_cast<float>(r / 32767.0);
    EXPECT_EQ(randomFloat(2.0f, 6.0f), 2.0f + fraction * 4.0f);
}

TEST_F(GeneralTest, RandomPositionsStayInTheirArea)
{
    X_CAMERA_POS = 500;
    Y_CAMERA_POS = -20;
    X_LEVEL_SIZE = 640;
    Y_LEVEL_SIZE = 400;
    randomize(8u);
    // Screen positions keep 16 pixels away from the view's borders: x runs from 500 + 16 = 516 to
    // 803 and y from -20 + 16 = -4 to 163. Level positions have no margin and ignore the camera.
    for (int i = 0; i < 1000; ++i) {
        int x = xRandomInScreen();
        EXPECT_GE(x, 516);
        EXPECT_LT(x, 500 + 320 - 16);
        int y = yRandomInScreen();
        EXPECT_GE(y, -4);
        EXPECT_LT(y, -20 + 200 - 16);
        int lx = xRandomInLevel();
        EXPECT_GE(lx, 0);
        EXPECT_LT(lx, 640);
        int ly = yRandomInLevel();
        EXPECT_GE(ly, 0);
        EXPECT_LT(ly, 400);
    }
}

TEST(UpTo64, NextMultipleStrictlyAbove)
{
    // Zero stays zero, but a value that is already a multiple still moves up: 64 gives 128.
    const int cases[][2] = {{0, 0}, {1, 64}, {63, 64}, {64, 128}, {200, 256}, {328, 384}};
    for (const auto& c : cases) EXPECT_EQ(upTo64(c[0]), c[1]) << c[0];
}

TEST_F(GeneralTest, InLevelRejectsTheRightAndBottomBorders)
{
    X_LEVEL_SIZE = 100;
    Y_LEVEL_SIZE = 80;
    // The first two arguments are the centre and the last two the size, so the edges lie half a
    // size away: 94 + 10 / 2 = 99 is still inside a level 100 wide.
    EXPECT_TRUE(inLevel(50, 40, 10, 10));
    EXPECT_TRUE(inLevel(94, 40, 10, 10));   // right edge 99
    EXPECT_FALSE(inLevel(95, 40, 10, 10));  // right edge touches 100
    EXPECT_FALSE(inLevel(50, 75, 10, 10));  // bottom edge touches 80
    EXPECT_TRUE(inLevel(5, 5, 10, 10));     // left edge 0 is inside
    EXPECT_FALSE(inLevel(4, 40, 10, 10));
    EXPECT_FALSE(inLevel(50, 4, 10, 10));
    EXPECT_TRUE(inLevel(94, 40, 11, 11));  // odd sizes halve downwards
}

TEST_F(GeneralTest, OutsideCameraUsesSignedAndUnsignedEdges)
{
    X_CAMERA_POS = 0;
    Y_CAMERA_POS = 0;
    EXPECT_FALSE(outsideCamera(160, 100, 20, 20));
    // Left edge at -5 reaches into the view, but counts as outside.
    EXPECT_TRUE(outsideCamera(5, 100, 20, 20));
    // The top edge follows the same rule: 5 - 10 = -5 is outside although the lower part would be
    // visible.
    EXPECT_TRUE(outsideCamera(100, 5, 20, 20));
    // Right edge equal to the camera position is outside.
    X_CAMERA_POS = 100;
    EXPECT_TRUE(outsideCamera(90, 100, 20, 20));
    EXPECT_FALSE(outsideCamera(91, 100, 20, 20));
    // Left edge at the camera's far end is outside.
    EXPECT_TRUE(outsideCamera(430, 100, 20, 20));
    EXPECT_FALSE(outsideCamera(429, 100, 20, 20));
    // The view now covers rows 50 to 249. A bottom edge at 40 + 10 = 50 is outside and one at 51
    // is not; a top edge at 260 - 10 = 250 is outside and one at 249 is not.
    Y_CAMERA_POS = 50;
    EXPECT_TRUE(outsideCamera(200, 40, 20, 20));
    EXPECT_FALSE(outsideCamera(200, 41, 20, 20));
    EXPECT_TRUE(outsideCamera(200, 260, 20, 20));
    EXPECT_FALSE(outsideCamera(200, 259, 20, 20));
}

TEST_F(GeneralTest, OutsideCameraInterfaceUsesScreenCoordinates)
{
    X_CAMERA_POS = 1000;  // ignored: screen coordinates
    EXPECT_FALSE(outsideCameraInterface(5, 5, 10, 10));
    // The unsigned test: a negative left or top edge counts as outside.
    EXPECT_TRUE(outsideCameraInterface(4, 50, 10, 10));
    EXPECT_TRUE(outsideCameraInterface(50, 4, 10, 10));
    EXPECT_TRUE(outsideCameraInterface(325, 50, 10, 10));
    EXPECT_FALSE(outsideCameraInterface(324, 50, 10, 10));
    EXPECT_TRUE(outsideCameraInterface(50, 205, 10, 10));
    EXPECT_FALSE(outsideCameraInterface(50, 204, 10, 10));
    // The far border follows the current camera size instead of a fixed 320: 105 - 5 = 100 is
    // outside, 99 is inside.
    X_CAMERA_SIZE = 100;
    EXPECT_TRUE(outsideCameraInterface(105, 50, 10, 10));
    EXPECT_FALSE(outsideCameraInterface(104, 50, 10, 10));
}

TEST(BytePacking, AssemblesAndSplitsLittleEndian)
{
    // Only the first two bytes count, low byte first; 0xAB and 0xCD have no effect on the result.
    EXPECT_EQ(convertToInt(0x34, 0x12, 0xAB, 0xCD), 0x1234);
    // The bytes form 0x8001, which is 32769 unsigned and 32769 - 65536 = -32767 as a signed 16-bit
    // value.
    EXPECT_EQ(convertToInt(0x01, 0x80, 0, 0), static_cast<std::int16_t>(-32767));
    EXPECT_EQ(convertToByte(0x1234, 0), 0x34);
    EXPECT_EQ(convertToByte(0x1234, 1), 0x12);
    // Bytes 2 and 3 lie above the 16-bit value and repeat its sign: 0xFF for a negative number,
    // 0x00 for a positive one.
    EXPECT_EQ(convertToByte(-32767, 2), 0xFF);
    EXPECT_EQ(convertToByte(0x7FFF, 3), 0x00);
}

}  // namespace
