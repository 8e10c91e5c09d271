/*
 * Checks how a wall picks its picture, fires its weapon, is switched off and acts on what runs
 * into it. The fixture fills the static sprite tables that walls, missiles and effects draw from,
 * and empties them afterwards. Firing tests call checkFire() once per frame and look at the wall's
 * newObjects list, where shots appear. Collision tests call collision() directly on the wall,
 * without a Root or a collision pass.
 */
#include "actors/wall.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "actors/alien.hpp"
#include "actors/building.hpp"
#include "actors/effect.hpp"
#include "actors/missile.hpp"
#include "actors/player.hpp"
#include "foundation/general.hpp"
#include "foundation/titerator.hpp"
#include "graphics/sprite.hpp"
#include "graphics/spriteset.hpp"
#include "support/sprites.hpp"
#include "unit/actors/actor_support.hpp"

namespace {

using namespace actortest;

// The objects are deleted first and the list is emptied after, so no dangling pointers stay in it
// for the next frame's check.
void dropAll(TList<Object*>& list)
{
    for (Object* o : ofType<Object>(list)) delete o;
    list.reset();
}

class WallTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        // The 33 wall pictures, picture i filled with colour i + 1.
        for (int i = 0; i < 33; ++i) walls.setSprite(i, support::newSolidSprite(32, 32, i + 1));
        Wall::wallSprites_ = SpriteController(&walls);
        dot.reset(support::newSolidSprite(2, 2, 9));
        for (auto& c : Missile::missileSprites_) c = SpriteController(dot.get());
        for (auto& c : Effect::effectSprites_) c = SpriteController(dot.get());
        X_CAMERA_POS = 0;
        Y_CAMERA_POS = 0;
        X_CAMERA_SIZE = 320;
        Y_CAMERA_SIZE = 200;
        Object::setRange(-64, -64, 448, 384);
    }
    // walls and dot are destroyed with the fixture, while the static controllers live on and must
    // not keep pointers to them.
    void TearDown() override
    {
        Wall::wallSprites_ = SpriteController();
        for (auto& c : Missile::missileSprites_) c = SpriteController();
        for (auto& c : Effect::effectSprites_) c = SpriteController();
        Object::setRange(0, 0, 0, 0);
    }

    SpriteSet walls;
    std::unique_ptr<Sprite> dot;
    // Stays empty: checkFire() needs a player list, and the weapons tested here fire without a
    // player in it.
    TList<Player*> noPlayers;
};

TEST_F(WallTest, TypePicksFrameTypeMinusOne)
{
    // Wall types count from 1 and frames from 0, so type 1 shows frame 0 and type 33 the last one,
    // 32.
    for (int type : {1, 5, 33}) {
        SCOPED_TRACE(type);
        Wall w(static_cast<WallType>(type), 48, 16, WEAPON_NONE, FIRE_NORMAL, 0, 0);
        EXPECT_EQ(w.spriteController.getFrame(), type - 1);
        EXPECT_EQ(w.spriteController.getSpritePtr(), walls.getSpritePtr(type - 1));
        EXPECT_EQ(w.getWallType(), type);
        EXPECT_FLOAT_EQ(w.xGetPos(), 48.0f);
        EXPECT_FLOAT_EQ(w.yGetPos(), 16.0f);
    }
}

TEST_F(WallTest, OnlySolidRockIsLeftOutOfCollisions)
{
    // Type 1 is the solid rock. Type 2 is a wall too, but must not be reported as solid rock.
    Wall rock(static_cast<WallType>(1), 16, 16, WEAPON_NONE, FIRE_NORMAL, 0, 0);
    Wall edge(static_cast<WallType>(2), 16, 16, WEAPON_NONE, FIRE_NORMAL, 0, 0);
    EXPECT_TRUE(rock.isWall());
    EXPECT_TRUE(rock.isSolidRockWall());
    EXPECT_TRUE(edge.isWall());
    EXPECT_FALSE(edge.isSolidRockWall());
}

TEST_F(WallTest, PlainWallCallsItsWeaponAndCreatesNothing)
{
    Wall w(static_cast<WallType>(3), 16, 16, WEAPON_NONE, FIRE_NORMAL, 0, 0);
    // 200 calls are more than three times the 60-frame interval seen with FIRE_NORMAL below, so a
    // shot would have had time to appear.
    for (int f = 0; f < 200; ++f) w.checkFire(noPlayers);
    EXPECT_TRUE(w.newObjects.isEmpty());
    EXPECT_EQ(w.getWeapon().getWeaponType(), WEAPON_NONE);
}

