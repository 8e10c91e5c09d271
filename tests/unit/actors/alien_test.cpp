/*
 * Drives aliens by hand, with no level running: a test places one in a fixed 2000 x 2000 world,
 * calls update, move, checkFire or collision directly, and reads back what changed. The fixture
 * fills the static sprite tables and the level and camera globals before each test, and empties
 * the tables afterwards. What rides on an alien (flames, explosions, boss arms) is found in its
 * attached list, what it sets loose (shots, debris) in newObjects. Chance is controlled by
 * reseeding: seedWhere finds a seed whose first draw is the wanted one, so the call under test
 * must be the next thing to draw.
 */
#include "actors/alien.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "actors/bonus.hpp"
#include "actors/building.hpp"
#include "actors/effect.hpp"
#include "actors/gate.hpp"
#include "actors/missile.hpp"
#include "actors/player.hpp"
#include "actors/soul.hpp"
#include "actors/wall.hpp"
#include "foundation/general.hpp"
#include "foundation/titerator.hpp"
#include "graphics/sprite.hpp"
#include "unit/actors/actor_support.hpp"

namespace {

using namespace actortest;

// Copies the pointers out, so that a caller can delete the objects while walking the copy instead
// of the live list. The objects still belong to whoever owned them before.
std::vector<Object*> listOf(TList<Object*>& list)
{
    std::vector<Object*> out;
    for (TIterator<Object*> it(list); it.more();) out.push_back(it.next());
    return out;
}

// Shared world for the alien tests. The sprite tables are static members of the actor classes, so
// whatever a test puts there would outlive it without TearDown.
class AlienTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        // The body is a solid 16 x 16 square, which is where the 16, 16 passed to inLevel and the
        // 8 pixel half width in the flame checks come from. The 2 x 2 dot keeps effects, shots and
        // bonuses small beside it.
        fillSprite(body, 16, 16, 7);
        fillSprite(dot, 2, 2, 9);
        for (auto& c : Alien::alienSprites_) c = SpriteController(&body);
        for (auto& c : Effect::effectSprites_) c = SpriteController(&dot);
        for (auto& c : Missile::missileSprites_) c = SpriteController(&dot);
        for (auto& c : Bonus::bonusSprites_) c = SpriteController(&dot);
        Player::playerSprites_[0] = SpriteController(&body);
        // Level and camera are plain globals that tests change freely (one shrinks the level to 8
        // x 8, another moves the camera), so they are set again before each test.
        X_LEVEL_SIZE = 2000;
        Y_LEVEL_SIZE = 2000;
        X_CAMERA_POS = 0;
        Y_CAMERA_POS = 0;
        X_CAMERA_SIZE = 320;
        Y_CAMERA_SIZE = 200;
        Object::setRange(-64, -64, 448, 384);
        // A fixed seed gives tests that do not reseed the same draws on each run, whatever ran
        // before them.
        randomize(1234);
    }
    void TearDown() override
    {
        // The controllers were built from pointers to body and dot, which are destroyed with the
        // fixture, so the static entries must be cleared here, while both sprites still exist.
        for (auto& c : Alien::alienSprites_) c = SpriteController();
        for (auto& c : Effect::effectSprites_) c = SpriteController();
        for (auto& c : Missile::missileSprites_) c = SpriteController();
        for (auto& c : Bonus::bonusSprites_) c = SpriteController();
        Player::playerSprites_[0] = SpriteController();
        Object::setRange(0, 0, 0, 0);
    }

    // The caller keeps the ship alive through the returned pointer. Player lists in the tests hold
    // only the raw pointer, so the ship has to outlive each checkFire call that is given the list.
    std::unique_ptr<Player> makePlayer(float x, float y)
    {
        auto p = std::make_unique<Player>(0, PlayerInfo{}, KeyStruct{});
        p->startLevel(x, y, DIRECTION_RIGHT, TRUE);
        return p;
    }

    // Runs one update and then drops what has ended, as the tree does.
    static void frame(Alien& a)
    {
        // The order matters: update may end an attached effect, and the removal then drops it in
        // the same frame. Tests that count flames call update alone, so that ended ones stay in
        // the list.
        a.update(0.0f, 0.0f);
        a.removeRedundantAttached();
    }

    Sprite body;
    Sprite dot;
};

// ---------------------------------------------------------------- tables

TEST_F(AlienTest, PerTypeTablesHoldTheTuning)
{
    // One column per alien type, in the order alien, circle, galien, palien, ralien, boss. Later
    // tests rely on these numbers, so a tuning change here also means new expectations there.
    const int energy[] = {40, 60, 100, 120, 200, 200};
    const int restriction[] = {2, 0, 1, 2, 1, 2};
    const int xOut[] = {120, 0, 60, 80, 120, 120};
    const int yOut[] = {10, 0, 10, 20, 20, 50};
    const int xClose[] = {80, 20, 60, 60, 20, 40};
    const int yClose[] = {60, 20, 50, 50, 20, 40};
    const int still[] = {100, 140, 30, 30, 50, 80};
    const float acc[] = {0.02f, 0.01f, 0.02f, 0.04f, 0.06f, 0.01f};
    const float vel[] = {1.0f, 0.5f, 1.0f, 2.0f, 3.0f, 1.0f};
    const int range[] = {2, 0, 2, 3, 2, 3};
    const int tendency[] = {30, 0, 50, 100, 200, 25};
    const WeaponType weapon[] = {WEAPON_ENEMY_BULLET,       WEAPON_ENEMY_LASER, WEAPON_ENEMY_LASER,
                                 WEAPON_ENEMY_DOUBLE_LASER, WEAPON_FLAME,       WEAPON_HEAT_MISSILE};
    const FireType fire[] = {FIRE_NORMAL, FIRE_NORMAL, FIRE_FAST, FIRE_FASTEST, FIRE_FASTEST, FIRE_NORMAL};
    for (int t = 0; t < Alien::NUM_ALIEN_TYPES; ++t) {
        SCOPED_TRACE(t);
        EXPECT_EQ(Alien::startEnergy_[t], energy[t]);
        EXPECT_EQ(Alien::moveRestriction_[t], restriction[t]);
        EXPECT_EQ(Alien::xOutside_[t], xOut[t]);
        EXPECT_EQ(Alien::yOutside_[t], yOut[t]);
        EXPECT_EQ(Alien::xClose_[t], xClose[t]);
        EXPECT_EQ(Alien::yClose_[t], yClose[t]);
        EXPECT_EQ(Alien::timeMotionless_[t], still[t]);
        // Both axes are checked against the same row: acceleration and top speed do not differ
        // between x and y.
        EXPECT_FLOAT_EQ(Alien::xAlienAcceleration_[t], acc[t]);
        EXPECT_FLOAT_EQ(Alien::yAlienAcceleration_[t], acc[t]);
        EXPECT_FLOAT_EQ(Alien::xAlienMaxVel_[t], vel[t]);
        EXPECT_FLOAT_EQ(Alien::yAlienMaxVel_[t], vel[t]);
        EXPECT_EQ(Alien::firingRange_[t], range[t]);
        EXPECT_EQ(Alien::firingTendancy_[t], tendency[t]);
        EXPECT_EQ(Alien::defaultWeapon_[t], weapon[t]);
        EXPECT_EQ(Alien::defaultFire_[t], fire[t]);
    }
}

