/*
 * Checks how missiles start, home, collide, explode and end, and how boss arms are built and taken
 * apart. Tests mostly call one stage directly (update, checkFire, collision or explode) and then
 * read velocities, energy, end flags and the newObjects list where a missile leaves its explosions
 * and fragments. Expected numbers come from the per-type tables, which are compared with a second
 * copy held here. The fixture sets up the camera, object range and sprites, which are static and
 * shared, before each test. The arm tests add a holder whose attached tree contains the whole
 * chain.
 */
#include "actors/missile.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <deque>
#include <ostream>
#include <vector>

#include "actors/alien.hpp"
#include "actors/bonus.hpp"
#include "actors/building.hpp"
#include "actors/effect.hpp"
#include "actors/gate.hpp"
#include "actors/player.hpp"
#include "actors/soul.hpp"
#include "actors/wall.hpp"
#include "display/keyint.hpp"
#include "foundation/general.hpp"
#include "foundation/titerator.hpp"
#include "graphics/sprite.hpp"
#include "graphics/spritecontroller.hpp"
#include "unit/actors/actor_support.hpp"

namespace {

using namespace actortest;

// The ships here are only targets, so no test presses a key; the values just satisfy the Player
// constructor.
const KeyStruct KEYS{72, 80, 75, 77, 29};
const PlayerInfo INFO{10, 2, 127, 200, 2, 280, 2, 10, 12, 125};

class MissileTest : public ::testing::Test {
  protected:
    // Camera, range, KEYLIST and sprite tables are static, so each test sets them again rather
    // than depending on what ran before. The range starts at -64 and is 448 wide, so it ends at x
    // = 384, the limit used by the edge cases.
    void SetUp() override
    {
        std::memset(KEYLIST, 0, sizeof KEYLIST);
        X_CAMERA_POS = 0;
        Y_CAMERA_POS = 0;
        X_CAMERA_SIZE = 320;
        Y_CAMERA_SIZE = 200;
        Object::setRange(-64, -64, 448, 384);
        // The sprite size sets the collision box: a 4 x 4 missile at x spans x - 2 to x + 2. The
        // position cases below are worked out from that, so a different size would shift their
        // limits.
        for (SpriteController& c : Missile::missileSprites_) c = SpriteController(solidSprite(4, 4));
        for (SpriteController& c : Effect::effectSprites_) c = SpriteController(solidSprite(4, 4));
        for (SpriteController& c : Player::playerSprites_) c = SpriteController(solidSprite(16, 16));
        for (SpriteController& c : Alien::alienSprites_) c = SpriteController(solidSprite(16, 16));
        // A fixed seed makes the random parts, such as fragment velocities, repeat from run to
        // run.
        randomize(7);
    }
    void TearDown() override
    {
        // Puts empty controllers back into the static tables, so that the test sprites do not leak
        // into other fixtures.
        for (SpriteController& c : Missile::missileSprites_) c = SpriteController();
        for (SpriteController& c : Effect::effectSprites_) c = SpriteController();
        for (SpriteController& c : Player::playerSprites_) c = SpriteController();
        for (SpriteController& c : Alien::alienSprites_) c = SpriteController();
    }

    // Builds a missile on the heap with no parent, chain length 0 and arm 0. Nothing else takes
    // ownership, so each test deletes its shots itself.
    static Missile* shot(MissileType type, int owner, float x = 100, float y = 100, DirectionPosNeg d = DIRECTION_POS,
                         float vx = 0, float vy = 0)
    {
        return new Missile(type, x, y, d, owner, vx, vy, nullptr, 0, 0);
    }

    // Counts the effects directly in the list; the cast gives null for other kinds of object.
    // Effects attached further down a tree are not counted.
    static int countEffects(TList<Object*>& list)
    {
        int n = 0;
        TIterator<Object*> it(list);
        while (it.more())
            if (dynamic_cast<Effect*>(it.next()) != nullptr) ++n;
        return n;
    }

