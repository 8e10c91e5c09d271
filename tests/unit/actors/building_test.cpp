/*
 * Checks buildings through their life: tuning tables, stepwise damage, aimed fire, falling and
 * collisions. The fixture gives the static sprite prototypes small in-memory sprites, sets the
 * camera and range globals and seeds the random generator. Most tests then call move(), update(),
 * checkFire() or collision() by hand on single objects, while the stack test runs whole frames on
 * a Root. Shots and the final explosion appear in newObjects, damage effects in attached. A
 * collision answers the last move, so move() has to come before it.
 */
#include "actors/building.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "actors/alien.hpp"
#include "actors/effect.hpp"
#include "actors/missile.hpp"
#include "actors/player.hpp"
#include "actors/wall.hpp"
#include "foundation/general.hpp"
#include "foundation/titerator.hpp"
#include "graphics/sprite.hpp"
#include "unit/actors/actor_support.hpp"

namespace {

using namespace actortest;

class BuildingTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        // The building sprite's 18 by 14 pixels give half sizes of 9 and 7, which the effect
        // offsets and the resting heights in the tests below rely on.
        fillSprite(body, 18, 14, 5);
        fillSprite(dot, 2, 2, 9);
        // The prototypes are static and receive the addresses of this fixture's sprites, so
        // TearDown must empty them before those sprites are destroyed.
        for (auto& c : Building::buildingSprites_) c = SpriteController(&body);
        for (auto& c : Effect::effectSprites_) c = SpriteController(&dot);
        for (auto& c : Missile::missileSprites_) c = SpriteController(&dot);
        Player::playerSprites_[0] = SpriteController(&body);
        X_LEVEL_SIZE = 2000;
        Y_LEVEL_SIZE = 2000;
        X_CAMERA_POS = 0;
        Y_CAMERA_POS = 0;
        X_CAMERA_SIZE = 320;
        Y_CAMERA_SIZE = 200;
        Object::setRange(-64, -64, 448, 384);
        randomize(99);
    }
    void TearDown() override
    {
        for (auto& c : Building::buildingSprites_) c = SpriteController();
        for (auto& c : Effect::effectSprites_) c = SpriteController();
        for (auto& c : Missile::missileSprites_) c = SpriteController();
        Player::playerSprites_[0] = SpriteController();
        Object::setRange(0, 0, 0, 0);
    }

    std::unique_ptr<Player> makePlayer(float x, float y)
    {
        // The ship must start a level to get its position; the constructor takes none.
        auto p = std::make_unique<Player>(0, PlayerInfo{}, KeyStruct{});
        p->startLevel(x, y, DIRECTION_RIGHT, TRUE);
        return p;
    }

    // The building fires at one ship placed (dx, dy) away; returns its shots.
    std::vector<Missile*> fireAt(Building& b, float dx, float dy)
    {
        auto ship = makePlayer(b.xGetPos() + dx, b.yGetPos() + dy);
        TList<Player*> players;
        players.add(ship.get());
        // The predicate mirrors the firing roll, a number below 2000 that must not exceed the
        // type's tendency. With a matching seed in place, only distance decides whether the
        // building fires.
        const int tendency = Building::firingTendancy_[b.getBuildingType()];
        EXPECT_TRUE(seedWhere([tendency] { return random(2000) <= tendency; }));
        b.checkFire(players);
        // The returned pointers still belong to objects listed in b.newObjects, so use them while
        // b lives. The ship is destroyed on return, so the shots must not be traced back to it.
        return ofType<Missile>(b.newObjects);
    }

    Sprite body;
    Sprite dot;
};

// ---------------------------------------------------------------- tables