TEST_F(AlienTest, SharedTablesHoldTheTuning)
{
    // Half widths of the firing box, picked by a type's firingRange_. The galien has range 2, so
    // it fires at ships less than 90 pixels away on each axis; the circle has range 0 and so a box
    // of no size.
    const int xr[] = {0, 30, 90, 200};
    const int yr[] = {0, 30, 90, 150};
    // A raw draw modulo 10 picks the slot, and the slot gives the move mode. Slot 5 holds 0, a
    // close move, and slot 9 holds 2, the motionless one, so an alien stands still after one draw
    // in ten.
    const int behaviour[] = {1, 1, 1, 1, 0, 0, 0, 0, 0, 2};
    // Indexed by random(9). The value 0 leaves an energy bonus, 2 a points bonus and 10 no bonus,
    // so the odds are 2, 3 and 4 in 9.
    const int leave[] = {0, 0, 10, 2, 2, 2, 10, 10, 10};
    // Fractions of the start energy at which the next damage step is taken. An alien that starts
    // with 40 steps at 24, 16, 8 and 0.
    const float level[] = {0.6f, 0.4f, 0.2f, 0.0f};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(Alien::xRange_[i], xr[i]);
        EXPECT_EQ(Alien::yRange_[i], yr[i]);
        EXPECT_FLOAT_EQ(Alien::damageLevel_[i], level[i]);
    }
    for (int i = 0; i < 10; ++i) EXPECT_EQ(Alien::behaviourTable[i], behaviour[i]);
    for (int i = 0; i < 9; ++i) EXPECT_EQ(Alien::leaveTable[i], leave[i]);
    EXPECT_EQ(Alien::damageType_[0], EFFECT_DAMAGE_FLAME);
    EXPECT_EQ(Alien::damageType_[1], EFFECT_DAMAGE_FLAME);
    EXPECT_EQ(Alien::damageType_[2], EFFECT_DAMAGE_FLAME);
    EXPECT_EQ(Alien::damageType_[3], EFFECT_PLAYER_EXPLOSION_1);
}

// ---------------------------------------------------------- construction

TEST_F(AlienTest, ConstructionSetsStateAndCountsTheAlien)
{
    // The count is shared by all aliens, so the test compares against the value found here rather
    // than assuming that it starts at zero.
    const int before = Alien::numberOfAliens();
    {
        Alien a(ALIEN_PALIEN, 100.7f, -20.9f);
        EXPECT_EQ(Alien::numberOfAliens(), before + 1);
        EXPECT_EQ(a.getEnergy(), 120);
        EXPECT_EQ(a.getHomeX(), 100);
        EXPECT_EQ(a.getHomeY(), -20);  // truncated toward zero
        EXPECT_FLOAT_EQ(a.xGetPos(), 100.7f);
        EXPECT_FLOAT_EQ(a.xGetOldPos(), 100.7f);
        EXPECT_FLOAT_EQ(a.yGetOldPos(), -20.9f);
        EXPECT_FLOAT_EQ(a.xGetMaxVel(), 2.0f);
        EXPECT_FLOAT_EQ(a.xAcceleration, 0.04f);
        EXPECT_FLOAT_EQ(a.xGetVel(), 0.0f);
        EXPECT_TRUE(a.getNeedNewMove());
        EXPECT_EQ(a.getDamageState(), 0);
        EXPECT_FALSE(a.isDead());
        EXPECT_EQ(a.getWeapon().getWeaponType(), WEAPON_ENEMY_DOUBLE_LASER);
        EXPECT_EQ(a.getWeapon().getFireType(), FIRE_FASTEST);
        EXPECT_FLOAT_EQ(a.getAngleStep(), 0.1f);
        EXPECT_TRUE(a.attached.isEmpty());
        {
            // The inner scope ends b's life before a's, which shows that the destructor takes one
            // off the count each time.
            Alien b(ALIEN_ALIEN, 0, 0);
            EXPECT_EQ(Alien::numberOfAliens(), before + 2);
        }
        EXPECT_EQ(Alien::numberOfAliens(), before + 1);
    }
    EXPECT_EQ(Alien::numberOfAliens(), before);
}