    // Returns the missiles in list order as borrowed pointers; they stay valid only as long as the
    // objects in the list do.
    static std::vector<Missile*> missilesIn(TList<Object*>& list)
    {
        std::vector<Missile*> out;
        TIterator<Object*> it(list);
        while (it.more()) {
            Missile* m = dynamic_cast<Missile*>(it.next());
            if (m != nullptr) out.push_back(m);
        }
        return out;
    }
};

// ---- tables and construction ----------------------------------------------------

struct TypeRow {
    // Expected table values for one type. With useSetVel true a missile starts at xStart and
    // yStart whatever the caller asks for; with false it takes the requested velocity, cut to xMax
    // and yMax.
    float xStart, yStart, xMax, yMax, yAcc;
    int power;
    bool useSetVel;
};

// One row per MissileType, in enumerator order.
const TypeRow ROWS[Missile::NUM_MISSILE_TYPES] = {
    {2, 0, 2, 0, 0, 10, true},       {3, 0, 3, 0, 0, 8, true},          {4, 0, 4, 0, 0, 15, true},
    {4, 0, 4, 0, 0, 50, true},       {1, 0, 2.5f, 1, 0, 50, false},     {0, 2, 0, 8, 0.02f, 100, true},
    {4, 0, 4, 2, 0, 35, true},       {4, 1, 4, 1, 0, 25, true},         {4, -1, 4, 1, 0, 25, true},
    {6, 0, 6, 0, 0, 6, true},        {1, 0.7f, 4, 4, 0.02f, 35, false}, {0, 0, 4, 4, 0, 20, false},
    {0, 0, 4, 4, 0, 35, false},      {0, 0, 10, 10, 0.1f, 150, false},  {0, 0, 10, 10, 0.1f, 25, false},
    {0, 0, 10, 10, 0.1f, 25, false}, {0, 0, 10, 10, 0.1f, 5, false},    {0, 0, 10, 10, 0, 40, false},
    {0, 0, 10, 10, 0, 50, false},    {0, 0, 10, 10, 0.1f, 0, false},    {0, 0, 10, 10, 0.07f, 0, false},
    {0, 0, 10, 10, 0.05f, 0, false}, {0, 0, 10, 10, 0.1f, 0, false},
};

// Compares each static table with ROWS by index, so inserting or reordering a MissileType requires
// the same change in ROWS. The velocity tests below take their expected values from ROWS and rely
// on this match.
TEST_F(MissileTest, TablesForAll23Types)
{
    for (int t = 0; t < Missile::NUM_MISSILE_TYPES; ++t) {
        SCOPED_TRACE(t);
        EXPECT_FLOAT_EQ(Missile::xStartVel_[t], ROWS[t].xStart);
        EXPECT_FLOAT_EQ(Missile::yStartVel_[t], ROWS[t].yStart);
        EXPECT_FLOAT_EQ(Missile::xMaxVel_[t], ROWS[t].xMax);
        EXPECT_FLOAT_EQ(Missile::yMaxVel_[t], ROWS[t].yMax);
        EXPECT_EQ(Missile::yAcceleration_[t], ROWS[t].yAcc);  // exact single-precision values
        EXPECT_EQ(Missile::detonationPower_[t], ROWS[t].power);
        EXPECT_EQ(Missile::useSetVel_[t] == TRUE, ROWS[t].useSetVel);
    }
}

TEST_F(MissileTest, StartVelocitiesAndLimitsPerType)
{
    // Requested (-3, 2.9), fired to the left: table types ignore the request,
    // the others keep it within their limits.
    for (int t = 0; t < Missile::NUM_MISSILE_TYPES; ++t) {
        SCOPED_TRACE(t);
        // Firing to the left negates only the horizontal start velocity of table types; the
        // vertical one keeps its sign.
        Missile m(static_cast<MissileType>(t), 5, 6, DIRECTION_NEG, 1, -3.0f, 2.9f, nullptr, 0, 0);
        const TypeRow& r = ROWS[t];
        // The request is negative in x and positive in y, so only the lower x limit and the upper
        // y limit can cut it. With limits 2.5 and 1 the result is -2.5 and 1; with limits of 4 the
        // full -3 and 2.9 remain.
        const float vx = r.useSetVel ? -r.xStart : std::max(-r.xMax, -3.0f);
        const float vy = r.useSetVel ? r.yStart : std::min(r.yMax, 2.9f);
        EXPECT_FLOAT_EQ(m.xGetVel(), vx);
        EXPECT_FLOAT_EQ(m.yGetVel(), vy);
        EXPECT_FLOAT_EQ(m.xGetMaxVel(), r.xMax);
        EXPECT_FLOAT_EQ(m.xGetPos(), 5.0f);
        // The old position starts equal to the new one, so a step back before the first move
        // leaves the missile where it was created.
        EXPECT_FLOAT_EQ(m.yGetOldPos(), 6.0f);
        EXPECT_EQ(m.getHitPoints(), t == MISSILE_BOSS_END ? 200 : 1);
    }
}

// Ties enumerator names to their behaviour. The loops above go by number and would not notice two
// names being exchanged.
TEST_F(MissileTest, NamedStartVelocities)
{
    Missile bullet(MISSILE_ENEMY_BULLET, 0, 0, DIRECTION_NEG, 1, 0, 0, nullptr, 0, 0);
    EXPECT_FLOAT_EQ(bullet.xGetVel(), -2.0f);
    EXPECT_FLOAT_EQ(bullet.yGetVel(), 0.0f);
    Missile laser(MISSILE_PLAYER_LASER, 0, -2, DIRECTION_POS, 1, 0, 0, nullptr, 0, 0);
    EXPECT_FLOAT_EQ(laser.xGetVel(), 4.0f);
    Missile fragment(MISSILE_FRAGMENT, 0, 0, DIRECTION_POS, 1, -3.0f, 2.9f, nullptr, 0, 0);
    EXPECT_FLOAT_EQ(fragment.xGetVel(), -3.0f);
    EXPECT_FLOAT_EQ(fragment.yGetVel(), 2.9f);
    Missile ball(MISSILE_BIG_BALL, 0, 0, DIRECTION_POS, 1, 12.0f, -3.0f, nullptr, 0, 0);
    EXPECT_FLOAT_EQ(ball.xGetVel(), 10.0f);  // cut to the limit
}

TEST_F(MissileTest, FragmentFallsWithGravityAndAgeWraps)
{
    Missile m(MISSILE_FRAGMENT, 100, 100, DIRECTION_POS, 1, -3.0f, 2.9f, nullptr, 0, 0);
    m.update(0, 0);
    // One update adds this type's acceleration of 0.02 to the vertical velocity: 2.9 + 0.02 =
    // 2.92. The horizontal velocity has no such term.
    EXPECT_FLOAT_EQ(m.yGetVel(), 2.92f);
    EXPECT_FLOAT_EQ(m.xGetVel(), -3.0f);
    EXPECT_EQ(m.getAge(), 1);

    // An arm link is used because position does not end it. Age counts up to 10000 inclusive, and
    // the next update sets it to 0 instead of 10001.
    Missile old(MISSILE_BOSS_LINK, 100, 100, DIRECTION_POS, 1, 0, 0, nullptr, 0, 0);
    for (int i = 0; i < 10000; ++i) old.update(0, 0);
    EXPECT_EQ(old.getAge(), 10000);
    old.update(0, 0);
    EXPECT_EQ(old.getAge(), 0);
}

TEST_F(MissileTest, OverrideVelocitySetsTheLimits)
{
    Missile m(MISSILE_ENEMY_BULLET, 0, 0, DIRECTION_POS, 1, 0, 0, nullptr, 0, 0);
    // The new limits are the absolute values of the arguments, so -1.25 gives a limit of 1.25. The
    // limits have to change too: the table gives this bullet a vertical limit of 0, which leaves
    // no room for 0.75.
    m.overrideVelocity(-1.25f, 0.75f);
    EXPECT_FLOAT_EQ(m.xGetMaxVel(), 1.25f);
    EXPECT_FLOAT_EQ(m.yGetMaxVel(), 0.75f);
    EXPECT_FLOAT_EQ(m.xGetVel(), -1.25f);
    EXPECT_FLOAT_EQ(m.yGetVel(), 0.75f);
}

// ---- ending by position ---------------------------------------------------------

struct EdgeCase {
    // The type selects the rule for ending, x is the centre of a 4-pixel-wide box, and ends is the
    // expected result after one update.
    MissileType type;
    float x;
    bool ends;
};

// Test names that stay the same from build to build.
void PrintTo(const EdgeCase& c, std::ostream* os)
{
    *os << "missile " << c.type << " at x " << c.x << (c.ends ? " ends" : " stays");
}

// Inherits the missile fixture, so that every parameter runs with the same camera, range and 4 x 4
// sprites.
class MissileEdgeTest : public MissileTest, public ::testing::WithParamInterface<EdgeCase> {};

TEST_P(MissileEdgeTest, EndsByPosition)
{
    const EdgeCase c = GetParam();
    Missile m(c.type, c.x, 100, DIRECTION_POS, 1, 0, 0, nullptr, 0, 0);
    // update() tests the position without moving the missile, so the box checked is exactly the
    // one given by x. If it moved first, the bullet at 321 would already have left the view.
    m.update(0, 0);
    EXPECT_EQ(m.isEnd() == TRUE, c.ends);
}

// Three rules are covered. Bullets end once their box is outside the camera view, small balls and
// turret flames once an edge leaves the wider range, and arm pieces at no position. On the range,
// a left edge equal to -64 still stays (-62 - 2), while a right edge equal to 384 ends (382 + 2).
INSTANTIATE_TEST_SUITE_P(
    ViewAndRange, MissileEdgeTest,
    ::testing::Values(EdgeCase{MISSILE_ENEMY_BULLET, 321, false},  // left edge 319 still in view
                      EdgeCase{MISSILE_ENEMY_BULLET, 322, true},   // whole box out of view
                      EdgeCase{MISSILE_ENEMY_BULLET, -2, true},    // right edge on the camera
                      EdgeCase{MISSILE_SMALL_BALL, 322, false},    // 64-pixel margin
                      EdgeCase{MISSILE_SMALL_BALL, 381, false},
                      EdgeCase{MISSILE_SMALL_BALL, 382, true},     // right edge 384 leaves the range
                      EdgeCase{MISSILE_TURRET_FLAME, -63, true},   // left edge -65 beyond the margin
                      EdgeCase{MISSILE_TURRET_FLAME, -62, false},  // left edge exactly on the range
                      EdgeCase{MISSILE_BOSS_LINK, 2000, false},    // arms never end by position
                      EdgeCase{MISSILE_BOSS_END, -2000, false}));

// ---- homing ----------------------------------------------------------------------

TEST_F(MissileTest, HeatMissileChasesTheNearestLivingShip)
{
    Player near(0, INFO, KEYS);
    Player far(1, INFO, KEYS);
    near.startLevel(50, 80, DIRECTION_LEFT, TRUE);  // dx -50, dy -20
    far.startLevel(300, 190, DIRECTION_LEFT, TRUE);
    // The list holds a null entry between the ships, which the search has to step over. By |dx| +
    // |dy| the near ship is 50 + 20 = 70 away and the far one 200 + 90 = 290.
    TList<Player*> players;
    players.add(&far);
    players.add(nullptr);
    players.add(&near);

    // The missile's owner is the ship it then chases: homing does not spare the owner.
    Missile heat(MISSILE_HEAT_MISSILE, 100, 100, DIRECTION_POS, near.getId(), 0, 0, nullptr, 0, 0);
    EXPECT_FLOAT_EQ(heat.xGetVel(), 0.0f);
    // Each call changes both velocities by a fixed 0.05 towards the target, whatever the distance:
    // dx = -50 and dy = -20 give the same step. The missile itself does not move here, so the
    // direction stays constant.
    heat.checkFire(players);
    EXPECT_FLOAT_EQ(heat.xGetVel(), -0.05f);
    EXPECT_FLOAT_EQ(heat.yGetVel(), -0.05f);

    // Limits 2.5 and 1.0.
    for (int i = 0; i < 100; ++i) heat.checkFire(players);
    EXPECT_FLOAT_EQ(heat.xGetVel(), -2.5f);
    EXPECT_FLOAT_EQ(heat.yGetVel(), -1.0f);
}

TEST_F(MissileTest, HeatMissileIgnoresEndedDestroyedAndGatedShips)
{
    Player ended(0, INFO, KEYS);
    Player gated(1, INFO, KEYS);
    Player dead(0, INFO, KEYS);
    Player target(1, INFO, KEYS);
    ended.startLevel(101, 101, DIRECTION_LEFT, TRUE);
    gated.startLevel(102, 99, DIRECTION_LEFT, TRUE);
    dead.startLevel(99, 99, DIRECTION_LEFT, TRUE);
    target.startLevel(150, 150, DIRECTION_LEFT, TRUE);
    // The three ships to be ignored are 2 or 3 away, while the valid target is 50 + 50 = 100 away,
    // so plain nearest-first would not pick the target.
    ended.end = TRUE;
    Gate gate(102, 99);
    gated.throughGate(&gate);
    dead.decreaseEnergy(200);
    // Energy 0 alone does not make a ship dead. Damage advances one step per update, and the
    // fourth update destroys it.
    for (int i = 0; i < 4; ++i) dead.update(0, 0);
    ASSERT_TRUE(dead.isDead());

    TList<Player*> players;
    players.add(&target);
    players.add(&dead);
    players.add(&gated);
    players.add(&ended);
    Missile heat(MISSILE_HEAT_MISSILE, 100, 100, DIRECTION_POS, 0, 0, 0, nullptr, 0, 0);
    heat.checkFire(players);
    // The target lies to the right and below. Picking the gated or the dead ship, both above the
    // missile, would give a vertical velocity of -0.05.
    EXPECT_FLOAT_EQ(heat.xGetVel(), 0.05f);
    EXPECT_FLOAT_EQ(heat.yGetVel(), 0.05f);
}

TEST_F(MissileTest, HeatMissileIgnoresShipsAtTheSearchBound)
{
    Player p(0, INFO, KEYS);
    p.startLevel(3100, 3100, DIRECTION_LEFT, TRUE);  // |dx| + |dy| = 6000
    TList<Player*> players;
    players.add(&p);
    Missile heat(MISSILE_HEAT_MISSILE, 100, 100, DIRECTION_POS, 0, 0, 0, nullptr, 0, 0);
    // A distance of 6000 is already too far, so the missile finds no target and its velocity stays
    // at 0.
    heat.checkFire(players);
    EXPECT_FLOAT_EQ(heat.xGetVel(), 0.0f);

    Missile laser(MISSILE_PLAYER_LASER, 3100, 3101, DIRECTION_POS, 0, 0, 0, nullptr, 0, 0);
    laser.checkFire(players);  // only heat missiles home
    EXPECT_FLOAT_EQ(laser.yGetVel(), 0.0f);
}

TEST_F(MissileTest, HeatMissileFirstOfEquallyNearWins)
{
    Player a(0, INFO, KEYS);
    Player b(1, INFO, KEYS);
    a.startLevel(90, 100, DIRECTION_LEFT, TRUE);   // 10 left
    b.startLevel(110, 100, DIRECTION_LEFT, TRUE);  // 10 right
    TList<Player*> players;
    players.add(&a);
    // add() puts an object at the front. Both ships are 10 away, and a later one has to be
    // strictly nearer to replace the first, so b wins and the missile turns right.
    players.add(&b);  // b is first in the list
    Missile heat(MISSILE_HEAT_MISSILE, 100, 100, DIRECTION_POS, 0, 0, 0, nullptr, 0, 0);
    heat.checkFire(players);
    EXPECT_FLOAT_EQ(heat.xGetVel(), 0.05f);
    EXPECT_FLOAT_EQ(heat.yGetVel(), -0.05f);  // dy = 0 counts as "not below"
}

// ---- collisions --------------------------------------------------------------------

TEST_F(MissileTest, ShotsOfDifferentOwnersDestroyEachOtherOfOneOwnerPass)
{
    Missile* a = shot(MISSILE_PLAYER_LASER, 1);
    Missile* b = shot(MISSILE_ENEMY_LASER, 2, 100, 100, DIRECTION_NEG);
    // The cast selects the overload for a general Object, so this also covers finding out that the
    // other object is a missile. One call handles both sides: each has 1 hit point, ends, and
    // leaves an explosion in its own newObjects.
    a->collision(static_cast<Object*>(b));
    EXPECT_TRUE(a->isEnd());
    EXPECT_TRUE(b->isEnd());
    EXPECT_EQ(countEffects(a->newObjects), 1);
    EXPECT_EQ(countEffects(b->newObjects), 1);

    Missile* c = shot(MISSILE_PLAYER_LASER, 1);
    Missile* d = shot(MISSILE_PLAYER_LASER, 1);
    c->collision(static_cast<Object*>(d));
    EXPECT_FALSE(c->isEnd());
    EXPECT_FALSE(d->isEnd());
    EXPECT_EQ(c->getHitPoints(), 1);
    // These shots were not put into any object tree, so the test has to delete them.
    for (Missile* m : {a, b, c, d}) delete m;
}

TEST_F(MissileTest, OldHeatMissileMeetsItsOwnersShots)
{
    Missile* heat = shot(MISSILE_HEAT_MISSILE, 1);
    Missile* laser = shot(MISSILE_PLAYER_LASER, 1);
    // Shots of one owner normally pass each other, but a heat missile older than 80 loses that
    // protection. The 81st update below crosses the limit.
    for (int i = 0; i < 80; ++i) heat->update(0, 0);
    laser->collision(static_cast<Object*>(heat));
    EXPECT_FALSE(laser->isEnd());  // age 80 is not older than 80
    heat->update(0, 0);
    laser->collision(static_cast<Object*>(heat));
    EXPECT_TRUE(laser->isEnd());
    EXPECT_TRUE(heat->isEnd());
    delete heat;
    delete laser;
}

TEST_F(MissileTest, BossEndSurvivesALaserFireworksDestroyNothing)
{
    Missile* end = shot(MISSILE_BOSS_END, 5);
    Missile* laser = shot(MISSILE_PLAYER_LASER, 1);
    laser->collision(static_cast<Object*>(end));
    // The laser's power of 15 comes off the end piece's hit points: 200 - 15 = 185. The laser has
    // only 1 hit point and ends.
    EXPECT_EQ(end->getHitPoints(), 185);
    EXPECT_FALSE(end->isEnd());
    EXPECT_TRUE(laser->isEnd());

    // The owners differ, 5 and 6, so it is the arm types and not a shared owner that prevent the
    // hit.
    Missile* link = shot(MISSILE_BOSS_LINK, 6);
    end->collision(static_cast<Object*>(link));  // two arm pieces never trade hits
    EXPECT_EQ(end->getHitPoints(), 185);
    EXPECT_FALSE(link->isEnd());

    Missile* spark = shot(MISSILE_FIREWORK_1, 0);
    Missile* other = shot(MISSILE_PLAYER_LASER, 1);
    // Only the spark ends; the laser flies on although their owners differ.
    other->collision(static_cast<Object*>(spark));
    EXPECT_FALSE(other->isEnd());
    EXPECT_TRUE(spark->isEnd());
    for (Missile* m : {end, laser, link, spark, other}) delete m;
}

TEST_F(MissileTest, PlayerHitUnlessOwner)
{
    Player p(0, INFO, KEYS);
    p.startLevel(100, 100, DIRECTION_LEFT, TRUE);
    Missile* own = shot(MISSILE_BOMB, p.getId());
    own->collision(&p);
    EXPECT_FALSE(own->isEnd());
    EXPECT_EQ(p.getEnergy(), 200);
    // Adding 1 makes sure that the owner is not this ship. The bomb's power of 100 then takes the
    // energy from 200 to 100.
    Missile* bomb = shot(MISSILE_BOMB, p.getId() + 1);
    bomb->collision(&p);
    EXPECT_TRUE(bomb->isEnd());
    EXPECT_EQ(p.getEnergy(), 100);
    delete own;
    delete bomb;
}

TEST_F(MissileTest, AlienHitPushedOwnerSparedHeatHarmlessWhileYoung)
{
    Alien alien(ALIEN_RALIEN, 100, 100);  // 200 energy
    Missile* laser = shot(MISSILE_PLAYER_LASER, alien.getId() + 1);
    laser->collision(&alien);
    EXPECT_TRUE(laser->isEnd());
    EXPECT_EQ(alien.getEnergy(), 185);
    EXPECT_GE(alien.xGetVel(), 0.0f);  // pushed by a share of the laser's speed
    EXPECT_LE(alien.xGetVel(), 4.0f);

    Missile* own = shot(MISSILE_ENEMY_BULLET, alien.getId());
    own->collision(&alien);
    EXPECT_FALSE(own->isEnd());
    EXPECT_EQ(alien.getEnergy(), 185);

    // A heat missile has to be older than 40 to hit an alien, even its own. At age 40 it passes;
    // at 41 it takes its power of 50, so 185 becomes 135.
    Missile* heat = shot(MISSILE_HEAT_MISSILE, alien.getId());  // owner does not matter
    for (int i = 0; i < 40; ++i) heat->update(0, 0);
    heat->collision(&alien);
    EXPECT_FALSE(heat->isEnd());
    heat->update(0, 0);
    heat->collision(&alien);
    EXPECT_TRUE(heat->isEnd());
    EXPECT_EQ(alien.getEnergy(), 135);

    // A link neither harms an alien nor is used up by it, even with a foreign owner.
    Missile* link = shot(MISSILE_BOSS_LINK, alien.getId() + 1);
    link->collision(&alien);
    EXPECT_FALSE(link->isEnd());
    EXPECT_EQ(alien.getEnergy(), 135);
    for (Missile* m : {laser, own, heat, link}) delete m;
}

TEST_F(MissileTest, BuildingHitUnlessOwner)
{
    // The shared fixture does not cover the building sprites, so this test sets them and clears
    // them again at its end.
    for (SpriteController& c : Building::buildingSprites_) c = SpriteController(solidSprite(8, 8));
    Building house(BUILDING_HOUSE1, 100, 100);
    // Read from the object, so that the checks depend only on the torpedo's power of 50 and not on
    // this building's starting energy.
    const int start = house.getEnergy();
    // Ids count up from wherever earlier objects left them; never the house's own.
    const int stranger = house.getId() + 1;
    Missile* own = shot(MISSILE_ENEMY_BULLET, house.getId());
    own->collision(&house);
    EXPECT_FALSE(own->isEnd());
    Missile* torpedo = shot(MISSILE_SMALL_TORPEDO, stranger);
    torpedo->collision(&house);
    EXPECT_TRUE(torpedo->isEnd());
    EXPECT_EQ(house.getEnergy(), start - 50);
    // The end piece does no damage to a building, so the energy stays where the torpedo left it.
    Missile* end = shot(MISSILE_BOSS_END, stranger);
    end->collision(&house);
    EXPECT_EQ(house.getEnergy(), start - 50);
    for (Missile* m : {own, torpedo, end}) delete m;
    for (SpriteController& c : Building::buildingSprites_) c = SpriteController();
}

TEST_F(MissileTest, WallsAndTheGateStopShotsAndPushArmsBack)
{
    Wall wall(static_cast<WallType>(5), 100, 100, WEAPON_NONE, FIRE_NORMAL, 0, 0);
    Gate gate(200, 100);
    // Ids count up and the gate was created after the wall, so this id belongs to neither of them.
    const int stranger = gate.getId() + 1;
    Missile* laser = shot(MISSILE_PLAYER_LASER, stranger);
    laser->collision(&wall);
    EXPECT_TRUE(laser->isEnd());
    Missile* own = shot(MISSILE_SMALL_BALL, wall.getId());
    own->collision(&wall);
    EXPECT_FALSE(own->isEnd());  // a turret's own ball leaves its wall
    Missile* bullet = shot(MISSILE_ENEMY_BULLET, stranger);
    bullet->collision(&gate);
    EXPECT_TRUE(bullet->isEnd());

    // An arm piece is not destroyed: the object it belongs to steps back.
    Missile holder(MISSILE_FRAGMENT, 50, 50, DIRECTION_POS, 3, 1.0f, 0.5f, nullptr, 0, 0);
    // One move at velocity 1 takes the holder from 50 to 51 and leaves 50 as its old position,
    // which is where the step back must return it.
    holder.move(0, 0);
    ASSERT_FLOAT_EQ(holder.xGetPos(), 51.0f);
    // The holder is only named as parent; the link is not in its attached list. The holder
    // therefore does not own it, and the link is deleted below.
    Missile* link = new Missile(MISSILE_BOSS_LINK, 0, 0, DIRECTION_POS, 3, 0, 0, &holder, 0, 1);
    link->collision(&wall);
    EXPECT_FALSE(link->isEnd());
    EXPECT_FLOAT_EQ(holder.xGetPos(), 50.0f);
    EXPECT_FLOAT_EQ(holder.xGetVel(), -1.0f);
    // Each contact negates the holder's velocity, so the second one turns -1 back into 1.
    link->collision(&gate);
    EXPECT_FALSE(link->isEnd());
    EXPECT_FLOAT_EQ(holder.xGetVel(), 1.0f);
    EXPECT_FLOAT_EQ(wall.xGetPos(), 100.0f);
    for (Missile* m : {laser, own, bullet, link}) delete m;
}

TEST_F(MissileTest, OnlyTheSpecialBonusReactsToShots)
{
    Bonus special(BONUS_SPECIAL, 100, 100, nullptr);
    Bonus energy(BONUS_ENERGY, 100, 100, nullptr);
    Soul soul(SOUL_MAN, 100, 100);
    Effect effect(EFFECT_SMALL_EXPLOSION, 100, 100);
    // One laser meets all four objects in turn. It has to survive the first three for the last hit
    // to mean anything.
    Missile* laser = shot(MISSILE_PLAYER_LASER, 1);
    laser->collision(&energy);
    laser->collision(&soul);
    laser->collision(&effect);
    EXPECT_FALSE(energy.isEnd());
    EXPECT_FALSE(soul.isEnd());
    EXPECT_FALSE(laser->isEnd());
    laser->collision(&special);
    EXPECT_TRUE(special.isEnd());
    delete laser;
}

// ---- exploding ---------------------------------------------------------------------

TEST_F(MissileTest, BigBallLeavesOneExplosionAndFifteenFragments)
{
    Missile ball(MISSILE_BIG_BALL, 100, 100, DIRECTION_POS, 1, 1.0f, -3.0f, nullptr, 0, 0);
    // Calling explode() directly leaves out collisions, so newObjects holds only what the
    // explosion itself creates.
    ball.explode();
    EXPECT_TRUE(ball.isEnd());
    EXPECT_EQ(countEffects(ball.newObjects), 1);
    const std::vector<Missile*> fragments = missilesIn(ball.newObjects);
    ASSERT_EQ(fragments.size(), 15u);
    for (const Missile* f : fragments) {
        EXPECT_EQ(f->getMissileType(), MISSILE_BALL_FRAGMENT);
        EXPECT_EQ(f->getOwnerId(), ball.getId());  // can hurt the ship that lobbed it
        EXPECT_GE(f->xGetVel(), -1.0f);
        EXPECT_LE(f->xGetVel(), 1.0f);
        EXPECT_GE(f->yGetVel(), 0.0f);
        // The vertical sign is reversed: a ball rising at -3 throws its fragments downwards, at
        // speeds from 0 to 2.
        EXPECT_LE(f->yGetVel(), 2.0f);  // -(-3 / 1.5)
    }
}

TEST_F(MissileTest, ArmLinksExplodeWithoutAnEffect)
{
    Missile holder(MISSILE_ENEMY_BULLET, 0, 0, DIRECTION_POS, 3, 0, 0, nullptr, 0, 0);
    Missile link(MISSILE_BOSS_LINK, 0, 0, DIRECTION_POS, 3, 0, 0, &holder, 0, 1);
    link.explode();
    EXPECT_TRUE(link.isEnd());
    EXPECT_EQ(countEffects(link.newObjects), 0);
}

// ---- boss arms ---------------------------------------------------------------------

class BossArmTest : public MissileTest {
  protected:
    // Runs the shared setup, then hangs an arm on a holder. The first link gets chain length 5 and
    // builds the five pieces behind it itself.
    void SetUp() override
    {
        MissileTest::SetUp();
        holder = new Missile(MISSILE_ENEMY_BULLET, 100, 100, DIRECTION_POS, 9, 0, 0, nullptr, 0, 0);
        Missile* first = new Missile(MISSILE_BOSS_LINK, 0, 0, DIRECTION_POS, 9, 0, 0, holder, 5, 2);
        // The constructor only records the parent. Whoever creates the first link has to add it to
        // the parent's list, or the holder would neither reach nor delete it.
        holder->attached.addToBack(first);
        Object* at = holder;
        for (int i = 0; i < 6; ++i) {
            // Each piece must have exactly one child. A failed ASSERT in SetUp makes GoogleTest
            // skip the test body, so no test works on an incomplete list.
            ASSERT_EQ(at->attached.size(), 1);
            TIterator<Object*> it(at->attached);
            Missile* piece = dynamic_cast<Missile*>(it.next());
            ASSERT_NE(piece, nullptr);
            pieces.push_back(piece);
            at = piece;
        }
    }
    void TearDown() override
    {
        // Deleting the holder also deletes what is still attached below it, so the tests must not
        // delete pieces themselves.
        delete holder;
        MissileTest::TearDown();
    }
    // Returns null when there is no child, more than one, or one that is not a missile, so
    // comparing with a piece also checks the count.
    static Missile* onlyChild(Object* o)
    {
        if (o->attached.size() != 1) return nullptr;
        TIterator<Object*> it(o->attached);
        return dynamic_cast<Missile*>(it.next());
    }

