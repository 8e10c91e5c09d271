/*
 * Builds shots from per-type tables, moves them through their lives and settles what they hit.
 * Each frame update ages and accelerates a shot and ends it once it leaves its range or the
 * camera, while checkFire steers heat missiles. The collision overloads use owner ids and types to
 * decide whether a shot passes, is held back or explodes; explode calls ended before it queues
 * debris in newObjects. Boss arms are missiles nested through their attached lists, and ended
 * keeps such an arm together when a piece is lost. Prototypes stay empty until loadStatics.
 */
#include "actors/missile.hpp"

#include <cstdlib>

#include "actors/alien.hpp"
#include "actors/bonus.hpp"
#include "actors/building.hpp"
#include "actors/effect.hpp"
#include "actors/gate.hpp"
#include "actors/player.hpp"
#include "actors/soul.hpp"
#include "actors/wall.hpp"
#include "foundation/general.hpp"
#include "foundation/titerator.hpp"
#include "graphics/animationset.hpp"
#include "graphics/sprite.hpp"
#include "graphics/spriteset.hpp"
#include "world/cue.hpp"

// ---- per-type tables, indexed by MissileType ----------------------------------

// Start velocity x (times the firing direction), pixels per frame.
const float Missile::xStartVel_[NUM_MISSILE_TYPES] = {2, 3, 4, 4, 1, 0, 4, 4, 4, 6, 1, 0,
                                                      0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
// Start velocity y, pixels per frame.
const float Missile::yStartVel_[NUM_MISSILE_TYPES] = {0, 0, 0, 0, 0, 2, 0, 1, -1, 0, 0.7f, 0,
                                                      0, 0, 0, 0, 0, 0, 0, 0, 0,  0, 0};
// Velocity limit x, pixels per frame.
const float Missile::xMaxVel_[NUM_MISSILE_TYPES] = {2, 3,  4,  4,  2.5f, 0,  4,  4,  4,  6,  4, 4,
                                                    4, 10, 10, 10, 10,   10, 10, 10, 10, 10, 10};
// Velocity limit y, pixels per frame.
const float Missile::yMaxVel_[NUM_MISSILE_TYPES] = {0, 0,  0,  0,  1,  8,  2,  1,  1,  0,  4, 4,
                                                    4, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10};
// Gravity, pixels per frame per frame.
const float Missile::yAcceleration_[NUM_MISSILE_TYPES] = {
    0, 0, 0, 0, 0, 0.02f, 0, 0, 0, 0, 0.02f, 0, 0, 0.1f, 0.1f, 0.1f, 0.1f, 0, 0, 0.1f, 0.07f, 0.05f, 0.1f};
// Energy points taken from what the missile hits.
const std::int16_t Missile::detonationPower_[NUM_MISSILE_TYPES] = {10, 8,   15, 50, 50, 100, 35, 25, 25, 6, 35, 20,
                                                                   35, 150, 25, 25, 5,  40,  50, 0,  0,  0, 0};
// Whether the start velocity comes from the table (else from the caller).
const Bool Missile::useSetVel_[NUM_MISSILE_TYPES] = {TRUE,  TRUE,  TRUE,  TRUE,  FALSE, TRUE,  TRUE,  TRUE,
                                                     TRUE,  TRUE,  FALSE, FALSE, FALSE, FALSE, FALSE, FALSE,
                                                     FALSE, FALSE, FALSE, FALSE, FALSE, FALSE, FALSE};

SpriteController Missile::missileSprites_[NUM_MISSILE_TYPES];

namespace {

// Selects the asset class to load and the array that will own it.
enum SourceKind { KIND_SPRITE, KIND_SPRITE_SET, KIND_ANIMATION_SET };

struct MissileLook {
    const char* name;
    SourceKind kind;
};

// Rows must follow the order of MissileType. A name may repeat: types 6, 7 and 8 all use "mTorp",
// and each loads its own copy.
const MissileLook LOOKS[Missile::NUM_MISSILE_TYPES] = {
    {"enBullet", KIND_SPRITE},     {"enLaser", KIND_SPRITE},  {"pLaser", KIND_SPRITE},    {"sTorp", KIND_SPRITE_SET},
    {"heatm", KIND_ANIMATION_SET}, {"bomb", KIND_SPRITE_SET}, {"mTorp", KIND_SPRITE_SET}, {"mTorp", KIND_SPRITE_SET},
    {"mTorp", KIND_SPRITE_SET},    {"flameT", KIND_SPRITE},   {"frag", KIND_SPRITE},      {"smaball", KIND_SPRITE},
    {"flameT", KIND_SPRITE},       {"bigball", KIND_SPRITE},  {"smaball", KIND_SPRITE},   {"fbomb", KIND_SPRITE},
    {"redball", KIND_SPRITE},      {"bossSup", KIND_SPRITE},  {"bossEnd", KIND_SPRITE},   {"fire1", KIND_SPRITE},
    {"fire2", KIND_SPRITE},        {"fire3", KIND_SPRITE},    {"fbomb", KIND_SPRITE},
};

// The assets behind the prototype controllers, one per type.
Sprite* loadedSprites[Missile::NUM_MISSILE_TYPES] = {};
// After loading, a type has a pointer in just one of the three asset arrays. The other two stay
// null, which delete accepts.
SpriteSet* loadedSpriteSets[Missile::NUM_MISSILE_TYPES] = {};
AnimationSet* loadedAnimationSets[Missile::NUM_MISSILE_TYPES] = {};

constexpr int MAX_AGE = 10000;                 // frames; the age counter restarts after it
constexpr int HEAT_HARMLESS_AGE = 40;          // frames a heat missile passes through aliens
constexpr int HEAT_SELF_HIT_AGE = 80;          // frames before a heat missile meets its own kind
constexpr std::int16_t HEAT_ALIEN_POWER = 50;  // energy points
constexpr float HOMING_STEP = 0.05f;           // pixels per frame per frame
constexpr int HOMING_BOUND = 3000 + 3000;      // pixels; targets at or beyond are ignored
constexpr int BALL_FRAGMENTS = 15;
// Only exchangeHits wears these points down: shots of power 25 need eight hits.
constexpr std::int16_t BOSS_END_HIT_POINTS = 200;

// Attached lists can hold other objects, such as effects, so the cast filters them out. A null
// object also gives null.
Missile* asBossPart(Object* object)
{
    Missile* missile = dynamic_cast<Missile*>(object);
    return missile != nullptr && missile->isBossPart() ? missile : nullptr;
}

}  // namespace

void Missile::loadStatics()
{
    freeStatics();
    for (int t = 0; t < NUM_MISSILE_TYPES; ++t) {
        const String name(LOOKS[t].name);
        switch (LOOKS[t].kind) {
            case KIND_SPRITE:
                loadedSprites[t] = new Sprite(name);
                missileSprites_[t] = SpriteController(loadedSprites[t]);
                break;
            case KIND_SPRITE_SET:
                loadedSpriteSets[t] = new SpriteSet(name);
                missileSprites_[t] = SpriteController(loadedSpriteSets[t]);
                break;
            case KIND_ANIMATION_SET:
                loadedAnimationSets[t] = new AnimationSet(name);
                missileSprites_[t] = SpriteController(loadedAnimationSets[t]);
                break;
        }
    }
}

void Missile::freeStatics()
{
    for (int t = 0; t < NUM_MISSILE_TYPES; ++t) {
        // Prototypes are cleared before the assets they refer to are deleted.
        missileSprites_[t] = SpriteController();
        delete loadedSprites[t];
        delete loadedSpriteSets[t];
        delete loadedAnimationSets[t];
        loadedSprites[t] = nullptr;
        loadedSpriteSets[t] = nullptr;
        loadedAnimationSets[t] = nullptr;
    }
}

// ---- construction ----------------------------------------------------------

Missile::Missile(MissileType type, float x, float y, DirectionPosNeg direction, int owner, float vx, float vy,
                 Object* parentObject, int chain, int armNumber)
    : MovingObject(missileSprites_[type]),
      missileType(static_cast<std::int16_t>(type)),
      ownerId(static_cast<std::int16_t>(owner))
{
    xSetPos(x);
    ySetPos(y);
    iniOldPos();
    setMaxVel(xMaxVel_[type], yMaxVel_[type]);
    // Only the table's x velocity is multiplied by the direction. Velocities from the caller are
    // used as given, so their signs must already be right.
    if (useSetVel_[type]) {
        xSetVel(xStartVel_[type] * static_cast<float>(direction));
        ySetVel(yStartVel_[type]);
    } else {
        xSetVel(vx);
        ySetVel(vy);
    }
    spriteController.selectDirection(direction == DIRECTION_NEG ? DIRECTION_LEFT : DIRECTION_RIGHT);
    age = 0;
    setParent(parentObject);
    arm = static_cast<std::int16_t>(armNumber);
    // Each piece builds the next inside its own list, with chain counting down. A chain of 3 gives
    // link, link, end, each nested in the one before, and the end piece gets chain 0, which stops
    // the recursion.
    if (chain == 1)
        attached.addToBack(new Missile(MISSILE_BOSS_END, 0, 0, direction, owner, vx, vy, this, 0, armNumber));
    else if (chain > 1)
        attached.addToBack(new Missile(MISSILE_BOSS_LINK, 0, 0, direction, owner, vx, vy, this, chain - 1, armNumber));
    hitPoints = type == MISSILE_BOSS_END ? BOSS_END_HIT_POINTS : 1;
}

Missile::~Missile() = default;

bool Missile::isBossPart() const
{
    return missileType == MISSILE_BOSS_LINK || missileType == MISSILE_BOSS_END;
}

void Missile::overrideVelocity(float vx, float vy)
{
    // The limits are replaced along with the velocity, so the type's table limits no longer apply.
    // They are magnitudes: a vx of -6 sets a limit of 6.
    setMaxVel(std::abs(vx), std::abs(vy));
    xSetVel(vx);
    ySetVel(vy);
}

// Gives this piece and all arm pieces nested below it the same offset. As each offset counts from
// the parent, the arm forms a straight line: with (3, 4), a piece two levels down lies (6, 8)
// further out.
void Missile::rotateAttached(float x, float y)
{
    xSetPos(x);
    ySetPos(y);
    TIterator<Object*> it(attached);
    while (it.more()) {
        Missile* link = asBossPart(it.next());
        if (link != nullptr) link->rotateAttached(x, y);
    }
}

// ---- the frame -------------------------------------------------------------

void Missile::update(float x, float y)
{
    if (isBossPart()) {
        // Arms never leave by position; the boss's own tree removes them.
    } else if (missileType == MISSILE_SMALL_BALL || missileType == MISSILE_TURRET_FLAME) {
        // These two types are judged by withinRange instead of the camera, so they can live on
        // while out of view.
        if (!withinRange(x, y)) ended();
    } else if (outsideCamera(static_cast<int>(xPos + x), static_cast<int>(yPos + y), xGetSize(), yGetSize())) {
        // An ended missile still completes this update, since nothing returns early here.
        ended();
    }
    Object::update(x, y);
    accelerate(0.0f, yAcceleration_[missileType]);
    ++age;
    // After the restart the heat missile's age thresholds count from zero again.
    if (age > MAX_AGE) age = 0;
}

void Missile::checkFire(TList<Player*>& players)
{
    Object::checkFire(players);
    // Other types keep the course given by their start velocity and gravity.
    if (missileType == MISSILE_HEAT_MISSILE) home(players);
}

void Missile::home(TList<Player*>& players)
{
    Player* target = nullptr;
    int best = HOMING_BOUND;
    int tdx = 0;
    int tdy = 0;
    TIterator<Player*> it(players);
    while (it.more()) {
        Player* player = it.next();
        // Ships that are dead or already through the gate are not chased.
        if (player == nullptr || player->isEnd() || player->isDead() || player->isThroughGate()) continue;
        const int dx = static_cast<int>(player->xGetPos() - xPos);
        const int dy = static_cast<int>(player->yGetPos() - yPos);
        // Distance is the sum of both axes, not the straight line: a ship at (60, 0) scores 60 and
        // beats one at (35, 35), which scores 70. On a tie the earlier ship in the list wins.
        const int distance = std::abs(dx) + std::abs(dy);
        if (distance < best) {
            best = distance;
            target = player;
            tdx = dx;
            tdy = dy;
        }
    }
    // Without a target the missile keeps its velocity and facing.
    if (target == nullptr) return;
    // The push has the same size at any distance. Offsets (200, -1) give +0.05 and -0.05, and an
    // offset of zero counts as negative.
    accelerate(tdx <= 0 ? -HOMING_STEP : HOMING_STEP, tdy <= 0 ? -HOMING_STEP : HOMING_STEP);
    // Facing follows the actual motion, so a missile that is turning round keeps its old facing
    // until its x velocity changes sign.
    spriteController.selectDirection(xVel > 0 ? DIRECTION_RIGHT : DIRECTION_LEFT);
}

// ---- the end of a missile ----------------------------------------------------

void Missile::explode()
{
    ended();
    // Arm pieces have a parent and vanish without an effect of their own.
    if (getParent() == nullptr) newObjects.addToBack(new Effect(EFFECT_SMALL_EXPLOSION, 0, 0));
    if (missileType != MISSILE_BIG_BALL) return;
    for (int i = 0; i < BALL_FRAGMENTS; ++i) {
        const float vx = randomFloat(-1.0f, 1.0f);
        // Fragments fly against the ball's vertical motion: a yVel of 3 gives values between 0 and
        // -2.
        const float vy = randomFloat(0.0f, -(yVel / 1.5f));
        // The fragments' owner is the ball itself, not whoever fired it, so they can hurt the
        // shooter too. The shared owner id also keeps them from destroying each other.
        newObjects.addToBack(new Missile(MISSILE_BALL_FRAGMENT, 0, 0, DIRECTION_POS, getId(), vx, vy, nullptr, 0, 0));
    }
}

// A missile that ends against a wall, a gate or another missile; hits on
// ships and targets have sounds of their own.
void Missile::explodeLoudly()
{
    explode();
    if (getParent() == nullptr) cueAt(audio::Sound::ExplosionSmall, *this);
}

void Missile::ended()
{
    end = TRUE;
    // A missile without a parent keeps its children.
    if (getParent() != nullptr) handChainToAncestor();
}

// A destroyed arm link passes the rest of its arm to the nearest living
// ancestor, so the arm closes up. The handed-on pieces name that ancestor as
// their parent, as construction does. With no living ancestor the pieces stay
// with this link and go when the tree deletes it at the end of the frame:
// deleting them now would leave the collision pass holding freed objects.
void Missile::handChainToAncestor()
{
    // Ancestors that ended in the same frame are passed over, as they are about to be deleted with
    // their children. If a boss holds A, A holds B and B holds C, losing A moves B to the boss
    // while C stays on B.
    Object* ancestor = getParent();
    while (ancestor != nullptr && ancestor->isEnd()) ancestor = ancestor->getParent();
    TIterator<Object*> it(attached);
    while (it.more()) {
        Object* child = it.next();
        Missile* link = asBossPart(child);
        // Children that are not arm pieces stay here and go with this link.
        if (link == nullptr) continue;
        if (ancestor == nullptr) {
            // The flag is set directly, because ended() would start another search for an ancestor
            // from the link.
            link->end = TRUE;
            continue;
        }
        // The piece leaves this list before it joins the ancestor's, so that it has one holder
        // when this link is deleted.
        attached.remove(child);
        ancestor->attached.addToBack(link);
        // The new parent matters later: if this piece is destroyed too, its own search starts from
        // here.
        link->setParent(ancestor);
    }
}

// ---- collisions (this missile's side) ------------------------------------------

void Missile::collision(Object* other)
{
    // Turns a contact with an unknown object into a call on that object's missile overload.
    other->collision(this);
}

void Missile::collision(Player* player)
{
    // A ship's own shots pass through it.
    if (player->getId() == ownerId) return;
    explode();
    cueAt(audio::Sound::HitShip, *player);
    player->decreaseEnergy(detonationPower_[missileType]);
}

void Missile::collision(Alien* alien)
{
    // Arm pieces do no harm to aliens.
    if (isBossPart()) return;
    // Ordinary shots pass through the alien that fired them. Heat missiles are left to the second
    // branch, where the owner is not checked, so they can come back and hit their launcher.
    if (alien->getId() != ownerId && missileType != MISSILE_HEAT_MISSILE) {
        explode();
        alien->hit(detonationPower_[missileType]);
        cueAt(audio::Sound::HitTarget, *alien);
        // The alien is knocked along the shot's path by a random share of its velocity: an xVel of
        // 4 gives a push between 0 and 4.
        const float px = randomFloat(0.0f, xVel);
        const float py = randomFloat(0.0f, yVel);
        alien->pushed(px, py);
    } else if (missileType == MISSILE_HEAT_MISSILE && age > HEAT_HARMLESS_AGE) {
        // Age 40 still passes and 41 hits. This branch does not push the alien.
        explode();
        alien->hit(HEAT_ALIEN_POWER);
        cueAt(audio::Sound::HitTarget, *alien);
    }
}

void Missile::collision(Bonus* bonus)
{
    bonus->collision(this);
}

void Missile::collision(Soul*) {}

void Missile::collision(Gate* gate)
{
    // An arm piece is held out of the gate and survives; other missiles end here.
    if (isBossPart())
        preventOverlap(static_cast<Object*>(gate));
    else
        explodeLoudly();
}

void Missile::collision(Missile* other)
{
    // One old heat missile is enough, on either side: at age 80 it still passes, at 81 it counts.
    const bool heatOld = (missileType == MISSILE_HEAT_MISSILE && age > HEAT_SELF_HIT_AGE) ||
                         (other->missileType == MISSILE_HEAT_MISSILE && other->age > HEAT_SELF_HIT_AGE);
    // Shots of different owners trade hits unless both are arm pieces. Shots of one owner pass
    // each other unless an old heat missile is involved.
    if (ownerId != other->ownerId) {
        if (isBossPart() && other->isBossPart()) return;
    } else if (!heatOld) {
        return;
    }
    exchangeHits(other);
}

void Missile::exchangeHits(Missile* other)
{
    // Both sides lose points before either explodes, so two shots with one hit point each destroy
    // one another. A shot of power 10 leaves a fresh arm end at 190, while the shot itself is lost
    // if the arm end's power uses up its points.
    hitPoints = static_cast<std::int16_t>(hitPoints - detonationPower_[other->missileType]);
    other->hitPoints = static_cast<std::int16_t>(other->hitPoints - detonationPower_[missileType]);
    if (hitPoints <= 0) explodeLoudly();
    if (other->hitPoints <= 0) other->explodeLoudly();
}

void Missile::collision(Wall* wall)
{
    // Shots that carry this wall's id as owner pass through it.
    if (wall->getId() == ownerId) return;
    if (isBossPart())
        preventOverlap(static_cast<Object*>(wall));
    else
        explodeLoudly();
}

void Missile::collision(Effect*) {}

void Missile::collision(Building* building)
{
    // Arm pieces pass through buildings, and a fort is not hit by its own shots.
    if (isBossPart() || building->getId() == ownerId) return;
    explode();
    building->hit(detonationPower_[missileType]);
    cueAt(audio::Sound::HitTarget, *building);
}
