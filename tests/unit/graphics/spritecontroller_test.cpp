/*
 * Drives a SpriteController through each kind of source: nothing, a single sprite, a sprite set,
 * an animation and an animation set. Each test builds a small asset in memory, points a controller
 * at it, then alternates selection calls with update() and reads back frame, count and sprite
 * pointer. The controller refers to the asset without owning it, so pointer equality with the
 * asset's own sprites proves which picture is shown. Positions follow from the delays: a frame
 * with delay 4 gives way to the next on the fourth update.
 */
#include "graphics/spritecontroller.hpp"

#include <gtest/gtest.h>

#include "foundation/general.hpp"
#include "graphics/animation.hpp"
#include "graphics/animationset.hpp"
#include "graphics/sprite.hpp"
#include "graphics/spriteset.hpp"
#include "support/sprites.hpp"

namespace {

// Two-way assets keep the left-facing picture at 0, the right-facing at 1.
constexpr int left = 0;
constexpr int right = 1;

Sprite* tiny()
{
    return support::newSolidSprite(1, 1, 1);
}

// An animation of one sprite per frame, each with the given delay.
Animation* animationOf(int frames, unsigned char delay, unsigned char hold)
{
    Animation* a = new Animation();
    for (int f = 0; f < frames; ++f) {
        a->getSpriteSet().setSprite(f, tiny());
        // Frame f shows sprite f, so a frame number can be compared directly with a sprite index
        // in the tests. With delay 4, frame 0 lasts for updates 1 to 3 and the fourth moves to
        // frame 1.
        a->getFrames().setFrame(f, static_cast<unsigned char>(f), delay);
    }
    // Nonzero makes the animation stop on its last frame, which is what lets it finish; zero makes
    // it start over, so it has no end.
    a->getFrames().setHoldLastFrame(hold);
    return a;
}

// Animations 0 and 1 loop over three frames, 2 holds its last of two.
struct ShipSet {
    ShipSet()
    {
        set.setAnimation(0, animationOf(3, 4, 0));
        set.setAnimation(1, animationOf(3, 4, 0));
        set.setAnimation(2, animationOf(2, 1, 1));
    }
    AnimationSet set;
};

TEST(SpriteController, DefaultShowsNothingAndNeverFinishes)
{
    SpriteController c;
    EXPECT_EQ(c.getSourceType(), SOURCE_NONE);
    EXPECT_EQ(c.getSpritePtr(), nullptr);
    // With no source, every one of these calls has to be harmless and leave the sprite pointer
    // null.
    c.update();
    c.selectSpriteFrame(3);
    c.randomSpriteFrame();
    c.selectDirection(right);
    EXPECT_EQ(c.getSpritePtr(), nullptr);
    EXPECT_FALSE(c.isAnimationFinished());
}

TEST(SpriteController, SingleSpriteIgnoresFramesAndCountsAsFinished)
{
    // The sprite lives on the stack, so the controller must only point to it and never delete it.
    Sprite s;
    SpriteController c(&s);
    EXPECT_EQ(c.getSourceType(), SOURCE_SPRITE);
    c.selectSpriteFrame(4);
    c.update();
    c.selectDirection(right);
    EXPECT_EQ(c.getSpritePtr(), &s);
    EXPECT_TRUE(c.isAnimationFinished());
}

TEST(SpriteController, SpriteSetSelectionIsValidated)
{
    SpriteSet set;
    for (int i = 0; i < 3; ++i) set.setSprite(i, tiny());
    SpriteController c(&set);
    EXPECT_EQ(c.getSpritePtr(), set.getSpritePtr(0));
    // A frame past the end is clamped to the last sprite: 99 in a set of three becomes 2.
    c.selectSpriteFrame(99);
    EXPECT_EQ(c.getFrame(), 2);
    EXPECT_EQ(c.getSpritePtr(), set.getSpritePtr(2));
    // For a sprite set the direction is itself the sprite index, so right shows sprite 1. The
    // update that follows must not advance it, because a set has no timing.
    c.selectDirection(right);
    EXPECT_EQ(c.getSpritePtr(), set.getSpritePtr(1));
    c.update();
    EXPECT_EQ(c.getFrame(), 1);
    EXPECT_TRUE(c.isAnimationFinished());
}

TEST(SpriteController, RandomSpriteFrameStaysInTheSet)
{
    // A fixed seed makes the hundred draws repeatable. An index outside the three sprites would
    // show up as a null pointer.
    randomize(3u);
    SpriteSet set;
    for (int i = 0; i < 3; ++i) set.setSprite(i, tiny());
    SpriteController c(&set);
    for (int i = 0; i < 100; ++i) {
        c.randomSpriteFrame();
        ASSERT_NE(c.getSpritePtr(), nullptr);
    }
}

TEST(SpriteController, EmptyAssetsGiveNullWithoutFailing)
{
    SpriteSet emptySet;
    Animation emptyAnimation;
    AnimationSet emptyAnimations;
    // The controllers are copied out of the list, so this also works on copies. Clamping to a last
    // element is impossible here, and each call has to cope with a count of zero.
    for (SpriteController c :
         {SpriteController(&emptySet), SpriteController(&emptyAnimation), SpriteController(&emptyAnimations)}) {
        c.randomSpriteFrame();
        c.selectSpriteFrame(5);
        c.selectDirection(right);
        c.selectAnimation(2, 1);
        for (int i = 0; i < 3; ++i) c.update();
        EXPECT_EQ(c.getSpritePtr(), nullptr) << c.getSourceType();
    }
}

TEST(SpriteController, AnimationPlaysAndReportsItsEnd)
{
    Animation* a = animationOf(2, 2, 1);
    SpriteController c(static_cast<const Animation*>(a));
    EXPECT_EQ(c.getSourceType(), SOURCE_ANIMATION);
    EXPECT_EQ(c.getSpritePtr(), a->getSpritePtr(0));
    // With delay 2, update 2 moves to frame 1 and update 3 only raises the count. Update 4
    // completes the delay of the held frame, and only then is the animation finished.
    for (int i = 0; i < 3; ++i) c.update();
    EXPECT_EQ(c.getFrame(), 1);
    EXPECT_FALSE(c.isAnimationFinished());
    c.update();
    EXPECT_TRUE(c.isAnimationFinished());
    EXPECT_EQ(c.getSpritePtr(), a->getSpritePtr(1));

    // Selecting a frame clamps 7 to 1 and clears the count, so the last frame must run its delay
    // again before the animation counts as finished.
    c.selectSpriteFrame(7);
    EXPECT_EQ(c.getFrame(), 1);
    EXPECT_EQ(c.getCount(), 0);
    EXPECT_FALSE(c.isAnimationFinished());
    c.selectDirection(right);
    EXPECT_EQ(c.getFrame(), 0);
    delete a;
}

TEST(SpriteController, SelectDirectionChoosesTheAnimationFromItsStart)
{
    ShipSet ship;
    SpriteController c(&ship.set);
    // Four updates reach frame 1, so the zeros checked after selectDirection come from a real
    // rewind and not from the starting state.
    c.update();
    c.update();
    c.update();
    c.update();
    ASSERT_EQ(c.getFrame(), 1);
    c.selectDirection(right);
    EXPECT_EQ(c.getAnimationIndex(), 1);
    EXPECT_EQ(c.getFrame(), 0);
    EXPECT_EQ(c.getCount(), 0);
    EXPECT_EQ(c.getSpritePtr(), ship.set.getSpritePtr(1, 0));
    c.selectDirection(left);
    EXPECT_EQ(c.getAnimationIndex(), 0);
}

TEST(SpriteController, SelectAnimationKeepsThePositionAndValidates)
{
    ShipSet ship;
    SpriteController c(&ship.set);
    // Five updates give frame 1, count 1. Unlike selectDirection, selectAnimation carries both
    // over, while index 9 is clamped to 2, the last animation.
    for (int i = 0; i < 5; ++i) c.update();
    c.selectAnimation(9);
    EXPECT_EQ(c.getAnimationIndex(), 2);
    EXPECT_EQ(c.getFrame(), 1);
    EXPECT_EQ(c.getCount(), 1);
    EXPECT_FALSE(c.getSwitchAtEnd());
}

TEST(SpriteController, ChainedSwitchGoesToTheNextAnimationWhenTheHeldOneEnds)
{
    ShipSet ship;
    SpriteController c(&ship.set);
    c.selectAnimation(2, 0);
    // selectAnimation keeps the old position, so the frame is set explicitly to start the held
    // animation at its beginning. The pending switch survives this call.
    c.selectSpriteFrame(0);
    EXPECT_TRUE(c.getSwitchAtEnd());
    c.update();  // frame 1 of the turn
    EXPECT_EQ(c.getAnimationIndex(), 2);
    EXPECT_EQ(c.getFrame(), 1);
    EXPECT_FALSE(c.isAnimationFinished());
    c.update();  // the turn ends and hands over in the same update
    EXPECT_EQ(c.getAnimationIndex(), 0);
    EXPECT_EQ(c.getFrame(), 0);
    EXPECT_EQ(c.getCount(), 0);
    EXPECT_FALSE(c.isAnimationFinished());
    EXPECT_FALSE(c.getSwitchAtEnd());
    EXPECT_EQ(c.getSpritePtr(), ship.set.getSpritePtr(0, 0));
    // Animation 0 loops, so nothing switches again.
    for (int i = 0; i < 30; ++i) c.update();
    EXPECT_EQ(c.getAnimationIndex(), 0);
}

TEST(SpriteController, ChainedSwitchFromALoopNeverHappens)
{
    ShipSet ship;
    SpriteController c(&ship.set);
    c.selectAnimation(1, 2);
    c.selectSpriteFrame(0);
    // Fifty updates cover more than four passes of 12 updates each, and the switch is still
    // pending because a loop never reports an end.
    for (int i = 0; i < 50; ++i) c.update();
    EXPECT_EQ(c.getAnimationIndex(), 1);
    EXPECT_TRUE(c.getSwitchAtEnd());
}

TEST(SpriteController, ChainedSwitchValidatesTheNextIndexWhenItHappens)
{
    ShipSet ship;
    SpriteController c(&ship.set);
    // The next index is stored as given and clamped only when the switch happens, so 40 reads back
    // unchanged first and becomes 2 after the two updates.
    c.selectAnimation(2, 40);
    EXPECT_EQ(c.getNextAnimation(), 40);
    c.selectSpriteFrame(0);
    c.update();
    c.update();
    EXPECT_EQ(c.getAnimationIndex(), 2);
    EXPECT_NE(c.getSpritePtr(), nullptr);
}

TEST(SpriteController, CopiesContinueFromTheSamePositionAndShareTheAsset)
{
    ShipSet ship;
    SpriteController a(&ship.set);
    a.selectAnimation(1);
    // Six updates leave frame 1, count 2, a position that a copy could not reach by starting
    // afresh.
    for (int i = 0; i < 6; ++i) a.update();
    SpriteController b(&a);
    SpriteController c;
    c = &a;
    // Assigning a controller to itself must keep its source and position.
    c = &c;
    for (SpriteController* copy : {&b, &c}) {
        EXPECT_EQ(copy->getAnimationIndex(), 1);
        EXPECT_EQ(copy->getFrame(), a.getFrame());
        EXPECT_EQ(copy->getCount(), a.getCount());
        EXPECT_EQ(copy->getSpritePtr(), a.getSpritePtr());
    }
    // Three more updates take b to nine in total, which is frame 2, while a stays on frame 1:
    // copies share the asset but not the position.
    b.update();
    b.update();
    b.update();
    EXPECT_NE(b.getFrame(), a.getFrame());
}

}  // namespace