TEST_F(BuildingTest, TablesHoldTheTuning)
{
    const char* names[] = {"Bighouse", "house1",  "house2",   "house3",   "house4", "fortup", "fortdown",
                           "fortdsup", "support", "support2", "support3", "fortup", "fortup"};
    const int energy[] = {250, 120, 120, 120, 120, 200, 200, 200, 20, 40, 60, 350, 30};
    const float gravity[] = {0.02f,  0.02f, 0.02f, 0.02f, 0.02f, 0.02f, -0.02f,
                             -0.02f, 0.02f, 0.02f, 0.02f, 0.02f, 0.02f};
    const int range[] = {0, 0, 0, 0, 0, 2, 2, 2, 0, 0, 0, 2, 2};
    const int tendency[] = {0, 0, 0, 0, 0, 30, 30, 30, 0, 0, 0, 160, 50};
    const float speed[] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2.5f, 0.7f};
    // The local arrays hold one entry per building type and are indexed up to NUM_BUILDING_TYPES,
    // so a new type needs an entry in each of them.
    for (int t = 0; t < Building::NUM_BUILDING_TYPES; ++t) {
        SCOPED_TRACE(t);
        EXPECT_STREQ(Building::spriteNames_[t], names[t]);
        EXPECT_EQ(Building::startEnergy_[t], energy[t]);
        EXPECT_FLOAT_EQ(Building::yGravityAcceleration_[t], gravity[t]);
        EXPECT_FLOAT_EQ(Building::yGravityMaxVel_[t], 1.0f);
        EXPECT_EQ(Building::firingRange_[t], range[t]);
        EXPECT_EQ(Building::firingTendancy_[t], tendency[t]);
        EXPECT_EQ(Building::defaultWeapon_[t], t >= 11 ? WEAPON_FLAME : WEAPON_ENEMY_BULLET);
        EXPECT_EQ(Building::defaultFire_[t], FIRE_FASTEST);
        EXPECT_FLOAT_EQ(Building::xWeaponSpeed_[t], speed[t]);
        EXPECT_FLOAT_EQ(Building::yWeaponSpeed_[t], speed[t]);
    }
    // firingRange_ is an index into these steps and not a distance. Forts have 2, which means 90
    // pixels on both axes, and houses have 0, which means a box nothing can be inside.
    const int xr[] = {0, 50, 90, 200};
    const int yr[] = {0, 50, 90, 150};
    const float level[] = {0.6f, 0.4f, 0.2f, 0.0f};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(Building::xRange_[i], xr[i]);
        EXPECT_EQ(Building::yRange_[i], yr[i]);
        EXPECT_FLOAT_EQ(Building::damageLevel_[i], level[i]);
    }
    EXPECT_EQ(Building::damageType_[2], EFFECT_DAMAGE_FLAME);
    EXPECT_EQ(Building::damageType_[3], EFFECT_PLAYER_EXPLOSION_1);
}

TEST_F(BuildingTest, ConstructionSetsStateAndAVerticalOnlySpeedLimit)
{
    Building b(BUILDING_FORTUP_FLAME, 40.5f, 60.25f);
    EXPECT_EQ(b.getEnergy(), 350);
    EXPECT_FLOAT_EQ(b.xGetPos(), 40.5f);
    EXPECT_FLOAT_EQ(b.yGetOldPos(), 60.25f);
    // A horizontal limit of zero keeps a building from drifting sideways, while vertical speed may
    // reach 1 pixel per frame.
    EXPECT_FLOAT_EQ(b.xGetMaxVel(), 0.0f);
    EXPECT_FLOAT_EQ(b.yGetMaxVel(), 1.0f);
    EXPECT_EQ(b.getWeapon().getWeaponType(), WEAPON_FLAME);
    EXPECT_EQ(b.getWeapon().getFireType(), FIRE_FASTEST);
    EXPECT_EQ(b.getDamageState(), 0);
    EXPECT_FALSE(b.isDead());
}

// ---------------------------------------------------------------- damage