    Missile* holder = nullptr;
    std::vector<Missile*> pieces;  // first link .. end piece
};

TEST_F(BossArmTest, ChainOfFiveBuildsSixPieces)
{
    ASSERT_EQ(pieces.size(), 6u);
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(pieces[i]->getMissileType(), i < 5 ? MISSILE_BOSS_LINK : MISSILE_BOSS_END);
        EXPECT_EQ(pieces[i]->getParent(), i == 0 ? static_cast<Object*>(holder) : pieces[i - 1]);
        // Arm number and owner are passed down from the first link to every piece.
        EXPECT_EQ(pieces[i]->getArm(), 2);
        EXPECT_EQ(pieces[i]->getOwnerId(), 9);
    }
    EXPECT_TRUE(pieces[5]->attached.isEmpty());
    EXPECT_EQ(pieces[5]->getHitPoints(), 200);
}

TEST_F(BossArmTest, RotateAttachedPlacesEveryPiece)
{
    Effect* flame = new Effect(EFFECT_DAMAGE_FLAME, 1, 1);
    pieces[2]->attached.addToBack(flame);
    // The call on the first link sets its own position and passes the same offset down the chain,
    // so each piece ends at (3, -4) relative to its parent.
    pieces[0]->rotateAttached(3.0f, -4.0f);
    for (Missile* m : pieces) {
        EXPECT_FLOAT_EQ(m->xGetPos(), 3.0f);
        EXPECT_FLOAT_EQ(m->yGetPos(), -4.0f);
    }
    EXPECT_FLOAT_EQ(flame->xGetPos(), 1.0f);  // only arm pieces follow
}