// An arm is a nested chain, not a flat list: each piece hangs in the attached list of the piece
// before it, and only the first hangs on the boss itself.
TEST_F(AlienTest, BossCarriesThreeArmsOfFiveLinksAndAnEndPiece)
{
    Alien boss(ALIEN_BOSS, 300, 300);
    std::vector<Missile*> arms = ofType<Missile>(boss.attached);
    ASSERT_EQ(arms.size(), 3u);
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        Missile* piece = arms[k];
        EXPECT_EQ(piece->getArm(), k + 1);
        EXPECT_EQ(piece->getParent(), &boss);
        EXPECT_EQ(piece->getOwnerId(), boss.getId());
        // Each pass checks one link and steps to the single piece attached to it. After five
        // passes piece has moved beyond the last link and stands on the end piece.
        for (int link = 0; link < 5; ++link) {
            ASSERT_NE(piece, nullptr);
            EXPECT_EQ(piece->getMissileType(), MISSILE_BOSS_LINK);
            EXPECT_EQ(piece->getArm(), k + 1);
            std::vector<Missile*> next = ofType<Missile>(piece->attached);
            ASSERT_EQ(next.size(), 1u);
            piece = next[0];
        }
        EXPECT_EQ(piece->getMissileType(), MISSILE_BOSS_END);
        EXPECT_TRUE(piece->attached.isEmpty());
    }
    // The arms start a third of a turn apart: 0, 2 pi / 3 and 4 pi / 3.
    EXPECT_FLOAT_EQ(boss.getArmAngle(0), 0.0f);
    EXPECT_FLOAT_EQ(boss.getArmAngle(1), 2.094395f);
    EXPECT_FLOAT_EQ(boss.getArmAngle(2), 4.18879f);
}

// ---------------------------------------------------------------- damage

TEST_F(AlienTest, StepsAtFractionsOfStartEnergyOnePerFrame)
{
    Alien a(ALIEN_ALIEN, 100, 100);
    // Energy just above each threshold takes no step; at the threshold it does.
    const int thresholds[] = {24, 16, 8, 0};
    // Traced for the first pass: energy 40 is hit by 15 and becomes 25, which is above 24, so the
    // state stays 0. One more point makes it 24 and the state becomes 1. The next pass goes from
    // 24 to 17 to 16.
    for (int step = 0; step < 4; ++step) {
        SCOPED_TRACE(step);
        a.hit(a.getEnergy() - (thresholds[step] + 1));
        frame(a);
        EXPECT_EQ(a.getDamageState(), step);
        a.hit(1);
        EXPECT_EQ(a.getEnergy(), thresholds[step]);
        frame(a);
        EXPECT_EQ(a.getDamageState(), step + 1);
        frame(a);
        EXPECT_EQ(a.getDamageState(), step + 1);  // no second step at the same energy
    }
    EXPECT_TRUE(a.isDead());
}

TEST_F(AlienTest, HeavyHitRunsFourStepsInFourFrames)
{
    Alien a(ALIEN_ALIEN, 100, 100);
    // Energy is not held at zero: 40 less 100 gives -60, below all four thresholds at once. The
    // steps still come one per update, so a single huge hit does not skip the flames.
    a.hit(100);
    EXPECT_EQ(a.getEnergy(), -60);
    for (int f = 1; f <= 3; ++f) {
        // Plain update without the removal, so flames from earlier frames can still be counted:
        // one after the first frame, two after the second, three after the third.
        a.update(0, 0);
        EXPECT_EQ(a.getDamageState(), f);
        EXPECT_FALSE(a.isDead());
        // The flames stay attached and sit on the alien.
        std::vector<Effect*> flames = ofType<Effect>(a.attached);
        ASSERT_EQ(flames.size(), static_cast<size_t>(f));
        for (Effect* e : flames) {
            EXPECT_EQ(e->getEffectType(), EFFECT_DAMAGE_FLAME);
            // Attached positions are offsets from the alien, so a flame on a 16 pixel body lies
            // between -8 and 8, not near 100.
            EXPECT_GE(e->xGetPos(), -8.0f);
            EXPECT_LT(e->xGetPos(), 8.0f);
        }
        // The newest flame has not been updated yet (our test flames end on
        // their first update): it touches the alien.
        Effect* newest = flames.back();
        EXPECT_TRUE(a.b_testOneAgainstOne(0, 0, newest, a.xGetPos(), a.yGetPos()));
    }
    a.update(0, 0);
    EXPECT_EQ(a.getDamageState(), 4);
    EXPECT_TRUE(a.isDead());
    // Flames give way to one large and two small explosions.
    std::vector<Effect*> effects = ofType<Effect>(a.attached);
    // Exactly three effects also proves that the three flames are gone, since ofType would have
    // collected them too.
    ASSERT_EQ(effects.size(), 3u);
    EXPECT_EQ(effects[0]->getEffectType(), EFFECT_PLAYER_EXPLOSION_1);
    EXPECT_FLOAT_EQ(effects[0]->xGetPos(), 0.0f);
    EXPECT_EQ(effects[1]->getEffectType(), EFFECT_SMALL_EXPLOSION);
    EXPECT_EQ(effects[2]->getEffectType(), EFFECT_SMALL_EXPLOSION);
    // Dead aliens take no further steps.
    a.hit(1000);
    a.update(0, 0);
    EXPECT_EQ(a.getDamageState(), 4);
}

TEST_F(AlienTest, DebrisIsZeroToFiveRedBallsWithinTheVelocityBounds)
{
    bool sawNone = false;
    bool sawFive = false;
    // The number of balls is random, so many seeds are tried until both ends of the range, none
    // and five, have turned up.
    for (unsigned seed = 1; seed <= 600; ++seed) {
        randomize(seed);
        Alien a(ALIEN_GALIEN, 100, 100);
        a.xSetVel(-0.8f);
        a.ySetVel(0.6f);
        a.hit(1000);
        // The hit puts the energy below zero, and it takes four updates to walk through the damage
        // steps. The debris is looked for only after the last one, when the alien is dead.
        for (int f = 0; f < 4; ++f) a.update(0, 0);
        ASSERT_TRUE(a.isDead());
        std::vector<Missile*> balls = ofType<Missile>(a.newObjects);
        ASSERT_LE(balls.size(), 5u);
        // The full list is as long as the list of missiles, so a dying alien sets nothing loose at
        // this point except the balls.
        ASSERT_EQ(listOf(a.newObjects).size(), balls.size());
        sawNone = sawNone || balls.empty();
        sawFive = sawFive || balls.size() == 5;
        for (Missile* m : balls) {
            EXPECT_EQ(m->getMissileType(), MISSILE_RED_BALL);
            EXPECT_EQ(m->getOwnerId(), a.getId());
            EXPECT_GE(m->xGetVel(), -1.8f);
            EXPECT_LE(m->xGetVel(), 1.8f);
            // randomFloat(0, vy / 2 - 1) with vy 0.6 lies in [-0.7, 0].
            EXPECT_GE(m->yGetVel(), -0.7f - 1e-6f);
            EXPECT_LE(m->yGetVel(), 0.0f);
        }
    }
    EXPECT_TRUE(sawNone);
    EXPECT_TRUE(sawFive);
}

