/*
 * Follows a Player from key input to drawing: movement, firing, damage, rewards, the gate,
 * collisions, its place in the object tree, and the display. move() reads KEYLIST and changes the
 * position, checkFire() puts shots into newObjects, and update() advances damage, messages and the
 * gate counter by one frame. Tests call these separately to isolate one effect. Damage flames and
 * the final explosions live in the ship's attached list, and a destroyed ship ends only when that
 * list is empty. Camera, boundary, sprites and KEYLIST are static, so the fixtures set and clear
 * them around each test.
 */
#include "actors/player.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>

#include "actors/effect.hpp"
#include "actors/energybar.hpp"
#include "actors/gate.hpp"
#include "actors/missile.hpp"
#include "display/keyint.hpp"
#include "display/screen.hpp"
#include "foundation/general.hpp"
#include "foundation/titerator.hpp"
#include "graphics/sprite.hpp"
#include "graphics/spritecontroller.hpp"
#include "support/screen.hpp"
#include "support/sprites.hpp"
#include "unit/actors/actor_support.hpp"

namespace {

using namespace actortest;

// A 16 x 16 ship whose only pixels are its leftmost four columns.
const Sprite* leftEdgeSprite()
{
    // Columns 0 to 3 of a 16-pixel sprite lie at offsets -8 to -5 from the centre. Three quarters
    // of the box is therefore empty, which separates touching the box from touching pixels.
    return support::maskedSprite(16, 16, [](int x, int) { return x < 4; });
}

// Scan codes of the first player's keys.
constexpr int KEY_UP = 72, KEY_DOWN = 80, KEY_LEFT = 75, KEY_RIGHT = 77, KEY_FIRE = 29;
const KeyStruct PLAYER1_KEYS{KEY_UP, KEY_DOWN, KEY_LEFT, KEY_RIGHT, KEY_FIRE};
// Shares no code with the first set, because all ships read the same KEYLIST.
const KeyStruct PLAYER2_KEYS{33, 46, 44, 45, 57};
const PlayerInfo INFO{10, 2, 127, 200, 2, 280, 2, 10, 12, 125};

class PlayerTest : public ::testing::Test {
  protected:
    // Sets the static state that a ship reads. The boundary takes the x limits first and then the
    // y limits. With 16 x 16 sprites a ship reaches 8 pixels from its centre, which the boundary
    // and drawing tests count on.
    void SetUp() override
    {
        std::memset(KEYLIST, 0, sizeof KEYLIST);
        X_CAMERA_POS = 0;
        Y_CAMERA_POS = 0;
        X_CAMERA_SIZE = 320;
        Y_CAMERA_SIZE = 200;
        Object::setRange(-64, -64, 448, 384);
        Player::setBoundary(0, 320, 0, 200);
        const Sprite* ship = solidSprite(16, 16);
        Player::playerSprites_[0] = SpriteController(ship);
        Player::playerSprites_[1] = SpriteController(ship);
        for (SpriteController& c : Effect::effectSprites_) c = SpriteController(solidSprite(4, 4));
        for (SpriteController& c : Missile::missileSprites_) c = SpriteController(solidSprite(4, 4));
        // Flame offsets and debris velocities are random; the fixed seed makes a failure
        // repeatable.
        randomize(1234);
    }

    void TearDown() override
    {
        // Clears the keys as well as the sprites: a key left held would steer the ships of the
        // next test that reads KEYLIST.
        std::memset(KEYLIST, 0, sizeof KEYLIST);
        for (SpriteController& c : Player::playerSprites_) c = SpriteController();
        for (SpriteController& c : Effect::effectSprites_) c = SpriteController();
        for (SpriteController& c : Missile::missileSprites_) c = SpriteController();
    }

    // Shots stay in newObjects until a tree collects them, and these tests mostly have no tree.
    // The count therefore covers everything fired since the ship was created.
    static int countMissiles(Player& p, MissileType type)
    {
        int n = 0;
        TIterator<Object*> it(p.newObjects);
        while (it.more()) {
            const Missile* m = dynamic_cast<const Missile*>(it.next());
            if (m != nullptr && m->getMissileType() == type) ++n;
        }
        return n;
    }