TEST_F(BuildingTest, SupportHitByATorpedoRunsFourStepsInFourFrames)
{
    // This support starts with 20 energy and the torpedo takes 50, leaving -30. That is below all
    // four damage thresholds at once, yet the state moves on by one step per update, so death
    // comes on the fourth.
    Building b(BUILDING_SUPPORT, 100, 100);
    Missile torpedo(MISSILE_SMALL_TORPEDO, 100, 100, DIRECTION_POS, 0, 0, 0, nullptr, 0, 0);
    b.collision(&torpedo);  // the missile decides
    EXPECT_TRUE(torpedo.isEnd());
    EXPECT_EQ(b.getEnergy(), -30);
    for (int f = 1; f <= 3; ++f) {
        b.update(0, 0);
        EXPECT_EQ(b.getDamageState(), f);
        EXPECT_FALSE(b.isDead());
    }
    b.update(0, 0);
    EXPECT_EQ(b.getDamageState(), 4);
    EXPECT_TRUE(b.isDead());
    // One large and six small explosions, no debris, no bonus.
    std::vector<Effect*> effects = ofType<Effect>(b.attached);
    ASSERT_EQ(effects.size(), 7u);
    EXPECT_EQ(effects[0]->getEffectType(), EFFECT_PLAYER_EXPLOSION_1);
    for (size_t i = 1; i < effects.size(); ++i) {
        EXPECT_EQ(effects[i]->getEffectType(), EFFECT_SMALL_EXPLOSION);
        // Attached effects are placed relative to the building's centre, hence offsets of -9 to 9
        // and -7 to 7 for the 18 by 14 sprite instead of positions near 100.
        EXPECT_GE(effects[i]->xGetPos(), -9.0f);
        EXPECT_LT(effects[i]->xGetPos(), 9.0f);
        EXPECT_GE(effects[i]->yGetPos(), -7.0f);
        EXPECT_LT(effects[i]->yGetPos(), 7.0f);
    }
    EXPECT_TRUE(b.newObjects.isEmpty());

    // Once its explosions are over it ends and leaves one more explosion.
    b.update(0, 0);
    // A dead building waits for its attached explosions. This call takes out the finished ones,
    // but the building notices that only in its next update, so it has not ended yet.
    b.removeRedundantAttached();
    EXPECT_FALSE(b.isEnd());
    b.update(0, 0);
    EXPECT_TRUE(b.isEnd());
    std::vector<Effect*> left = ofType<Effect>(b.newObjects);
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0]->getEffectType(), EFFECT_PLAYER_EXPLOSION_2);
    b.update(0, 0);
    EXPECT_EQ(ofType<Effect>(b.newObjects).size(), 1u);  // left only once
}

TEST_F(BuildingTest, StepsAtFractionsOfStartEnergy)
{
    Building b(BUILDING_BIGHOUSE, 100, 100);  // 250: steps at 150, 100, 50, 0
    const int thresholds[] = {150, 100, 50, 0};
    for (int step = 0; step < 4; ++step) {
        SCOPED_TRACE(step);
        // The hit leaves energy one point above the threshold, for example 250 - 99 = 151, and the
        // state must not move. One more point gives exactly 150, and the step is taken, so a
        // threshold is inclusive.
        b.hit(b.getEnergy() - (thresholds[step] + 1));
        b.update(0, 0);
        EXPECT_EQ(b.getDamageState(), step);
        b.hit(1);
        b.update(0, 0);
        EXPECT_EQ(b.getDamageState(), step + 1);
    }
}

TEST_F(BuildingTest, FlamePlacementEndsOnAnEmptySprite)
{
    // An empty prototype gives the building a sprite without pixels. Finding a spot for a flame on
    // it must give up, or the update would never return.
    Building::buildingSprites_[BUILDING_HOUSE2] = SpriteController();
    Building b(BUILDING_HOUSE2, 100, 100);
    b.hit(1000);
    for (int f = 0; f < 4; ++f) b.update(0, 0);
    EXPECT_TRUE(b.isDead());
}

// ------------------------------------------------------------ aimed fire

TEST_F(BuildingTest, AimRuleCoversTheDistanceAtTheTypeSpeed)
{
    struct Case {
        int dx, dy;
        float s, vx, vy;
    };
    // The longer axis sets the number of frames: 30 pixels at speed 1 take 30 frames, so the other
    // axis moves 10 / 30 per frame. A distance of 2 at speed 2.5 is less than one frame, so the
    // velocity is the distance itself. At distance zero both results must be zero, without a
    // division by zero.
    const Case cases[] = {
        {-30, -10, 1.0f, -1.0f, -1.0f / 3.0f},  // x is the longer axis
        {2, 1, 2.5f, 2.0f, 1.0f},               // shorter than a frame's flight
        {10, -40, 1.0f, 0.25f, -1.0f},          // y is the longer axis
        {0, 0, 1.0f, 0.0f, 0.0f},
        {0, 5, 0.7f, 0.0f, 0.7f},
        {-7, 0, 0.7f, -0.7f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dx << "," << c.dy);
        // The starting value of 99 shows up in the result if aimVelocity leaves an output
        // unwritten, which matters most for the zero cases.
        float vx = 99.0f;
        float vy = 99.0f;
        Building::aimVelocity(c.dx, c.dy, c.s, c.s, vx, vy);
        EXPECT_FLOAT_EQ(vx, c.vx);
        EXPECT_FLOAT_EQ(vy, c.vy);
    }
}

