/*
 * Runs the enemies: choosing where to go, steering there, rolling for shots, wearing down and
 * dying. Each alien reads its limits from the per-type tables through alienType, which the
 * constructor forces into range, and takes its look from shared sprite controllers that
 * loadStatics has to fill first. Moving and colliding meet in needNewMove: arrival, a timeout or a
 * collision raises it, and the next move call in range answers with setMove. Damage takes a longer
 * path, as hit only lowers energy, updateDamage later turns that into flames and finally destroy,
 * and update ends the object once nothing is attached to it.
 */
#include "actors/alien.hpp"

#include <cmath>

#include "actors/bonus.hpp"
#include "actors/building.hpp"
#include "actors/firingbox.hpp"
#include "actors/gate.hpp"
#include "actors/missile.hpp"
#include "actors/player.hpp"
#include "foundation/general.hpp"
#include "foundation/string.hpp"
#include "foundation/titerator.hpp"
#include "graphics/animation.hpp"
#include "graphics/sprite.hpp"
#include "world/cue.hpp"

// ---- per-type tables, indexed by AlienType -------------------------------------
// Columns: ALIEN CIRCLE GALIEN PALIEN RALIEN BOSS

// Energy at construction, energy points.
const std::int16_t Alien::startEnergy_[NUM_ALIEN_TYPES] = {40, 60, 100, 120, 200, 200};
// Where far moves may lead: 0 the level, 1 the widened camera, 2 around home.
const std::int16_t Alien::moveRestriction_[NUM_ALIEN_TYPES] = {2, 0, 1, 2, 1, 2};
// Widening of the camera for restriction 1, pixels.
const std::int16_t Alien::xOutside_[NUM_ALIEN_TYPES] = {120, 0, 60, 80, 120, 120};
const std::int16_t Alien::yOutside_[NUM_ALIEN_TYPES] = {10, 0, 10, 20, 20, 50};
// Size of the box a close move is drawn in, pixels.
const std::int16_t Alien::xClose_[NUM_ALIEN_TYPES] = {80, 20, 60, 60, 20, 40};
const std::int16_t Alien::yClose_[NUM_ALIEN_TYPES] = {60, 20, 50, 50, 20, 40};
// Length of a motionless pause, frames.
const std::int16_t Alien::timeMotionless_[NUM_ALIEN_TYPES] = {100, 140, 30, 30, 50, 80};
// Steering acceleration, pixels per frame per frame.
const float Alien::xAlienAcceleration_[NUM_ALIEN_TYPES] = {0.02f, 0.01f, 0.02f, 0.04f, 0.06f, 0.01f};
const float Alien::yAlienAcceleration_[NUM_ALIEN_TYPES] = {0.02f, 0.01f, 0.02f, 0.04f, 0.06f, 0.01f};
// Velocity limit, pixels per frame.
const float Alien::xAlienMaxVel_[NUM_ALIEN_TYPES] = {1.0f, 0.5f, 1.0f, 2.0f, 3.0f, 1.0f};
const float Alien::yAlienMaxVel_[NUM_ALIEN_TYPES] = {1.0f, 0.5f, 1.0f, 2.0f, 3.0f, 1.0f};
// Firing box, index into xRange_ / yRange_.
const std::int16_t Alien::firingRange_[NUM_ALIEN_TYPES] = {2, 0, 2, 3, 2, 3};
// Firing chance: (tendency + 1) in 2000 per frame.
const std::int16_t Alien::firingTendancy_[NUM_ALIEN_TYPES] = {30, 0, 50, 100, 200, 25};
const WeaponType Alien::defaultWeapon_[NUM_ALIEN_TYPES] = {WEAPON_ENEMY_BULLET, WEAPON_ENEMY_LASER,
                                                           WEAPON_ENEMY_LASER,  WEAPON_ENEMY_DOUBLE_LASER,
                                                           WEAPON_FLAME,        WEAPON_HEAT_MISSILE};
const FireType Alien::defaultFire_[NUM_ALIEN_TYPES] = {FIRE_NORMAL,  FIRE_NORMAL,  FIRE_FAST,
                                                       FIRE_FASTEST, FIRE_FASTEST, FIRE_NORMAL};

// ---- shared tables ----------------------------------------------------------------