// A flame is placed where it touches the alien's picture. With no picture no spot can touch, so
// the search has to give up by itself; if it did not, this test would hang.
TEST_F(AlienTest, FlamePlacementEndsOnAnEmptySprite)
{
    Alien::alienSprites_[ALIEN_ALIEN] = SpriteController();
    Alien a(ALIEN_ALIEN, 100, 100);
    a.hit(100);
    for (int f = 0; f < 4; ++f) a.update(0, 0);
    EXPECT_TRUE(a.isDead());
    EXPECT_EQ(a.getDamageState(), 4);
}

// ------------------------------------------------------------ destruction

class AlienLeaveTest : public AlienTest {
  protected:
    // Kills an alien, lets its explosions end and returns the root holding
    // whatever it left, after the retrieval step; the leave draw is random(9)
    // == leaveIndex.
    void killWithLeaveDraw(Root& root, Alien* a, int leaveIndex)
    {
        // From here the root holds the alien, and the tests do not delete it themselves. The
        // return type is void because the ASSERT macros need it; a failing one leaves this helper
        // but not the test that called it.
        root.attached.add(a);
        a->hit(1000);
        for (int f = 0; f < 4; ++f) a->update(0, 0);
        ASSERT_TRUE(a->isDead());
        // The debris is cleared so that the root later receives only what the leave step made. The
        // loop walks a copy because the live list would point at deleted objects until reset
        // empties it.
        for (Object* debris : listOf(a->newObjects)) delete debris;
        a->newObjects.reset();
        a->update(0, 0);  // the explosions end
        a->removeRedundantAttached();
        ASSERT_TRUE(a->attached.isEmpty());
        ASSERT_FALSE(a->isEnd());
        // The seed is set directly before the update that makes the leave draw. Anything drawing a
        // random number between these two lines would shift the sequence and change what is left
        // behind.
        ASSERT_TRUE(seedWhere([&] { return random(9) == leaveIndex; }));
        a->update(0, 0);
        EXPECT_TRUE(a->isEnd());
        // Moves the leavings from the alien's newObjects up to the root, where the callers look
        // for them.
        root.startRetrieveNewObjects();
    }
};

TEST_F(AlienLeaveTest, DrawOfTenLeavesOnlyTheExplosion)
{
    Root root;
    Alien* a = new Alien(ALIEN_ALIEN, 120, 80);
    // Slot 2 of leaveTable holds 10, the value for no bonus.
    killWithLeaveDraw(root, a, 2);
    EXPECT_TRUE(ofType<Bonus>(root.attached).empty());
    std::vector<Effect*> effects = ofType<Effect>(root.attached);
    ASSERT_EQ(effects.size(), 1u);
    EXPECT_EQ(effects[0]->getEffectType(), EFFECT_PLAYER_EXPLOSION_2);
    EXPECT_FLOAT_EQ(effects[0]->xGetPos(), 120.0f);
}

TEST_F(AlienLeaveTest, DrawOfZeroLeavesAnEnergyBonusWhereTheAlienWas)
{
    Root root;
    Alien* a = new Alien(ALIEN_ALIEN, 120, 80);
    killWithLeaveDraw(root, a, 0);
    std::vector<Bonus*> bonuses = ofType<Bonus>(root.attached);
    ASSERT_EQ(bonuses.size(), 1u);
    EXPECT_EQ(bonuses[0]->getBonusType(), BONUS_ENERGY);
    EXPECT_FLOAT_EQ(bonuses[0]->xGetPos(), 120.0f);
    EXPECT_FLOAT_EQ(bonuses[0]->yGetPos(), 80.0f);
    // A bonus left by an alien belongs to no wall.
    EXPECT_EQ(bonuses[0]->getWall(), nullptr);
    // The ended alien leaves the tree, and the count, at the end of the frame.
    const int before = Alien::numberOfAliens();
    root.removeRedundantAttached();
    EXPECT_EQ(Alien::numberOfAliens(), before - 1);
}

TEST_F(AlienLeaveTest, DrawOfThreeLeavesAPointsBonus)
{
    Root root;
    Alien* a = new Alien(ALIEN_ALIEN, 120, 80);
    // Slot 3 of leaveTable holds 2, the value for points.
    killWithLeaveDraw(root, a, 3);
    std::vector<Bonus*> bonuses = ofType<Bonus>(root.attached);
    ASSERT_EQ(bonuses.size(), 1u);
    EXPECT_EQ(bonuses[0]->getBonusType(), BONUS_POINTS);
}

// ------------------------------------------------------------- boss arms

TEST_F(AlienTest, BossArmsRotateFivePixelsPerPiece)
{
    Alien boss(ALIEN_BOSS, 150, 100);
    boss.update(0, 0);
    std::vector<Missile*> arms = ofType<Missile>(boss.attached);
    ASSERT_EQ(arms.size(), 3u);
    const float start[] = {0.0f, 2.094395f, 4.18879f};
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        Missile* piece = arms[k];
        // Each piece is placed relative to the one it hangs on, so the whole chain shares one
        // offset and forms a straight line. Six pieces of 5 pixels put the end piece 30 pixels
        // from the boss.
        const float ex = 5.0f * std::cos(start[k]);
        const float ey = 5.0f * std::sin(start[k]);
        while (piece != nullptr) {
            EXPECT_NEAR(piece->xGetPos(), ex, 1e-5);
            EXPECT_NEAR(piece->yGetPos(), ey, 1e-5);
            std::vector<Missile*> next = ofType<Missile>(piece->attached);
            piece = next.empty() ? nullptr : next[0];
        }
        // The pieces were placed with the old angle and the step of 0.1 was added afterwards, so
        // the angle read here is already the one for the next frame.
        EXPECT_NEAR(boss.getArmAngle(k), std::fmod(start[k] + 0.1f, 6.2831853f), 1e-5);
    }
    EXPECT_EQ(boss.getEnergy(), 200);
}

