#pragma once

#include <cstdint>

#include "actors/weapon.hpp"
#include "foundation/enums.hpp"
#include "foundation/tlist.hpp"
#include "graphics/spritecontroller.hpp"
#include "levels/leveltypes.hpp"
#include "world/object.hpp"

class SpriteSet;
class Player;
class Alien;
class Bonus;
class Soul;
class Gate;
class Missile;
class Effect;
class Building;

// One 32 x 32 cell of rock. Its type picks frame type - 1 of the set
// "walls"; an armed wall fires its fixed pattern whenever its weapon is ready.
class Wall : public Object {
  public:
    // Type 1 is the solid interior rock, left out of collision detection.
    static constexpr int SOLID_ROCK = 1;

    // The prototype on the sprite set "walls"; empty until loadStatics.
    static SpriteController wallSprites_;

    static void loadStatics();
    static void freeStatics();

    Wall(WallType type, float x, float y, WeaponType weaponType, FireType fireType, int xFireOffset, int yFireOffset);
    ~Wall() override;
    Wall(const Wall&) = delete;
    Wall& operator=(const Wall&) = delete;

    void checkFire(TList<Player*>& players) override;

    // A wall whose weapon never fires may stand still in its level's index:
    // its parent then passes its checkFire over and counts the walks, and
    // the weapon catches up on them whenever it is looked at.
    Bool standsStill() const override;
    void passedOverBy(const std::uint32_t* checkFireWalks) override;

    // Silences the wall for the rest of the level.
    void switchOff();

    void collision(Object* other) override;
    void collision(Player* player) override;
    void collision(Alien* alien) override;
    void collision(Bonus* bonus) override;
    void collision(Soul* soul) override;
    void collision(Gate* gate) override;
    void collision(Missile* missile) override;
    void collision(Wall* other) override;
    void collision(Effect* effect) override;
    void collision(Building* building) override;

    Bool isWall() const override { return TRUE; }
    Bool isSolidRockWall() const override { return wallType == SOLID_ROCK ? TRUE : FALSE; }

    int getWallType() const { return wallType; }
    int getXFireOffset() const { return xFireOffset; }
    int getYFireOffset() const { return yFireOffset; }
    const Weapon& getWeapon() const
    {
        catchUp();
        return weapon;
    }

  private:
    std::int16_t wallType;
    int xFireOffset;
    int yFireOffset;
    // Runs the walks that passed the wall over, as checkFire would have.
    void catchUp() const;

    // Mutable: catching up changes nothing anyone could have seen.
    mutable Weapon weapon;
    const std::uint32_t* passedWalks = nullptr;  // the parent's count, while indexed
    mutable std::uint32_t walksSeen = 0;

    static SpriteSet* loadedSet_;
};
