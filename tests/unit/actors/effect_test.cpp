/*
 * Plays short in-memory animations through effects and checks when an effect ends, when it stands
 * still and how it behaves attached to a moving object. An effect takes its picture from a static
 * prototype chosen by its type, so the fixture fills two of them, one held on its last frame and
 * one repeating, and empties them again. Time passes only through update(), and only while the
 * effect is inside the range set on Object.
 */
#include "actors/effect.hpp"

#include <gtest/gtest.h>

#include <memory>

#include "graphics/animation.hpp"
#include "graphics/sprite.hpp"
#include "support/sprites.hpp"
#include "unit/world/world_support.hpp"

using namespace worldtest;

namespace {

// An animation made in memory: two frames of two updates each.
std::unique_ptr<Animation> twoFrameAnimation(unsigned char hold)
{
    auto anim = std::make_unique<Animation>();
    // Both frames last two updates, which makes a full run four updates long. The tests below
    // count on that number.
    for (int i = 0; i < 2; ++i) {
        anim->getSpriteSet().setSprite(i, support::newSolidSprite(8, 8, static_cast<unsigned char>(i + 1)));
        anim->getFrames().setFrame(i, static_cast<unsigned char>(i), 2);
    }
    anim->getFrames().setHoldLastFrame(hold);
    return anim;
}

class EffectTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        journal().clear();
        held = twoFrameAnimation(1);
        looping = twoFrameAnimation(0);
        // The prototypes are given the address of animations owned by this fixture, so TearDown
        // has to empty them before the animations are freed.
        Effect::effectSprites_[EFFECT_SMALL_EXPLOSION] = SpriteController(static_cast<const Animation*>(held.get()));
        Effect::effectSprites_[EFFECT_DAMAGE_FLAME] = SpriteController(static_cast<const Animation*>(looping.get()));
        Object::setRange(0, 0, 448, 384);
    }
    void TearDown() override
    {
        Effect::effectSprites_[EFFECT_SMALL_EXPLOSION] = SpriteController();
        Effect::effectSprites_[EFFECT_DAMAGE_FLAME] = SpriteController();
        Object::setRange(0, 0, 0, 0);
    }
    std::unique_ptr<Animation> held;
    std::unique_ptr<Animation> looping;
};

TEST_F(EffectTest, StartsAtTheFirstFrameAndEndsWithAHeldAnimation)
{
    Effect boom(EFFECT_SMALL_EXPLOSION, 100, 100);
    EXPECT_EQ(boom.getEffectType(), EFFECT_SMALL_EXPLOSION);
    EXPECT_EQ(boom.spriteController.getFrame(), 0);
    EXPECT_EQ(boom.spriteController.getCount(), 0);
    int updates = 0;
    // The bound of 100 makes an effect that never ends fail the count below instead of hanging the
    // test.
    while (!boom.isEnd() && updates < 100) {
        boom.update(0, 0);
        ++updates;
    }
    EXPECT_EQ(updates, 4);  // two frames of two updates
}

TEST_F(EffectTest, ARepeatingAnimationNeverEndsByItself)
{
    Effect flame(EFFECT_DAMAGE_FLAME, 100, 100);
    // Fifty updates cover more than twelve full runs of four, so the animation has wrapped round
    // many times without ending.
    for (int i = 0; i < 50; ++i) flame.update(0, 0);
    EXPECT_FALSE(flame.isEnd());
}

TEST_F(EffectTest, OutsideTheRangeItKeepsItsFirstFrame)
{
    Effect boom(EFFECT_SMALL_EXPLOSION, 1000, 100);
    for (int i = 0; i < 20; ++i) boom.update(0, 0);
    EXPECT_FALSE(boom.isEnd());
    EXPECT_EQ(boom.spriteController.getFrame(), 0);
    // The camera arrives: now it plays.
    Object::setRange(800, 0, 448, 384);
    // The effect at 1000 lies outside the first range, which ends at 448, and inside the new one
    // from 800 to 1248. Exactly four updates finish it, so the twenty before used up none of its
    // time.
    for (int i = 0; i < 4; ++i) boom.update(0, 0);
    EXPECT_TRUE(boom.isEnd());
}

TEST_F(EffectTest, AnAttachedExplosionMovesWithItsShipAndIsRemovedAlone)
{
    Probe level(SpriteController{});
    auto* ship = new Probe(solidSprite(16, 16), 100, 100);
    level.attached.add(ship);
    ship->setMaxVel(4, 4);
    ship->xSetVel(4);
    // The position of an attached effect is relative to its ship, so 5 and 0 put it just right of
    // the ship's centre.
    auto* boom = new Effect(EFFECT_SMALL_EXPLOSION, 5, 0);
    ship->attached.add(boom);
    // The explosion ends in the fourth update and is removed in that same frame. The ship moves 4
    // pixels in each of the four frames, from 100 to 116, and must survive the removal of its
    // child.
    for (int frame = 0; frame < 4; ++frame) {
        level.update(0, 0);
        level.move(0, 0);
        level.removeRedundantAttached();
    }
    EXPECT_TRUE(ship->attached.isEmpty());  // deleted at the end of its frame
    EXPECT_TRUE(isAlive(ship));
    EXPECT_FLOAT_EQ(ship->xGetPos(), 116);
}

TEST_F(EffectTest, NothingReactsToAnEffect)
{
    Effect boom(EFFECT_SMALL_EXPLOSION, 100, 100);
    Effect other(EFFECT_SMALL_EXPLOSION, 100, 100);
    boom.collision(static_cast<Object*>(&other));  // dispatches into an empty overload
    EXPECT_FALSE(boom.isEnd());
    EXPECT_FALSE(other.isEnd());
}

TEST(EffectStatics, EmptyPrototypesShowNothing)
{
    // With the prototypes emptied, an effect can still be created: it has a null sprite and zero
    // width. The test needs no fixture because it wants no pictures.
    Effect::freeStatics();
    Effect boom(EFFECT_PLAYER_EXPLOSION_1, 0, 0);
    EXPECT_EQ(boom.spriteController.getSpritePtr(), nullptr);
    EXPECT_EQ(boom.xGetSize(), 0);
}

}  // namespace