TEST_F(BuildingTest, FortFiresStraightAtTheShip)
{
    Building fort(BUILDING_FORTUP, 200, 150);
    std::vector<Missile*> shots = fireAt(fort, -30, -10);
    ASSERT_EQ(shots.size(), 1u);
    EXPECT_EQ(shots[0]->getMissileType(), MISSILE_ENEMY_BULLET);
    // The shot carries the fort's id as its owner.
    EXPECT_EQ(shots[0]->getOwnerId(), fort.getId());
    EXPECT_FLOAT_EQ(shots[0]->xGetVel(), -1.0f);
    EXPECT_FLOAT_EQ(shots[0]->yGetVel(), -1.0f / 3.0f);
}

TEST_F(BuildingTest, FlameFortCoversAShortDistanceInOneFrame)
{
    Building fort(BUILDING_FORTUP_FLAME, 200, 150);
    std::vector<Missile*> shots = fireAt(fort, 2, 1);
    ASSERT_EQ(shots.size(), 1u);
    EXPECT_EQ(shots[0]->getMissileType(), MISSILE_FLAME);
    EXPECT_FLOAT_EQ(shots[0]->xGetVel(), 2.0f);
    EXPECT_FLOAT_EQ(shots[0]->yGetVel(), 1.0f);
}

TEST_F(BuildingTest, FortBoxIsStrictlyLessThanNinety)
{
    {
        Building fort(BUILDING_FORTDOWN, 200, 150);
        // The distance must be below 90 on each axis separately. Exactly 90 on one axis already
        // silences the fort, while (-89, 89) fires although the straight distance is about 126.
        EXPECT_TRUE(fireAt(fort, 90, 0).empty());
    }
    {
        Building fort(BUILDING_FORTDOWN, 200, 150);
        EXPECT_TRUE(fireAt(fort, 0, -90).empty());
    }
    {
        Building fort(BUILDING_FORTDOWN, 200, 150);
        EXPECT_EQ(fireAt(fort, -89, 89).size(), 1u);
    }
}

TEST_F(BuildingTest, FortFiringChanceIsTendencyPlusOneInTwoThousand)
{
    auto ship = makePlayer(210, 150);
    TList<Player*> players;
    players.add(ship.get());
    Building hit(BUILDING_FORTUP, 200, 150);
    // With a tendency of 30 the rolls 0 to 30 fire, which is 31 chances in 2000. The seeds are
    // picked to land on the last firing roll and on the first silent one.
    ASSERT_TRUE(seedWhere([] { return random(2000) == 30; }));
    hit.checkFire(players);
    EXPECT_FALSE(hit.newObjects.isEmpty());
    Building miss(BUILDING_FORTUP, 200, 150);
    ASSERT_TRUE(seedWhere([] { return random(2000) == 31; }));
    miss.checkFire(players);
    EXPECT_TRUE(miss.newObjects.isEmpty());
}

TEST_F(BuildingTest, HousesAndSupportsNeverFire)
{
    for (BuildingType t : {BUILDING_BIGHOUSE, BUILDING_HOUSE3, BUILDING_SUPPORT2}) {
        Building b(t, 200, 150);
        auto ship = makePlayer(201, 150);
        TList<Player*> players;
        players.add(ship.get());
        for (int f = 0; f < 50; ++f) {
            // A roll of 0 passes even a tendency of 0, so the roll alone would let these types
            // fire. What keeps them silent is their range of 0: the ship is 1 pixel away, and 1 is
            // not below 0.
            ASSERT_TRUE(seedWhere([] { return random(2000) == 0; }));  // the chance passes
            b.checkFire(players);
        }
        EXPECT_TRUE(b.newObjects.isEmpty());
    }
}

