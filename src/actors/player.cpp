/*
 * Flies one ship per human: it turns held keys into motion and shots, wears the ship down in steps
 * as energy falls, and draws its share of the screen display. Within a frame, move sets the
 * position, checkFire runs the gun and update advances damage, message and gate timers. Collisions
 * and pickups only change energy, score or flags; the visible damage follows later in update. Two
 * flags redirect the flow: passedGate replaces steering with a glide, and dead stops firing and
 * damage while the wreck burns out. The sprites are shared statics, so loadStatics must come
 * before the first ship is built.
 */
#include "actors/player.hpp"

#include <algorithm>

#include "actors/alien.hpp"
#include "actors/bonus.hpp"
#include "actors/building.hpp"
#include "actors/effect.hpp"
#include "actors/energybar.hpp"
#include "actors/gate.hpp"
#include "actors/missile.hpp"
#include "actors/soul.hpp"
#include "actors/wall.hpp"
#include "foundation/general.hpp"
#include "foundation/titerator.hpp"
#include "graphics/alphabet.hpp"
#include "graphics/animation.hpp"
#include "graphics/animationset.hpp"
#include "graphics/sprite.hpp"
#include "graphics/textsmall.hpp"
#include "world/cue.hpp"

// ---- tuning -------------------------------------------------------------------

SpriteController Player::playerSprites_[2];
SpriteController Player::weaponBox_[2];

const std::int16_t Player::maxEnergy_ = 200;                                  // energy points
// Entry i is the energy at or below which the ship goes from damage state i to i + 1. The values
// must fall from left to right, since recovery compares against the same table one entry back.
const std::int16_t Player::damageLevel_[NUM_DAMAGE_STEPS] = {70, 40, 20, 0};  // energy points
const EffectType Player::damageType_[NUM_DAMAGE_STEPS] = {EFFECT_DAMAGE_FLAME, EFFECT_DAMAGE_FLAME, EFFECT_DAMAGE_FLAME,
                                                          EFFECT_PLAYER_EXPLOSION_1};
const WeaponType Player::defaultWeapon_ = WEAPON_LASER;
const FireType Player::defaultFire_ = FIRE_NORMAL;
const float Player::leftPush_ = -2.0f;  // pixels per frame
const float Player::rightPush_ = 2.0f;  // pixels per frame
const float Player::upPush_ = -2.0f;    // pixels per frame
const float Player::downPush_ = 2.0f;   // pixels per frame
int Player::xMin_ = 0;
int Player::xMax_ = 0;
int Player::yMin_ = 0;
int Player::yMax_ = 0;

namespace {

// Equal in size to the four pushes, so a ship drifting at full speed gets a push of exactly 0 from
// the key for that same direction.
constexpr float MAX_VEL = 2.0f;         // pixels per frame, both axes
constexpr float VEL_DECAY = 0.95f;      // factor per frame
constexpr float GATE_GLIDE = 2.0f;      // pixels per frame per axis
constexpr float FRAGMENT_SPEED = 3.0f;  // pixels per frame per axis, at most
constexpr int MESSAGE_FRAMES = 100;
constexpr int SOUL_MESSAGE_FRAMES = 50;
constexpr int SOUL_POINTS = 5;
// The state after all four steps, 4, is one past the last index of damageLevel_ and damageType_,
// so it must never be used to index them.
constexpr int LAST_DAMAGE_STATE = Player::NUM_DAMAGE_STEPS;

// Turning animations: 2 turns to the left, 3 to the right.
constexpr int TURN_LEFT_ANIMATION = 2;
constexpr int TURN_RIGHT_ANIMATION = 3;

// These own the picture data; the static controllers above only refer to it. Both weapon boxes
// share a single Animation, which is therefore deleted once.
AnimationSet* loadedShips[2] = {};
Animation* loadedWeaponBox = nullptr;

// Only ships 0 and 1 have pictures; others borrow the first player's.
int spriteIndex(int playerNumber)
{
    return playerNumber == 1 ? 1 : 0;
}

}  // namespace

