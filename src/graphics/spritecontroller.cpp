/*
 * Keeps one playback position over a picture source that is held by plain pointer, so the source
 * must outlive the controller. sourceType decides which pointer counts, and chosenAnimation
 * reduces both animation kinds to one Animation for the other methods. The select calls set the
 * position, update moves it forward, and getSpritePtr turns it into a picture without changing
 * anything.
 */
#include "graphics/spritecontroller.hpp"

#include "graphics/animation.hpp"
#include "graphics/animationset.hpp"
#include "graphics/spriteset.hpp"

SpriteController::SpriteController()
    : sprite(nullptr),
      spriteSet(nullptr),
      animation(nullptr),
      animationSet(nullptr),
      sourceType(SOURCE_NONE),
      frame(0),
      count(0),
      animationIndex(0),
      nextAnimation(0),
      switchAtEnd(FALSE),
      animationFinished(FALSE)
{
}

// A null source still sets the type; getSpritePtr then gives null.
SpriteController::SpriteController(const Sprite* source) : SpriteController()
{
    sprite = source;
    sourceType = SOURCE_SPRITE;
}

SpriteController::SpriteController(const SpriteSet* source) : SpriteController()
{
    spriteSet = source;
    sourceType = SOURCE_SPRITESET;
}

SpriteController::SpriteController(const Animation* source) : SpriteController()
{
    animation = source;
    sourceType = SOURCE_ANIMATION;
}

SpriteController::SpriteController(const AnimationSet* source) : SpriteController()
{
    animationSet = source;
    sourceType = SOURCE_ANIMATIONSET;
}

SpriteController::SpriteController(const SpriteController* other) : SpriteController(*other) {}

SpriteController& SpriteController::operator=(const SpriteController* other)
{
    // other is dereferenced without a check, so it must not be null.
    if (other != this) *this = *other;
    return *this;
}

const Animation* SpriteController::chosenAnimation() const
{
    switch (sourceType) {
        case SOURCE_ANIMATION:
            return animation;
        case SOURCE_ANIMATIONSET:
            // Null for an empty set: the operations on it then do nothing.
            return animationSet != nullptr ? animationSet->getAnimationPtr(animationIndex) : nullptr;
        default:
            return nullptr;
    }
}

// The index goes through the source's own validate: 7 on a set of 3 sprites is stored as 2. A
// negative index stays negative there, and getSpritePtr then gives null. Only animations use
// count, so only they restart it.
void SpriteController::selectSpriteFrame(int f)
{
    animationFinished = FALSE;
    if (sourceType == SOURCE_SPRITESET) {
        if (spriteSet != nullptr) frame = static_cast<std::int16_t>(spriteSet->validate(f));
        return;
    }
    const Animation* playing = chosenAnimation();
    if (playing == nullptr) return;
    frame = static_cast<std::int16_t>(playing->validate(f));
    count = 0;
}

void SpriteController::randomSpriteFrame()
{
    animationFinished = FALSE;
    if (sourceType == SOURCE_SPRITESET) {
        if (spriteSet != nullptr) frame = static_cast<std::int16_t>(spriteSet->randomSprite());
        return;
    }
    const Animation* playing = chosenAnimation();
    if (playing == nullptr) return;
    // The animation works on int references while the fields are 16 bits wide, hence the copies
    // out and back.
    int f = frame;
    int c = count;
    playing->randomFrame(f, c);
    frame = static_cast<std::int16_t>(f);
    count = static_cast<std::int16_t>(c);
}

void SpriteController::selectAnimation(int a)
{
    animationFinished = FALSE;
    if (sourceType != SOURCE_ANIMATIONSET || animationSet == nullptr) return;
    animationIndex = static_cast<std::int16_t>(animationSet->validate(a));
    // Cancels a switch left over from the two-argument overload; update relies on this to switch
    // only once.
    switchAtEnd = FALSE;
}

void SpriteController::selectAnimation(int a, int next)
{
    animationFinished = FALSE;
    if (sourceType != SOURCE_ANIMATIONSET || animationSet == nullptr) return;
    animationIndex = static_cast<std::int16_t>(animationSet->validate(a));
    // Stored as given, because the one-argument overload validates it when update makes the
    // switch.
    nextAnimation = static_cast<std::int16_t>(next);
    switchAtEnd = TRUE;
}

void SpriteController::selectDirection(int direction)
{
    switch (sourceType) {
        case SOURCE_SPRITESET:
            selectSpriteFrame(direction);
            break;
        case SOURCE_ANIMATION:
            selectSpriteFrame(0);
            break;
        case SOURCE_ANIMATIONSET:
            // The animation is chosen first because selectSpriteFrame validates the frame against
            // the animation at animationIndex.
            selectAnimation(direction);
            selectSpriteFrame(0);
            break;
        default:
            break;
    }
}

const Sprite* SpriteController::getSpritePtr() const
{
    switch (sourceType) {
        case SOURCE_SPRITE:
            return sprite;
        case SOURCE_SPRITESET:
            return spriteSet != nullptr ? spriteSet->getSpritePtr(frame) : nullptr;
        case SOURCE_ANIMATION:
            return animation != nullptr ? animation->getSpritePtr(frame) : nullptr;
        case SOURCE_ANIMATIONSET: {
            // AnimationSet::getSpritePtr, with the lookups inline.
            const Animation* playing = chosenAnimation();
            return playing != nullptr ? playing->getSpritePtr(frame) : nullptr;
        }
        default:
            return nullptr;
    }
}

void SpriteController::update()
{
    if (sourceType != SOURCE_ANIMATION && sourceType != SOURCE_ANIMATIONSET) return;
    const Animation* playing = chosenAnimation();
    if (playing == nullptr) return;
    int f = frame;
    int c = count;
    animationFinished = playing->update(f, c);
    frame = static_cast<std::int16_t>(f);
    count = static_cast<std::int16_t>(c);
    // Both calls clear animationFinished, so the end of the first animation is not visible to
    // callers after this update; the flag next turns true when the following animation ends. The
    // new animation starts at frame 0 with count 0 in this same call.
    if (sourceType == SOURCE_ANIMATIONSET && animationFinished && switchAtEnd) {
        selectAnimation(nextAnimation);
        selectSpriteFrame(0);
    }
}

// With no source the flag is never raised by update, so the answer stays FALSE, unlike for a still
// picture.
Bool SpriteController::isAnimationFinished() const
{
    if (sourceType == SOURCE_SPRITE || sourceType == SOURCE_SPRITESET) return TRUE;
    return animationFinished;
}