// Half-width and half-height of the firing box, pixels; 0 never fires.
const std::int16_t Alien::xRange_[NUM_RANGES] = {0, 30, 90, 200};
const std::int16_t Alien::yRange_[NUM_RANGES] = {0, 30, 90, 150};
// MoveMode by raw generator value mod 10: 4 far, 5 close, 1 motionless.
const std::int16_t Alien::behaviourTable[NUM_BEHAVIOURS] = {1, 1, 1, 1, 0, 0, 0, 0, 0, 2};
// BonusType left on death by random(9); NO_BONUS leaves nothing.
const std::int16_t Alien::leaveTable[NUM_LEAVES] = {0, 0, 10, 2, 2, 2, 10, 10, 10};
// Damage steps at these fractions of the start energy.
const float Alien::damageLevel_[NUM_DAMAGE_STEPS] = {0.6f, 0.4f, 0.2f, 0.0f};
// The last step, at fraction 0, is the one after which updateDamage calls destroy, so it carries
// the explosion instead of another flame.
const EffectType Alien::damageType_[NUM_DAMAGE_STEPS] = {EFFECT_DAMAGE_FLAME, EFFECT_DAMAGE_FLAME, EFFECT_DAMAGE_FLAME,
                                                         EFFECT_PLAYER_EXPLOSION_1};
// Boss arm rotation, radians per frame.
const float Alien::angleStep_ = 0.1f;
// Boss arm angles at construction, radians (0, 2 pi / 3, 4 pi / 3).
const float Alien::armStartAngle_[NUM_ARMS] = {0.0f, 2.094395f, 4.18879f};
// Each arm piece stands this far beyond the one before, pixels.
const float Alien::armLinkSpacing_ = 5.0f;

// Raised in the constructor and lowered in the destructor, so a dying alien still counts until it
// is deleted.
int Alien::numberOfAliens_ = 0;
// One controller per type, handed to each new alien; they refer to the pictures owned by the two
// pointers below.
SpriteController Alien::alienSprites_[NUM_ALIEN_TYPES];
Animation* Alien::loadedAnimations_[NUM_ALIEN_TYPES] = {};
Sprite* Alien::loadedBossSprite_ = nullptr;

namespace {

// Resource names in AlienType order, like the table columns. The last one is loaded as a single
// sprite, the others as animations.
const char* const ALIEN_NAMES[Alien::NUM_ALIEN_TYPES] = {"alien", "circle", "galien", "palien", "ralien", "bossmain"};
constexpr int DAMAGE_STEPS_DONE = Alien::NUM_DAMAGE_STEPS;
constexpr int FIRING_DIE = 2000;  // random(2000) <= tendency fires
constexpr int DEBRIS_DIE = 6;     // another red ball while random(6) > count
constexpr int SMALL_EXPLOSIONS = 2;
constexpr float TWO_PI = 6.2831853f;

// Maps a type outside the enum to ALIEN_ALIEN, so the table lookups in the constructor and every
// later one through alienType stay in bounds.
int typeIndex(AlienType type)
{
    return (type < 0 || type >= Alien::NUM_ALIEN_TYPES) ? ALIEN_ALIEN : type;
}

}  // namespace

// Frees first, so a second call replaces the pictures instead of leaking them. The casts to const
// pick the matching SpriteController constructor for a sprite or an animation.
void Alien::loadStatics()
{
    freeStatics();
    for (int i = 0; i < NUM_ALIEN_TYPES; ++i) {
        if (i == ALIEN_BOSS) {
            loadedBossSprite_ = new Sprite(String(ALIEN_NAMES[i]));
            alienSprites_[i] = SpriteController(static_cast<const Sprite*>(loadedBossSprite_));
        } else {
            loadedAnimations_[i] = new Animation(String(ALIEN_NAMES[i]));
            alienSprites_[i] = SpriteController(static_cast<const Animation*>(loadedAnimations_[i]));
        }
    }
}

void Alien::freeStatics()
{
    for (int i = 0; i < NUM_ALIEN_TYPES; ++i) {
        // The controller is emptied before its picture is deleted, so it is never left holding a
        // dangling pointer. Nulling the pointers afterwards makes a repeated call harmless.
        alienSprites_[i] = SpriteController();
        delete loadedAnimations_[i];
        loadedAnimations_[i] = nullptr;
    }
    delete loadedBossSprite_;
    loadedBossSprite_ = nullptr;
}