TEST_F(BossArmTest, DestroyedMiddleLinkHandsItsChainToTheNearestLivingAncestor)
{
    // explode() moves the children up before the link goes. The ended link stays in its parent's
    // list until the end-of-frame removal, hence the two entries below.
    pieces[2]->explode();
    EXPECT_TRUE(pieces[2]->isEnd());
    EXPECT_TRUE(pieces[2]->attached.isEmpty());
    EXPECT_EQ(countEffects(pieces[2]->newObjects), 0);
    // pieces[1] now holds both the ended link and the rest of the arm.
    EXPECT_EQ(pieces[1]->attached.size(), 2);
    EXPECT_TRUE(pieces[1]->attached.contains(pieces[3]));
    EXPECT_EQ(pieces[3]->getParent(), pieces[1]);
    EXPECT_EQ(onlyChild(pieces[3]), pieces[4]);

    // With its parent ended too, the next link goes further up.
    pieces[1]->end = TRUE;
    // pieces[1] was ended by its flag alone, so it did not hand over its children. The search from
    // pieces[3] passes it and stops at pieces[0].
    pieces[3]->explode();
    EXPECT_TRUE(pieces[0]->attached.contains(pieces[4]));
    EXPECT_EQ(pieces[4]->getParent(), pieces[0]);
    EXPECT_FALSE(pieces[4]->isEnd());
    EXPECT_FALSE(pieces[5]->isEnd());
}

TEST_F(BossArmTest, WithoutALivingAncestorTheRestGoesWithTheLink)
{
    holder->end = TRUE;
    pieces[0]->end = TRUE;
    // Holder and first link have both ended, so no ancestor can take the chain. It stays attached,
    // which keeps its ownership clear, and is marked as ended.
    pieces[1]->explode();
    // Kept until the tree deletes the ended link, but out of play at once.
    EXPECT_EQ(onlyChild(pieces[1]), pieces[2]);
    EXPECT_TRUE(pieces[2]->isEnd());
}

TEST_F(BossArmTest, ArmLinkDestroyedInTheTreeClosesUp)
{
    // Through the end-of-frame removal the ended link is deleted and the arm
    // is one piece shorter.
    pieces[2]->explode();
    // This deletes pieces[2], so that pointer must not be used afterwards. pieces[3] survives only
    // because explode() had already moved it to pieces[1].
    holder->removeRedundantAttached();
    EXPECT_EQ(onlyChild(pieces[1]), pieces[3]);
    EXPECT_EQ(onlyChild(pieces[0]), pieces[1]);
}

}  // namespace
