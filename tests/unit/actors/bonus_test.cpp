/*
 * Drives bonuses into contact with a laser-armed ship, a player missile, walls and other bonuses,
 * and checks what the ship gains and whether the bonus ends. The fixture builds a fresh ship per
 * test, and the tests call collision() directly, so no overlap on screen is needed. Effects are
 * read back from the ship as energy, score, weapon, fire rate and message. The activity range is
 * static state of Object, so it is set before the ship starts its level and zeroed afterwards.
 */
#include "actors/bonus.hpp"

#include <gtest/gtest.h>

#include <memory>

#include "actors/missile.hpp"
#include "actors/player.hpp"
#include "actors/wall.hpp"
#include "foundation/general.hpp"
#include "foundation/string.hpp"
#include "graphics/sprite.hpp"

namespace {

class BonusTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        Object::setRange(-64, -64, 448, 384);
        ship = std::make_unique<Player>(0, PlayerInfo{}, KeyStruct{});
        ship->startLevel(100, 100, DIRECTION_RIGHT, TRUE);  // laser, normal fire
    }
    void TearDown() override { Object::setRange(0, 0, 0, 0); }

    // Lets the ship's message run out.
    void quiet()
    {
        // The cap of 200 updates turns a message that never runs out into a failure of the check
        // below instead of an endless loop.
        for (int f = 0; f < 200 && ship->isMessageShown(); ++f) ship->update(0, 0);
        ASSERT_FALSE(ship->isMessageShown());
    }

    std::unique_ptr<Player> ship;
};

TEST_F(BonusTest, EnergyBonusAddsFortyUpToTheMaximum)
{
    // The ship starts with 200 energy, so this leaves 100 and the bonus brings it to 140. Raising
    // that by 50 gives 190, and the second bonus would reach 230 but is held at the maximum of
    // 200.
    ship->decreaseEnergy(100);
    Bonus b(BONUS_ENERGY, 100, 100, nullptr);
    b.collision(ship.get());
    EXPECT_TRUE(b.isEnd());
    EXPECT_EQ(ship->getEnergy(), 140);
    EXPECT_STREQ(ship->getMessage().charString(), "40 ENERGY");
    Bonus full(BONUS_ENERGY, 100, 100, nullptr);
    ship->increaseEnergy(50);
    full.collision(ship.get());
    EXPECT_EQ(ship->getEnergy(), 200);
}

TEST_F(BonusTest, PointsAndQuickFire)
{
    Bonus points(BONUS_POINTS, 100, 100, nullptr);
    // The cast selects the overload for a plain Object, which has to find out that its partner is
    // a Player. The other tests pass the Player pointer and reach the specific overload directly.
    points.collision(static_cast<Object*>(ship.get()));  // through the double dispatch
    EXPECT_TRUE(points.isEnd());
    EXPECT_EQ(ship->getScore(), 40);
    EXPECT_STREQ(ship->getMessage().charString(), "40 POINTS");

    Bonus quick(BONUS_QUICK_FIRE, 100, 100, nullptr);
    quick.collision(ship.get());
    EXPECT_TRUE(quick.isEnd());
    EXPECT_EQ(ship->getWeapon().getFireType(), FIRE_FAST);
    EXPECT_STREQ(ship->getMessage().charString(), "FASTER FIRE");
}

TEST_F(BonusTest, EachWeaponBonusHandsOverItsWeapon)
{
    struct Case {
        BonusType bonus;
        WeaponType weapon;
    };
    const Case cases[] = {
        {BONUS_SMALL_TORPEDO, WEAPON_SMALL_TORPEDO},
        {BONUS_HEAT_MISSILE, WEAPON_HEAT_MISSILE},
        {BONUS_BOMB, WEAPON_BOMB},
        {BONUS_MULTI_TORPEDO, WEAPON_MULTI_TORPEDO},
        {BONUS_FLAME, WEAPON_FLAME},
        {BONUS_BIG_BALL, WEAPON_BIG_BALL},
    };
    // One ship goes through the whole list, so each case begins with the weapon the previous one
    // gave. Neighbouring entries must differ, because a bonus for the carried weapon shows no
    // message.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bonus);
        Bonus b(c.bonus, 100, 100, nullptr);
        b.collision(ship.get());
        EXPECT_TRUE(b.isEnd());
        EXPECT_EQ(ship->getWeapon().getWeaponType(), c.weapon);
        EXPECT_STREQ(ship->getMessage().charString(), "NEW WEAPON");
        EXPECT_EQ(ship->getWeapon().getFireType(), FIRE_NORMAL);  // the rate is kept
    }
}

TEST_F(BonusTest, WeaponBonusForTheCarriedWeaponIsUsedUpWithoutAMessage)
{
    Bonus first(BONUS_BOMB, 100, 100, nullptr);
    first.collision(ship.get());
    // The first bomb's message has to be gone before the second pickup, or the check for no
    // message would see the old one.
    quiet();
    Bonus again(BONUS_BOMB, 100, 100, nullptr);
    again.collision(ship.get());
    EXPECT_TRUE(again.isEnd());
    EXPECT_FALSE(ship->isMessageShown());
    EXPECT_EQ(ship->getWeapon().getWeaponType(), WEAPON_BOMB);
}

