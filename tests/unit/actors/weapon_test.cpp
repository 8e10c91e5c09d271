/*
 * Fires weapons on behalf of a real Player and checks what comes out: when a shot falls, how many
 * missiles it makes, and where they start and how fast they move. The fixture fills the static
 * sprite tables with plain solid sprites, clears the keyboard table and seeds the random numbers,
 * so that each test starts from the same state. Each frame of a timing test calls reduceTimer()
 * and then fire(), which appends new objects to a list owned by Shots. The pattern tests reuse
 * that fixture with one table row per weapon and direction. Weapons whose velocity depends on
 * chance or on the owner's movement have tests of their own.
 */
#include "actors/weapon.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <ostream>
#include <vector>

#include "actors/missile.hpp"
#include "actors/player.hpp"
#include "display/keyint.hpp"
#include "foundation/general.hpp"
#include "foundation/titerator.hpp"
#include "graphics/sprite.hpp"
#include "graphics/spritecontroller.hpp"
#include "unit/actors/actor_support.hpp"

namespace {

using namespace actortest;

// BigBallIsLobbedFasterWhenTheShipMovesForward sets KEYLIST[77] to fly the owner right, so the 77
// here and the index there must change together.
const KeyStruct KEYS{72, 80, 75, 77, 29};
const PlayerInfo INFO{10, 2, 127, 200, 2, 280, 2, 10, 12, 125};

// Owns what a weapon creates, as an actor's newObjects list would.
struct Shots {
    // The list holds owning pointers, and the destructor deletes each of them when the test's
    // Shots goes out of scope.
    TList<Object*> list;
    ~Shots()
    {
        TIterator<Object*> it(list);
        while (it.more()) delete it.next();
    }
    // The pointers returned are borrowed and stay valid only as long as this Shots does. Their
    // order is the order of the list, on which the pattern tests depend.
    std::vector<const Missile*> missiles()
    {
        // An object that is not a Missile comes out of the dynamic_cast as a null entry instead of
        // being dropped, so the size still matches the list. The pattern test checks for null
        // before it uses an entry.
        std::vector<const Missile*> out;
        TIterator<Object*> it(list);
        while (it.more()) out.push_back(dynamic_cast<const Missile*>(it.next()));
        return out;
    }
};

class WeaponTest : public ::testing::Test {
  protected:
    // Much of what is set here is static or global and outlives a test: the key table, both sprite
    // tables, the player boundary and the random seed. It is therefore set again before each test.
    void SetUp() override
    {
        std::memset(KEYLIST, 0, sizeof KEYLIST);
        for (SpriteController& c : Missile::missileSprites_) c = SpriteController(solidSprite(4, 4));
        Player::playerSprites_[0] = SpriteController(solidSprite(16, 16));
        Player::setBoundary(0, 320, 0, 200);
        owner = new Player(0, INFO, KEYS);
        owner->startLevel(100, 100, DIRECTION_LEFT, TRUE);
        // With a fixed seed, the fountain's random velocities are the same whenever a test runs,
        // alone or with others.
        randomize(99);
    }
    // Deletes the owner while the player sprite is still in place, then puts back empty
    // controllers and released keys so that later tests in the same program do not inherit them.
    void TearDown() override
    {
        delete owner;
        std::memset(KEYLIST, 0, sizeof KEYLIST);
        for (SpriteController& c : Missile::missileSprites_) c = SpriteController();
        Player::playerSprites_[0] = SpriteController();
    }

    // Frames (from 0) on which the weapon fired while the trigger was held.
    std::vector<int> shotFrames(Weapon& weapon, int frames, Shots& shots)
    {
        std::vector<int> out;
        for (int f = 0; f < frames; ++f) {
            // A shot is recognised by the list growing, so a weapon that makes two missiles at
            // once still counts as one firing frame. A weapon that creates nothing would never be
            // recorded.
            const int before = shots.list.size();
            // The timer runs down before the trigger is tried, and the expected frames depend on
            // this order. A cooldown of 25 set on frame 0 has been reduced 25 times by the fire()
            // call of frame 25, which then succeeds.
            weapon.reduceTimer();
            weapon.fire(shots.list, owner, DIRECTION_POS, 0, 0);
            if (shots.list.size() != before) out.push_back(f);
        }
        return out;
    }