    // Takes the list as an argument because a ship keeps flames and explosions in attached but
    // also leaves effects in newObjects.
    static int countEffects(TList<Object*>& list, EffectType type)
    {
        int n = 0;
        TIterator<Object*> it(list);
        while (it.more()) {
            const Effect* e = dynamic_cast<const Effect*>(it.next());
            if (e != nullptr && e->getEffectType() == type) ++n;
        }
        return n;
    }
};

// ---- keys and movement ----------------------------------------------------------

TEST_F(PlayerTest, ReadsItsOwnKeysFromKeylist)
{
    Player p(0, INFO, PLAYER1_KEYS);
    p.startLevel(100, 100, DIRECTION_LEFT, TRUE);

    // The key is held in the shared array but is not in this ship's KeyStruct, so the ship must
    // stay where it is.
    KEYLIST[PLAYER2_KEYS.right] = 1;  // another player's key
    p.move(0, 0);
    EXPECT_FLOAT_EQ(p.xGetPos(), 100.0f);

    KEYLIST[KEY_RIGHT] = 1;
    p.move(0, 0);
    // From rest, a held key moves the ship 2 pixels per call; moving right also turns it right.
    EXPECT_FLOAT_EQ(p.xGetPos(), 102.0f);
    EXPECT_EQ(p.getFacing(), DIRECTION_RIGHT);

    KEYLIST[KEY_RIGHT] = 0;
    KEYLIST[KEY_UP] = 1;
    p.move(0, 0);
    EXPECT_FLOAT_EQ(p.xGetPos(), 102.0f);
    EXPECT_FLOAT_EQ(p.yGetPos(), 98.0f);

    KEYLIST[KEY_UP] = 2;  // only exactly 1 counts as held
    p.move(0, 0);
    EXPECT_FLOAT_EQ(p.yGetPos(), 98.0f);
}

// One held key, the velocity before the move, and the push expected from the two together.
struct PushCase {
    int key;
    float xVel, yVel;
    float xPush, yPush;
};

class PlayerPushTest : public PlayerTest, public ::testing::WithParamInterface<PushCase> {};

TEST_P(PlayerPushTest, PushAgainstVelocity)
{
    const PushCase c = GetParam();
    Player p(0, INFO, PLAYER1_KEYS);
    p.startLevel(100, 100, DIRECTION_LEFT, TRUE);
    // Velocities have to be set after startLevel(), which resets them to 0.
    p.xSetVel(c.xVel);
    p.ySetVel(c.yVel);
    KEYLIST[c.key] = 1;
    p.move(0, 0);
    EXPECT_FLOAT_EQ(p.getXPush(), c.xPush);
    EXPECT_FLOAT_EQ(p.getYPush(), c.yPush);
    // The frame's motion is velocity plus push.
    EXPECT_FLOAT_EQ(p.xGetPos(), 100.0f + c.xVel + c.xPush);
    // The move uses the velocity as it was set; the decay comes afterwards. With velocity 2 and
    // push 0 the ship therefore moves by the full 2.
    EXPECT_FLOAT_EQ(p.yGetPos(), 100.0f + c.yVel + c.yPush);
}

// The directions follow different rules in these cases. Down and right push by 2 - v, so a
// velocity of -2 gets 4 and the motion is +2. Up and left push by |v| - 2, so a velocity of 2 gets
// 0 and the ship keeps drifting at +2, while -1 gets -1 and moves at -2.
INSTANTIATE_TEST_SUITE_P(UpDownLeftRight, PlayerPushTest,
                         ::testing::Values(PushCase{KEY_UP, 0, 0, 0, -2},    // at rest: 2 pixels up
                                           PushCase{KEY_UP, 0, 2, 0, 0},     // carried down at 2: no upward motion
                                           PushCase{KEY_UP, 0, 1, 0, -1},    // carried down at 1: push v - 2
                                           PushCase{KEY_UP, 0, -1, 0, -1},   // already rising: total motion -2
                                           PushCase{KEY_DOWN, 0, -2, 0, 4},  // down against upward 2: motion +2
                                           PushCase{KEY_DOWN, 0, 2, 0, 0},   // already falling at 2
                                           PushCase{KEY_LEFT, 2, 0, 0, 0},   // carried right at 2: no leftward motion
                                           PushCase{KEY_LEFT, -1, 0, -1, 0},
                                           PushCase{KEY_RIGHT, -2, 0, 4, 0},  // right against leftward 2: motion +2
                                           PushCase{KEY_RIGHT, 1, 0, 1, 0}));

TEST_F(PlayerTest, LeftAndRightTogetherCancelButTurnLeft)
{
    Player facingRight(0, INFO, PLAYER1_KEYS);
    facingRight.startLevel(100, 100, DIRECTION_RIGHT, TRUE);
    KEYLIST[KEY_LEFT] = 1;
    KEYLIST[KEY_RIGHT] = 1;
    // The two pushes of 2 add up to 0, but left has the last word on the facing.
    facingRight.move(0, 0);
    EXPECT_FLOAT_EQ(facingRight.xGetPos(), 100.0f);
    EXPECT_EQ(facingRight.getFacing(), DIRECTION_LEFT);

    // Both keys are still held from above, and this ship reads the same set. It already faces left
    // and must stay that way.
    Player facingLeft(1, INFO, PLAYER1_KEYS);
    facingLeft.startLevel(100, 100, DIRECTION_LEFT, TRUE);
    facingLeft.move(0, 0);
    EXPECT_FLOAT_EQ(facingLeft.xGetPos(), 100.0f);
    EXPECT_EQ(facingLeft.getFacing(), DIRECTION_LEFT);
}

TEST_F(PlayerTest, TurningReadiesTheWeapon)
{
    Player p(0, INFO, PLAYER1_KEYS);
    p.startLevel(100, 100, DIRECTION_LEFT, TRUE);
    // A ship does not aim at other players, so an empty list is enough for checkFire().
    TList<Player*> players;
    KEYLIST[KEY_FIRE] = 1;
    p.checkFire(players);
    // One laser shot consists of two missiles. The weapon is then reloading, which the turn below
    // cuts short.
    EXPECT_EQ(countMissiles(p, MISSILE_PLAYER_LASER), 2);
    EXPECT_FALSE(p.getWeapon().isReady());

    KEYLIST[KEY_RIGHT] = 1;
    p.move(0, 0);
    EXPECT_TRUE(p.getWeapon().isReady());
    p.checkFire(players);  // fires at once in the new direction
    EXPECT_EQ(countMissiles(p, MISSILE_PLAYER_LASER), 4);
}

TEST_F(PlayerTest, BoundaryKeepsTheCentreInside)
{
    Player p(0, INFO, PLAYER1_KEYS);
    p.startLevel(400, 100, DIRECTION_LEFT, TRUE);
    // The boundary is applied in move(), even with no key held; startLevel() accepts a position
    // outside it.
    p.move(0, 0);
    EXPECT_FLOAT_EQ(p.xGetPos(), 320.0f - 8.0f - 1.0f);  // one pixel inside the right edge

    p.startLevel(-5, -30, DIRECTION_LEFT, TRUE);
    p.move(0, 0);
    // The left and top limits put the edge of the ship exactly on the boundary, 0 + 8 = 8, without
    // the extra pixel used on the right and at the bottom.
    EXPECT_FLOAT_EQ(p.xGetPos(), 8.0f);
    EXPECT_FLOAT_EQ(p.yGetPos(), 8.0f);

    p.startLevel(100, 192, DIRECTION_LEFT, TRUE);  // bottom edge exactly at the limit
    p.move(0, 0);
    // A bottom edge of 192 + 8 = 200 already counts as outside, so the ship is moved up to 191.
    EXPECT_FLOAT_EQ(p.yGetPos(), 200.0f - 8.0f - 1.0f);
}

TEST_F(PlayerTest, VelocityDecaysEveryMove)
{
    Player p(0, INFO, PLAYER1_KEYS);
    p.startLevel(100, 100, DIRECTION_LEFT, TRUE);
    p.xSetVel(2.0f);
    p.ySetVel(-1.0f);
    p.move(0, 0);
    // The ship first moves by the full velocity, 100 + 2 = 102, and only then loses 5 percent of
    // it: 2 becomes 1.9.
    EXPECT_FLOAT_EQ(p.xGetVel(), 2.0f * 0.95f);
    EXPECT_FLOAT_EQ(p.yGetVel(), -0.95f);
    EXPECT_FLOAT_EQ(p.xGetPos(), 102.0f);
}

TEST_F(PlayerTest, FireKeyShootsOnFrames0And25And50)
{
    Player p(0, INFO, PLAYER1_KEYS);
    p.startLevel(100, 100, DIRECTION_RIGHT, TRUE);
    TList<Player*> players;
    KEYLIST[KEY_FIRE] = 1;
    std::string shots;
    int before = 0;
    for (int frame = 0; frame < 60; ++frame) {
        p.checkFire(players);
        // Nothing empties newObjects here, so a change in size marks a frame with a shot.
        // Recording the frame numbers checks the 25-frame reload as well as the number of shots.
        const int now = p.newObjects.size();
        if (now != before) shots += std::to_string(frame) + " ";
        before = now;
    }
    EXPECT_EQ(shots, "0 25 50 ");
}

TEST_F(PlayerTest, UnarmedLevelFiresNothing)
{
    Player p(0, INFO, PLAYER1_KEYS);
    // The last argument arms the ship. With FALSE it carries WEAPON_NONE, so a held fire key
    // creates nothing.
    p.startLevel(100, 100, DIRECTION_RIGHT, FALSE);
    TList<Player*> players;
    KEYLIST[KEY_FIRE] = 1;
    for (int frame = 0; frame < 3; ++frame) p.checkFire(players);
    EXPECT_TRUE(p.newObjects.isEmpty());
    EXPECT_EQ(p.getWeapon().getWeaponType(), WEAPON_NONE);
}

// ---- damage ---------------------------------------------------------------------

TEST_F(PlayerTest, EnergyZeroTakesThreeStepsThenExplodesIntoTenFragments)
{
    Player p(0, INFO, PLAYER1_KEYS);
    p.startLevel(100, 100, DIRECTION_LEFT, TRUE);
    // 500 is more than the ship has; the energy stops at 0 instead of going negative.
    p.decreaseEnergy(500);
    EXPECT_EQ(p.getEnergy(), 0);

    // Energy 0 calls for full damage at once, but each update takes only one step and adds one
    // flame.
    for (int state = 1; state <= 3; ++state) {
        p.update(0, 0);
        EXPECT_EQ(p.getDamageState(), state);
        EXPECT_EQ(p.numberOfDamageEffects(), state);
        EXPECT_FALSE(p.isDead());
    }
    EXPECT_EQ(countEffects(p.attached, EFFECT_DAMAGE_FLAME), 3);

    // The fourth step destroys the ship: its three flames are removed and three explosions, 1 + 2,
    // take their place in attached.
    p.update(0, 0);
    EXPECT_TRUE(p.isDead());
    EXPECT_EQ(p.getDamageState(), 4);
    EXPECT_EQ(countEffects(p.attached, EFFECT_DAMAGE_FLAME), 0);
    EXPECT_EQ(countEffects(p.attached, EFFECT_PLAYER_EXPLOSION_1), 1);
    EXPECT_EQ(countEffects(p.attached, EFFECT_SMALL_EXPLOSION), 2);
    EXPECT_EQ(p.attached.size(), 3);

    ASSERT_EQ(countMissiles(p, MISSILE_FRAGMENT), 10);
    TIterator<Object*> it(p.newObjects);
    while (it.more()) {
        const Missile* m = dynamic_cast<const Missile*>(it.next());
        ASSERT_NE(m, nullptr);
        // Both components may not be 0 together, or the piece of debris would hang at the wreck.
        // One of them alone may be 0.
        EXPECT_FALSE(m->xGetVel() == 0.0f && m->yGetVel() == 0.0f);
        EXPECT_LE(std::abs(m->xGetVel()), 3.0f);
        EXPECT_LE(std::abs(m->yGetVel()), 3.0f);
        EXPECT_EQ(m->getOwnerId(), p.getId());  // the debris spares its ship
    }

    // A destroyed ship no longer fires and refuses energy.
    TList<Player*> players;
    KEYLIST[KEY_FIRE] = 1;
    const int before = p.newObjects.size();
    // The fire key is held, so an unchanged size shows that being dead is what stops the shot.
    p.checkFire(players);
    EXPECT_EQ(p.newObjects.size(), before);
}

TEST_F(PlayerTest, DestroyedShipEndsWhenItsExplosionsAreGone)
{
    Player p(0, INFO, PLAYER1_KEYS);
    p.startLevel(100, 100, DIRECTION_LEFT, TRUE);
    p.decreaseEnergy(200);
    for (int i = 0; i < 4; ++i) p.update(0, 0);
    ASSERT_TRUE(p.isDead());
    // The explosions are still attached, so this update must not end the ship.
    p.update(0, 0);
    EXPECT_FALSE(p.isEnd());  // explosions still attached
    // Earlier updates may already have left such explosions here, so the count is taken as a
    // baseline and the last check asks for exactly one more.
    const int explosions = countEffects(p.newObjects, EFFECT_PLAYER_EXPLOSION_2);

    // Stands in for the explosions finishing. With attached empty, the next update sets the end
    // flag.
    p.removeAllAttached();
    p.update(0, 0);
    EXPECT_TRUE(p.isEnd());
    EXPECT_EQ(countEffects(p.newObjects, EFFECT_PLAYER_EXPLOSION_2), explosions + 1);
}

TEST_F(PlayerTest, FlamesSitOnTheShip)
{
    // Most random offsets miss this ship's pixels; every flame must still
    // end up touching them.
    Player::playerSprites_[0] = SpriteController(leftEdgeSprite());
    Player p(0, INFO, PLAYER1_KEYS);
    p.startLevel(100, 100, DIRECTION_LEFT, TRUE);
    p.decreaseEnergy(170);  // 30: two steps
    // An energy of 30 calls for two flames, so the third update must leave the state at 2.
    for (int i = 0; i < 3; ++i) p.update(0, 0);
    EXPECT_EQ(p.getDamageState(), 2);
    TIterator<Object*> it(p.attached);
    while (it.more()) {
        const Object* flame = it.next();
        // Flame positions are relative to the ship's centre, so these limits describe the ship's
        // 16 x 16 box and not screen coordinates.
        EXPECT_GE(flame->xGetPos(), -8.0f);
        EXPECT_LE(flame->xGetPos(), -3.0f);  // a 4-pixel flame reaching column 3
        EXPECT_GE(flame->yGetPos(), -8.0f);
        EXPECT_LE(flame->yGetPos(), 7.0f);
        // (The flames have ended their one-picture animation, so test the
        // geometry rather than through the collision query.)
        const int x = static_cast<int>(p.xGetPos());
        // The flame is stored relative to its parent, so both tests need the ship's own position
        // as the origin. The first compares boxes, the second actual pixels.
        const int y = static_cast<int>(p.yGetPos());
        EXPECT_TRUE(p.boundaryTest(0, 0, flame, x, y));
        EXPECT_TRUE(p.pixelTest(0, 0, flame, x, y));
    }
}

TEST_F(PlayerTest, FlamePlacementEndsOnAShipWithoutPixels)
{
    // No ship picture: no draw can touch it, and the loop must still end.
    Player::playerSprites_[0] = SpriteController();
    Player p(0, INFO, PLAYER1_KEYS);
    p.startLevel(100, 100, DIRECTION_LEFT, TRUE);
    p.decreaseEnergy(200);
    // Three of these updates each place a flame, and the last one places the explosions, so every
    // kind of placement has to give up without a touch.
    for (int i = 0; i < 4; ++i) p.update(0, 0);
    EXPECT_TRUE(p.isDead());
}

TEST_F(PlayerTest, EnergyBonusRemovesFlamesOnePerFrame)
{
    Player p(0, INFO, PLAYER1_KEYS);
    p.startLevel(100, 100, DIRECTION_LEFT, TRUE);
    p.decreaseEnergy(170);  // 30
    for (int i = 0; i < 3; ++i) p.update(0, 0);
    ASSERT_EQ(p.getDamageState(), 2);
    ASSERT_EQ(p.attached.size(), 2);

    // 70 is enough to drop the second flame but not the first, which goes only above 70. Recovery
    // also takes one step per update.
    p.increaseEnergy(40);  // 70
    p.update(0, 0);
    EXPECT_EQ(p.getDamageState(), 1);
    EXPECT_EQ(p.attached.size(), 1);
    p.update(0, 0);  // 70 is not above 70: the first flame stays
    EXPECT_EQ(p.getDamageState(), 1);
    EXPECT_EQ(p.numberOfDamageEffects(), 1);

    // 71 is the lowest energy that clears the last flame.
    p.increaseEnergy(1);
    p.update(0, 0);
    EXPECT_EQ(p.getDamageState(), 0);
    EXPECT_TRUE(p.attached.isEmpty());
}

TEST_F(PlayerTest, ResetPlayerRestoresEnergyAndKeepsScore)
{
    Player p(0, INFO, PLAYER1_KEYS);
    p.startLevel(100, 100, DIRECTION_LEFT, TRUE);
    p.increaseScore(40);
    p.decreaseEnergy(200);
    for (int i = 0; i < 4; ++i) p.update(0, 0);
    // The ship must really have ended before the reset, and it cannot end while explosions are
    // attached.
    p.removeAllAttached();
    p.update(0, 0);
    ASSERT_TRUE(p.isEnd());

    // Clears the end flag, the dead state and the damage and refills the energy, but leaves the
    // score of 40.
    p.resetPlayer();
    EXPECT_FALSE(p.isEnd());
    EXPECT_FALSE(p.isDead());
    EXPECT_EQ(p.getEnergy(), 200);
    EXPECT_EQ(p.getDamageState(), 0);
    EXPECT_EQ(p.numberOfDamageEffects(), 0);
    EXPECT_EQ(p.getScore(), 40);
}

// ---- rewards and messages ---------------------------------------------------------

TEST_F(PlayerTest, RewardMessagesAndDurations)
{
    Player p(0, INFO, PLAYER1_KEYS);
    p.startLevel(100, 100, DIRECTION_LEFT, TRUE);

    p.decreaseEnergy(10);
    EXPECT_FALSE(p.isMessageShown());  // damage has no message
    // The gain is capped, 190 + 40 gives 200, but the message still names the full 40.
    p.increaseEnergy(40);
    EXPECT_EQ(p.getEnergy(), 200);
    EXPECT_EQ(std::string(p.getMessage().charString()), "40 ENERGY");
    EXPECT_EQ(p.getMessageTimer(), 100);

    p.increaseScore(40);
    EXPECT_EQ(p.getScore(), 40);
    // Each reward replaces the message before it, so the text always belongs to the latest one.
    EXPECT_EQ(std::string(p.getMessage().charString()), "40 POINTS");

    p.decreaseEnergy(150);
    p.fullEnergy();
    EXPECT_EQ(p.getEnergy(), 200);
    EXPECT_EQ(std::string(p.getMessage().charString()), "FULL ENERGY");

    // The ship was armed with the laser by startLevel(), so this changes nothing and the previous
    // text remains.
    p.upgradeWeapon(WEAPON_LASER);  // already carried: no message
    EXPECT_EQ(std::string(p.getMessage().charString()), "FULL ENERGY");
    p.upgradeWeapon(WEAPON_BOMB);
    EXPECT_EQ(std::string(p.getMessage().charString()), "NEW WEAPON");
    EXPECT_EQ(p.getWeapon().getWeaponType(), WEAPON_BOMB);

    p.upgradeFire();
    p.upgradeFire();
    p.upgradeFire();  // at FIRE_FASTEST the message still shows
    EXPECT_EQ(p.getWeapon().getFireType(), FIRE_FASTEST);
    EXPECT_EQ(std::string(p.getMessage().charString()), "FASTER FIRE");

    p.collectedSoul();
    // A rescued soul is worth 5 points, 40 + 5 = 45, and its message runs for 50 frames instead of
    // 100.
    EXPECT_EQ(p.getScore(), 45);
    EXPECT_EQ(std::string(p.getMessage().charString()), "RESCUED SOUL");
    EXPECT_EQ(p.getMessageTimer(), 50);

    // Visible through 50 countdown frames, hidden in the next update.
    for (int i = 0; i < 50; ++i) p.update(0, 0);
    EXPECT_TRUE(p.isMessageShown());
    // After 50 updates the message is still visible; it is this 51st update that hides it.
    p.update(0, 0);
    EXPECT_FALSE(p.isMessageShown());

    p.decreaseEnergy(500);
    EXPECT_EQ(p.getEnergy(), 0);  // not below 0
}

TEST_F(PlayerTest, DestroyedShipRefusesEnergy)
{
    Player p(0, INFO, PLAYER1_KEYS);
    p.startLevel(100, 100, DIRECTION_LEFT, TRUE);
    p.decreaseEnergy(200);
    for (int i = 0; i < 4; ++i) p.update(0, 0);
    ASSERT_TRUE(p.isDead());
    // A message may or may not be showing at this point, so the test only asks that the refused
    // rewards do not change it.
    const bool shownBefore = p.isMessageShown();
    p.increaseEnergy(40);
    p.fullEnergy();
    EXPECT_EQ(p.getEnergy(), 0);
    EXPECT_EQ(p.isMessageShown(), shownBefore);
}

TEST_F(PlayerTest, HudUpdateFeedsTheEnergyBar)
{
    // xSpeed_ is shared by all energy bars. It is restored before the checks, because a failed
    // ASSERT leaves the test at once.
    const int oldSpeed = EnergyBar::xSpeed_;
    EnergyBar::xSpeed_ = 2;
    Player p(0, INFO, PLAYER1_KEYS);
    p.decreaseEnergy(50);
    p.updatePlayerInfo();
    // The bar takes over the energy of 150 immediately, but its visible length grows by 2 per
    // call, so two calls show 4.
    p.updatePlayerInfo();
    EnergyBar::xSpeed_ = oldSpeed;
    ASSERT_NE(p.getEnergyBar(), nullptr);
    EXPECT_EQ(p.getEnergyBar()->getEnergy(), 150);
    EXPECT_EQ(p.getEnergyBar()->getShown(), 4);  // grows 2 points per frame
    EXPECT_EQ(p.getEnergyBar()->x, INFO.energyBarX);
    EXPECT_EQ(p.getEnergyBar()->color, INFO.energyBarColor);
}

// ---- gate ------------------------------------------------------------------------

TEST_F(PlayerTest, GateGlideAndDissolve)
{
    Player p(0, INFO, PLAYER1_KEYS);
    p.startLevel(100, 100, DIRECTION_LEFT, TRUE);
    // The target is stored as whole numbers with the fraction dropped, so 105.7 becomes 105.
    Gate gate(105.7f, 99.0f);
    p.throughGate(&gate);
    EXPECT_TRUE(p.isThroughGate());
    EXPECT_EQ(p.getGateX(), 105);
    EXPECT_EQ(p.getGateY(), 99);
    EXPECT_EQ(std::string(p.getMessage().charString()), "THROUGH GATE");

    KEYLIST[KEY_LEFT] = 1;  // keys are ignored while gliding
    p.move(0, 0);
    // The glide moves at most 2 pixels per axis and does not overshoot: x goes 100, 102, 104, 105,
    // while y needs only 1 to reach 99.
    EXPECT_FLOAT_EQ(p.xGetPos(), 102.0f);
    EXPECT_FLOAT_EQ(p.yGetPos(), 99.0f);
    p.move(0, 0);
    p.move(0, 0);
    EXPECT_FLOAT_EQ(p.xGetPos(), 105.0f);

    // The gate counter rises by one per update and has to exceed 50, so only the 51st update
    // counts as well through.
    for (int i = 0; i < 50; ++i) p.update(0, 0);
    EXPECT_FALSE(p.isWellThroughGate());
    p.update(0, 0);
    EXPECT_TRUE(p.isWellThroughGate());

    // A second contact changes nothing.
    Gate other(10, 10);
    // The first gate stays the target and the counter keeps running; otherwise a second contact
    // would restart the glide.
    p.throughGate(&other);
    EXPECT_EQ(p.getGateX(), 105);
    EXPECT_EQ(p.getGateCounter(), 51);
}

TEST_F(PlayerTest, DestroyedShipDoesNotPassTheGate)
{
    Player p(0, INFO, PLAYER1_KEYS);
    p.startLevel(100, 100, DIRECTION_LEFT, TRUE);
    p.decreaseEnergy(200);
    for (int i = 0; i < 4; ++i) p.update(0, 0);
    Gate gate(50, 50);
    // Contact is ignored once the ship is dead, so a wreck cannot finish the level through the
    // gate.
    p.throughGate(&gate);
    EXPECT_FALSE(p.isThroughGate());
}

TEST_F(PlayerTest, StartLevelClearsGateAndVelocity)
{
    Player p(0, INFO, PLAYER1_KEYS);
    p.startLevel(100, 100, DIRECTION_LEFT, TRUE);
    Gate gate(50, 50);
    p.throughGate(&gate);
    p.xSetVel(1.5f);
    // Starting again must drop everything left from the last level: gate, message and velocity.
    // The old position is set as well, so a later step back cannot return the ship to its former
    // place.
    p.startLevel(20, 30, DIRECTION_RIGHT, TRUE);
    EXPECT_FALSE(p.isThroughGate());
    EXPECT_FALSE(p.isMessageShown());
    EXPECT_FLOAT_EQ(p.xGetVel(), 0.0f);
    EXPECT_FLOAT_EQ(p.xGetOldPos(), 20.0f);
    EXPECT_EQ(p.getFacing(), DIRECTION_RIGHT);
}

// ---- collisions ------------------------------------------------------------------

TEST_F(PlayerTest, TwoShipsStepBack)
{
    Player a(0, INFO, PLAYER1_KEYS);
    Player b(1, INFO, PLAYER2_KEYS);
    a.startLevel(100, 100, DIRECTION_LEFT, TRUE);
    b.startLevel(110, 100, DIRECTION_LEFT, TRUE);
    // Moves only the current positions; the old ones stay at 100 and 110, where the step back must
    // put the ships.
    a.xSetPos(104);
    b.xSetPos(106);
    // Both ships are passed as plain Objects, so the call has to find the ship-to-ship case by
    // itself.
    static_cast<Object&>(a).collision(static_cast<Object*>(&b));
    EXPECT_FLOAT_EQ(a.xGetPos(), 100.0f);
    EXPECT_FLOAT_EQ(b.xGetPos(), 110.0f);
}

TEST_F(PlayerTest, EnemyShotTakesEnergyOwnShotDoesNot)
{
    Player p(0, INFO, PLAYER1_KEYS);
    p.startLevel(100, 100, DIRECTION_LEFT, TRUE);
    Missile own(MISSILE_PLAYER_LASER, 100, 100, DIRECTION_POS, p.getId(), 0, 0, nullptr, 0, 0);
    Missile enemy(MISSILE_ENEMY_BULLET, 100, 100, DIRECTION_NEG, 0, 0, 0, nullptr, 0, 0);
    p.collision(&own);
    EXPECT_EQ(p.getEnergy(), 200);
    EXPECT_FALSE(own.isEnd());
    // Called from the ship's side, the hit still works both ways: the ship loses the bullet's
    // power of 10 and the bullet ends.
    p.collision(&enemy);
    EXPECT_EQ(p.getEnergy(), 190);
    EXPECT_TRUE(enemy.isEnd());
}

// ---- in the object tree ------------------------------------------------------------

TEST_F(PlayerTest, CollisionPassHurtsTheShipButSparesItsOwnShot)
{
    Gate* root = new Gate(0, 0);  // stands in for the level
    Player p(0, INFO, PLAYER1_KEYS);
    p.startLevel(100, 100, DIRECTION_LEFT, TRUE);
    // The ship spans x from 92 to 108, the laser 92 to 96 and the bomb 104 to 108. Both shots
    // touch the ship but not each other, so their different owners cannot make them collide.
    Missile* own = new Missile(MISSILE_PLAYER_LASER, 94, 100, DIRECTION_POS, p.getId(), 0, 0, nullptr, 0, 0);
    Missile* bomb = new Missile(MISSILE_BOMB, 106, 100, DIRECTION_POS, 0, 0, 0, nullptr, 0, 0);
    root->attached.add(&p);
    root->attached.add(own);
    root->attached.add(bomb);

    root->a_testAllDescendantsUsingSectors();
    EXPECT_EQ(p.getEnergy(), 100);
    EXPECT_TRUE(bomb->isEnd());
    EXPECT_FALSE(own->isEnd());

    // New objects must be collected before ended ones are removed: the explosion is still in the
    // bomb's own list, and the bomb is deleted in the next step.
    root->startRetrieveNewObjects();  // the bomb's explosion joins the root
    root->removeRedundantAttached();
    EXPECT_FALSE(root->attached.contains(bomb));
    EXPECT_TRUE(root->attached.contains(own));
    EXPECT_EQ(countEffects(root->attached, EFFECT_SMALL_EXPLOSION), 1);

    delete root;  // deletes everything but the ship
    // Reading the ship after the root is gone shows that the tree did not take it along.
    EXPECT_EQ(p.getEnergy(), 100);
}

TEST_F(PlayerTest, TreeUnlinksButNeverDeletesTheShip)
{
    Gate* root = new Gate(0, 0);
    Player ended(0, INFO, PLAYER1_KEYS);
    Player gated(1, INFO, PLAYER2_KEYS);
    Player flying(0, INFO, PLAYER1_KEYS);
    // The three ships cover the two reasons for leaving the tree, ended and well through the gate,
    // and one ship that has to stay.
    for (Player* p : {&ended, &gated, &flying}) {
        p->startLevel(100, 100, DIRECTION_LEFT, TRUE);
        root->attached.add(p);
    }
    ended.end = TRUE;
    Gate gate(100, 100);
    gated.throughGate(&gate);
    // 51 updates, because at 50 the ship does not yet count as well through the gate.
    for (int i = 0; i < 51; ++i) gated.update(0, 0);
    ASSERT_TRUE(gated.isWellThroughGate());

    root->removeRedundantAttached();
    EXPECT_FALSE(root->attached.contains(&ended));
    EXPECT_FALSE(root->attached.contains(&gated));
    EXPECT_TRUE(root->attached.contains(&flying));
    delete root;  // the stack ships must survive this
    EXPECT_TRUE(ended.isEnd());
    EXPECT_EQ(flying.getEnergy(), 200);
}

// ---- drawing ----------------------------------------------------------------------

class PlayerDrawTest : public PlayerTest {
  protected:
    // Adds an empty screen to the ship fixture. 64000 bytes are 320 x 200 pixels of one byte each,
    // and the ship gets colour 50 so that its pixels can be counted.
    void SetUp() override
    {
        PlayerTest::SetUp();
        screen.emplace();
        support::ScopedScreen::clipToScreen();
        std::memset(SCREEN->getBufferPtr(), 0, 64000);
        Player::playerSprites_[0] = SpriteController(solidSprite(16, 16, 50));
    }
    void TearDown() override
    {
        // The screen goes first, in the reverse order of SetUp. The weapon box and laser picture
        // are cleared here because the base fixture does not touch them.
        screen.reset();
        for (SpriteController& c : Player::weaponBox_) c = SpriteController();
        Weapon::weaponSprites_[WEAPON_LASER] = SpriteController();
        PlayerTest::TearDown();
    }
    // Counts the pixels of one value in a rectangle. It does not clip, so the rectangle must lie
    // within the screen.
    int count(int x0, int y0, int w, int h, unsigned char value)
    {
        int n = 0;
        for (int y = y0; y < y0 + h; ++y)
            for (int x = x0; x < x0 + w; ++x) n += *SCREEN->getPixelPtr(x, y) == value ? 1 : 0;
        return n;
    }
    // Optional, so that the screen is created only after the base SetUp and released before the
    // base TearDown.
    std::optional<support::ScopedScreen> screen;
};

TEST_F(PlayerDrawTest, ShipDissolvesAfterPassingTheGate)
{
    Player p(0, INFO, PLAYER1_KEYS);
    p.startLevel(100, 100, DIRECTION_LEFT, TRUE);
    p.draw(0, 0);
    // The sprite is centred on (100, 100), so it starts at 100 - 8 = 92 and fills 16 x 16 = 256
    // pixels.
    EXPECT_EQ(count(92, 92, 16, 16, 50), 256);

    std::memset(SCREEN->getBufferPtr(), 0, 64000);
    Gate gate(100, 100);
    p.throughGate(&gate);
    for (int i = 0; i < 50; ++i) p.update(0, 0);
    p.draw(0, 0);  // each pixel shows with chance 5 / 50
    // About 256 * 5 / 50, or 26 pixels, are expected. The limit of 80 leaves wide room for chance
    // but still excludes a fully drawn ship.
    EXPECT_LT(count(92, 92, 16, 16, 50), 80);
    // Equal counts for the whole screen and the ship's square mean that nothing was drawn outside
    // it.
    EXPECT_EQ(count(0, 0, 320, 200, 50), count(92, 92, 16, 16, 50));
}

TEST_F(PlayerDrawTest, HudShowsBarWeaponBoxAndPicture)
{
    // These bar settings are static, so they are saved here and put back straight after drawing,
    // before any check.
    const float oldRatio = EnergyBar::xSizeRatio_;
    const int oldHeight = EnergyBar::ySize_;
    const int oldSpeed = EnergyBar::xSpeed_;
    EnergyBar::xSizeRatio_ = 0.9f;
    EnergyBar::ySize_ = 7;
    EnergyBar::xSpeed_ = 2;
    Player::weaponBox_[0] = SpriteController(solidSprite(6, 6, 9));
    Weapon::weaponSprites_[WEAPON_LASER] = SpriteController(solidSprite(2, 2, 7));
    Player p(0, INFO, PLAYER1_KEYS);
    p.startLevel(100, 100, DIRECTION_LEFT, TRUE);
    // Ten calls at speed 2 show 20 points, and 20 * 0.9 gives a width of 18 pixels. The check
    // right after the bar makes sure that it stops there.
    for (int i = 0; i < 10; ++i) p.updatePlayerInfo();  // bar shows 20 points: 18 pixels
    p.drawPlayerInfo();
    EnergyBar::xSizeRatio_ = oldRatio;
    EnergyBar::ySize_ = oldHeight;
    EnergyBar::xSpeed_ = oldSpeed;
    EXPECT_EQ(count(INFO.energyBarX, INFO.energyBarY, 18, 7, 127), 18 * 7);
    EXPECT_EQ(*SCREEN->getPixelPtr(INFO.energyBarX + 18, INFO.energyBarY), 0);
    // The 2 x 2 weapon picture covers four of the box's 36 pixels, so 32 keep the box colour.
    EXPECT_EQ(count(INFO.weaponBoxX, INFO.weaponBoxY, 6, 6, 9), 36 - 4);
    EXPECT_EQ(count(INFO.weaponBoxX, INFO.weaponBoxY, 2, 2, 7), 4);  // the picture on top
}

}  // namespace