TEST_F(BonusTest, SpecialBonusSwitchesItsWallOffWhenTouchedOrShot)
{
    // The wall starts with a working weapon at FIRE_NORMAL, so reading FIRE_NONE later can only
    // come from the bonus. The bonus holds a pointer to this wall, which is why the wall is
    // declared first and outlives it.
    Wall touched(static_cast<WallType>(4), 16, 16, WEAPON_BALL_UP, FIRE_NORMAL, 0, -16);
    Bonus special(BONUS_SPECIAL, 100, 100, &touched);
    EXPECT_EQ(special.getWall(), &touched);
    special.collision(ship.get());
    EXPECT_TRUE(special.isEnd());
    EXPECT_EQ(touched.getWeapon().getFireType(), FIRE_NONE);
    EXPECT_EQ(ship->getScore(), 0);
    EXPECT_EQ(ship->getWeapon().getWeaponType(), WEAPON_LASER);

    Wall shot(static_cast<WallType>(4), 16, 16, WEAPON_BALL_UP, FIRE_NORMAL, 0, -16);
    Bonus target(BONUS_SPECIAL, 100, 100, &shot);
    Missile laser(MISSILE_PLAYER_LASER, 100, 100, DIRECTION_POS, ship->getId(), 0, 0, nullptr, 0, 0);
    laser.collision(&target);  // the missile forwards to the bonus
    EXPECT_TRUE(target.isEnd());
    EXPECT_EQ(shot.getWeapon().getFireType(), FIRE_NONE);
    TList<Player*> none;
    // A hundred chances to fire with an empty player list leave newObjects empty, so the
    // switched-off wall stays silent in use and not just in its fire type.
    for (int f = 0; f < 100; ++f) shot.checkFire(none);
    EXPECT_TRUE(shot.newObjects.isEmpty());
}

TEST_F(BonusTest, ShootingAnyOtherBonusDoesNothing)
{
    Bonus b(BONUS_POINTS, 100, 100, nullptr);
    Missile laser(MISSILE_PLAYER_LASER, 100, 100, DIRECTION_POS, 0, 0, 0, nullptr, 0, 0);
    laser.collision(&b);
    // The contact is tried from both sides, since either partner may be the one whose collision()
    // is called.
    b.collision(&laser);
    EXPECT_FALSE(b.isEnd());
}

TEST_F(BonusTest, SpecialBonusWithoutAWallChangesNothingElse)
{
    // Any message from the start of the level must run out first, so that the last check speaks
    // for the bonus alone.
    quiet();
    Bonus special(BONUS_SPECIAL, 100, 100, nullptr);
    Missile laser(MISSILE_PLAYER_LASER, 100, 100, DIRECTION_POS, 0, 0, 0, nullptr, 0, 0);
    Bonus shotAt(BONUS_SPECIAL, 100, 100, nullptr);
    // A null wall has to be tolerated on both paths, being shot here and being touched below, and
    // the bonus is still used up.
    shotAt.collision(&laser);
    EXPECT_TRUE(shotAt.isEnd());
    special.collision(ship.get());
    EXPECT_TRUE(special.isEnd());
    EXPECT_EQ(ship->getEnergy(), 200);
    EXPECT_EQ(ship->getScore(), 0);
    EXPECT_EQ(ship->getWeapon().getWeaponType(), WEAPON_LASER);
    EXPECT_EQ(ship->getWeapon().getFireType(), FIRE_NORMAL);
    EXPECT_FALSE(ship->isMessageShown());
}

TEST_F(BonusTest, TypesBeyondTheTableOnlyEnd)
{
    // 10 and 11 lie just past the known types and 200 lies far beyond. Such a bonus gets no sprite
    // and gives nothing, yet contact must still end it.
    for (int t : {10, 11, 200}) {
        SCOPED_TRACE(t);
        Bonus b(static_cast<BonusType>(t), 100, 100, nullptr);
        EXPECT_EQ(b.spriteController.getSpritePtr(), nullptr);
        b.collision(ship.get());
        EXPECT_TRUE(b.isEnd());
        EXPECT_EQ(ship->getScore(), 0);
        EXPECT_EQ(ship->getEnergy(), 200);
    }
}

TEST_F(BonusTest, OtherPartnersAreIgnored)
{
    Bonus b(BONUS_ENERGY, 100, 100, nullptr);
    Bonus other(BONUS_POINTS, 100, 100, nullptr);
    Wall wall(static_cast<WallType>(2), 100, 100, WEAPON_NONE, FIRE_NORMAL, 0, 0);
    // Neither another bonus nor a wall uses up the bonus, and the contact leaves those partners in
    // place as well.
    b.collision(&other);
    b.collision(&wall);
    EXPECT_FALSE(b.isEnd());
    EXPECT_FALSE(other.isEnd());
    EXPECT_FALSE(wall.isEnd());
}

}  // namespace
