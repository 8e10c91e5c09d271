/*
 * Checks how a gate appears, how it is drawn and what touching it does. A counter falls with each
 * update, and together with the global effects switch it selects plain, dithered or swirling
 * drawing. The drawing tests put a gate into a real screen buffer and count pixels, while the
 * contact tests call collision() directly with a ship, an alien and a missile. Effects switch,
 * sprite prototype and range are shared state, which the fixture puts back or clears.
 */
#include "actors/gate.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "actors/alien.hpp"
#include "actors/effect.hpp"
#include "actors/lever.hpp"
#include "actors/missile.hpp"
#include "actors/player.hpp"
#include "display/screen.hpp"
#include "foundation/general.hpp"
#include "graphics/sprite.hpp"
#include "support/screen.hpp"
#include "support/sprites.hpp"

namespace {

class GateTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        savedEffects = EFFECTS_.isOn();
        X_CAMERA_POS = 0;
        Y_CAMERA_POS = 0;
        X_CAMERA_SIZE = 320;
        Y_CAMERA_SIZE = 200;
        X_CAMERA_MIN = 0;
        X_CAMERA_MAX = 319;
        Y_CAMERA_MIN = 0;
        Y_CAMERA_MAX = 199;
        Object::setRange(-64, -64, 448, 384);
        // The dithered picture depends on random numbers, so a fixed seed keeps its pixel count
        // the same from run to run.
        randomize(7);
    }
    void TearDown() override
    {
        if (savedEffects)
            EFFECTS_.on();
        else
            EFFECTS_.off();
        Gate::gateSprites_ = SpriteController();
        Object::setRange(0, 0, 0, 0);
    }

    Bool savedEffects = FALSE;
};

TEST_F(GateTest, CounterFallsByOnePerUpdateToFourInRangeOrNot)
{
    Gate near(100, 100);
    Gate far(5000, 5000);
    EXPECT_EQ(near.getAppearCounter(), 50);
    for (int k = 1; k <= 60; ++k) {
        near.update(0, 0);
        far.update(0, 0);
        // The counter starts at 50, reaches 4 after 46 updates and stays there. The far gate lies
        // outside the range and must count just the same.
        const int expected = k <= 46 ? 50 - k : 4;
        ASSERT_EQ(near.getAppearCounter(), expected) << "after " << k << " updates";
        ASSERT_EQ(far.getAppearCounter(), expected);
    }
}

TEST_F(GateTest, DithersForFortyFiveUpdatesThenSwirlsForGood)
{
    EFFECTS_.on();
    Gate g(100, 100);
    // After 44 updates the counter is 6 and the gate still dithers; at 5, one update later, it
    // swirls. The style therefore changes one update before the counter stops at 4.
    for (int k = 0; k <= 44; ++k) {
        ASSERT_EQ(g.drawStyle(), Gate::DRAW_STYLE_DITHER) << "after " << k << " updates";
        EXPECT_EQ(g.getAppearCounter(), 50 - k);  // the dither chance
        g.update(0, 0);
    }
    for (int k = 45; k < 200; ++k) {
        ASSERT_EQ(g.drawStyle(), Gate::DRAW_STYLE_SWIRL) << "after " << k << " updates";
        g.update(0, 0);
    }
}

TEST_F(GateTest, PlainWithEffectsOffFromTheStart)
{
    EFFECTS_.off();
    Gate g(100, 100);
    EXPECT_EQ(g.drawStyle(), Gate::DRAW_STYLE_PLAIN);
    for (int k = 0; k < 50; ++k) g.update(0, 0);
    EXPECT_EQ(g.drawStyle(), Gate::DRAW_STYLE_PLAIN);
    // The switch is consulted on each call and not remembered by the gate. The counter has run
    // down meanwhile, so turning effects on goes straight to the swirl.
    EFFECTS_.on();
    EXPECT_EQ(g.drawStyle(), Gate::DRAW_STYLE_SWIRL);
}

// Drawing into a real screen buffer.
class GateDrawTest : public GateTest {
  protected:
    void SetUp() override
    {
        GateTest::SetUp();
        // Colour 77 marks gate pixels in the counts below, so a background must not use it.
        support::fillSprite(picture, 32, 32, 77);
        Gate::gateSprites_ = SpriteController(&picture);
    }
    void clear()
    {
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 320; ++x) *screen->getPixelPtr(x, y) = 0;
    }
    // Gate pixels shown in its 32 x 32 box centred on (100, 80).
    int shownPixels()
    {
        int n = 0;
        for (int y = 64; y < 96; ++y)
            for (int x = 84; x < 116; ++x) n += *screen->getPixelPtr(x, y) == 77 ? 1 : 0;
        return n;
    }

    support::ScopedScreen screen;
    Sprite picture;
};

TEST_F(GateDrawTest, EffectsOffDrawsTheWholeGate)
{
    EFFECTS_.off();
    Gate g(100, 80);
    clear();
    g.draw(0, 0);
    EXPECT_EQ(shownPixels(), 32 * 32);
    EXPECT_EQ(*screen->getPixelPtr(83, 64), 0);  // nothing outside its box
}

