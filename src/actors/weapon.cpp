/*
 * Decides when an actor's gun may shoot and builds the missiles of each shot. After start has set
 * the weapon and fire type, reduceTimer must run once per frame, because the cooldown and the
 * burst phases both count its calls. The two firing methods are gated by ready: a shot clears it
 * and loads timer, and reduceTimer sets it again once timer has run out. New missiles go to the
 * back of the caller's list, and the sound is cued at the owner. The HUD sprites are static and
 * shared by all weapons, so loadStatics has to run before draw can show a picture.
 */
#include "actors/weapon.hpp"

#include "actors/missile.hpp"
#include "actors/player.hpp"
#include "foundation/general.hpp"
#include "graphics/sprite.hpp"
#include "world/cue.hpp"
#include "world/object.hpp"

// Cooldown after a shot in frames; rows WeaponType, columns FireType
// (NORMAL, FAST, FASTEST, NONE, BURST_1, BURST_2, BURST_3).
const std::int16_t Weapon::intervalTimes_[NUM_WEAPON_TYPES][NUM_FIRE_TYPES] = {
    {0, 0, 0, 0, 0, 0, 0},     // WEAPON_NONE
    {40, 40, 40, 0, 0, 0, 0},  // WEAPON_ENEMY_BULLET
    {40, 40, 40, 0, 0, 0, 0},  // WEAPON_ENEMY_LASER
    {40, 40, 40, 0, 0, 0, 0},  // WEAPON_ENEMY_DOUBLE_LASER
    {25, 20, 10, 0, 0, 0, 0},  // WEAPON_LASER
    {30, 20, 10, 0, 0, 0, 0},  // WEAPON_SMALL_TORPEDO
    {50, 30, 20, 0, 0, 0, 0},  // WEAPON_HEAT_MISSILE
    {30, 25, 10, 0, 0, 0, 0},  // WEAPON_BOMB
    {40, 20, 10, 0, 0, 0, 0},  // WEAPON_MULTI_TORPEDO
    {1, 1, 1, 0, 0, 0, 0},     // WEAPON_FLAME
    {40, 30, 20, 0, 0, 0, 0},  // WEAPON_BIG_BALL
    {6, 4, 3, 10, 6, 4, 3},    // WEAPON_FOUNTAIN
    {60, 40, 30, 0, 0, 0, 0},  // WEAPON_BALL_LEFT
    {60, 40, 30, 0, 0, 0, 0},  // WEAPON_BALL_RIGHT
    {60, 40, 30, 0, 0, 0, 0},  // WEAPON_BALL_UP
    {60, 40, 30, 0, 0, 0, 0},  // WEAPON_BALL_DOWN
    {60, 30, 20, 0, 0, 0, 0},  // WEAPON_FLAME_LEFT
    {60, 30, 20, 0, 0, 0, 0},  // WEAPON_FLAME_RIGHT
    {60, 30, 20, 0, 0, 0, 0},  // WEAPON_FLAME_UP
    {60, 30, 20, 0, 0, 0, 0},  // WEAPON_FLAME_DOWN
};

// Burst phase lengths in frames; rows FireType, columns phase 0..5. Even
// phases are on, odd phases off; only the fountain obeys them.
const std::int16_t Weapon::phaseTimes_[NUM_FIRE_TYPES][NUM_PHASES] = {
    {500, 0, 500, 0, 500, 0},   // FIRE_NORMAL
    {500, 0, 500, 0, 500, 0},   // FIRE_FAST
    {500, 0, 500, 0, 500, 0},   // FIRE_FASTEST
    {0, 500, 0, 500, 0, 500},   // FIRE_NONE
    {70, 30, 70, 30, 70, 90},   // FIRE_BURST_1
    {60, 20, 60, 20, 60, 75},   // FIRE_BURST_2
    {90, 50, 90, 70, 90, 120},  // FIRE_BURST_3
};

SpriteController Weapon::weaponSprites_[NUM_WEAPON_TYPES];