void Player::loadStatics()
{
    // Freeing first keeps a repeated load from leaking the earlier sets.
    freeStatics();
    loadedShips[0] = new AnimationSet(String("p1ship"));
    loadedShips[1] = new AnimationSet(String("p2ship"));
    loadedWeaponBox = new Animation(String("weapBox"));
    for (int i = 0; i < 2; ++i) {
        playerSprites_[i] = SpriteController(loadedShips[i]);
        weaponBox_[i] = SpriteController(loadedWeaponBox);
    }
}

void Player::freeStatics()
{
    // Controllers are emptied before the data they point to is deleted, so none is left dangling.
    // Nulling the pointers makes a second call harmless, as deleting null does nothing.
    for (int i = 0; i < 2; ++i) {
        playerSprites_[i] = SpriteController();
        weaponBox_[i] = SpriteController();
        delete loadedShips[i];
        loadedShips[i] = nullptr;
    }
    delete loadedWeaponBox;
    loadedWeaponBox = nullptr;
}

// ---- life cycle -------------------------------------------------------------------

Player::Player(int number, PlayerInfo playerInfo, const KeyStruct& playerKeys)
    : MovingObject(playerSprites_[spriteIndex(number)]),
      playerNumber(static_cast<std::int16_t>(number)),
      info(playerInfo),
      keys(playerKeys),
      energy(maxEnergy_)
{
    // Owned by the ship and deleted in the destructor, which is one reason copying is disabled.
    energyBar = new EnergyBar(info.energyBarX, info.energyBarY, info.energyBarColor);
    energyBar->setEnergy(maxEnergy_);
    setMaxVel(MAX_VEL, MAX_VEL);
    iniOldPos();
}

Player::~Player()
{
    delete energyBar;
}

void Player::resetPlayer()
{
    // Score, weapon and position are left alone here; startLevel deals with the last two, and the
    // score carries on.
    end = FALSE;
    dead = FALSE;
    passedGate = FALSE;
    wellThroughGate = FALSE;
    energy = maxEnergy_;
    damageEffects.reset();
    damageState = 0;
}

void Player::startLevel(float x, float y, DirectionLeftRight newFacing, Bool armed)
{
    facing = newFacing;
    spriteController.selectAnimation(facing);
    spriteController.selectSpriteFrame(0);
    xSetPos(x);
    ySetPos(y);
    // Must come after both coordinates are set, so that the old position is taken from the new
    // place and not from where the ship was before.
    iniOldPos();
    passedGate = FALSE;
    wellThroughGate = FALSE;
    resetVelocity();
    if (armed)
        weapon.start(defaultWeapon_, defaultFire_);
    else
        weapon.start(WEAPON_NONE, FIRE_NORMAL);
    showMessage = FALSE;
}

void Player::setBoundary(int xMin, int xMax, int yMin, int yMax)
{
    xMin_ = xMin;
    xMax_ = xMax;
    yMin_ = yMin;
    yMax_ = yMax;
}

// ---- moving ------------------------------------------------------------------------

void Player::move(float x, float y)
{
    // The move methods add to the pushes, so without this reset the previous frame's steering
    // would pile up.
    xPush = 0.0f;
    yPush = 0.0f;
    // Past the gate the keys, the velocity and the boundary check are all skipped; the ship only
    // glides.
    if (passedGate) {
        glideToGate();
        return;
    }
    if (keyHeld(keys.up)) moveUp();
    if (keyHeld(keys.down)) moveDown();
    if (keyHeld(keys.left)) moveLeft();
    if (keyHeld(keys.right)) moveRight();
    MovingObject::move(x, y);
    // Steering shifts the position and never touches the velocity, so a released key stops acting
    // at once, while velocity gained elsewhere fades through the decay below.
    xPos += xPush;
    yPos += yPush;
    checkInBoundary(x, y);
    xReduceVel();
    yReduceVel();
}

void Player::glideToGate()
{
    // Clamping the remaining distance makes the last step land exactly: from 5 pixels away the
    // steps are 2, 2 and 1, then 0.
    xPush = std::clamp(static_cast<float>(gateX) - xPos, -GATE_GLIDE, GATE_GLIDE);
    yPush = std::clamp(static_cast<float>(gateY) - yPos, -GATE_GLIDE, GATE_GLIDE);
    xPos += xPush;
    yPos += yPush;
}