// ---- construction -------------------------------------------------------------------

Alien::Alien(AlienType type, float x, float y)
    : DestObject(prototypeAt(alienSprites_, type)),
      armAngle{0.0f, 0.0f, 0.0f},
      angleStep(angleStep_),
      dead(FALSE),
      damageState(0),
      alienType(static_cast<std::int16_t>(typeIndex(type))),
      energy(startEnergy_[typeIndex(type)]),
      moveMode(MOVE_CLOSE),
      needNewMove(TRUE),
      moveTimer(0),
      homeX(static_cast<std::int16_t>(x)),
      homeY(static_cast<std::int16_t>(y)),
      bumped(FALSE),
      stopped(FALSE)
{
    ++numberOfAliens_;
    xSetPos(x);
    ySetPos(y);
    iniOldPos();
    setMaxVel(xAlienMaxVel_[alienType], yAlienMaxVel_[alienType]);
    setAcceleration(xAlienAcceleration_[alienType], yAlienAcceleration_[alienType]);
    xSetVel(0.0f);
    ySetVel(0.0f);
    // alienType has already been through typeIndex here, unlike the raw type argument.
    weapon.start(defaultWeapon_[alienType], defaultFire_[alienType]);
    if (alienType == ALIEN_BOSS) {
        // Arms are numbered from 1 in the missiles but from 0 in armAngle, hence the k - 1 here
        // and in rotateArms. One missile is attached per arm, and rotateArms later reads the arm
        // number back from it.
        for (int k = 1; k <= NUM_ARMS; ++k) {
            attached.addToBack(
                new Missile(MISSILE_BOSS_LINK, 0.0f, 0.0f, DIRECTION_POS, getId(), 0.0f, 0.0f, this, ARM_LINKS, k));
            armAngle[k - 1] = armStartAngle_[k - 1];
        }
    }
}

Alien::~Alien()
{
    --numberOfAliens_;
}

// ---- moving ---------------------------------------------------------------------------

void Alien::move(float x, float y)
{
    // Out of range the alien freezes completely: no new move is chosen and a pause does not count
    // down.
    if (!withinRange(x, y)) return;
    if (needNewMove) setMove();
    if (moveMode == MOVE_MOTIONLESS) {
        decreaseMoveTimer();
        // The destination of a pause is the spot where it began, so steering holds the alien
        // there. Arrival is ignored, because only the timer may end a pause.
        moveTowardsDest(x, y);
    } else if (moveTowardsDest(x, y)) {
        needNewMove = TRUE;
    }
}

// Clears the request before choosing, and every branch sets a destination, so moveTowardsDest
// never steers by a stale one.
void Alien::setMove()
{
    moveMode = behaviourTable[rawRandom() % NUM_BEHAVIOURS];
    needNewMove = FALSE;
    switch (moveMode) {
        case MOVE_MOTIONLESS:
            moveTimer = timeMotionless_[alienType];
            setDest(static_cast<int>(xPos), static_cast<int>(yPos));
            break;
        case MOVE_FAR:
            setFarMove();
            break;
        default:
            setCloseMove();
            break;
    }
}

// Draws random points until one lies in the level for this sprite's size, giving up after
// MAX_MOVE_DRAWS tries so that an alien in a bad spot cannot hang the game.
void Alien::setFarMove()
{
    const int w = xGetSize();
    const int h = yGetSize();
    const int xo = xOutside_[alienType];
    const int yo = yOutside_[alienType];
    const int xc = X_CAMERA_SIZE;
    const int yc = Y_CAMERA_SIZE;
    for (int draw = 0; draw < MAX_MOVE_DRAWS; ++draw) {
        int dx = 0;
        int dy = 0;
        switch (moveRestriction_[alienType]) {
            case 0:
                dx = xRandomInLevel();
                dy = yRandomInLevel();
                break;
            case 1:
                // Half of the widening falls on each side of the camera. With xo = 60 the draw
                // runs from 30 pixels left of the camera to 29 past its right edge.
                dx = X_CAMERA_POS + random(xo + xc) - xo / 2;
                dy = Y_CAMERA_POS + random(yo + yc) - yo / 2;
                break;
            default:
                dx = homeX + random(xc) - xc / 2;
                dy = homeY + random(yc) - yc / 2;
                break;
        }
        if (inLevel(dx, dy, w, h)) {
            setDest(dx, dy);
            return;
        }
    }
    // No draw fitted, so the alien aims at where it stands.
    setDest(static_cast<int>(xPos), static_cast<int>(yPos));
}