namespace {

// HUD picture names for WEAPON_LASER .. WEAPON_BIG_BALL.
constexpr int FIRST_PICTURE = WEAPON_LASER;
constexpr int LAST_PICTURE = WEAPON_BIG_BALL;
// Indexed by weapon type minus FIRST_PICTURE, so the names must keep the order of the enum:
// WEAPON_BOMB, three after WEAPON_LASER, finds bombpic.
const char* const PICTURE_NAMES[LAST_PICTURE - FIRST_PICTURE + 1] = {"laserpic", "storppic", "heatmpic", "bombpic",
                                                                     "mtorppic", "flamepic", "bbpic"};

// Sprites the pictures point at; entry 0 is the empty sprite shared by the
// enemy weapons.
Sprite* loadedSprites[LAST_PICTURE - FIRST_PICTURE + 2] = {};

// Velocities of the turret patterns (left, right, up, down), pixels per frame.
const float TURRET_VX[4] = {-2.0f, 2.0f, 0.0f, 0.0f};
const float TURRET_VY[4] = {0.0f, 0.0f, -2.0f, 2.0f};

// A null owner is allowed: its shots carry id 0.
int ownerIdOf(const Object* owner)
{
    return owner != nullptr ? owner->getId() : 0;
}

// The sound of a shot by the weapon's family. Only ships and the boss carry
// heat missiles, so one fired by anything but a ship is the boss's.
bool shotSound(int weaponType, const Object& owner, audio::Sound* sound)
{
    using audio::Sound;
    switch (weaponType) {
        case WEAPON_ENEMY_BULLET:
        case WEAPON_BALL_LEFT:
        case WEAPON_BALL_RIGHT:
        case WEAPON_BALL_UP:
        case WEAPON_BALL_DOWN:
            *sound = Sound::ShotEnemy;
            return true;
        case WEAPON_ENEMY_LASER:
        case WEAPON_ENEMY_DOUBLE_LASER:
            *sound = Sound::ShotEnemyLaser;
            return true;
        case WEAPON_LASER:
            *sound = Sound::ShotLaser;
            return true;
        case WEAPON_SMALL_TORPEDO:
            *sound = Sound::ShotTorpedo;
            return true;
        case WEAPON_HEAT_MISSILE:
            *sound = owner.isPlayer() ? Sound::ShotHeat : Sound::ShotBoss;
            return true;
        case WEAPON_BOMB:
            *sound = Sound::ShotBomb;
            return true;
        case WEAPON_MULTI_TORPEDO:
            *sound = Sound::ShotSpread;
            return true;
        case WEAPON_FLAME:
        case WEAPON_FLAME_LEFT:
        case WEAPON_FLAME_RIGHT:
        case WEAPON_FLAME_UP:
        case WEAPON_FLAME_DOWN:
            *sound = Sound::ShotFlame;
            return true;
        case WEAPON_BIG_BALL:
            *sound = Sound::ShotBall;
            return true;
        case WEAPON_FOUNTAIN:
            *sound = Sound::ShotFountain;
            return true;
        // WEAPON_NONE ends here. *sound stays unwritten, so a caller may read it only after a true
        // result.
        default:
            return false;
    }
}

// Silent without an owner, since the place of the sound comes from it. The null test must stay
// first: shotSound takes a reference, and sound has no value until shotSound returns true.
void cueShot(int weaponType, const Object* owner)
{
    audio::Sound sound;
    if (owner != nullptr && shotSound(weaponType, *owner, &sound)) cueAt(sound, *owner);
}

}  // namespace

// Frees first, so a second call replaces the sprites instead of leaking them. Types after
// WEAPON_BIG_BALL keep the default controllers that freeStatics leaves behind.
void Weapon::loadStatics()
{
    freeStatics();
    loadedSprites[0] = new Sprite();
    for (int w = WEAPON_NONE; w < FIRST_PICTURE; ++w) weaponSprites_[w] = SpriteController(loadedSprites[0]);
    for (int w = FIRST_PICTURE; w <= LAST_PICTURE; ++w) {
        Sprite* sprite = new Sprite(String(PICTURE_NAMES[w - FIRST_PICTURE]));
        // Slot 0 holds the empty sprite, which shifts the pictures by one: WEAPON_LASER goes to
        // slot 1, WEAPON_BIG_BALL to slot 7, the last.
        loadedSprites[w - FIRST_PICTURE + 1] = sprite;
        weaponSprites_[w] = SpriteController(sprite);
    }
}

void Weapon::freeStatics()
{
    // The controllers are cleared before the sprites are deleted, so that none is left pointing at
    // a dead one.
    for (SpriteController& controller : weaponSprites_) controller = SpriteController();
    for (Sprite*& sprite : loadedSprites) {
        // Deleting through this array rather than the controllers frees the shared empty sprite
        // just once. Nulling each slot makes a repeated call harmless.
        delete sprite;
        sprite = nullptr;
    }
}

