/*
 * Gives each bonus type its picture and carries out its effect when a ship or a shot touches it.
 * loadStatics builds one prototype controller per type, and the constructor passes the matching
 * one to Object, so it has to run before bonuses are created if they are to show anything. A
 * touching player goes through applyTo, which changes the ship or, for the special bonus, calls
 * activateSpecial. A missile reaches activateSpecial directly. Both paths set end first, which
 * marks the bonus as used up.
 */
#include "actors/bonus.hpp"

#include "actors/player.hpp"
#include "actors/wall.hpp"
#include "actors/weapon.hpp"
#include "foundation/string.hpp"
#include "graphics/animation.hpp"
#include "graphics/sprite.hpp"
#include "world/cue.hpp"

SpriteController Bonus::bonusSprites_[NUM_BONUS_PICTURES];
Animation* Bonus::loadedAnimations_[NUM_BONUS_PICTURES] = {};
Sprite* Bonus::loadedSprites_[NUM_BONUS_PICTURES] = {};

const int Bonus::energyBoost_ = 40;  // energy points
const int Bonus::pointsBoost_ = 40;  // points

namespace {

enum PictureKind { PICTURE_NONE, PICTURE_SPRITE, PICTURE_ANIMATION };

struct BonusLook {
    const char* name;
    PictureKind kind;
};

// Indexed by BonusType; the last entry shows nothing.
const BonusLook LOOKS[Bonus::NUM_BONUS_PICTURES] = {
    {"energy", PICTURE_ANIMATION},
    {"quick", PICTURE_ANIMATION},
    {"point", PICTURE_ANIMATION},
    {"weapbl", PICTURE_SPRITE},
    {"weappu", PICTURE_SPRITE},
    {"weapde", PICTURE_SPRITE},
    {"weappi", PICTURE_SPRITE},
    {"weapor", PICTURE_ANIMATION},
    {"specialx", PICTURE_SPRITE},
    {"weapye", PICTURE_SPRITE},
    {"", PICTURE_NONE},
};

// The weapon each weapon bonus hands over; WEAPON_NONE for the others.
const WeaponType BONUS_WEAPONS[Bonus::NUM_BONUS_TYPES] = {
    WEAPON_NONE, WEAPON_NONE,          WEAPON_NONE,  WEAPON_SMALL_TORPEDO, WEAPON_HEAT_MISSILE,
    WEAPON_BOMB, WEAPON_MULTI_TORPEDO, WEAPON_FLAME, WEAPON_NONE,          WEAPON_BIG_BALL};

// A type beyond the table has no picture of its own (the empty one instead).
const SpriteController& prototypeFor(BonusType type)
{
    // Index 10 is built from the PICTURE_NONE entry, so a type of -1 or 11 gets an empty
    // controller instead of reading outside the array.
    if (type < 0 || type >= Bonus::NUM_BONUS_PICTURES) return Bonus::bonusSprites_[Bonus::NUM_BONUS_PICTURES - 1];
    return Bonus::bonusSprites_[type];
}

}  // namespace

void Bonus::loadStatics()
{
    // Releases an earlier load, so a repeated call does not leak. On the first call the pointers
    // are still null and deleting them does nothing.
    freeStatics();
    for (int i = 0; i < NUM_BONUS_PICTURES; ++i) {
        switch (LOOKS[i].kind) {
            case PICTURE_ANIMATION:
                loadedAnimations_[i] = new Animation(String(LOOKS[i].name));
                bonusSprites_[i] = SpriteController(static_cast<const Animation*>(loadedAnimations_[i]));
                break;
            case PICTURE_SPRITE:
                loadedSprites_[i] = new Sprite(String(LOOKS[i].name));
                bonusSprites_[i] = SpriteController(static_cast<const Sprite*>(loadedSprites_[i]));
                break;
            default:
                bonusSprites_[i] = SpriteController();
                break;
        }
    }
}

void Bonus::freeStatics()
{
    for (int i = 0; i < NUM_BONUS_PICTURES; ++i) {
        // The controller is emptied before its picture is deleted, so no prototype is left built
        // on freed memory.
        bonusSprites_[i] = SpriteController();
        delete loadedAnimations_[i];
        loadedAnimations_[i] = nullptr;
        delete loadedSprites_[i];
        loadedSprites_[i] = nullptr;
    }
}

// The raw type is stored even when it lies outside the table; applyTo then falls into its default
// branch.
Bonus::Bonus(BonusType type, float x, float y, Wall* wall)
    : Object(prototypeFor(type)), bonusType(static_cast<std::int16_t>(type)), wall(wall)
{
    xSetPos(x);
    ySetPos(y);
}

Bonus::~Bonus() = default;

// Neither tests the type nor sets end, so both are up to the caller. With a null wall just the
// sound is played.
void Bonus::activateSpecial()
{
    cueAt(audio::Sound::LeverSwitch, *this);
    if (wall != nullptr) wall->switchOff();
}

void Bonus::applyTo(Player* player)
{
    switch (bonusType) {
        case BONUS_ENERGY:
            player->increaseEnergy(energyBoost_);
            cueAt(audio::Sound::BonusEnergy, *this);
            break;
        case BONUS_QUICK_FIRE:
            player->upgradeFire();
            cueAt(audio::Sound::BonusFire, *this);
            break;
        case BONUS_POINTS:
            player->increaseScore(pointsBoost_);
            cueAt(audio::Sound::BonusPoints, *this);
            break;
        case BONUS_SPECIAL:
            // The ship is untouched; the wall falls silent.
            activateSpecial();
            break;
        case BONUS_SMALL_TORPEDO:
        case BONUS_HEAT_MISSILE:
        case BONUS_BOMB:
        case BONUS_MULTI_TORPEDO:
        case BONUS_FLAME:
        case BONUS_BIG_BALL:
            // Only the weapon labels above lead here, which keeps the index inside the ten
            // entries. Entry 3, for example, hands over WEAPON_SMALL_TORPEDO.
            player->upgradeWeapon(BONUS_WEAPONS[bonusType]);
            cueAt(audio::Sound::BonusWeapon, *this);
            break;
        default:
            break;  // a type beyond the table does nothing more
    }
}

void Bonus::collision(Object* other)
{
    // Second half of a double dispatch: `this` is a Bonus* here, so the other object's Bonus
    // overload is chosen.
    other->collision(this);
}

void Bonus::collision(Player* player)
{
    end = TRUE;
    applyTo(player);
}

void Bonus::collision(Alien*) {}
void Bonus::collision(Bonus*) {}
void Bonus::collision(Soul*) {}
void Bonus::collision(Gate*) {}

void Bonus::collision(Missile*)
{
    // Other types ignore the shot and can still be collected.
    if (bonusType != BONUS_SPECIAL) return;
    end = TRUE;
    activateSpecial();
}

void Bonus::collision(Wall*) {}
void Bonus::collision(Effect*) {}
void Bonus::collision(Building*) {}
