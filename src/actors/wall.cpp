/*
 * Builds the level's rock cells and runs the weapon some of them carry. A wall that can never fire
 * may be skipped by its parent, which merely counts the checkFire walks; catchUp later replays
 * them, so the weapon's timers end up as if none had been skipped. Methods here that use or change
 * the weapon's timers settle that debt first.
 */
#include "actors/wall.hpp"

#include "actors/alien.hpp"
#include "actors/building.hpp"
#include "actors/missile.hpp"
#include "actors/player.hpp"
#include "foundation/string.hpp"
#include "graphics/spriteset.hpp"

SpriteController Wall::wallSprites_;
SpriteSet* Wall::loadedSet_ = nullptr;

void Wall::loadStatics()
{
    freeStatics();
    loadedSet_ = new SpriteSet(String("walls"));
    wallSprites_ = SpriteController(static_cast<const SpriteSet*>(loadedSet_));
}

void Wall::freeStatics()
{
    // Emptied before the set is deleted, so the prototype never points to freed pictures.
    wallSprites_ = SpriteController();
    delete loadedSet_;
    loadedSet_ = nullptr;
}

Wall::Wall(WallType type, float x, float y, WeaponType weaponType, FireType fireType, int xFireOffset, int yFireOffset)
    : Object(wallSprites_),
      wallType(static_cast<std::int16_t>(type)),
      xFireOffset(xFireOffset),
      yFireOffset(yFireOffset)
{
    // Types count from 1 but frames from 0, so type 1 shows frame 0.
    spriteController.selectSpriteFrame(wallType - 1);
    xSetPos(x);
    ySetPos(y);
    weapon.start(weaponType, fireType);
}

Wall::~Wall() = default;

void Wall::checkFire(TList<Player*>& players)
{
    // Skipped walks must be replayed before this one, or the timers would run out of order.
    catchUp();
    Object::checkFire(players);
    weapon.reduceTimer();
    weapon.fire(newObjects, this, DIRECTION_POS, xFireOffset, yFireOffset);
}

Bool Wall::standsStill() const
{
    const bool silent = weapon.getWeaponType() == WEAPON_NONE || weapon.getFireType() == FIRE_NONE;
    return silent ? TRUE : FALSE;
}

void Wall::passedOverBy(const std::uint32_t* checkFireWalks)
{
    // Settles what is owed under the old counter before it is replaced; passing null stops the
    // counting.
    catchUp();
    passedWalks = checkFireWalks;
    // Starting at the current count means earlier walks are not owed: taken over at 10 and looked
    // at when it reads 14, the wall replays 4.
    walksSeen = checkFireWalks != nullptr ? *checkFireWalks : 0;
}

void Wall::catchUp() const
{
    if (passedWalks == nullptr) return;
    // A weapon that never fires creates nothing and makes no sound: only its
    // timers move.
    TList<Object*> none;
    Wall* self = const_cast<Wall*>(this);
    // Testing for inequality instead of less-than keeps this right when the unsigned count wraps
    // round to 0.
    for (; walksSeen != *passedWalks; ++walksSeen) {
        weapon.reduceTimer();
        weapon.fire(none, self, DIRECTION_POS, xFireOffset, yFireOffset);
    }
}

void Wall::switchOff()
{
    // Earlier walks have to run with the old fire type before the restart changes it.
    catchUp();
    // Restarting with FIRE_NONE is the weapon's one way to change its rate;
    // a wall already off is left exactly as it is.
    if (weapon.getFireType() == FIRE_NONE) return;
    weapon.start(weapon.getWeaponType(), FIRE_NONE);
}

void Wall::collision(Object* other)
{
    other->collision(this);
}
void Wall::collision(Player* player)
{
    player->collision(this);
}
void Wall::collision(Alien* alien)
{
    alien->collision(this);
}
void Wall::collision(Bonus*) {}
void Wall::collision(Soul*) {}
void Wall::collision(Gate*) {}
void Wall::collision(Missile* missile)
{
    missile->collision(this);
}
void Wall::collision(Wall*)
{
    // Only the wall receiving the call ends. Through collision(Object*) that is the partner, so
    // one of two overlapping walls remains.
    end = TRUE;
}
void Wall::collision(Effect*) {}
void Wall::collision(Building* building)
{
    building->collision(this);
}