// Same bounded search as setFarMove, but centred on the current position: a box width of 80 gives
// offsets from -40 to 39.
void Alien::setCloseMove()
{
    const int w = xGetSize();
    const int h = yGetSize();
    const int xc = xClose_[alienType];
    const int yc = yClose_[alienType];
    for (int draw = 0; draw < MAX_MOVE_DRAWS; ++draw) {
        const int dx = static_cast<int>(xPos + static_cast<float>(random(xc) - xc / 2));
        const int dy = static_cast<int>(yPos + static_cast<float>(random(yc) - yc / 2));
        if (inLevel(dx, dy, w, h)) {
            setDest(dx, dy);
            return;
        }
    }
    setDest(static_cast<int>(xPos), static_cast<int>(yPos));
}

// The first decrease happens in the same move call that set the timer, so a pause of 30 lasts 30
// calls and the next one picks a new move.
void Alien::decreaseMoveTimer()
{
    --moveTimer;
    if (moveTimer <= 0) needNewMove = TRUE;
}

// Records the bump for update, which uses it to tell when a run of bumps is over. Types other than
// the boss keep the base class behaviour.
void Alien::moveDone()
{
    bumped = TRUE;
    if (alienType != ALIEN_BOSS) {
        MovingObject::moveDone();
        return;
    }
    // The boss halts once per run of bumps and heads home.
    if (!stopped) {
        resetVelocity();
        stopped = TRUE;
    }
    // A pending request has to be dropped here, or the next move call would replace the way home
    // with a random destination.
    needNewMove = FALSE;
    moveMode = MOVE_FAR;
    setDest(homeX, homeY);
}

// Keeps half of the alien's own velocity and adds the push: at 1.0 with a push of 0.5 it leaves at
// 1.0.
void Alien::pushed(float px, float py)
{
    xSetVel(xVel * 0.5f + px);
    ySetVel(yVel * 0.5f + py);
}

// Energy may drop below zero; nothing reacts here, since updateDamage compares with its thresholds
// on a later update.
void Alien::hit(int n)
{
    energy = static_cast<std::int16_t>(energy - n);
}

// ---- firing -----------------------------------------------------------------------------

void Alien::checkFire(TList<Player*>& players)
{
    Object::checkFire(players);
    // The timer runs on every call, before the die is rolled, so the weapon recovers on frames
    // without a shot too.
    weapon.reduceTimer();
    if (random(FIRING_DIE) > firingTendancy_[alienType]) return;
    const int range = firingRange_[alienType];
    forShipsInFiringBox(players, xPos, yPos, xRange_[range], yRange_[range], [this](int dx, int) {
        // The sign of dx picks the side to shoot at, and the shot is collected in newObjects.
        weapon.fire(newObjects, this, dx < 0 ? DIRECTION_NEG : DIRECTION_POS, 0, 0);
    });
}

// ---- updating and damage ------------------------------------------------------------------

void Alien::update(float x, float y)
{
    // The boss may halt again only after an update with no bump since the one before. bumped is
    // cleared afterwards, so this test has to come first.
    if (!bumped) stopped = FALSE;
    bumped = FALSE;
    Object::update(x, y);
    if (!dead) {
        updateDamage();
    } else if (!end) {
        // A dead alien stays until its attached objects are gone. The surrounding test on end
        // makes sure that the remains are left once.
        end = attached.isEmpty() ? TRUE : FALSE;
        if (end) leaveRemains();
    }
    if (alienType == ALIEN_BOSS) rotateArms();
}

// Four of the nine table entries are NO_BONUS, so a bonus appears in five deaths out of nine.
void Alien::leaveRemains()
{
    newObjects.addToBack(new Effect(EFFECT_PLAYER_EXPLOSION_2, 0.0f, 0.0f));
    const int bonus = leaveTable[random(NUM_LEAVES)];
    if (bonus != NO_BONUS) newObjects.addToBack(new Bonus(static_cast<BonusType>(bonus), 0.0f, 0.0f, nullptr));
}