// fireType must be a valid row of phaseTimes_. An old cooldown in timer is not cleared, but it
// cannot delay the first shot: ready is set, and that shot overwrites timer.
void Weapon::start(WeaponType newWeapon, FireType newFire)
{
    weaponType = static_cast<std::int16_t>(newWeapon);
    fireType = static_cast<std::int16_t>(newFire);
    ready = TRUE;
    phase = 0;
    phaseTimer = phaseTimes_[fireType][0];
}

void Weapon::reduceTimer()
{
    if (timer > 0) --timer;
    // A cooldown of 1, as the flame has, is over at the next call, so that weapon can fire every
    // frame.
    if (timer <= 0) ready = TRUE;
    if (phaseTimer > 0) --phaseTimer;
    // A phase of length 0 still lasts one call, because the timer is tested once per call. With
    // FIRE_NORMAL the 500th call enters phase 1 with a timer of 0, and the 501st moves on to phase
    // 2, so the fountain is held back for a single frame.
    if (phaseTimer <= 0) {
        phase = static_cast<std::int16_t>(phase == NUM_PHASES - 1 ? 0 : phase + 1);
        phaseTimer = phaseTimes_[fireType][phase];
    }
}

void Weapon::fire(TList<Object*>& newObjects, Object* owner, DirectionPosNeg direction, int xMuzzle, int yMuzzle)
{
    if (!ready) return;
    // Leaves ready and timer alone, so a fountain that has cooled down can shoot as soon as the
    // next on phase begins.
    if (weaponType == WEAPON_FOUNTAIN && (phase & 1) != 0) return;
    if (fireType == FIRE_NONE) return;
    ready = FALSE;
    // A laser at FIRE_FAST waits 20 frames. An entry of 0 makes the weapon ready again at the next
    // reduceTimer.
    timer = intervalTimes_[weaponType][fireType];
    firePattern(newObjects, owner, direction, xMuzzle, yMuzzle);
    cueShot(weaponType, owner);
}

// Builds the missiles of one shot and leaves the timing to fire, which has already taken the
// cooldown. The muzzle matters only to the fountain and the turret patterns; the others pass small
// fixed offsets as the position, and the missile gets the owner's id rather than a pointer.
void Weapon::firePattern(TList<Object*>& out, Object* owner, DirectionPosNeg direction, int xMuzzle, int yMuzzle) const
{
    const int id = ownerIdOf(owner);
    auto shot = [&](MissileType type, float x, float y) {
        out.addToBack(new Missile(type, x, y, direction, id, 0.0f, 0.0f, nullptr, 0, 0));
    };
    switch (weaponType) {
        case WEAPON_ENEMY_BULLET:
            shot(MISSILE_ENEMY_BULLET, 0, 0);
            break;
        case WEAPON_ENEMY_LASER:
            shot(MISSILE_ENEMY_LASER, 0, 0);
            break;
        case WEAPON_ENEMY_DOUBLE_LASER:
            // Paired shots are set apart by their y offsets, here 4 pixels.
            shot(MISSILE_ENEMY_LASER, 0, -2);
            shot(MISSILE_ENEMY_LASER, 0, 2);
            break;
        case WEAPON_LASER:
            shot(MISSILE_PLAYER_LASER, 0, -2);
            shot(MISSILE_PLAYER_LASER, 0, 2);
            break;
        case WEAPON_SMALL_TORPEDO:
            shot(MISSILE_SMALL_TORPEDO, 0, -3);
            shot(MISSILE_SMALL_TORPEDO, 0, 3);
            break;
        case WEAPON_HEAT_MISSILE:
            shot(MISSILE_HEAT_MISSILE, 0, 0);
            break;
        case WEAPON_BOMB:
            shot(MISSILE_BOMB, 0, 0);
            break;
        case WEAPON_MULTI_TORPEDO:
            shot(MISSILE_MULTI_TORPEDO, 0, -2);
            shot(MISSILE_MULTI_TORPEDO, 0, 2);
            shot(MISSILE_MULTI_TORPEDO_DOWN, 0, -2);
            shot(MISSILE_MULTI_TORPEDO_UP, 0, 2);
            break;
        case WEAPON_FLAME:
            shot(MISSILE_FLAME, 0, -2);
            shot(MISSILE_FLAME, 0, 2);
            break;
        case WEAPON_BIG_BALL: {
            // Only ships carry it; anything else lobs it as if standing still.
            const Player* player = dynamic_cast<const Player*>(owner);
            const float push = player != nullptr ? player->getXPush() : 0.0f;
            // The ball inherits half the ship's push: a push of 2 adds 1 to the numeric value of
            // direction. The vertical speed of -3 starts it upwards.
            const float vx = 0.5f * push + static_cast<float>(direction);
            out.addToBack(new Missile(MISSILE_BIG_BALL, 0, 0, direction, id, vx, -3.0f, nullptr, 0, 0));
            break;
        }
        case WEAPON_FOUNTAIN: {
            // Each drop gets its own random sideways and upward speed, which spreads the spray. It
            // is given id 0, as an ownerless shot would be, whoever the owner is.
            const float vx = randomFloat(-0.8f, 0.8f);
            const float vy = randomFloat(-2.5f, -2.0f);
            out.addToBack(new Missile(MISSILE_FOUNTAIN_BOMB, static_cast<float>(xMuzzle), static_cast<float>(yMuzzle),
                                      DIRECTION_POS, 0, vx, vy, nullptr, 0, 0));
            break;
        }
        case WEAPON_BALL_LEFT:
        case WEAPON_BALL_RIGHT:
        case WEAPON_BALL_UP:
        case WEAPON_BALL_DOWN: {
            // Needs the four ball types to be consecutive in the enum, in the order of the
            // velocity tables: WEAPON_BALL_UP gives 2, hence a velocity of (0, -2).
            const int k = weaponType - WEAPON_BALL_LEFT;
            out.addToBack(new Missile(MISSILE_SMALL_BALL, static_cast<float>(xMuzzle), static_cast<float>(yMuzzle),
                                      DIRECTION_POS, id, TURRET_VX[k], TURRET_VY[k], nullptr, 0, 0));
            break;
        }
        case WEAPON_FLAME_LEFT:
        case WEAPON_FLAME_RIGHT:
        case WEAPON_FLAME_UP:
        case WEAPON_FLAME_DOWN: {
            // The flame types depend on the same left, right, up, down order, counted from their
            // own first member.
            const int k = weaponType - WEAPON_FLAME_LEFT;
            out.addToBack(new Missile(MISSILE_TURRET_FLAME, static_cast<float>(xMuzzle), static_cast<float>(yMuzzle),
                                      DIRECTION_POS, id, TURRET_VX[k], TURRET_VY[k], nullptr, 0, 0));
            break;
        }
        default:
            break;  // WEAPON_NONE fires nothing, but has set its cooldown
    }
}