    Player* owner = nullptr;
};

// Pins the static timing tables value by value, because the burst and cooldown tests below only
// sample them.
TEST_F(WeaponTest, CooldownAndPhaseTables)
{
    // Frames of cooldown after a shot, for the weapon types first..last, by
    // fire type (normal, fast, fastest, none, burst 1, 2, 3).
    struct Rows {
        // The range is inclusive and applies to weapon types with the same cooldowns, such as the
        // three enemy weapons at 40.
        int first, last;
        std::int16_t frames[Weapon::NUM_FIRE_TYPES];
    };
    const Rows cooldown[] = {
        {WEAPON_NONE, WEAPON_NONE, {0, 0, 0, 0, 0, 0, 0}},
        {WEAPON_ENEMY_BULLET, WEAPON_ENEMY_DOUBLE_LASER, {40, 40, 40, 0, 0, 0, 0}},
        {WEAPON_LASER, WEAPON_LASER, {25, 20, 10, 0, 0, 0, 0}},
        {WEAPON_SMALL_TORPEDO, WEAPON_SMALL_TORPEDO, {30, 20, 10, 0, 0, 0, 0}},
        {WEAPON_HEAT_MISSILE, WEAPON_HEAT_MISSILE, {50, 30, 20, 0, 0, 0, 0}},
        {WEAPON_BOMB, WEAPON_BOMB, {30, 25, 10, 0, 0, 0, 0}},
        {WEAPON_MULTI_TORPEDO, WEAPON_MULTI_TORPEDO, {40, 20, 10, 0, 0, 0, 0}},
        {WEAPON_FLAME, WEAPON_FLAME, {1, 1, 1, 0, 0, 0, 0}},
        {WEAPON_BIG_BALL, WEAPON_BIG_BALL, {40, 30, 20, 0, 0, 0, 0}},
        {WEAPON_FOUNTAIN, WEAPON_FOUNTAIN, {6, 4, 3, 10, 6, 4, 3}},
        {WEAPON_BALL_LEFT, WEAPON_BALL_DOWN, {60, 40, 30, 0, 0, 0, 0}},
        {WEAPON_FLAME_LEFT, WEAPON_FLAME_DOWN, {60, 30, 20, 0, 0, 0, 0}},
    };
    // Counts the weapon types visited so far, which must equal the type now being checked. If the
    // laser row were missing, the torpedo's number would arrive while rows still held the laser's,
    // and the test would stop there.
    int rows = 0;
    for (const Rows& r : cooldown)
        for (int w = r.first; w <= r.last; ++w, ++rows) {
            ASSERT_EQ(w, rows) << "the rows above leave a weapon type out";
            for (int f = 0; f < Weapon::NUM_FIRE_TYPES; ++f)
                EXPECT_EQ(Weapon::intervalTimes_[w][f], r.frames[f]) << "weapon type " << w << ", fire type " << f;
        }
    // The check inside the loop finds gaps between rows; this one finds types that follow the last
    // row.
    EXPECT_EQ(rows, Weapon::NUM_WEAPON_TYPES);

    // Even phases let the weapon fire and odd phases hold it back, so this burst is 90 frames on,
    // 50 off, 90 on, 70 off, 90 on and 120 off.
    const std::int16_t burst3[6] = {90, 50, 90, 70, 90, 120};
    for (int p = 0; p < Weapon::NUM_PHASES; ++p) {
        EXPECT_EQ(Weapon::phaseTimes_[FIRE_BURST_3][p], burst3[p]);
        EXPECT_EQ(Weapon::phaseTimes_[FIRE_NONE][p], p % 2 == 0 ? 0 : 500);
    }
    EXPECT_EQ(Weapon::phaseTimes_[FIRE_BURST_2][5], 75);
}

// The shot on frame 0 sets the timer to 25. Frames 1 to 25 each take one off, so frame 25 fires
// again, and the same count leads to frame 50; the next shot would be on frame 75, beyond the 60
// frames run.
TEST_F(WeaponTest, LaserFiresOnFrames0And25And50)
{
    Weapon w;
    w.start(WEAPON_LASER, FIRE_NORMAL);
    Shots shots;
    EXPECT_EQ(shotFrames(w, 60, shots), (std::vector<int>{0, 25, 50}));
}

// The cooldown of 1 is used up by the reduceTimer() call that opens the next frame, so no frame
// passes without a shot.
TEST_F(WeaponTest, ZeroCooldownFiresEveryFrame)
{
    Weapon w;
    w.start(WEAPON_FLAME, FIRE_NORMAL);  // cooldown 1
    Shots shots;
    EXPECT_EQ(shotFrames(w, 4, shots), (std::vector<int>{0, 1, 2, 3}));
}

// A burst has two clocks: the cooldown of 6 frames between shots, and the phase timer that opens
// and closes the trigger. The first on-phase lasts 70 calls, and since reduceTimer() runs before
// fire(), the 70th call on frame 69 already moves to phase 1. Frames 0 to 68 can therefore fire,
// and frames 69 to 98 cannot.
TEST_F(WeaponTest, FountainObeysBurstPhases)
{
    Weapon w;
    w.start(WEAPON_FOUNTAIN, FIRE_BURST_1);
    Shots shots;
    std::vector<int> onPhase0, during1, during5;
    bool oddPhaseShot = false;
    for (int f = 0; f < 400; ++f) {
        const int before = shots.list.size();
        w.reduceTimer();
        w.fire(shots.list, owner, DIRECTION_POS, 3, -4);
        if (shots.list.size() == before) continue;
        // The phase is read after fire(), so it is the one in which the shot was made.
        if (w.getPhase() % 2 != 0) oddPhaseShot = true;
        if (f < 69) onPhase0.push_back(f);
        if (f >= 69 && f < 99) during1.push_back(f);
        // Phase 5 is the last pause. It covers 90 frames, 269 to 358, and the 360th call on frame
        // 359 wraps round to phase 0.
        if (f >= 269 && f < 359) during5.push_back(f);
        if (f == 359) {
            EXPECT_EQ(w.getPhase(), 0);  // the cycle restarts on
        }
    }
    EXPECT_FALSE(oddPhaseShot);
    // Gives 0, 6, 12 and so on up to 66, which is twelve shots in the first on-phase.
    std::vector<int> every6;
    for (int f = 0; f < 69; f += 6) every6.push_back(f);
    EXPECT_EQ(onPhase0, every6);
    EXPECT_TRUE(during1.empty());
    EXPECT_TRUE(during5.empty());
    // After phase 5 the 70-frame on-phase starts again.
    EXPECT_EQ(w.getPhase(), 0);
    // A full cycle takes 360 calls. The remaining 40 of the 400 calls have come off the new
    // 70-frame phase, which leaves 30.
    EXPECT_EQ(w.getPhaseTimer(), 70 - (400 - 360));
}

// FIRE_NONE stops fire() before it has any effect: no missile is made, no cooldown is set and the
// weapon stays ready.
TEST_F(WeaponTest, FireNoneTouchesNothing)
{
    Weapon w;
    w.start(WEAPON_ENEMY_BULLET, FIRE_NONE);
    Shots shots;
    w.fire(shots.list, owner, DIRECTION_POS, 0, 0);
    EXPECT_TRUE(shots.list.isEmpty());
    EXPECT_TRUE(w.isReady());
    EXPECT_EQ(w.getTimer(), 0);
}

// Being ready is a state of its own and not the same as a timer of 0. The table gives this weapon
// a cooldown of 0, yet firing makes it unready until the next reduceTimer() call.
TEST_F(WeaponTest, WeaponNoneStillSetsItsCooldown)
{
    Weapon w;
    w.start(WEAPON_NONE, FIRE_NORMAL);
    Shots shots;
    w.fire(shots.list, owner, DIRECTION_POS, 0, 0);
    EXPECT_TRUE(shots.list.isEmpty());
    EXPECT_FALSE(w.isReady());
    w.reduceTimer();
    EXPECT_TRUE(w.isReady());
}

TEST_F(WeaponTest, FireWithVelocity)
{
    Weapon laser;
    laser.start(WEAPON_ENEMY_LASER, FIRE_NORMAL);
    Shots none;
    // This weapon type makes no missile through fireWithVelocity(), but the call still costs the
    // full cooldown of 40.
    laser.fireWithVelocity(none.list, owner, 1.5f, -0.5f);
    EXPECT_TRUE(none.list.isEmpty());
    EXPECT_FALSE(laser.isReady());
    EXPECT_EQ(laser.getTimer(), 40);

    Weapon bullet;
    bullet.start(WEAPON_ENEMY_BULLET, FIRE_NONE);  // FIRE_NONE is not consulted here
    Shots shots;
    bullet.fireWithVelocity(shots.list, owner, 1.5f, -0.5f);
    const std::vector<const Missile*> m = shots.missiles();
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(m[0]->getMissileType(), MISSILE_ENEMY_BULLET);
    EXPECT_FLOAT_EQ(m[0]->xGetVel(), 1.5f);
    EXPECT_FLOAT_EQ(m[0]->yGetVel(), -0.5f);
    // The maximum velocities are the sizes of the given velocity without its sign, so a vertical
    // velocity of -0.5 gives a maximum of 0.5.
    EXPECT_FLOAT_EQ(m[0]->xGetMaxVel(), 1.5f);
    EXPECT_FLOAT_EQ(m[0]->yGetMaxVel(), 0.5f);
    EXPECT_EQ(m[0]->getOwnerId(), owner->getId());

    Weapon flame;
    flame.start(WEAPON_FLAME, FIRE_NORMAL);
    Shots flames;
    flame.fireWithVelocity(flames.list, owner, -2.0f, 1.0f);
    // Only one flame comes from this call, whereas fire() makes a pair of them.
    ASSERT_EQ(flames.missiles().size(), 1u);
    EXPECT_EQ(flames.missiles()[0]->getMissileType(), MISSILE_FLAME);
    flame.fireWithVelocity(flames.list, owner, -2.0f, 1.0f);  // not ready again yet
    EXPECT_EQ(flames.list.size(), 1);
}

// An upgrade is refused for the type already held and for the value 20. A refusal must leave the
// running cooldown alone, or picking up the same weapon again would give a free shot.
TEST_F(WeaponTest, Upgrades)
{
    Weapon w;
    w.start(WEAPON_LASER, FIRE_NORMAL);
    Shots shots;
    w.fire(shots.list, owner, DIRECTION_POS, 0, 0);
    ASSERT_FALSE(w.isReady());
    EXPECT_FALSE(w.upgradeWeapon(WEAPON_LASER));
    EXPECT_FALSE(w.upgradeWeapon(static_cast<WeaponType>(20)));
    EXPECT_FALSE(w.isReady());
    EXPECT_EQ(w.getWeaponType(), WEAPON_LASER);
    EXPECT_TRUE(w.upgradeWeapon(WEAPON_BOMB));
    EXPECT_TRUE(w.isReady());  // a new weapon may fire at once
    EXPECT_EQ(w.getWeaponType(), WEAPON_BOMB);
    // Changing the weapon leaves the fire type as it was.
    EXPECT_EQ(w.getFireType(), FIRE_NORMAL);
}

// Each step fires once, reads the cooldown that shot set, and then moves up one fire type. The
// laser goes 25, 20, 10, and the fourth step is 10 again because upgradeFire() stays at
// FIRE_FASTEST.
TEST_F(WeaponTest, FireLadderShortensTheLaserCooldown)
{
    Weapon w;
    w.start(WEAPON_LASER, FIRE_NORMAL);
    const int expected[4] = {25, 20, 10, 10};
    for (int step = 0; step < 4; ++step) {
        Shots shots;
        // Without this the second step would still be waiting out the 25 frames of the first,
        // fire() would do nothing, and the old timer would be read.
        w.readyWeapon();
        w.fire(shots.list, owner, DIRECTION_POS, 0, 0);
        EXPECT_EQ(w.getTimer(), expected[step]) << "step " << step;
        w.upgradeFire();
    }
    EXPECT_EQ(w.getFireType(), FIRE_FASTEST);
}

// After a restart the weapon can fire at once, although the timer still shows the 25 set by the
// shot before it.
TEST_F(WeaponTest, StartKeepsTheCooldownButReadies)
{
    Weapon w;
    w.start(WEAPON_LASER, FIRE_NORMAL);
    Shots shots;
    w.fire(shots.list, owner, DIRECTION_POS, 0, 0);
    w.start(WEAPON_LASER, FIRE_NORMAL);
    EXPECT_TRUE(w.isReady());
    EXPECT_EQ(w.getTimer(), 25);
}

// The values are those a missile reports straight after fire(), before it has moved.
struct Expected {
    MissileType type;
    float x, y, vx, vy;
};

// The missiles are listed in the order in which fire() adds them, because the test compares them
// index by index.
struct PatternCase {
    WeaponType weapon;
    DirectionPosNeg direction;
    std::vector<Expected> missiles;
};

// Test names that stay the same from build to build.
void PrintTo(const PatternCase& c, std::ostream* os)
{
    *os << "weapon " << c.weapon << " direction " << c.direction << ", " << c.missiles.size() << " missiles";
}

// Combines the fixture, with its owner and sprites, with the parameter access that TEST_P needs.
class WeaponPatternTest : public WeaponTest, public ::testing::WithParamInterface<PatternCase> {};

TEST_P(WeaponPatternTest, CountPositionsVelocities)
{
    const PatternCase& c = GetParam();
    Weapon w;
    w.start(c.weapon, FIRE_NORMAL);
    Shots shots;
    // The offset 5, -7 is neither zero nor symmetric, so it shows which weapons use it. The balls
    // and turret flames start at exactly that point, while the others ignore it and start at x 0.
    w.fire(shots.list, owner, c.direction, 5, -7);
    const std::vector<const Missile*> m = shots.missiles();
    // This has to stop the test on a mismatch, since the loop indexes both vectors with the same
    // i.
    ASSERT_EQ(m.size(), c.missiles.size());
    for (std::size_t i = 0; i < m.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_NE(m[i], nullptr);
        EXPECT_EQ(m[i]->getMissileType(), c.missiles[i].type);
        EXPECT_FLOAT_EQ(m[i]->xGetPos(), c.missiles[i].x);
        EXPECT_FLOAT_EQ(m[i]->yGetPos(), c.missiles[i].y);
        EXPECT_FLOAT_EQ(m[i]->xGetVel(), c.missiles[i].vx);
        EXPECT_FLOAT_EQ(m[i]->yGetVel(), c.missiles[i].vy);
        EXPECT_EQ(m[i]->getOwnerId(), owner->getId());
        EXPECT_EQ(m[i]->getParent(), nullptr);
    }
}

// For weapons that fire along the ship's direction, DIRECTION_NEG turns the horizontal velocity
// round, as in -2 for the enemy bullet. The balls and turret flames have their direction in the
// weapon type, so WEAPON_BALL_RIGHT still moves at +2 with DIRECTION_NEG. The outer two multi
// torpedoes cross: the one starting at -2 moves down and the one at 2 moves up.
INSTANTIATE_TEST_SUITE_P(
    AllPatterns, WeaponPatternTest,
    ::testing::Values(
        PatternCase{WEAPON_NONE, DIRECTION_POS, {}},
        PatternCase{WEAPON_ENEMY_BULLET, DIRECTION_NEG, {{MISSILE_ENEMY_BULLET, 0, 0, -2, 0}}},
        PatternCase{WEAPON_ENEMY_LASER, DIRECTION_POS, {{MISSILE_ENEMY_LASER, 0, 0, 3, 0}}},
        PatternCase{WEAPON_ENEMY_DOUBLE_LASER,
                    DIRECTION_NEG,
                    {{MISSILE_ENEMY_LASER, 0, -2, -3, 0}, {MISSILE_ENEMY_LASER, 0, 2, -3, 0}}},
        PatternCase{
            WEAPON_LASER, DIRECTION_POS, {{MISSILE_PLAYER_LASER, 0, -2, 4, 0}, {MISSILE_PLAYER_LASER, 0, 2, 4, 0}}},
        PatternCase{WEAPON_SMALL_TORPEDO,
                    DIRECTION_NEG,
                    {{MISSILE_SMALL_TORPEDO, 0, -3, -4, 0}, {MISSILE_SMALL_TORPEDO, 0, 3, -4, 0}}},
        PatternCase{WEAPON_HEAT_MISSILE, DIRECTION_NEG, {{MISSILE_HEAT_MISSILE, 0, 0, 0, 0}}},
        PatternCase{WEAPON_BOMB, DIRECTION_POS, {{MISSILE_BOMB, 0, 0, 0, 2}}},
        PatternCase{WEAPON_MULTI_TORPEDO,
                    DIRECTION_POS,
                    {{MISSILE_MULTI_TORPEDO, 0, -2, 4, 0},
                     {MISSILE_MULTI_TORPEDO, 0, 2, 4, 0},
                     {MISSILE_MULTI_TORPEDO_DOWN, 0, -2, 4, 1},
                     {MISSILE_MULTI_TORPEDO_UP, 0, 2, 4, -1}}},
        PatternCase{WEAPON_FLAME, DIRECTION_NEG, {{MISSILE_FLAME, 0, -2, -6, 0}, {MISSILE_FLAME, 0, 2, -6, 0}}},
        PatternCase{WEAPON_BALL_LEFT, DIRECTION_POS, {{MISSILE_SMALL_BALL, 5, -7, -2, 0}}},
        PatternCase{WEAPON_BALL_RIGHT, DIRECTION_NEG, {{MISSILE_SMALL_BALL, 5, -7, 2, 0}}},
        PatternCase{WEAPON_BALL_UP, DIRECTION_POS, {{MISSILE_SMALL_BALL, 5, -7, 0, -2}}},
        PatternCase{WEAPON_BALL_DOWN, DIRECTION_POS, {{MISSILE_SMALL_BALL, 5, -7, 0, 2}}},
        PatternCase{WEAPON_FLAME_LEFT, DIRECTION_POS, {{MISSILE_TURRET_FLAME, 5, -7, -2, 0}}},
        PatternCase{WEAPON_FLAME_RIGHT, DIRECTION_POS, {{MISSILE_TURRET_FLAME, 5, -7, 2, 0}}},
        PatternCase{WEAPON_FLAME_UP, DIRECTION_NEG, {{MISSILE_TURRET_FLAME, 5, -7, 0, -2}}},
        PatternCase{WEAPON_FLAME_DOWN, DIRECTION_POS, {{MISSILE_TURRET_FLAME, 5, -7, 0, 2}}}));

TEST_F(WeaponTest, FountainBombHasNoOwnerAndRandomLob)
{
    Weapon w;
    w.start(WEAPON_FOUNTAIN, FIRE_NORMAL);
    Shots shots;
    for (int i = 0; i < 20; ++i) {
        // Skips the cooldown, so that each of the 20 passes produces a bomb.
        w.readyWeapon();
        w.fire(shots.list, owner, DIRECTION_NEG, 3, -4);
    }
    const std::vector<const Missile*> m = shots.missiles();
    ASSERT_EQ(m.size(), 20u);
    for (const Missile* bomb : m) {
        EXPECT_EQ(bomb->getMissileType(), MISSILE_FOUNTAIN_BOMB);
        // The bomb carries owner id 0 even though an owner was passed to fire().
        EXPECT_EQ(bomb->getOwnerId(), 0);
        EXPECT_FLOAT_EQ(bomb->xGetPos(), 3.0f);
        EXPECT_FLOAT_EQ(bomb->yGetPos(), -4.0f);
        // The random velocity is checked against its bounds only: up to 0.8 to either side and 2.0
        // to 2.5 upwards, where up is negative.
        EXPECT_GE(bomb->xGetVel(), -0.8f);
        EXPECT_LE(bomb->xGetVel(), 0.8f);
        EXPECT_GE(bomb->yGetVel(), -2.5f);
        EXPECT_LE(bomb->yGetVel(), -2.0f);
    }
}

TEST_F(WeaponTest, BigBallIsLobbedFasterWhenTheShipMovesForward)
{
    // The push is set by move(), not by the key itself, so the key must be down before that call.
    KEYLIST[77] = 1;  // the owner flies right: xPush 2
    owner->move(0, 0);
    ASSERT_FLOAT_EQ(owner->getXPush(), 2.0f);
    Weapon w;
    w.start(WEAPON_BIG_BALL, FIRE_NORMAL);
    Shots shots;
    w.fire(shots.list, owner, DIRECTION_POS, 0, 0);
    ASSERT_EQ(shots.missiles().size(), 1u);
    EXPECT_EQ(shots.missiles()[0]->getMissileType(), MISSILE_BIG_BALL);
    // Half the push of 2 is added to the base speed of 1, which gives 2.
    EXPECT_FLOAT_EQ(shots.missiles()[0]->xGetVel(), 0.5f * 2.0f + 1.0f);
    EXPECT_FLOAT_EQ(shots.missiles()[0]->yGetVel(), -3.0f);

    // An owner that is not a ship lobs it as if standing still.
    Missile notAShip(MISSILE_ENEMY_BULLET, 0, 0, DIRECTION_POS, 0, 0, 0, nullptr, 0, 0);
    Weapon other;
    other.start(WEAPON_BIG_BALL, FIRE_NORMAL);
    Shots more;
    // The Missile passed here has no push to add, so only the base speed of 1 remains, with the
    // sign of DIRECTION_NEG.
    other.fire(more.list, &notAShip, DIRECTION_NEG, 0, 0);
    ASSERT_EQ(more.missiles().size(), 1u);
    EXPECT_FLOAT_EQ(more.missiles()[0]->xGetVel(), -1.0f);
}

}  // namespace