// --------------------------------------------------------------- falling

TEST_F(BuildingTest, FallsUnderItsOwnGravityOnlyWithinTheRange)
{
    // The range starts at -64 and is 448 wide, so it ends at 384 and leaves 600 outside. Moved to
    // 436 it reaches 884 and takes the building in.
    Building b(BUILDING_HOUSE1, 600, 100);  // right of the range
    for (int f = 0; f < 100; ++f) b.move(0, 0);
    EXPECT_FLOAT_EQ(b.yGetPos(), 100.0f);
    EXPECT_FLOAT_EQ(b.yGetVel(), 0.0f);

    X_CAMERA_POS = 500;  // the camera comes
    Object::setRange(436, -64, 448, 384);
    b.move(0, 0);
    EXPECT_FLOAT_EQ(b.yGetVel(), 0.02f);
    // Gravity is added to the velocity before the position changes, so the very first active frame
    // already moves the building by 0.02.
    EXPECT_FLOAT_EQ(b.yGetPos(), 100.02f);
    EXPECT_FLOAT_EQ(b.xGetPos(), 600.0f);
    // Two hundred frames of 0.02 would add up to 4, well past the limit of 1.
    for (int f = 0; f < 200; ++f) b.move(0, 0);
    EXPECT_FLOAT_EQ(b.yGetVel(), 1.0f);  // the limit
}

TEST_F(BuildingTest, HangingFortFallsUpward)
{
    Building b(BUILDING_FORTDSUP, 100, 100);
    b.move(0, 0);
    // This type has negative gravity, so it is pressed against whatever is above it.
    EXPECT_FLOAT_EQ(b.yGetVel(), -0.02f);
    EXPECT_LT(b.yGetPos(), 100.0f);
}

TEST_F(BuildingTest, LandsOnAWall)
{
    Building b(BUILDING_HOUSE1, 100, 100);
    Wall wall(static_cast<WallType>(2), 100, 120, WEAPON_NONE, FIRE_NORMAL, 0, 0);
    // Several moves build up speed, so the landing has something to cancel. Only the last move is
    // undone: the building returns to its old position, not to where it began.
    for (int f = 0; f < 5; ++f) b.move(0, 0);
    const float before = b.yGetOldPos();
    b.collision(&wall);
    EXPECT_FLOAT_EQ(b.yGetPos(), before);
    EXPECT_FLOAT_EQ(b.yGetVel(), 0.0f);
    // The wall forwards to the building: the same answer.
    b.move(0, 0);
    const float again = b.yGetOldPos();
    wall.collision(&b);
    EXPECT_FLOAT_EQ(b.yGetPos(), again);
    EXPECT_FLOAT_EQ(b.yGetVel(), 0.0f);
}

TEST_F(BuildingTest, TheHigherOfTwoPiecesStops)
{
    Building lower(BUILDING_SUPPORT, 100, 110);
    Building upper(BUILDING_HOUSE1, 100, 100);
    // Both pieces must have moved, so that the one that stops can be told from the one that keeps
    // its 0.02. The smaller y is the higher piece, here the house at 100, and it rests on the
    // other.
    lower.move(0, 0);
    upper.move(0, 0);
    lower.collision(&upper);
    EXPECT_FLOAT_EQ(upper.yGetPos(), 100.0f);
    EXPECT_FLOAT_EQ(upper.yGetVel(), 0.0f);
    EXPECT_FLOAT_EQ(lower.yGetVel(), 0.02f);  // keeps falling
    upper.move(0, 0);
    upper.collision(&lower);  // the same from the other side
    EXPECT_FLOAT_EQ(upper.yGetPos(), 100.0f);
    EXPECT_FLOAT_EQ(upper.yGetVel(), 0.0f);
    EXPECT_FLOAT_EQ(lower.yGetVel(), 0.02f);
}