TEST_F(AlienTest, BossArmAnglesStayWithinOneTurn)
{
    Alien boss(ALIEN_BOSS, 150, 100);
    // 200 frames of 0.1 make 20 radians, more than three full turns, so each arm passes the wrap
    // point several times.
    for (int f = 0; f < 200; ++f) {
        boss.update(0, 0);
        for (int k = 0; k < 3; ++k) {
            EXPECT_GE(boss.getArmAngle(k), 0.0f);
            EXPECT_LT(boss.getArmAngle(k), 6.2831853f);
        }
    }
}

namespace {
// Takes an arm off at once, without ending it first. The unlinking comes before the delete so that
// the boss's list does not keep a pointer to a deleted piece.
void cutArm(Alien& boss, Missile* arm)
{
    boss.attached.remove(arm);
    delete arm;
}
}  // namespace

TEST_F(AlienTest, BossWithOneArmLeftFalls)
{
    Alien boss(ALIEN_BOSS, 150, 100);
    std::vector<Missile*> arms = ofType<Missile>(boss.attached);
    cutArm(boss, arms[0]);
    boss.update(0, 0);
    EXPECT_EQ(boss.getEnergy(), 200);  // two arms hold it up
    // Only arms[1] is left now. The next update finds a single arm and sets the energy to 0, and
    // the damage steps then run as for any other kill.
    cutArm(boss, arms[2]);
    boss.update(0, 0);
    EXPECT_EQ(boss.getEnergy(), 0);
    EXPECT_EQ(boss.getDamageState(), 0);  // the steps begin with the next update
    for (int f = 1; f <= 4; ++f) {
        boss.update(0, 0);
        EXPECT_EQ(boss.getDamageState(), f);
    }
    EXPECT_TRUE(boss.isDead());
    EXPECT_TRUE(ofType<Missile>(boss.attached).empty());  // the last arm went with it
}

// The fall is triggered by finding one arm left, not by finding fewer than two. Going from three
// arms to none between two updates never shows a count of one, so the boss keeps its 200 energy.
TEST_F(AlienTest, BossLosingAllArmsInOneFrameDoesNotFall)
{
    Alien boss(ALIEN_BOSS, 150, 100);
    for (Missile* arm : ofType<Missile>(boss.attached)) cutArm(boss, arm);
    boss.update(0, 0);
    boss.update(0, 0);
    EXPECT_EQ(boss.getEnergy(), 200);
    EXPECT_EQ(boss.getDamageState(), 0);
}

TEST_F(AlienTest, BossArmShortenedByALostLinkStillCounts)
{
    Alien boss(ALIEN_BOSS, 150, 100);
    std::vector<Missile*> arms = ofType<Missile>(boss.attached);
    // The first link of arm 1 is shot: its chain is handed to the boss.
    arms[0]->ended();
    // Unlike cutArm, ending a link and letting the removal drop it keeps the rest of the chain:
    // the next piece moves up to hang directly on the boss, so three arms are still counted.
    boss.removeRedundantAttached();
    std::vector<Missile*> now = ofType<Missile>(boss.attached);
    ASSERT_EQ(now.size(), 3u);
    boss.update(0, 0);
    EXPECT_EQ(boss.getEnergy(), 200);
}

// --------------------------------------------------------------- moving

TEST_F(AlienTest, SetMoveUsesTheBehaviourTableOnARawValue)
{
    Alien a(ALIEN_ALIEN, 500, 500);
    for (unsigned seed = 1; seed <= 60; ++seed) {
        randomize(seed);
        // Makes the same draw that setMove will make and then rewinds the seed. setMove must take
        // its one value from rawRandom modulo 10 for the two to agree; random(10) need not give
        // the same number.
        const int expected = Alien::behaviourTable[rawRandom() % 10];
        randomize(seed);
        a.setMove();
        EXPECT_EQ(a.getMoveMode(), expected);
        EXPECT_FALSE(a.getNeedNewMove());
    }
}

TEST_F(AlienTest, MotionlessMoveHoldsForItsTimeThenAsksForANewMove)
{
    Alien a(ALIEN_CIRCLE, 500.6f, 400.2f);
    // Slot 9 of the behaviour table is the motionless move. The circle's time for it is 140, and
    // its destination is its own position with the fraction cut off.
    ASSERT_TRUE(seedWhere([] { return rawRandom() % 10 == 9; }));
    a.setMove();
    ASSERT_EQ(a.getMoveMode(), Alien::MOVE_MOTIONLESS);
    EXPECT_EQ(a.getMoveTimer(), 140);
    EXPECT_EQ(a.xGetDest(), 500);
    EXPECT_EQ(a.yGetDest(), 400);
    // 139 steps leave the timer at 1, so the flag must still be clear; the 140th step sets it.
    for (int i = 0; i < 139; ++i) a.decreaseMoveTimer();
    EXPECT_FALSE(a.getNeedNewMove());
    a.decreaseMoveTimer();
    EXPECT_TRUE(a.getNeedNewMove());
}

TEST_F(AlienTest, CloseMoveLandsInTheBoxAroundThePosition)
{
    Alien a(ALIEN_ALIEN, 500, 400);
    for (int i = 0; i < 200; ++i) {
        a.setCloseMove();
        // random(80) - 40 and random(60) - 30 around the position.
        EXPECT_GE(a.xGetDest(), 460);
        EXPECT_LE(a.xGetDest(), 539);
        EXPECT_GE(a.yGetDest(), 370);
        EXPECT_LE(a.yGetDest(), 429);
    }
}

