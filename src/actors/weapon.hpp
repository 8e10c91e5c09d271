#pragma once

#include <cstdint>

#include "foundation/enums.hpp"
#include "foundation/tlist.hpp"
#include "graphics/sprite.hpp"
#include "graphics/spritecontroller.hpp"
#include "levels/leveltypes.hpp"
#include "world/movingobject.hpp"

class Object;
class Sprite;

// The gun every armed actor carries by value. It owns nothing: the missiles
// it creates belong to the list they are put into.
class Weapon {
  public:
    static constexpr int NUM_WEAPON_TYPES = 20;
    static constexpr int NUM_FIRE_TYPES = 7;
    static constexpr int NUM_PHASES = 6;

    // The HUD pictures, one per WeaponType (entries 11..19 show nothing).
    static SpriteController weaponSprites_[NUM_WEAPON_TYPES];
    // Cooldown after a shot, in frames, by [WeaponType][FireType].
    static const std::int16_t intervalTimes_[NUM_WEAPON_TYPES][NUM_FIRE_TYPES];
    // Duration of each burst phase, in frames, by [FireType][phase].
    static const std::int16_t phaseTimes_[NUM_FIRE_TYPES][NUM_PHASES];

    // Loads the weapon pictures; may be called again (replaces the old ones).
    static void loadStatics();
    static void freeStatics();

    Weapon() = default;

    void start(WeaponType weaponType, FireType fireType);
    void reduceTimer();
    void fire(TList<Object*>& newObjects, Object* owner, DirectionPosNeg direction, int xMuzzle, int yMuzzle);
    void fireWithVelocity(TList<Object*>& newObjects, Object* owner, float vx, float vy);
    Bool upgradeWeapon(WeaponType type);
    void upgradeFire();
    void readyWeapon();
    void draw(int x, int y, DrawType type) const;

    WeaponType getWeaponType() const { return static_cast<WeaponType>(weaponType); }
    FireType getFireType() const { return static_cast<FireType>(fireType); }
    int getTimer() const { return timer; }
    Bool isReady() const { return ready; }
    int getPhase() const { return phase; }
    int getPhaseTimer() const { return phaseTimer; }

  private:
    void firePattern(TList<Object*>& newObjects, Object* owner, DirectionPosNeg direction, int xMuzzle,
                     int yMuzzle) const;

    std::int16_t fireType = FIRE_NORMAL;
    std::int16_t weaponType = WEAPON_NONE;
    std::int16_t timer = 0;
    Bool ready = FALSE;
    std::int16_t phase = 0;
    std::int16_t phaseTimer = 0;
};
