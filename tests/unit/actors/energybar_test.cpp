/*
 * Checks the bar that follows an energy value in fixed steps, and the pixels it draws. setEnergy()
 * only stores the target; each update() moves the shown value one step towards it, and draw()
 * turns the shown value into a width. Ratio, height and step are static, so the fixture sets known
 * values and restores the old ones.
 */
#include "actors/energybar.hpp"

#include <gtest/gtest.h>

#include "display/screen.hpp"
#include "support/screen.hpp"

namespace {

class EnergyBarTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        savedRatio = EnergyBar::xSizeRatio_;
        savedHeight = EnergyBar::ySize_;
        savedSpeed = EnergyBar::xSpeed_;
        EnergyBar::xSizeRatio_ = 0.9f;
        EnergyBar::ySize_ = 7;
        EnergyBar::xSpeed_ = 2;
    }
    void TearDown() override
    {
        EnergyBar::xSizeRatio_ = savedRatio;
        EnergyBar::ySize_ = savedHeight;
        EnergyBar::xSpeed_ = savedSpeed;
    }
    float savedRatio = 0;
    int savedHeight = 0;
    int savedSpeed = 0;
};

TEST_F(EnergyBarTest, FillsInStepsOfItsSpeed)
{
    EnergyBar bar(10, 20, 127);
    bar.setEnergy(200);
    // At 2 per update, 99 updates show 198 and the hundredth reaches 200. Falling towards 195 the
    // bar goes 198, 196 and then stops, since another step would overshoot to 194.
    for (int i = 0; i < 99; ++i) bar.update();
    EXPECT_EQ(bar.getShown(), 198);
    bar.update();
    EXPECT_EQ(bar.getShown(), 200);
    bar.update();
    EXPECT_EQ(bar.getShown(), 200);
    bar.setEnergy(195);
    bar.update();
    bar.update();
    EXPECT_EQ(bar.getShown(), 196);  // closer than one step: stays
}

TEST_F(EnergyBarTest, StaysWhenCloserThanOneStep)
{
    EnergyBar bar(0, 0, 1);
    bar.setEnergy(10);
    for (int i = 0; i < 5; ++i) bar.update();
    ASSERT_EQ(bar.getShown(), 10);
    // A difference of 1 is less than the step in either direction, so the bar rests instead of
    // swinging around its target.
    bar.setEnergy(11);
    bar.update();
    EXPECT_EQ(bar.getShown(), 10);
    bar.setEnergy(9);
    bar.update();
    EXPECT_EQ(bar.getShown(), 10);
}

TEST_F(EnergyBarTest, CopiesKeepEveryField)
{
    EnergyBar bar(3, 4, 5);
    bar.setEnergy(8);
    bar.update();
    EnergyBar copy(bar);
    EXPECT_EQ(copy.x, 3);
    EXPECT_EQ(copy.y, 4);
    EXPECT_EQ(copy.color, 5);
    EXPECT_EQ(copy.getEnergy(), 8);
    // One update after setting 8 shows 2, so target and shown value differ and the copy cannot mix
    // them up unnoticed.
    EXPECT_EQ(copy.getShown(), 2);
}

TEST_F(EnergyBarTest, DrawsShownTimesRatioPixelsOnEveryRow)
{
    support::ScopedScreen screen;
    SCREEN->clearBuffer();
    EnergyBar bar(10, 20, 127);
    bar.setEnergy(200);
    for (int i = 0; i < 100; ++i) bar.update();
    bar.draw();
    // The rows run one past the bar on both sides, to catch drawing outside its height of 7. The
    // width is 200 * 0.9 = 180 pixels, so from x 10 the last lit column is 189.
    for (int row = 19; row <= 27; ++row) {
        int lit = 0;
        for (int col = 0; col < 320; ++col) lit += SCREEN->getPixelPtr(col, row)[0] == 127;
        bool inBar = row >= 20 && row < 27;
        EXPECT_EQ(lit, inBar ? 180 : 0) << "row " << row;
        if (inBar) {
            EXPECT_EQ(SCREEN->getPixelPtr(10, row)[0], 127);
            EXPECT_EQ(SCREEN->getPixelPtr(189, row)[0], 127);
            EXPECT_EQ(SCREEN->getPixelPtr(190, row)[0], 0);
        }
    }
}

}  // namespace
