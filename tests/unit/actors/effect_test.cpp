#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "actors/effect.hpp"
#include "actors/energybar.hpp"
#include "actors/timer.hpp"
#include "display/screen.hpp"
#include "graphics/animation.hpp"
#include "graphics/sprite.hpp"
#include "world_support.hpp"

using namespace worldtest;

namespace {

std::string clock(const Timer& t) { return t.text().charString(); }

void run(Timer& t, int frames) {
    for (int i = 0; i < frames; ++i) t.update();
}

TEST(TimerTest, SetupSplitsMinutesAndSeconds) {
    Timer t;
    t.setup(10, 20, 40);
    EXPECT_EQ(clock(t), "0:40");
    t.setup(10, 20, 60);
    EXPECT_EQ(clock(t), "1:00");
    t.setup(10, 20, 65);
    EXPECT_EQ(clock(t), "1:05");
    t.setup(10, 20, 100);
    EXPECT_EQ(t.getTimeLeft(), 100);
    EXPECT_EQ(t.x, 10);
    EXPECT_EQ(t.y, 20);
    EXPECT_FALSE(t.isEnd());
}

TEST(TimerTest, ASecondLastsSixtyFrames) {
    Timer t;
    t.setup(0, 0, 60);
    run(t, 59);
    EXPECT_EQ(clock(t), "1:00");
    run(t, 1);
    EXPECT_EQ(clock(t), "0:59");
    run(t, 60);
    EXPECT_EQ(clock(t), "0:58");
}

// Every state the clock passes through, one per frame, from setup to the
// frame in which time is up (included: that frame still shows 0:00).
std::vector<std::string> playUntilTimeIsUp(Timer& t) {
    std::vector<std::string> shown{clock(t)};
    for (int frame = 0; frame < 100000 && !t.isEnd(); ++frame) {
        t.update();
        shown.push_back(clock(t));
    }
    return shown;
}

int framesShowing(const std::vector<std::string>& shown, const std::string& text) {
    int n = 0;
    for (const std::string& s : shown) n += s == text;
    return n;
}

TEST(TimerTest, ZeroLastsThreeSecondsLonger) {
    Timer t;
    t.setup(0, 0, 1);
    std::vector<std::string> shown = playUntilTimeIsUp(t);
    EXPECT_EQ(framesShowing(shown, "0:01"), 60);
    EXPECT_EQ(framesShowing(shown, "0:00"), 181);
    EXPECT_EQ(shown.back(), "0:00");
    run(t, 500);  // time up stays up
    EXPECT_TRUE(t.isEnd());
    EXPECT_EQ(t.getMinutes(), 0);
    EXPECT_EQ(t.getSeconds(), 0);
    EXPECT_EQ(t.getFramesLeft(), 0);
}

TEST(TimerTest, ZeroSecondsEndsAfterSixtyFrames) {
    Timer t;
    t.setup(0, 0, 0);
    EXPECT_EQ(playUntilTimeIsUp(t).size(), 60u);
}

TEST(TimerTest, AMinuteBoundaryBorrowsFromTheMinutes) {
    Timer t;
    t.setup(0, 0, 61);
    std::vector<std::string> shown = playUntilTimeIsUp(t);
    EXPECT_EQ(framesShowing(shown, "1:01"), 60);
    EXPECT_EQ(framesShowing(shown, "1:00"), 60);
    EXPECT_EQ(framesShowing(shown, "0:59"), 60);
    EXPECT_EQ(framesShowing(shown, "0:00"), 181);
    EXPECT_EQ(shown.size(), 61u * 60u + 181u);
}

class EnergyBarTest : public ::testing::Test {
protected:
    void SetUp() override {
        savedRatio = EnergyBar::xSizeRatio_;
        savedHeight = EnergyBar::ySize_;
        savedSpeed = EnergyBar::xSpeed_;
        EnergyBar::xSizeRatio_ = 0.9f;
        EnergyBar::ySize_ = 7;
        EnergyBar::xSpeed_ = 2;
    }
    void TearDown() override {
        EnergyBar::xSizeRatio_ = savedRatio;
        EnergyBar::ySize_ = savedHeight;
        EnergyBar::xSpeed_ = savedSpeed;
    }
    float savedRatio = 0;
    int savedHeight = 0;
    int savedSpeed = 0;
};

TEST_F(EnergyBarTest, FillsInStepsOfItsSpeed) {
    EnergyBar bar(10, 20, 127);
    bar.setEnergy(200);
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

TEST_F(EnergyBarTest, StaysWhenCloserThanOneStep) {
    EnergyBar bar(0, 0, 1);
    bar.setEnergy(10);
    for (int i = 0; i < 5; ++i) bar.update();
    ASSERT_EQ(bar.getShown(), 10);
    bar.setEnergy(11);
    bar.update();
    EXPECT_EQ(bar.getShown(), 10);
    bar.setEnergy(9);
    bar.update();
    EXPECT_EQ(bar.getShown(), 10);
}

TEST_F(EnergyBarTest, CopiesKeepEveryField) {
    EnergyBar bar(3, 4, 5);
    bar.setEnergy(8);
    bar.update();
    EnergyBar copy(bar);
    EXPECT_EQ(copy.x, 3);
    EXPECT_EQ(copy.y, 4);
    EXPECT_EQ(copy.color, 5);
    EXPECT_EQ(copy.getEnergy(), 8);
    EXPECT_EQ(copy.getShown(), 2);
}

TEST_F(EnergyBarTest, DrawsShownTimesRatioPixelsOnEveryRow) {
    Screen* saved = SCREEN;
    auto screen = std::make_unique<Screen>(MODE_320X200X256);
    SCREEN = screen.get();
    SCREEN->clearBuffer();
    EnergyBar bar(10, 20, 127);
    bar.setEnergy(200);
    for (int i = 0; i < 100; ++i) bar.update();
    bar.draw();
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
    SCREEN = saved;
}

// An animation made in memory: two frames of two updates each.
std::unique_ptr<Animation> twoFrameAnimation(unsigned char hold) {
    auto anim = std::make_unique<Animation>();
    for (int i = 0; i < 2; ++i) {
        auto* s = new Sprite();
        s->newSize(8, 8);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) s->pixel(x, y) = static_cast<unsigned char>(i + 1);
        anim->getSpriteSet().setSprite(i, s);
        anim->getFrames().setFrame(i, static_cast<unsigned char>(i), 2);
    }
    anim->getFrames().setHoldLastFrame(hold);
    return anim;
}

class EffectTest : public ::testing::Test {
protected:
    void SetUp() override {
        journal().clear();
        held = twoFrameAnimation(1);
        looping = twoFrameAnimation(0);
        Effect::effectSprites_[EFFECT_SMALL_EXPLOSION] = SpriteController(static_cast<const Animation*>(held.get()));
        Effect::effectSprites_[EFFECT_DAMAGE_FLAME] = SpriteController(static_cast<const Animation*>(looping.get()));
        Object::setRange(0, 0, 448, 384);
    }
    void TearDown() override {
        Effect::effectSprites_[EFFECT_SMALL_EXPLOSION] = SpriteController();
        Effect::effectSprites_[EFFECT_DAMAGE_FLAME] = SpriteController();
        Object::setRange(0, 0, 0, 0);
    }
    std::unique_ptr<Animation> held;
    std::unique_ptr<Animation> looping;
};

TEST_F(EffectTest, StartsAtTheFirstFrameAndEndsWithAHeldAnimation) {
    Effect boom(EFFECT_SMALL_EXPLOSION, 100, 100);
    EXPECT_EQ(boom.getEffectType(), EFFECT_SMALL_EXPLOSION);
    EXPECT_EQ(boom.spriteController.getFrame(), 0);
    EXPECT_EQ(boom.spriteController.getCount(), 0);
    int updates = 0;
    while (!boom.isEnd() && updates < 100) {
        boom.update(0, 0);
        ++updates;
    }
    EXPECT_EQ(updates, 4);  // two frames of two updates
}

TEST_F(EffectTest, ARepeatingAnimationNeverEndsByItself) {
    Effect flame(EFFECT_DAMAGE_FLAME, 100, 100);
    for (int i = 0; i < 50; ++i) flame.update(0, 0);
    EXPECT_FALSE(flame.isEnd());
}

TEST_F(EffectTest, OutsideTheRangeItKeepsItsFirstFrame) {
    Effect boom(EFFECT_SMALL_EXPLOSION, 1000, 100);
    for (int i = 0; i < 20; ++i) boom.update(0, 0);
    EXPECT_FALSE(boom.isEnd());
    EXPECT_EQ(boom.spriteController.getFrame(), 0);
    // The camera arrives: now it plays.
    Object::setRange(800, 0, 448, 384);
    for (int i = 0; i < 4; ++i) boom.update(0, 0);
    EXPECT_TRUE(boom.isEnd());
}

TEST_F(EffectTest, AnAttachedExplosionMovesWithItsShipAndIsRemovedAlone) {
    Probe level(SpriteController{});
    auto* ship = new Probe(solidSprite(16, 16), 100, 100);
    level.attached.add(ship);
    ship->setMaxVel(4, 4);
    ship->xSetVel(4);
    auto* boom = new Effect(EFFECT_SMALL_EXPLOSION, 5, 0);
    ship->attached.add(boom);
    for (int frame = 0; frame < 4; ++frame) {
        level.update(0, 0);
        level.move(0, 0);
        level.removeRedundantAttached();
    }
    EXPECT_TRUE(ship->attached.isEmpty());  // deleted at the end of its frame
    EXPECT_TRUE(isAlive(ship));
    EXPECT_FLOAT_EQ(ship->xGetPos(), 116);
}

TEST_F(EffectTest, NothingReactsToAnEffect) {
    Effect boom(EFFECT_SMALL_EXPLOSION, 100, 100);
    Effect other(EFFECT_SMALL_EXPLOSION, 100, 100);
    boom.collision(static_cast<Object*>(&other));  // dispatches into an empty overload
    EXPECT_FALSE(boom.isEnd());
    EXPECT_FALSE(other.isEnd());
}

TEST(EffectStatics, EmptyPrototypesShowNothing) {
    Effect::freeStatics();
    Effect boom(EFFECT_PLAYER_EXPLOSION_1, 0, 0);
    EXPECT_EQ(boom.spriteController.getSpritePtr(), nullptr);
    EXPECT_EQ(boom.xGetSize(), 0);
}

}  // namespace