TEST_F(WallTest, ArmedWallFiresItsPatternWheneverReadyInViewOrNot)
{
    Object::setRange(5000, 5000, 448, 384);  // far from the wall: it fires all the same
    Wall w(static_cast<WallType>(7), 16, 16, WEAPON_BALL_LEFT, FIRE_NORMAL, 3, -4);
    std::vector<int> shotFrames;
    for (int f = 0; f < 130; ++f) {
        w.checkFire(noPlayers);
        std::vector<Missile*> shots = ofType<Missile>(w.newObjects);
        if (!shots.empty()) {
            ASSERT_EQ(shots.size(), 1u);
            EXPECT_EQ(shots[0]->getMissileType(), MISSILE_SMALL_BALL);
            // The shot starts at the 3, -4 given to the constructor, not at an offset from the
            // wall's own 16, 16.
            EXPECT_FLOAT_EQ(shots[0]->xGetPos(), 3.0f);
            EXPECT_FLOAT_EQ(shots[0]->yGetPos(), -4.0f);
            EXPECT_FLOAT_EQ(shots[0]->xGetVel(), -2.0f);
            // The wall's id travels with the shot, which is how the wall later tells its own
            // missiles from others.
            EXPECT_EQ(shots[0]->getOwnerId(), w.getId());
            shotFrames.push_back(f);
        }
        // Emptying the list each frame makes every shot found in it one that was fired in that
        // frame.
        dropAll(w.newObjects);
    }
    // Ready at once, then every 60 frames.
    EXPECT_EQ(shotFrames, (std::vector<int>{0, 60, 120}));
}

TEST_F(WallTest, SwitchedOffWallStaysSilentAndASecondSwitchChangesNothing)
{
    Wall w(static_cast<WallType>(7), 16, 16, WEAPON_FLAME_DOWN, FIRE_FASTEST, 0, 16);
    // A first shot proves that the weapon works, so the silence after switchOff() really comes
    // from switching off.
    w.checkFire(noPlayers);
    ASSERT_FALSE(w.newObjects.isEmpty());
    dropAll(w.newObjects);
    w.switchOff();
    // Switching off changes the fire type and leaves the weapon type as it was.
    EXPECT_EQ(w.getWeapon().getFireType(), FIRE_NONE);
    EXPECT_EQ(w.getWeapon().getWeaponType(), WEAPON_FLAME_DOWN);
    for (int f = 0; f < 300; ++f) w.checkFire(noPlayers);
    EXPECT_TRUE(w.newObjects.isEmpty());

    // This has to be a copy. A reference would show the state after the second call and compare
    // the weapon with itself.
    const Weapon before = w.getWeapon();
    w.switchOff();
    const Weapon& after = w.getWeapon();
    EXPECT_EQ(after.getFireType(), before.getFireType());
    EXPECT_EQ(after.getWeaponType(), before.getWeaponType());
    EXPECT_EQ(after.getTimer(), before.getTimer());
    EXPECT_EQ(after.isReady(), before.isReady());
    EXPECT_EQ(after.getPhase(), before.getPhase());
    EXPECT_EQ(after.getPhaseTimer(), before.getPhaseTimer());
}

TEST_F(WallTest, WallAgainstWallEndsThisWall)
{
    Wall a(static_cast<WallType>(2), 16, 16, WEAPON_NONE, FIRE_NORMAL, 0, 0);
    Wall b(static_cast<WallType>(2), 16, 16, WEAPON_NONE, FIRE_NORMAL, 0, 0);
    // The effect is one-sided: the wall whose collision() is called ends, and the one passed in
    // stays.
    a.collision(&b);
    EXPECT_TRUE(a.isEnd());
    EXPECT_FALSE(b.isEnd());
}

TEST_F(WallTest, ShipsAliensBuildingsAndMissilesReactToTheWall)
{
    Wall w(static_cast<WallType>(2), 100, 100, WEAPON_NONE, FIRE_NORMAL, 0, 0);

    Player ship(0, PlayerInfo{}, KeyStruct{});
    ship.startLevel(80, 100, DIRECTION_RIGHT, FALSE);
    // Each mover starts at a resting place and is then moved towards the wall. The collision must
    // put it back where it was, here from 84 to 80.
    ship.xSetPos(84);
    w.collision(static_cast<Object*>(&ship));
    EXPECT_FLOAT_EQ(ship.xGetPos(), 80.0f);

    Alien alien(ALIEN_ALIEN, 80, 100);
    alien.xSetVel(1.0f);
    alien.xSetPos(81);
    w.collision(&alien);
    EXPECT_FLOAT_EQ(alien.xGetPos(), 80.0f);
    // An alien bounces, so its speed changes sign, while the building below loses its speed and
    // comes to rest.
    EXPECT_FLOAT_EQ(alien.xGetVel(), -1.0f);

    Building house(BUILDING_HOUSE1, 100, 80);
    house.ySetVel(0.5f);
    house.ySetPos(81);
    w.collision(&house);
    EXPECT_FLOAT_EQ(house.yGetPos(), 80.0f);
    EXPECT_FLOAT_EQ(house.yGetVel(), 0.0f);

    Missile bullet(MISSILE_ENEMY_BULLET, 100, 100, DIRECTION_POS, 0, 0, 0, nullptr, 0, 0);
    w.collision(&bullet);
    EXPECT_TRUE(bullet.isEnd());
    // The fifth argument is the owner's id. The bullet above has 0 and ends at the wall; this
    // missile carries the wall's id and survives.
    Missile own(MISSILE_SMALL_BALL, 100, 100, DIRECTION_POS, w.getId(), 0, 0, nullptr, 0, 0);
    w.collision(&own);
    EXPECT_FALSE(own.isEnd());  // a wall's own shot leaves it
    EXPECT_FALSE(w.isEnd());
}

}  // namespace