// Up and left only add v - 2 when carried the other way, while down and
// right always reach a motion of 2: the asymmetry is part of the feel.
void Player::moveUp()
{
    const float v = yVel;
    // With yVel -1 the push is -2 + 1 = -1, a total motion of -2. With yVel 1 it is 1 - 2 = -1,
    // which just cancels the drift.
    yPush += v < 0 ? upPush_ - v : v + upPush_;
    if (yPush > 0) yPush = 0;
}

void Player::moveDown()
{
    // With yVel -1 the push is 2 + 1 = 3, so the total is 2 even against the drift.
    yPush += downPush_ - yVel;
    if (yPush < 0) yPush = 0;
}

void Player::moveLeft()
{
    const float v = xVel;
    xPush += v < 0 ? leftPush_ - v : v + leftPush_;
    if (xPush > 0) xPush = 0;
    // The ship turns only if the push really points left: at xVel 2 the push is 0, so it keeps
    // facing right until the drift has decayed a little.
    if (xPush < 0 && facing != DIRECTION_LEFT) turn(DIRECTION_LEFT, TURN_LEFT_ANIMATION);
}

void Player::moveRight()
{
    xPush += rightPush_ - xVel;
    if (xPush < 0) xPush = 0;
    if (xPush > 0 && facing != DIRECTION_RIGHT) turn(DIRECTION_RIGHT, TURN_RIGHT_ANIMATION);
}

// A turn plays the turning animation, then flies straight the new way; the
// gun may fire at once in the new direction.
void Player::turn(DirectionLeftRight to, int turnAnimation)
{
    facing = to;
    spriteController.selectAnimation(turnAnimation, to);
    spriteController.selectSpriteFrame(0);
    weapon.readyWeapon();
}

void Player::checkInBoundary(float x, float y)
{
    const int hx = xGetSize() >> 1;
    const int hy = yGetSize() >> 1;
    if (static_cast<float>(xMin_ + hx) > xPos + x) xPos = static_cast<float>(xMin_ + hx);
    // The upper limits are exclusive, hence the extra 1: with xMax_ 320 and a half width of 16, a
    // ship reaching 304 is set to 303.
    if (!(static_cast<float>(xMax_ - hx) > xPos + x)) xPos = static_cast<float>(xMax_ - hx - 1);
    if (static_cast<float>(yMin_ + hy) > yPos + y) yPos = static_cast<float>(yMin_ + hy);
    if (!(static_cast<float>(yMax_ - hy) > yPos + y)) yPos = static_cast<float>(yMax_ - hy - 1);
}

void Player::xReduceVel()
{
    xSetVel(xVel * VEL_DECAY);
}

void Player::yReduceVel()
{
    ySetVel(yVel * VEL_DECAY);
}

// ---- firing and updating ----------------------------------------------------------

void Player::checkFire(TList<Player*>& players)
{
    // Runs before the dead test, so the base class step still happens for a wreck.
    Object::checkFire(players);
    if (dead) return;
    // Counts down whether or not the key is held, so the gun recovers between shots.
    weapon.reduceTimer();
    if (keyHeld(keys.fire))
        weapon.fire(newObjects, this, facing == DIRECTION_LEFT ? DIRECTION_NEG : DIRECTION_POS, 0, 0);
}

void Player::update(float x, float y)
{
    Object::update(x, y);
    if (!dead) {
        updateDamage();
    } else {
        const Bool wasEnd = end;
        // A wreck ends only when nothing is attached to it any more. Comparing with wasEnd
        // releases the second explosion once, on the change, and not again on each later update.
        end = attached.isEmpty() ? TRUE : FALSE;
        if (end && !wasEnd) newObjects.addToBack(new Effect(EFFECT_PLAYER_EXPLOSION_2, 0, 0));
    }
    if (showMessage) {
        // A message set for 100 frames is counted down by 100 updates and hidden by the one after.
        if (messageTimer > 0)
            --messageTimer;
        else
            showMessage = FALSE;
    }
    if (passedGate) {
        ++gateCounter;
        // The counter starts at 0 in throughGate, so this turns true on the 51st update after the
        // gate.
        if (gateCounter > GATE_FRAMES) wellThroughGate = TRUE;
    }
}