TEST_F(GateDrawTest, FreshGateShowsAboutOnePixelInTen)
{
    EFFECTS_.on();
    Gate g(100, 80);
    clear();
    g.draw(0, 0);
    // Each pixel shows with probability 5 / 50.
    const int n = shownPixels();
    // A tenth of the 1024 pixels is about 102. The wide bounds leave room for chance but still
    // exclude an empty or a fully drawn gate.
    EXPECT_GT(n, 40);
    EXPECT_LT(n, 180);
}

TEST_F(GateDrawTest, OutOfRangeGateIsNotDrawn)
{
    EFFECTS_.off();
    Gate g(100, 80);
    // The gate is centred inside the visible screen and drawn plain, so only the moved range can
    // keep it from showing.
    Object::setRange(1000, 1000, 448, 384);
    clear();
    g.draw(0, 0);
    EXPECT_EQ(shownPixels(), 0);
}

TEST_F(GateDrawTest, SwirlTwistsTheBackgroundSeenThroughTheGate)
{
    // A 64 x 64 ring: the background shows through its middle.
    picture.newSize(64, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) picture.pixel(x, y) = (x < 2 || x > 61 || y < 2 || y > 61) ? 77 : 0;
    Gate::gateSprites_ = SpriteController(&picture);
    std::vector<unsigned char> lut(SWIRL_LUT_BYTES);
    std::vector<unsigned char> scratch(SWIRL_BUFFER_BYTES);
    buildSwirlLut(lut.data());
    // The swirl reads its table and work buffer through global pointers. They are saved here and
    // restored at the end, because the local vectors they point to vanish with the test.
    unsigned char* savedLut = SWIRL_LUT;
    unsigned char* savedBuffer = SWIRL_BUFFER;
    SWIRL_LUT = lut.data();
    SWIRL_BUFFER = scratch.data();
    // The values run from 1 to 60, so they never match the gate's 77, and neighbouring pixels
    // differ, so a shifted pixel can be noticed.
    auto background = [](int x, int y) { return static_cast<unsigned char>(1 + (x * 7 + y * 3) % 60); };
    auto paint = [&] {
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 320; ++x) *screen->getPixelPtr(x, y) = background(x, y);
    };
    // Pixels inside the ring (gate centred on (100, 80): box 68..131 x 48..111)
    // that no longer show the background straight through.
    auto twisted = [&] {
        int n = 0;
        for (int y = 50; y < 110; ++y)
            for (int x = 70; x < 130; ++x) n += *screen->getPixelPtr(x, y) != background(x, y) ? 1 : 0;
        return n;
    };
    Gate g(100, 80);
    // After 45 updates the gate has left the dither stage, so the effects switch alone chooses
    // between plain and swirl.
    for (int k = 0; k < 45; ++k) g.update(0, 0);
    EFFECTS_.off();
    // The plain drawing is the control: colour 0 in the ring's middle is transparent, so no
    // background pixel may change. The background is painted afresh before the second drawing so
    // that the two do not mix.
    paint();
    g.draw(0, 0);
    EXPECT_EQ(twisted(), 0);
    EXPECT_EQ(*screen->getPixelPtr(68, 48), 77);
    EFFECTS_.on();
    paint();
    g.draw(0, 0);
    // The counted area is 60 by 60, or 3600 pixels. Some twisted pixels may land on an equal
    // colour, so the check asks for a clear share and not for all.
    EXPECT_GT(twisted(), 500);
    EXPECT_EQ(*screen->getPixelPtr(68, 48), 77);  // the ring itself is drawn whole
    SWIRL_LUT = savedLut;
    SWIRL_BUFFER = savedBuffer;
}

TEST_F(GateTest, ShipTouchingTheGateGoesThrough)
{
    Gate g(140.7f, 90.2f);
    Player ship(0, PlayerInfo{}, KeyStruct{});
    ship.startLevel(130, 90, DIRECTION_RIGHT, FALSE);
    g.collision(static_cast<Object*>(&ship));
    EXPECT_TRUE(ship.isThroughGate());
    // The ship receives the gate's position cut down to whole pixels, 140.7 becoming 140.
    EXPECT_EQ(ship.getGateX(), 140);
    EXPECT_EQ(ship.getGateY(), 90);
    g.collision(&ship);  // every frame of contact; the ship ignores repeats
    EXPECT_TRUE(ship.isThroughGate());
}

TEST_F(GateTest, AliensAndMissilesAnswerForTheGate)
{
    Gate g(100, 100);
    Alien alien(ALIEN_ALIEN, 80, 100);
    alien.xSetVel(1.0f);
    // Setting the position makes 80 the alien's old one. The contact puts it back there and makes
    // it ask for a new move.
    alien.xSetPos(81);
    g.collision(&alien);
    EXPECT_FLOAT_EQ(alien.xGetPos(), 80.0f);
    EXPECT_TRUE(alien.getNeedNewMove());

    Missile shot(MISSILE_ENEMY_BULLET, 100, 100, DIRECTION_POS, 0, 0, 0, nullptr, 0, 0);
    g.collision(&shot);
    // The missile is used up by the contact, while the gate cannot be shot away by it.
    EXPECT_TRUE(shot.isEnd());
    EXPECT_FALSE(g.isEnd());
}

}  // namespace
