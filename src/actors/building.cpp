/*
 * Runs the buildings: they fall under their own gravity, shoot at ships inside a firing box and
 * burn down in steps as their energy drops. loadStatics must come before construction, which takes
 * a prototype sprite and starts the weapon from the per-type tables. hit only lowers the energy;
 * update later compares it with the damage thresholds, attaches flames and finally calls destroy.
 * A destroyed building stays until its attached effects are gone, and only then sets end.
 * Collisions either stop the fall or are passed to the other object.
 */
#include "actors/building.hpp"

#include <cmath>

#include "actors/alien.hpp"
#include "actors/firingbox.hpp"
#include "actors/missile.hpp"
#include "actors/player.hpp"
#include "foundation/general.hpp"
#include "foundation/string.hpp"
#include "graphics/sprite.hpp"
#include "world/cue.hpp"

// ---- per-type tables, indexed by BuildingType ---------------------------------------
// Columns: BIGHOUSE HOUSE1 HOUSE2 HOUSE3 HOUSE4 FORTUP FORTDOWN FORTDSUP SUPPORT SUPPORT2
//          SUPPORT3 FORTUP_FLAME FORTUP_FLAME_SLOW

const char* const Building::spriteNames_[NUM_BUILDING_TYPES] = {
    "Bighouse", "house1",  "house2",   "house3",   "house4", "fortup", "fortdown",
    "fortdsup", "support", "support2", "support3", "fortup", "fortup"};
// Energy at construction, energy points.
const std::int16_t Building::startEnergy_[NUM_BUILDING_TYPES] = {250, 120, 120, 120, 120, 200, 200,
                                                                 200, 20,  40,  60,  350, 30};
// Own gravity, pixels per frame per frame; negative falls upward.
const float Building::yGravityAcceleration_[NUM_BUILDING_TYPES] = {0.02f,  0.02f, 0.02f, 0.02f, 0.02f, 0.02f, -0.02f,
                                                                   -0.02f, 0.02f, 0.02f, 0.02f, 0.02f, 0.02f};
// Falling speed limit, pixels per frame.
const float Building::yGravityMaxVel_[NUM_BUILDING_TYPES] = {1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f,
                                                             1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f};
// Firing box, index into xRange_ / yRange_; 0 never fires.
const std::int16_t Building::firingRange_[NUM_BUILDING_TYPES] = {0, 0, 0, 0, 0, 2, 2, 2, 0, 0, 0, 2, 2};
// Firing chance: (tendency + 1) in 2000 per frame.
const std::int16_t Building::firingTendancy_[NUM_BUILDING_TYPES] = {0, 0, 0, 0, 0, 30, 30, 30, 0, 0, 0, 160, 50};
// Houses and supports have an entry too, because the constructor starts a weapon for every type.
const WeaponType Building::defaultWeapon_[NUM_BUILDING_TYPES] = {
    WEAPON_ENEMY_BULLET, WEAPON_ENEMY_BULLET, WEAPON_ENEMY_BULLET, WEAPON_ENEMY_BULLET, WEAPON_ENEMY_BULLET,
    WEAPON_ENEMY_BULLET, WEAPON_ENEMY_BULLET, WEAPON_ENEMY_BULLET, WEAPON_ENEMY_BULLET, WEAPON_ENEMY_BULLET,
    WEAPON_ENEMY_BULLET, WEAPON_FLAME,        WEAPON_FLAME};
const FireType Building::defaultFire_[NUM_BUILDING_TYPES] = {
    FIRE_FASTEST, FIRE_FASTEST, FIRE_FASTEST, FIRE_FASTEST, FIRE_FASTEST, FIRE_FASTEST, FIRE_FASTEST,
    FIRE_FASTEST, FIRE_FASTEST, FIRE_FASTEST, FIRE_FASTEST, FIRE_FASTEST, FIRE_FASTEST};
// Shot speed along the longer axis, pixels per frame.
const float Building::xWeaponSpeed_[NUM_BUILDING_TYPES] = {1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f,
                                                           1.0f, 1.0f, 1.0f, 1.0f, 2.5f, 0.7f};
// Equal to the x speeds in every column, so aimVelocity compares plain distances and the longer
// axis gets the full speed.
const float Building::yWeaponSpeed_[NUM_BUILDING_TYPES] = {1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f,
                                                           1.0f, 1.0f, 1.0f, 1.0f, 2.5f, 0.7f};