// ---- damage -----------------------------------------------------------------------

void Player::updateDamage()
{
    // At most one step down per update. Energy dropping from 200 to 30 gives state 1 now (30 <=
    // 70) and state 2 next time (30 <= 40), then holds because 30 > 20. The state test comes first
    // to keep the index inside the table.
    if (damageState != LAST_DAMAGE_STATE && energy <= damageLevel_[damageState]) takeDamageStep();
    // Undoes a step once energy is above the level that caused it: in state 2, a rise from 30 to
    // 55 passes 40 and returns to state 1, but 55 is not above 70. A step just taken cannot be
    // undone in the same call, as energy is still at or below its level.
    if (damageState > 0 && !dead && energy > damageLevel_[damageState - 1]) recoverDamageStep();
}

void Player::takeDamageStep()
{
    Effect* flame = placeFlameOn(*this, damageType_[damageState], MAX_FLAME_DRAWS);
    // The same flame goes into two lists: attached makes it part of the ship, while damageEffects
    // remembers the order for recovery. While the ship lives, damageEffects has one entry per
    // damage state.
    attached.addToBack(flame);
    damageEffects.addToBack(flame);
    ++damageState;
    if (damageState == LAST_DAMAGE_STATE) destroyShip();
}

void Player::recoverDamageStep()
{
    TIterator<Effect*> it(damageEffects);
    Effect* oldest = it.next();
    // The pointer leaves this list whether or not the flame still exists, and is only compared,
    // not followed, until attached confirms it.
    damageEffects.remove(oldest);
    // A flame the tree has already removed (a holding animation) is gone.
    if (attached.contains(oldest)) {
        attached.remove(oldest);
        delete oldest;
    }
    --damageState;
}

void Player::destroyShip()
{
    dead = TRUE;
    cueAt(audio::Sound::ExplosionLarge, *this);
    // No step can be undone from here on, because update skips updateDamage once dead is set.
    damageEffects.reset();
    burstOn(*this, 2);
    for (int i = 0; i < NUM_FRAGMENTS; ++i) {
        float vx = 0.0f;
        float vy = 0.0f;
        // Draws again if both speeds come out as 0, so no fragment hangs motionless over the
        // wreck.
        do {
            vx = randomFloat(-FRAGMENT_SPEED, FRAGMENT_SPEED);
            vy = randomFloat(-FRAGMENT_SPEED, FRAGMENT_SPEED);
        } while (vx == 0.0f && vy == 0.0f);
        newObjects.addToBack(new Missile(MISSILE_FRAGMENT, 0, 0, DIRECTION_POS, getId(), vx, vy, nullptr, 0, 0));
    }
}

// ---- collisions (this ship's side) ---------------------------------------------------

void Player::collision(Object* other)
{
    // Second half of a double dispatch: here the compiler knows this is a Player, so the partner's
    // Player overload is chosen.
    other->collision(this);
}

void Player::collision(Player* other)
{
    // Handles both ships at once and does not call back, since the partner's identical overload
    // would bounce the call for ever.
    setOldPos();
    other->setOldPos();
}

void Player::collision(Alien* alien)
{
    alien->collision(this);
}

void Player::collision(Bonus* bonus)
{
    bonus->collision(this);
}

void Player::collision(Soul* soul)
{
    soul->collision(this);
}

void Player::collision(Gate* gate)
{
    // Gates, walls and buildings are settled on the ship's side, while aliens, bonuses, souls and
    // missiles decide for themselves. For each pair one side has to do the work instead of
    // forwarding.
    throughGate(gate);
}

void Player::collision(Missile* missile)
{
    missile->collision(this);
}

void Player::collision(Wall*)
{
    setOldPos();
}

void Player::collision(Effect*) {}

void Player::collision(Building* building)
{
    setOldPos();
    building->stop();
}

