#pragma once

#include <cstdint>

#include "actors/effect.hpp"
#include "actors/weapon.hpp"
#include "foundation/enums.hpp"
#include "foundation/tlist.hpp"
#include "graphics/spritecontroller.hpp"
#include "levels/leveltypes.hpp"
#include "world/dest_object.hpp"

class Animation;
class Sprite;
class Player;
class Bonus;
class Soul;
class Gate;
class Missile;
class Wall;
class Building;

// The enemy that wanders about a level, fires at ships in its firing box,
// burns when damaged and bursts into debris. ALIEN_BOSS carries three arms of
// chained missiles and falls once only one arm is left.
class Alien : public DestObject {
  public:
    static constexpr int NUM_ALIEN_TYPES = 6;
    static constexpr int NUM_DAMAGE_STEPS = 4;
    static constexpr int NUM_RANGES = 4;
    static constexpr int NUM_BEHAVIOURS = 10;
    static constexpr int NUM_LEAVES = 9;
    static constexpr int NUM_ARMS = 3;
    static constexpr int ARM_LINKS = 5;  // links per boss arm, the end piece comes on top
    static constexpr int NO_BONUS = 10;  // leaveTable value that leaves nothing
    // Draws for a damage flame that touches the alien; after that the last
    // draw is kept, so an empty sprite cannot hang the game.
    static constexpr int MAX_FLAME_DRAWS = 64;
    // Draws for a destination inside the level; after that the alien stays
    // where it is (its own position is the one choice known to be sound).
    static constexpr int MAX_MOVE_DRAWS = 100;

    enum MoveMode : std::int16_t { MOVE_CLOSE = 0, MOVE_FAR = 1, MOVE_MOTIONLESS = 2 };

    // Prototype controllers, indexed by AlienType; empty until loadStatics.
    static SpriteController alienSprites_[NUM_ALIEN_TYPES];

    // Per-type tuning, indexed by AlienType.
    static const std::int16_t startEnergy_[NUM_ALIEN_TYPES];      // energy points
    static const std::int16_t moveRestriction_[NUM_ALIEN_TYPES];  // 0 level, 1 camera, 2 home
    static const std::int16_t xOutside_[NUM_ALIEN_TYPES];         // pixels beyond the camera
    static const std::int16_t yOutside_[NUM_ALIEN_TYPES];         // pixels beyond the camera
    static const std::int16_t xClose_[NUM_ALIEN_TYPES];           // pixels, box of a close move
    static const std::int16_t yClose_[NUM_ALIEN_TYPES];           // pixels, box of a close move
    static const std::int16_t timeMotionless_[NUM_ALIEN_TYPES];   // frames
    static const float xAlienAcceleration_[NUM_ALIEN_TYPES];      // pixels per frame per frame
    static const float yAlienAcceleration_[NUM_ALIEN_TYPES];      // pixels per frame per frame
    static const float xAlienMaxVel_[NUM_ALIEN_TYPES];            // pixels per frame
    static const float yAlienMaxVel_[NUM_ALIEN_TYPES];            // pixels per frame
    static const std::int16_t firingRange_[NUM_ALIEN_TYPES];      // index into xRange_/yRange_
    static const std::int16_t firingTendancy_[NUM_ALIEN_TYPES];   // chance (t + 1) in 2000 per frame
    static const WeaponType defaultWeapon_[NUM_ALIEN_TYPES];
    static const FireType defaultFire_[NUM_ALIEN_TYPES];

    // Shared tables.
    static const std::int16_t xRange_[NUM_RANGES];             // pixels, half-width of the box
    static const std::int16_t yRange_[NUM_RANGES];             // pixels, half-height of the box
    static const std::int16_t behaviourTable[NUM_BEHAVIOURS];  // MoveMode by raw value mod 10
    static const std::int16_t leaveTable[NUM_LEAVES];          // BonusType by random(9); 10 none
    static const float damageLevel_[NUM_DAMAGE_STEPS];         // fractions of the start energy
    static const EffectType damageType_[NUM_DAMAGE_STEPS];
    static const float angleStep_;                // radians per frame
    static const float armStartAngle_[NUM_ARMS];  // radians
    static const float armLinkSpacing_;           // pixels between arm pieces

    // Aliens in existence: +1 per constructor, -1 per destructor.
    static int numberOfAliens_;
    static int numberOfAliens() { return numberOfAliens_; }

    // Loads the five animations and the boss sprite; may be called again.
    static void loadStatics();
    static void freeStatics();

    Alien(AlienType type, float x, float y);
    ~Alien() override;
    Alien(const Alien&) = delete;
    Alien& operator=(const Alien&) = delete;

    void move(float x, float y) override;
    void checkFire(TList<Player*>& players) override;
    void update(float x, float y) override;

    void collision(Object* other) override;
    void collision(Player* player) override;
    void collision(Alien* other) override;
    void collision(Bonus* bonus) override;
    void collision(Soul* soul) override;
    void collision(Gate* gate) override;
    void collision(Missile* missile) override;
    void collision(Wall* wall) override;
    void collision(Effect* effect) override;
    void collision(Building* building) override;

    void moveDone() override;

    // Called by the missiles that hit the alien.
    void pushed(float px, float py);
    void hit(int n);

    // Move choice and damage steps.
    void setMove();
    void setFarMove();
    void setCloseMove();
    void decreaseMoveTimer();
    void updateDamage();

    AlienType getAlienType() const { return static_cast<AlienType>(alienType); }
    int getEnergy() const { return energy; }
    int getDamageState() const { return damageState; }
    Bool isDead() const { return dead; }
    MoveMode getMoveMode() const { return static_cast<MoveMode>(moveMode); }
    Bool getNeedNewMove() const { return needNewMove; }
    int getMoveTimer() const { return moveTimer; }
    int getHomeX() const { return homeX; }
    int getHomeY() const { return homeY; }
    float getArmAngle(int arm) const { return armAngle[arm]; }
    float getAngleStep() const { return angleStep; }
    Bool isBumped() const { return bumped; }
    Bool isStopped() const { return stopped; }
    const Weapon& getWeapon() const { return weapon; }

  private:
    void destroy();
    void leaveRemains();
    void rotateArms();
    void bounceBack();

    float armAngle[NUM_ARMS];
    float angleStep;
    Bool dead;
    std::int16_t damageState;
    std::int16_t alienType;
    std::int16_t energy;
    std::int16_t moveMode;
    Bool needNewMove;
    std::int16_t moveTimer;
    std::int16_t homeX;
    std::int16_t homeY;
    Weapon weapon;
    Bool bumped;
    Bool stopped;

    static Animation* loadedAnimations_[NUM_ALIEN_TYPES];
    static Sprite* loadedBossSprite_;
};
