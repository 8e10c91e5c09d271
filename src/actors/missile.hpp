/*
 * Declares one class for every projectile kind: the kind is a number that picks a row in static
 * tables for sprite, speeds, acceleration and hit strength, not a subclass. The number tables are
 * constants, while the sprite controllers are filled in by loadStatics. A missile joins the object
 * tree through checkFire, update and one collision overload per partner type; Player and Wall hand
 * their own missile contacts over to those overloads.
 */
#pragma once

#include <cstdint>

#include "foundation/enums.hpp"
#include "foundation/tlist.hpp"
#include "graphics/spritecontroller.hpp"
#include "world/movingobject.hpp"

class Object;
class Player;
class Alien;
class Bonus;
class Soul;
class Gate;
class Wall;
class Effect;
class Building;
class Sprite;
class SpriteSet;
class AnimationSet;

// Every projectile kind; indexes the missile tables.
enum MissileType {
    // Values run from 0 to 22 without gaps because each is used directly as an array index.
    MISSILE_ENEMY_BULLET = 0,
    MISSILE_ENEMY_LASER = 1,
    MISSILE_PLAYER_LASER = 2,
    MISSILE_SMALL_TORPEDO = 3,
    MISSILE_HEAT_MISSILE = 4,
    MISSILE_BOMB = 5,
    MISSILE_MULTI_TORPEDO = 6,
    MISSILE_MULTI_TORPEDO_DOWN = 7,
    MISSILE_MULTI_TORPEDO_UP = 8,
    MISSILE_FLAME = 9,
    MISSILE_FRAGMENT = 10,
    MISSILE_SMALL_BALL = 11,
    MISSILE_TURRET_FLAME = 12,
    MISSILE_BIG_BALL = 13,
    MISSILE_BALL_FRAGMENT = 14,
    MISSILE_FOUNTAIN_BOMB = 15,
    MISSILE_RED_BALL = 16,
    MISSILE_BOSS_LINK = 17,
    MISSILE_BOSS_END = 18,
    MISSILE_FIREWORK_1 = 19,
    MISSILE_FIREWORK_2 = 20,
    MISSILE_FIREWORK_3 = 21,
    MISSILE_FIREWORK_BOMB = 22
};

class Missile : public MovingObject {
  public:
    // One more than the highest MissileType. A new kind needs this size raised and a row in each
    // table below; a row left out of a constant table's initialiser would silently be zero.
    static constexpr int NUM_MISSILE_TYPES = 23;

    // Per-type tables, indexed by MissileType.
    static SpriteController missileSprites_[NUM_MISSILE_TYPES];
    static const float xStartVel_[NUM_MISSILE_TYPES];               // pixels per frame, times direction
    static const float yStartVel_[NUM_MISSILE_TYPES];               // pixels per frame
    static const float xMaxVel_[NUM_MISSILE_TYPES];                 // pixels per frame
    static const float yMaxVel_[NUM_MISSILE_TYPES];                 // pixels per frame
    static const float yAcceleration_[NUM_MISSILE_TYPES];           // pixels per frame per frame
    static const std::int16_t detonationPower_[NUM_MISSILE_TYPES];  // energy points
    static const Bool useSetVel_[NUM_MISSILE_TYPES];                // start velocity from the table

    // Builds the 23 prototype controllers; may be called again.
    static void loadStatics();
    static void freeStatics();

    // Player::destroyShip shows a free-flying use: the ship's id as ownerId, a random vx and vy, a
    // null parent, and 0 for both chain and arm.
    Missile(MissileType type, float x, float y, DirectionPosNeg direction, int ownerId, float vx, float vy,
            Object* parent, int chain, int arm);
    ~Missile() override;
    Missile(const Missile&) = delete;
    Missile& operator=(const Missile&) = delete;

    void overrideVelocity(float vx, float vy);
    void rotateAttached(float x, float y);
    void explode();
    // explode, heard as a small explosion.
    void explodeLoudly();
    void ended();

    void checkFire(TList<Player*>& players) override;
    void update(float x, float y) override;

    // Entry point when the partner's type is unknown; the typed overloads below take over once it
    // is known.
    void collision(Object* other) override;
    void collision(Player* player) override;
    void collision(Alien* alien) override;
    void collision(Bonus* bonus) override;
    void collision(Soul* soul) override;
    void collision(Gate* gate) override;
    void collision(Missile* other) override;
    void collision(Wall* wall) override;
    void collision(Effect* effect) override;
    void collision(Building* building) override;

    // The kind is stored as a 16-bit number, so this cast holds only while the field contains one
    // of the enumerators.
    MissileType getMissileType() const { return static_cast<MissileType>(missileType); }
    int getOwnerId() const { return ownerId; }
    int getAge() const { return age; }
    int getHitPoints() const { return hitPoints; }
    int getArm() const { return arm; }
    // A link or the end piece of a boss arm.
    bool isBossPart() const;

  private:
    void home(TList<Player*>& players);
    void exchangeHits(Missile* other);
    void handChainToAncestor();

    std::int16_t age = 0;
    std::int16_t hitPoints = 1;
    std::int16_t arm = 0;
    std::int16_t missileType = MISSILE_ENEMY_BULLET;
    std::int16_t ownerId = 0;
};