// ---- rewards and messages -------------------------------------------------------------

void Player::setMessage(const String& text, int frames)
{
    message = text;
    showMessage = TRUE;
    messageTimer = static_cast<std::int16_t>(frames);
}

void Player::upgradeWeapon(WeaponType type)
{
    // The message appears only if the weapon reports a change, unlike upgradeFire, which announces
    // itself every time.
    if (weapon.upgradeWeapon(type)) setMessage("NEW WEAPON", MESSAGE_FRAMES);
}

void Player::upgradeFire()
{
    setMessage("FASTER FIRE", MESSAGE_FRAMES);
    weapon.upgradeFire();
}

void Player::increaseScore(int n)
{
    score = static_cast<std::int16_t>(score + n);
    setMessage(String(n) + String(" POINTS"), MESSAGE_FRAMES);
}

void Player::fullEnergy()
{
    // A wreck keeps its energy as it is, so the bar does not refill during the explosion.
    if (dead) return;
    energy = maxEnergy_;
    setMessage("FULL ENERGY", MESSAGE_FRAMES);
}

void Player::increaseEnergy(int n)
{
    if (dead) return;
    // The sum is capped, yet the message names the full amount: 190 plus 20 gives 200 and shows
    // "20 ENERGY".
    energy = static_cast<std::int16_t>(std::min<int>(maxEnergy_, energy + n));
    setMessage(String(n) + String(" ENERGY"), MESSAGE_FRAMES);
}

void Player::decreaseEnergy(int n)
{
    // Reaching 0 does not kill at once: updateDamage still has to walk through the remaining
    // states, up to four updates, and energy gained meanwhile can halt it.
    energy = static_cast<std::int16_t>(std::max(0, energy - n));
}

void Player::collectedSoul()
{
    increaseScore(SOUL_POINTS);
    // Must follow increaseScore, whose "5 POINTS" message it replaces; the points still count.
    setMessage("RESCUED SOUL", SOUL_MESSAGE_FRAMES);
}

void Player::throughGate(Gate* gate)
{
    // A ship touches the gate for many frames, and without the passedGate test each one would
    // restart the counter and the sound.
    if (dead || end || passedGate) return;
    const Object* gateObject = gate;
    gateX = static_cast<std::int16_t>(gateObject->xGetPos());
    gateY = static_cast<std::int16_t>(gateObject->yGetPos());
    passedGate = TRUE;
    gateCounter = 0;
    cueAt(audio::Sound::ThroughGate, *this);
    setMessage("THROUGH GATE", MESSAGE_FRAMES);
}

// ---- drawing -------------------------------------------------------------------------

void Player::draw(float x, float y) const
{
    int sx = 0, sy = 0;
    if (const Sprite* sprite = spriteOnScreen(x, y, sx, sy)) {
        // gateCounter grows with each update, so it serves as the progress of the dissolve.
        if (passedGate)
            sprite->drawSemi(sx, sy, DRAW_ONTO, gateCounter);
        else
            sprite->draw(sx, sy, DRAW_ONTO);
    }
    // Drawn after the ship so that flames lie on top, and also when the ship's own sprite is not
    // on screen.
    drawAttached(x, y);
}

void Player::drawPlayerInfo() const
{
    energyBar->draw();
    if (ABC != nullptr) ABC->draw(String(score), info.scoreX, info.scoreY, DRAW_ONTO, FALSE);
    const Sprite* box = weaponBox_[spriteIndex(playerNumber)].getSpritePtr();
    // The box goes first because the weapon picture is drawn over it at the same coordinates.
    if (box != nullptr) box->draw(info.weaponBoxX, info.weaponBoxY, DRAW_ONTO);
    weapon.draw(info.weaponBoxX, info.weaponBoxY, DRAW_ONTO);
    if (showMessage && TEXT_SMALL != nullptr)
        TEXT_SMALL->draw(message, info.messageX, info.messageY, info.messageColor);
}

void Player::updatePlayerInfo()
{
    energyBar->setEnergy(energy);
    energyBar->update();
    weaponBox_[spriteIndex(playerNumber)].update();
}