// ---- shared tables ---------------------------------------------------------------------

// Half-width and half-height of the firing box, pixels.
const std::int16_t Building::xRange_[NUM_RANGES] = {0, 50, 90, 200};
const std::int16_t Building::yRange_[NUM_RANGES] = {0, 50, 90, 150};
// Damage steps at these fractions of the start energy.
const float Building::damageLevel_[NUM_DAMAGE_STEPS] = {0.6f, 0.4f, 0.2f, 0.0f};
// The first three steps add a flame; the fourth, at zero energy, adds the explosion that goes with
// destroy.
const EffectType Building::damageType_[NUM_DAMAGE_STEPS] = {EFFECT_DAMAGE_FLAME, EFFECT_DAMAGE_FLAME,
                                                            EFFECT_DAMAGE_FLAME, EFFECT_PLAYER_EXPLOSION_1};

SpriteController Building::buildingSprites_[NUM_BUILDING_TYPES];
Sprite* Building::loadedSprites_[NUM_BUILDING_TYPES] = {};

namespace {

// damageState counts the steps already taken, so this value means none is left and damageLevel_
// must not be indexed with it.
constexpr int DAMAGE_STEPS_DONE = Building::NUM_DAMAGE_STEPS;
constexpr int FIRING_DIE = 2000;  // random(2000) <= tendency fires

int typeIndex(BuildingType type)
{
    // An unknown type is treated as BUILDING_HOUSE1, which keeps the stored type a valid index for
    // all the per-type tables.
    return (type < 0 || type >= Building::NUM_BUILDING_TYPES) ? BUILDING_HOUSE1 : type;
}

float clamp(float v, float lo, float hi)
{
    return v > hi ? hi : (v < lo ? lo : v);
}

}  // namespace

void Building::loadStatics()
{
    freeStatics();
    for (int i = 0; i < NUM_BUILDING_TYPES; ++i) {
        loadedSprites_[i] = new Sprite(String(spriteNames_[i]));
        buildingSprites_[i] = SpriteController(static_cast<const Sprite*>(loadedSprites_[i]));
    }
}

void Building::freeStatics()
{
    // Each controller is reset before its sprite is deleted, and the null pointer makes a second
    // call harmless.
    for (int i = 0; i < NUM_BUILDING_TYPES; ++i) {
        buildingSprites_[i] = SpriteController();
        delete loadedSprites_[i];
        loadedSprites_[i] = nullptr;
    }
}

// ---- construction ------------------------------------------------------------------------

Building::Building(BuildingType type, float x, float y)
    : MovingObject(prototypeAt(buildingSprites_, type)),
      dead(FALSE),
      damageState(0),
      buildingType(static_cast<std::int16_t>(typeIndex(type))),
      energy(startEnergy_[typeIndex(type)])
{
    xSetPos(x);
    ySetPos(y);
    // The horizontal limit is zero because gravity acts on y alone.
    setMaxVel(0.0f, yGravityMaxVel_[buildingType]);
    xSetVel(0.0f);
    ySetVel(0.0f);
    // Has to follow the position setters, since stop later goes back to the old position.
    iniOldPos();
    weapon.start(defaultWeapon_[buildingType], defaultFire_[buildingType]);
}

Building::~Building() = default;

// ---- falling -------------------------------------------------------------------------------

void Building::move(float x, float y)
{
    // Out of range the building is frozen: it neither gains speed nor moves.
    if (!withinRange(x, y)) return;
    accelerate(0.0f, yGravityAcceleration_[buildingType]);
    MovingObject::move(x, y);
}

void Building::stop()
{
    // Undoes the last step and drops the speed gathered so far. Gravity pulls again on the next
    // move, so a resting building depends on a new collision to stop it each time.
    setOldPos();
    resetVelocity();
}

// ---- aimed fire ------------------------------------------------------------------------------