// Turns each arm by its own angle and counts the attached missiles on the way. The angle is kept
// within one turn, so it does not grow and lose precision in a long fight.
void Alien::rotateArms()
{
    int missiles = 0;
    TIterator<Object*> it(attached);
    while (it.more()) {
        Missile* piece = dynamic_cast<Missile*>(it.next());
        if (piece == nullptr) continue;
        ++missiles;
        if (!piece->isBossPart()) continue;
        const int k = piece->getArm();
        if (k < 1 || k > NUM_ARMS) break;
        float& angle = armAngle[k - 1];
        piece->rotateAttached(armLinkSpacing_ * std::cos(angle), armLinkSpacing_ * std::sin(angle));
        angle += angleStep;
        if (angle >= TWO_PI)
            angle -= TWO_PI;
        else if (angle < 0.0f)
            angle += TWO_PI;
    }
    // With a single missile left the boss is beaten whatever its energy. updateDamage has already
    // run in this update, so the effect starts with the next one.
    if (missiles == 1) energy = 0;
}

// Takes at most one step per call. A type starting at 40 has thresholds 24, 16, 8 and 0, so a hit
// that takes it straight to 0 still needs four updates, each adding a flame or the explosion,
// before destroy runs.
void Alien::updateDamage()
{
    // Past the last step there is no table entry left to read, and destroy must not run twice.
    if (damageState == DAMAGE_STEPS_DONE) return;
    const float threshold = damageLevel_[damageState] * static_cast<float>(startEnergy_[alienType]);
    if (!(static_cast<float>(energy) <= threshold)) return;
    attached.addToBack(placeFlameOn(*this, damageType_[damageState], MAX_FLAME_DRAWS));
    ++damageState;
    if (damageState == DAMAGE_STEPS_DONE) destroy();
}

// Only marks the alien dead and throws out the effects; update decides when it ends.
void Alien::destroy()
{
    dead = TRUE;
    cueAt(alienType == ALIEN_BOSS ? audio::Sound::ExplosionLarge : audio::Sound::ExplosionMedium, *this);
    burstOn(*this, SMALL_EXPLOSIONS);
    // The added 1 gives the debris some sideways spread even when the alien stood still.
    const float vx = std::fabs(xVel) + 1.0f;
    const float vyTop = yVel / 2.0f - 1.0f;
    // The die is rolled again for each ball against a rising count, so more balls get less likely
    // and five is the limit, as random(6) is at most 5.
    for (int n = 0; random(DEBRIS_DIE) > n; ++n) {
        const float bx = randomFloat(-vx, vx);
        const float by = randomFloat(0.0f, vyTop);
        newObjects.addToBack(new Missile(MISSILE_RED_BALL, 0.0f, 0.0f, DIRECTION_POS, getId(), bx, by, nullptr, 0, 0));
    }
}

// ---- collisions ------------------------------------------------------------------------

void Alien::bounceBack()
{
    setOldPos();
    xSetVel(-xGetVel());
    ySetVel(-yGetVel());
    needNewMove = TRUE;
}

// Second half of a double dispatch: this is known to be an Alien here, so the other object's
// overload for aliens is chosen.
void Alien::collision(Object* other)
{
    other->collision(this);
}

void Alien::collision(Player* player)
{
    preventOverlap(static_cast<MovingObject*>(player));
    needNewMove = TRUE;
    player->decreaseEnergy(1);
    cueAt(audio::Sound::HitShip, *player);
}

// Both aliens get a new move, or the two would keep steering into each other.
void Alien::collision(Alien* other)
{
    preventOverlap(static_cast<MovingObject*>(other));
    needNewMove = TRUE;
    other->needNewMove = TRUE;
}

void Alien::collision(Bonus*) {}
void Alien::collision(Soul*) {}

void Alien::collision(Gate* gate)
{
    preventOverlap(static_cast<Object*>(gate));
    needNewMove = TRUE;
}

// The missile's own handler decides what a hit does, so the rule lives in one place.
void Alien::collision(Missile* missile)
{
    missile->collision(this);
}

void Alien::collision(Wall*)
{
    bounceBack();
}

void Alien::collision(Effect*) {}

void Alien::collision(Building* building)
{
    // Unlike a wall, a building can be moving, so it is stopped as well.
    bounceBack();
    building->stop();
}