TEST_F(AlienTest, FarMovesFollowTheRestriction)
{
    // The camera is moved away from the corner and from all three homes, so a box built around the
    // wrong centre would fail the checks.
    X_CAMERA_POS = 400;
    Y_CAMERA_POS = 300;
    Alien home(ALIEN_ALIEN, 700, 900);   // restriction 2: camera-sized box around home
    Alien view(ALIEN_GALIEN, 100, 100);  // restriction 1: camera widened by 60 x 10
    Alien any(ALIEN_CIRCLE, 100, 100);   // restriction 0: anywhere in the level
    for (int i = 0; i < 300; ++i) {
        home.setFarMove();
        // The box is as large as the camera, 320 x 200, and centred on home, which gives 160 to
        // each side and 100 up and down.
        EXPECT_GE(home.xGetDest(), 700 - 160);
        EXPECT_LT(home.xGetDest(), 700 + 160);
        EXPECT_GE(home.yGetDest(), 900 - 100);
        EXPECT_LT(home.yGetDest(), 900 + 100);
        view.setFarMove();
        // The widening is shared between both sides: 60 in x adds 30 left and right, so 370 up to
        // 750, and 10 in y adds 5 above and below.
        EXPECT_GE(view.xGetDest(), 400 - 30);
        EXPECT_LT(view.xGetDest(), 400 + 320 + 30);
        EXPECT_GE(view.yGetDest(), 300 - 5);
        EXPECT_LT(view.yGetDest(), 300 + 200 + 5);
        any.setFarMove();
        EXPECT_TRUE(inLevel(any.xGetDest(), any.yGetDest(), 16, 16));
    }
}

TEST_F(AlienTest, FarMoveNeverLeavesTheLevel)
{
    // Around home 10 the x draws run from -150 to 169, so setFarMove has to draw again until the
    // destination passes inLevel.
    Alien a(ALIEN_ALIEN, 10, 10);  // home in the corner: many draws fall outside
    for (int i = 0; i < 300; ++i) {
        a.setFarMove();
        EXPECT_TRUE(inLevel(a.xGetDest(), a.yGetDest(), 16, 16));
    }
}

TEST_F(AlienTest, MoveDrawsEndWhenNoDestinationFitsTheLevel)
{
    Alien a(ALIEN_ALIEN, 5, 5);
    X_LEVEL_SIZE = 8;  // smaller than the alien: nothing can pass inLevel
    Y_LEVEL_SIZE = 8;
    // With no valid destination the drawing stops after a limited number of tries and the alien's
    // own position becomes the destination, for far and close moves alike.
    a.setFarMove();
    EXPECT_EQ(a.xGetDest(), 5);
    EXPECT_EQ(a.yGetDest(), 5);
    a.setCloseMove();
    EXPECT_EQ(a.xGetDest(), 5);
    EXPECT_EQ(a.yGetDest(), 5);
}

TEST_F(AlienTest, OutsideTheRangeNeitherMovesNorChoosesButStillFires)
{
    Alien a(ALIEN_RALIEN, 1000, 1000);  // far from the camera
    a.xSetVel(1.0f);
    a.move(0, 0);
    EXPECT_FLOAT_EQ(a.xGetPos(), 1000.0f);
    // The flag is still set because move returned without choosing a destination.
    EXPECT_TRUE(a.getNeedNewMove());

    // The ship is 50 right and 10 below, inside the 90 pixel firing box of range 2. Being far from
    // the camera stops movement but not fire.
    auto ship = makePlayer(1050, 1010);
    TList<Player*> players;
    players.add(ship.get());
    ASSERT_TRUE(seedWhere([] { return random(2000) <= 200; }));
    a.checkFire(players);
    std::vector<Missile*> shots = ofType<Missile>(a.newObjects);
    ASSERT_EQ(shots.size(), 2u);  // the flame thrower fires a pair
    EXPECT_EQ(shots[0]->getMissileType(), MISSILE_FLAME);
    EXPECT_GT(shots[0]->xGetVel(), 0.0f);  // towards the ship on the right
}

TEST_F(AlienTest, InRangeAlienGlidesToItsDestinationAndChoosesAgain)
{
    Alien a(ALIEN_PALIEN, 150, 100);
    ASSERT_TRUE(seedWhere([] { return rawRandom() % 10 == 5; }));  // a close move
    a.move(0, 0);
    ASSERT_EQ(a.getMoveMode(), Alien::MOVE_CLOSE);
    ASSERT_FALSE(a.getNeedNewMove());
    const int dx = a.xGetDest();
    const int dy = a.yGetDest();
    int frames = 1;
    // The frame limit only keeps the test from running on for ever if the alien does not arrive.
    while (!a.getNeedNewMove() && frames < 2000) {
        a.move(0, 0);
        ++frames;
    }
    ASSERT_TRUE(a.getNeedNewMove());
    // The alien ends exactly on the whole-number destination, without overshooting or stopping
    // just short of it.
    EXPECT_FLOAT_EQ(a.xGetPos(), static_cast<float>(dx));
    EXPECT_FLOAT_EQ(a.yGetPos(), static_cast<float>(dy));
}

// -------------------------------------------------------------- bumping

TEST_F(AlienTest, OrdinaryAlienBouncesOffWhatStopsIt)
{
    Alien a(ALIEN_PALIEN, 150, 100);
    a.xSetVel(1.0f);
    a.ySetVel(-0.5f);
    // The qualified call makes only the plain movement step, with no steering or choice of
    // destination. It gives moveDone a step to take back, so the position returns to 150, 100
    // while both velocities change sign.
    a.MovingObject::move(0, 0);
    a.moveDone();
    EXPECT_FLOAT_EQ(a.xGetPos(), 150.0f);
    EXPECT_FLOAT_EQ(a.yGetPos(), 100.0f);
    EXPECT_FLOAT_EQ(a.xGetVel(), -1.0f);
    EXPECT_FLOAT_EQ(a.yGetVel(), 0.5f);
    EXPECT_TRUE(a.isBumped());
}