TEST_F(BuildingTest, AtEqualHeightsTheArgumentStops)
{
    Building a(BUILDING_SUPPORT, 100, 100);
    Building b(BUILDING_SUPPORT, 104, 100);
    a.move(0, 0);
    b.move(0, 0);
    // With equal heights neither piece is on top, so the tie needs a fixed rule. Stopping exactly
    // one of them leaves the other free to fall.
    a.collision(&b);
    EXPECT_FLOAT_EQ(b.yGetVel(), 0.0f);
    EXPECT_FLOAT_EQ(b.yGetPos(), 100.0f);
    EXPECT_FLOAT_EQ(a.yGetVel(), 0.02f);
}

TEST_F(BuildingTest, AStackSettlesAndFallsWhenItsSupportGoes)
{
    // A support resting on a wall with a house on top, run through the
    // collision pass of a real tree.
    Sprite rock;
    fillSprite(rock, 32, 32, 3);
    // The fixture does not manage the wall prototype, so this test sets it before creating the
    // floor and empties it at the end, while the local sprite still exists. Being 32 high and
    // centred on 150, the floor has its top at 134.
    Wall::wallSprites_ = SpriteController(&rock);
    Root root;
    Wall* floor = new Wall(static_cast<WallType>(2), 100, 150, WEAPON_NONE, FIRE_NORMAL, 0, 0);
    Building* support = new Building(BUILDING_SUPPORT, 100, 126.5f);  // 14 high, foot at 133.5
    Building* house = new Building(BUILDING_HOUSE1, 100, 112.0f);
    root.attached.add(floor);
    root.attached.add(support);
    root.attached.add(house);
    auto frame = [&root] {
        // Collisions come after the move because they take that move back. New objects are
        // collected next, and ended ones are removed last, once nothing in the frame still needs
        // them.
        root.move(0, 0);
        root.a_testAllDescendantsUsingSectors();
        root.startRetrieveNewObjects();
        root.removeRedundantAttached();
    };
    for (int f = 0; f < 400; ++f) frame();
    const float supportY = support->yGetPos();
    const float houseY = house->yGetPos();
    // Half the height is 7, so y + 7 is the foot. The pieces may stop slightly off exact contact,
    // so the checks allow 1 pixel at the floor and 2 between house and support.
    EXPECT_LT(supportY + 7.0f, 135.0f);  // resting on the floor's top at 134
    EXPECT_LT(houseY + 7.0f, supportY - 7.0f + 2.0f);
    for (int f = 0; f < 50; ++f) frame();
    EXPECT_FLOAT_EQ(support->yGetPos(), supportY);  // settled
    EXPECT_FLOAT_EQ(house->yGetPos(), houseY);

    support->end = TRUE;  // shot away
    // The support leaves the tree here, so its pointer is not used again. The house loses a piece
    // 14 pixels high and must sink by more than 5 before the floor stops it.
    root.removeRedundantAttached();
    for (int f = 0; f < 400; ++f) frame();
    EXPECT_GT(house->yGetPos(), houseY + 5.0f);  // dropped onto the floor
    EXPECT_LT(house->yGetPos() + 7.0f, 135.0f);
    Wall::wallSprites_ = SpriteController();
}

// ------------------------------------------------------------ collisions

TEST_F(BuildingTest, ShipsAndAliensAnswerForTheBuilding)
{
    auto ship = makePlayer(100, 90);
    Building b(BUILDING_HOUSE1, 100, 100);
    b.move(0, 0);
    // A ship underlying the same rule as a wall from the building's view: the contact takes back
    // the last move and clears the fall speed.
    b.collision(static_cast<Object*>(ship.get()));
    EXPECT_FLOAT_EQ(b.yGetPos(), 100.0f);
    EXPECT_FLOAT_EQ(b.yGetVel(), 0.0f);

    Alien alien(ALIEN_ALIEN, 90, 100);
    alien.xSetVel(1.0f);
    b.move(0, 0);
    // The alien reacts in the same contact and turns round, from 1 to -1, while the building is
    // put back to 100.
    b.collision(&alien);
    EXPECT_FLOAT_EQ(b.yGetPos(), 100.0f);
    EXPECT_FLOAT_EQ(b.yGetVel(), 0.0f);
    EXPECT_FLOAT_EQ(alien.xGetVel(), -1.0f);
}

}  // namespace
