#pragma once

#include <cstdint>

#include "actors/effect.hpp"
#include "actors/weapon.hpp"
#include "foundation/enums.hpp"
#include "foundation/tlist.hpp"
#include "graphics/spritecontroller.hpp"
#include "levels/leveltypes.hpp"
#include "world/movingobject.hpp"

class Sprite;
class Player;
class Alien;
class Bonus;
class Soul;
class Gate;
class Missile;
class Wall;

// Scenery that can be shot to pieces: houses, forts and their supports.
// Buildings fall under their own gravity (only near the camera) until they
// rest on a wall or on the piece below; forts fire aimed shots.
class Building : public MovingObject {
  public:
    static constexpr int NUM_BUILDING_TYPES = 13;
    static constexpr int NUM_DAMAGE_STEPS = 4;
    static constexpr int NUM_RANGES = 4;
    static constexpr int NUM_SMALL_EXPLOSIONS = 6;
    // Draws for a damage flame that touches the building; after that the
    // last draw is kept, so an empty sprite cannot hang the game.
    static constexpr int MAX_FLAME_DRAWS = 64;

    // Prototype controllers, indexed by BuildingType; empty until loadStatics.
    static SpriteController buildingSprites_[NUM_BUILDING_TYPES];
    static const char* const spriteNames_[NUM_BUILDING_TYPES];

    // Per-type tuning, indexed by BuildingType.
    static const std::int16_t startEnergy_[NUM_BUILDING_TYPES];     // energy points
    static const float yGravityAcceleration_[NUM_BUILDING_TYPES];   // pixels per frame per frame
    static const float yGravityMaxVel_[NUM_BUILDING_TYPES];         // pixels per frame
    static const std::int16_t firingRange_[NUM_BUILDING_TYPES];     // index into xRange_/yRange_
    static const std::int16_t firingTendancy_[NUM_BUILDING_TYPES];  // chance (t + 1) in 2000
    static const WeaponType defaultWeapon_[NUM_BUILDING_TYPES];
    static const FireType defaultFire_[NUM_BUILDING_TYPES];
    static const float xWeaponSpeed_[NUM_BUILDING_TYPES];  // pixels per frame
    static const float yWeaponSpeed_[NUM_BUILDING_TYPES];  // pixels per frame

    // Shared tables.
    static const std::int16_t xRange_[NUM_RANGES];      // pixels, half-width
    static const std::int16_t yRange_[NUM_RANGES];      // pixels, half-height
    static const float damageLevel_[NUM_DAMAGE_STEPS];  // fractions of start energy
    static const EffectType damageType_[NUM_DAMAGE_STEPS];

    // Loads the thirteen single sprites; may be called again.
    static void loadStatics();
    static void freeStatics();

    // The velocity of an aimed shot at a target (dx, dy) away, flying at most
    // (sx, sy) pixels per frame along the longer axis.
    static void aimVelocity(int dx, int dy, float sx, float sy, float& vx, float& vy);

    Building(BuildingType type, float x, float y);
    ~Building() override;
    Building(const Building&) = delete;
    Building& operator=(const Building&) = delete;

    void move(float x, float y) override;
    void checkFire(TList<Player*>& players) override;
    void update(float x, float y) override;

    void collision(Object* other) override;
    void collision(Player* player) override;
    void collision(Alien* alien) override;
    void collision(Bonus* bonus) override;
    void collision(Soul* soul) override;
    void collision(Gate* gate) override;
    void collision(Missile* missile) override;
    void collision(Wall* wall) override;
    void collision(Effect* effect) override;
    void collision(Building* other) override;

    // Called by missiles.
    void hit(int n);
    void updateDamage();

    BuildingType getBuildingType() const { return static_cast<BuildingType>(buildingType); }
    int getEnergy() const { return energy; }
    int getDamageState() const { return damageState; }
    Bool isDead() const { return dead; }
    const Weapon& getWeapon() const { return weapon; }

    // Back to the last position, at rest: a landing.
    void stop();

  private:
    void destroy();

    Bool dead;
    std::int16_t damageState;
    std::int16_t buildingType;
    std::int16_t energy;
    Weapon weapon;

    static Sprite* loadedSprites_[NUM_BUILDING_TYPES];
};