void Building::aimVelocity(int dx, int dy, float sx, float sy, float& vx, float& vy)
{
    const float fx = static_cast<float>(dx);
    const float fy = static_cast<float>(dy);
    // The axis with the larger weighted distance is clamped to its speed, and the other is scaled
    // by the same factor to keep the direction. With dx 60, dy -30 and speeds of 1, vx becomes 1,
    // t is 60 and vy is -0.5.
    if (std::fabs(fx) * sx >= std::fabs(fy) * sy) {
        vx = clamp(fx, -sx, sx);
        // vx is zero here only when both distances are zero; t = 1 then avoids a division by zero
        // and gives a velocity of zero. A distance below the speed limit is not clamped, so t is 1
        // and the shot is slower than the limit.
        const float t = vx == 0.0f ? 1.0f : fx / vx;
        vy = t == 0.0f ? 0.0f : fy / t;
    } else {
        vy = clamp(fy, -sy, sy);
        const float t = vy == 0.0f ? 1.0f : fy / vy;
        vx = t == 0.0f ? 0.0f : fx / t;
    }
}

void Building::checkFire(TList<Player*>& players)
{
    Object::checkFire(players);
    // Counts down on every call, before the draw, so the weapon's delay does not depend on luck.
    weapon.reduceTimer();
    // A tendency of 30 passes in 31 of 2000 draws, about 1.6 percent. A tendency of 0 still passes
    // on a draw of 0, so houses rely on their zero-sized box to hold fire.
    if (random(FIRING_DIE) > firingTendancy_[buildingType]) return;
    const int range = firingRange_[buildingType];
    forShipsInFiringBox(players, xPos, yPos, xRange_[range], yRange_[range], [this](int dx, int dy) {
        float vx = 0.0f;
        float vy = 0.0f;
        aimVelocity(dx, dy, xWeaponSpeed_[buildingType], yWeaponSpeed_[buildingType], vx, vy);
        weapon.fireWithVelocity(newObjects, this, vx, vy);
    });
}

// ---- updating and damage -----------------------------------------------------------------------

void Building::update(float x, float y)
{
    Object::update(x, y);
    if (!dead) {
        updateDamage();
    } else if (!end) {
        // The wreck waits for its flames and explosion to finish. Testing end beforehand makes
        // sure the closing explosion is added once.
        end = attached.isEmpty() ? TRUE : FALSE;
        if (end) newObjects.addToBack(new Effect(EFFECT_PLAYER_EXPLOSION_2, 0.0f, 0.0f));
    }
}

void Building::hit(int n)
{
    // Several hits between two updates simply add up. Energy may go below zero, which still
    // satisfies the last threshold.
    energy = static_cast<std::int16_t>(energy - n);
}

void Building::updateDamage()
{
    if (damageState == DAMAGE_STEPS_DONE) return;
    // For a house with 120 energy the thresholds are 72, 48, 24 and 0.
    const float threshold = damageLevel_[damageState] * static_cast<float>(startEnergy_[buildingType]);
    if (!(static_cast<float>(energy) <= threshold)) return;
    attached.addToBack(placeFlameOn(*this, damageType_[damageState], MAX_FLAME_DRAWS));
    // One step is taken per call, so a single hit from 120 down to 20 passes three thresholds but
    // lights its three flames over three updates.
    ++damageState;
    if (damageState == DAMAGE_STEPS_DONE) destroy();
}

// Reached once, from the last damage step. Setting dead makes update stop checking damage and
// start waiting for the attached effects.
void Building::destroy()
{
    dead = TRUE;
    cueAt(audio::Sound::ExplosionMedium, *this);
    burstOn(*this, NUM_SMALL_EXPLOSIONS);
}

// ---- collisions ---------------------------------------------------------------------------------

void Building::collision(Object* other)
{
    other->collision(this);
}
void Building::collision(Player* player)
{
    // The player's own Building overload handles the contact, as do those of the alien and the
    // missile below. None of them may hand it back here, or the two calls would repeat without
    // end.
    player->collision(this);
}
void Building::collision(Alien* alien)
{
    alien->collision(this);
}
void Building::collision(Bonus*) {}
void Building::collision(Soul*) {}
void Building::collision(Gate*) {}
void Building::collision(Missile* missile)
{
    missile->collision(this);
}
void Building::collision(Wall*)
{
    // The wall is left alone; the building is the one that gives way.
    stop();
}
void Building::collision(Effect*) {}

// Smaller y is higher: with this at 40 and the other at 60, this one stops. Exactly one of the two
// is stopped per call, so the lower piece keeps its motion.
void Building::collision(Building* other)
{
    // The higher piece rests on the lower one; at equal heights the argument stops.
    if (yPos < other->yPos)
        stop();
    else
        other->stop();
}
