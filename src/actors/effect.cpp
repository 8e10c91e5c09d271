/*
 * Creates short-lived visuals from preloaded prototype controllers, and scatters flames and
 * explosions over a damaged host. The helpers place effects by offsets from the host's centre,
 * since such effects hang on the host as children. Loading must come before building effects that
 * are to show an animation, because the constructor takes its controller from the prototype table.
 */
#include "actors/effect.hpp"

#include "foundation/general.hpp"
#include "foundation/string.hpp"
#include "graphics/animation.hpp"

SpriteController Effect::effectSprites_[Effect::numEffectTypes_];
Animation* Effect::loadedAnimations_[Effect::numEffectTypes_] = {};

namespace {
// Animation names, indexed by EffectType.
const char* const effectAnimationNames[Effect::numEffectTypes_] = {"plexpl1", "plexpl2", "explsm", "damagf"};
}  // namespace

void Effect::loadStatics()
{
    // Freeing first keeps a repeated load from leaking the earlier animations.
    freeStatics();
    for (int i = 0; i < numEffectTypes_; ++i) {
        loadedAnimations_[i] = new Animation(String(effectAnimationNames[i]));
        effectSprites_[i] = SpriteController(static_cast<const Animation*>(loadedAnimations_[i]));
    }
}

void Effect::freeStatics()
{
    for (int i = 0; i < numEffectTypes_; ++i) {
        // The prototype is emptied before its animation is deleted, so it does not keep a pointer
        // to freed memory.
        effectSprites_[i] = SpriteController();
        delete loadedAnimations_[i];
        loadedAnimations_[i] = nullptr;
    }
}

Effect::Effect(EffectType type, float x, float y) : Object(prototypeAt(effectSprites_, type)), effectType(type)
{
    xSetPos(x);
    ySetPos(y);
    spriteController.selectAnimation(0);
    spriteController.selectSpriteFrame(0);
}

Effect::~Effect() = default;

void Effect::update(float x, float y)
{
    Object::update(x, y);
    // This overwrites end on each update, so a value set elsewhere lasts only until the next one.
    end = isAnimationFinished();
}

void Effect::collision(Object* other)
{
    // Second half of the double dispatch: the other object's overload for effects decides the
    // outcome.
    other->collision(this);
}
void Effect::collision(Player*) {}
void Effect::collision(Alien*) {}
void Effect::collision(Bonus*) {}
void Effect::collision(Soul*) {}
void Effect::collision(Gate*) {}
void Effect::collision(Missile*) {}
void Effect::collision(Wall*) {}
void Effect::collision(Effect*) {}
void Effect::collision(Building*) {}

void randomOffsetIn(const Object& host, float& dx, float& dy)
{
    const int w = host.xGetSize();
    const int h = host.yGetSize();
    dx = static_cast<float>(random(w) - w / 2);
    dy = static_cast<float>(random(h) - h / 2);
}

Effect* placeFlameOn(const Object& host, EffectType type, int maxDraws)
{
    for (int draw = 1;; ++draw) {
        float dx = 0.0f;
        float dy = 0.0f;
        randomOffsetIn(host, dx, dy);
        Effect* flame = new Effect(type, dx, dy);
        // The limit is tested first, so the last draw is returned without a pixel test, and a
        // limit of 1 accepts the first position. The caller owns the returned flame.
        if (draw >= maxDraws || host.b_testOneAgainstOne(0.0f, 0.0f, flame, host.xPos, host.yPos)) return flame;
        delete flame;
    }
}

void burstOn(Object& host, int smallExplosions)
{
    // Old children must go before the explosions are attached, or the explosions would be removed
    // with them. Six small explosions leave seven children.
    host.removeAllAttached();
    host.attached.addToBack(new Effect(EFFECT_PLAYER_EXPLOSION_1, 0.0f, 0.0f));
    for (int i = 0; i < smallExplosions; ++i) {
        float dx = 0.0f;
        float dy = 0.0f;
        randomOffsetIn(host, dx, dy);
        host.attached.addToBack(new Effect(EFFECT_SMALL_EXPLOSION, dx, dy));
    }
}