// For shots whose velocity the caller works out. Unlike fire, it looks at neither the burst phase
// nor FIRE_NONE. Weapons other than the enemy bullet and the flame use up their cooldown here
// without a missile or a sound.
void Weapon::fireWithVelocity(TList<Object*>& newObjects, Object* owner, float vx, float vy)
{
    if (!ready) return;
    ready = FALSE;
    timer = intervalTimes_[weaponType][fireType];
    MissileType type;
    if (weaponType == WEAPON_ENEMY_BULLET)
        type = MISSILE_ENEMY_BULLET;
    else if (weaponType == WEAPON_FLAME)
        type = MISSILE_FLAME;
    else
        return;
    Missile* missile = new Missile(type, 0, 0, DIRECTION_POS, ownerIdOf(owner), 0.0f, 0.0f, nullptr, 0, 0);
    newObjects.addToBack(missile);
    // The list holds a pointer to this same missile, so a change made after adding it still
    // reaches the queued object.
    missile->overrideVelocity(vx, vy);
    cueShot(weaponType, owner);
}

// Returns FALSE, with nothing changed, for the type already carried or a number past the last
// type. Otherwise the new weapon may fire at once, whatever is left in timer, and the fire type
// and burst phase carry over.
Bool Weapon::upgradeWeapon(WeaponType type)
{
    if (type >= NUM_WEAPON_TYPES || type == weaponType) return FALSE;
    weaponType = static_cast<std::int16_t>(type);
    ready = TRUE;
    return TRUE;
}

// Climbs from FIRE_NORMAL to FIRE_FASTEST and stops there. FIRE_NONE and the bursts come later in
// the enum, so they are left as they are.
void Weapon::upgradeFire()
{
    if (fireType < FIRE_FASTEST) ++fireType;
}

// Lifts the wait without clearing timer; the next shot loads it afresh.
void Weapon::readyWeapon()
{
    ready = TRUE;
}

void Weapon::draw(int x, int y, DrawType type) const
{
    // Keeps the array index in range; a type outside the table draws nothing.
    if (weaponType < 0 || weaponType >= NUM_WEAPON_TYPES) return;
    const Sprite* sprite = weaponSprites_[weaponType].getSpritePtr();
    if (sprite != nullptr) sprite->draw(x, y, type);
}