TEST_F(AlienTest, BossHaltsOncePerRunOfBumpsAndHeadsHome)
{
    Alien boss(ALIEN_BOSS, 150, 100);
    boss.setMove();
    boss.xSetVel(0.5f);
    // A boss is not thrown back like other aliens: its velocity becomes zero and it gets a far
    // move with its home, 150, 100, as the destination.
    boss.moveDone();
    EXPECT_FLOAT_EQ(boss.xGetVel(), 0.0f);
    EXPECT_TRUE(boss.isStopped());
    EXPECT_EQ(boss.getMoveMode(), Alien::MOVE_FAR);
    EXPECT_FALSE(boss.getNeedNewMove());
    EXPECT_EQ(boss.xGetDest(), 150);
    EXPECT_EQ(boss.yGetDest(), 100);

    // Bumped again in the next frame: the run goes on, no second halt.
    boss.update(0, 0);
    EXPECT_TRUE(boss.isStopped());
    boss.xSetVel(0.7f);
    boss.moveDone();
    // The velocity set just before survives, which shows that the second bump in a run does not
    // halt the boss again. Otherwise a boss against a wall could not get away from it.
    EXPECT_FLOAT_EQ(boss.xGetVel(), 0.7f);

    // A frame without a bump ends the run; the next bump halts it again.
    boss.update(0, 0);
    // Two updates are needed: the first still follows the bump made above, and only the second
    // follows a frame without one.
    boss.update(0, 0);
    EXPECT_FALSE(boss.isStopped());
    boss.moveDone();
    EXPECT_FLOAT_EQ(boss.xGetVel(), 0.0f);
    EXPECT_TRUE(boss.isStopped());
}

TEST_F(AlienTest, BossArmLinkPushedOffAWallBumpsTheBoss)
{
    Alien boss(ALIEN_BOSS, 150, 100);
    Wall wall(static_cast<WallType>(2), 150, 100, WEAPON_NONE, FIRE_NORMAL, 0, 0);
    Missile* link = ofType<Missile>(boss.attached)[0];
    // The link meets the wall, but the boss takes the bump: it is marked as bumped and sent home.
    link->collision(&wall);
    EXPECT_TRUE(boss.isBumped());
    EXPECT_EQ(boss.getMoveMode(), Alien::MOVE_FAR);
}

// ---------------------------------------------------------------- firing

TEST_F(AlienTest, FiringChanceIsTendencyPlusOneInTwoThousand)
{
    auto ship = makePlayer(110, 100);
    TList<Player*> players;
    players.add(ship.get());
    {
        Alien a(ALIEN_ALIEN, 100, 100);
        // The alien's tendency is 30 and the draw must not exceed it. 0 to 30 are 31 values of
        // 2000, so 30 fires and 31, tried below with a fresh alien, does not.
        ASSERT_TRUE(seedWhere([] { return random(2000) == 30; }));
        a.checkFire(players);
        EXPECT_EQ(ofType<Missile>(a.newObjects).size(), 1u);
    }
    {
        Alien a(ALIEN_ALIEN, 100, 100);
        ASSERT_TRUE(seedWhere([] { return random(2000) == 31; }));
        a.checkFire(players);
        EXPECT_TRUE(a.newObjects.isEmpty());
    }
}

TEST_F(AlienTest, CircleNeverFires)
{
    auto ship = makePlayer(100, 100);
    TList<Player*> players;
    players.add(ship.get());
    Alien a(ALIEN_CIRCLE, 100, 100);
    for (int f = 0; f < 300; ++f) {
        // A draw of 0 passes even the circle's tendency of 0, so chance alone would let it fire.
        // Its firing box is what prevents it: the half width is 0, and a distance of 0 is not less
        // than 0.
        ASSERT_TRUE(seedWhere([] { return random(2000) == 0; }));
        a.checkFire(players);
    }
    EXPECT_TRUE(a.newObjects.isEmpty());
}

TEST_F(AlienTest, FiringBoxIsStrictlyLessThanItsHalfWidth)
{
    struct Case {
        float dx, dy;
        bool fires;
    };
    // The galien's half width is 90 and both axes must be inside: 89 fires, 90 does not, and -89
    // with 89 shows that the sign makes no difference.
    const Case cases[] = {{89, 0, true}, {90, 0, false}, {-89, 89, true}, {0, 90, false}, {-90, 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dx << "," << c.dy);
        auto ship = makePlayer(500 + c.dx, 500 + c.dy);
        TList<Player*> players;
        players.add(ship.get());
        Alien a(ALIEN_GALIEN, 500, 500);
        ASSERT_TRUE(seedWhere([] { return random(2000) <= 50; }));
        a.checkFire(players);
        EXPECT_EQ(!a.newObjects.isEmpty(), c.fires);
        if (c.fires) {
            Missile* shot = ofType<Missile>(a.newObjects)[0];
            EXPECT_EQ(shot->getMissileType(), MISSILE_ENEMY_LASER);
            // The laser flies to the side the ship is on: left for a negative dx, right otherwise.
            EXPECT_EQ(shot->xGetVel() < 0.0f, c.dx < 0);
        }
    }
}

TEST_F(AlienTest, EndedShipsAreNotShotAtAndASecondShipFindsTheGunCooling)
{
    auto first = makePlayer(510, 500);
    auto second = makePlayer(490, 500);
    TList<Player*> players;
    players.add(first.get());
    players.add(second.get());
    Alien a(ALIEN_ALIEN, 500, 500);
    ASSERT_TRUE(seedWhere([] { return random(2000) <= 30; }));
    // Both ships are in range and the chance draw passes, but the shot at the first one leaves the
    // weapon cooling, so the second one draws no missile.
    a.checkFire(players);
    EXPECT_EQ(ofType<Missile>(a.newObjects).size(), 1u);

    // A new alien has a weapon that is ready, and the seed lets the draw pass, so the ended ships
    // are the only reason left for not firing.
    Alien b(ALIEN_ALIEN, 500, 500);
    first->end = TRUE;
    second->end = TRUE;
    ASSERT_TRUE(seedWhere([] { return random(2000) <= 30; }));
    b.checkFire(players);
    EXPECT_TRUE(b.newObjects.isEmpty());
}

// ------------------------------------------------------------ collisions

TEST_F(AlienTest, TouchingAShipBouncesBothAndCostsTheShipOneEnergy)
{
    auto ship = makePlayer(110, 100);
    Alien a(ALIEN_ALIEN, 100, 100);
    // Choosing a move clears the flag that asks for a new one, so finding it set at the end can
    // only come from the collision. The tests below do the same.
    a.setMove();
    a.xSetVel(0.5f);
    a.MovingObject::move(0, 0);
    // The cast picks the overload for a plain Object, which has to find out that it met a Player
    // and end in the same handling.
    a.collision(static_cast<Object*>(ship.get()));  // through the double dispatch
    EXPECT_EQ(ship->getEnergy(), 199);
    EXPECT_TRUE(a.getNeedNewMove());
    EXPECT_FLOAT_EQ(a.xGetPos(), 100.0f);
    EXPECT_FLOAT_EQ(a.xGetVel(), -0.5f);
}

TEST_F(AlienTest, TwoAliensBounceAndBothChooseAgain)
{
    Alien a(ALIEN_ALIEN, 100, 100);
    Alien b(ALIEN_ALIEN, 110, 100);
    a.setMove();
    b.setMove();
    a.xSetVel(1.0f);
    b.xSetVel(-1.0f);
    a.MovingObject::move(0, 0);
    b.MovingObject::move(0, 0);
    // Only a is told of the collision, yet both aliens must go back, turn round and choose again.
    a.collision(&b);
    EXPECT_TRUE(a.getNeedNewMove());
    EXPECT_TRUE(b.getNeedNewMove());
    EXPECT_FLOAT_EQ(a.xGetPos(), 100.0f);
    EXPECT_FLOAT_EQ(b.xGetPos(), 110.0f);
    EXPECT_FLOAT_EQ(a.xGetVel(), -1.0f);
    EXPECT_FLOAT_EQ(b.xGetVel(), 1.0f);
}

TEST_F(AlienTest, WallsAndBuildingsTurnTheAlienBack)
{
    Alien a(ALIEN_ALIEN, 100, 100);
    Wall wall(static_cast<WallType>(2), 116, 100, WEAPON_NONE, FIRE_NORMAL, 0, 0);
    a.setMove();
    a.xSetVel(1.0f);
    a.MovingObject::move(0, 0);
    a.collision(&wall);
    EXPECT_FLOAT_EQ(a.xGetPos(), 100.0f);
    EXPECT_FLOAT_EQ(a.xGetVel(), -1.0f);
    EXPECT_TRUE(a.getNeedNewMove());
    EXPECT_FALSE(a.isBumped());  // a wall is not a bump

    Building house(BUILDING_HOUSE1, 100, 120);
    house.ySetVel(0.5f);
    house.MovingObject::move(0, 0);
    a.setMove();
    a.MovingObject::move(0, 0);
    a.collision(&house);
    EXPECT_TRUE(a.getNeedNewMove());
    // The wall left the alien with -1, so the house turns it back to 1. The house itself is put
    // back at 120 and stopped, not reversed.
    EXPECT_FLOAT_EQ(a.xGetVel(), 1.0f);
    EXPECT_FLOAT_EQ(house.yGetPos(), 120.0f);
    EXPECT_FLOAT_EQ(house.yGetVel(), 0.0f);
}

TEST_F(AlienTest, TheGateStopsTheAlien)
{
    Alien a(ALIEN_ALIEN, 100, 100);
    Gate gate(110, 100);
    a.setMove();
    a.xSetVel(1.0f);
    a.MovingObject::move(0, 0);
    a.collision(&gate);
    EXPECT_FLOAT_EQ(a.xGetPos(), 100.0f);
    EXPECT_TRUE(a.getNeedNewMove());
    // The gate stays where it is; only the alien's step is taken back.
    EXPECT_FLOAT_EQ(gate.xGetPos(), 110.0f);
}

TEST_F(AlienTest, AMissileDecidesAndBonusesSoulsEffectsAreIgnored)
{
    Alien a(ALIEN_ALIEN, 100, 100);
    Missile laser(MISSILE_PLAYER_LASER, 100, 100, DIRECTION_POS, 0, 0, 0, nullptr, 0, 0);
    a.collision(&laser);
    // The missile's own collision code sets the damage, 15 for this laser, and the laser is used
    // up by the hit.
    EXPECT_EQ(a.getEnergy(), 40 - 15);
    EXPECT_TRUE(laser.isEnd());

    a.setMove();
    Bonus bonus(BONUS_ENERGY, 100, 100, nullptr);
    Soul soul(SOUL_MAN, 100, 100);
    Effect effect(EFFECT_SMALL_EXPLOSION, 100, 100);
    a.collision(&bonus);
    a.collision(&soul);
    a.collision(&effect);
    EXPECT_FALSE(a.getNeedNewMove());
    EXPECT_FALSE(bonus.isEnd());
    EXPECT_FALSE(soul.isEnd());
}

TEST_F(AlienTest, PushHalvesTheVelocityAndAddsThePush)
{
    Alien a(ALIEN_ALIEN, 100, 100);
    a.xSetVel(0.8f);
    a.ySetVel(-0.4f);
    // x: 0.8 / 2 + 0.3 = 0.7. y: -0.4 / 2 + 2.0 = 1.8, which is above this type's top speed of 1.0
    // and is cut to it.
    a.pushed(0.3f, 2.0f);
    EXPECT_FLOAT_EQ(a.xGetVel(), 0.7f);
    EXPECT_FLOAT_EQ(a.yGetVel(), 1.0f);  // clamped to the limit
}

}  // namespace
