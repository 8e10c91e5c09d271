#pragma once

#include <cstddef>
#include <cstdint>

#include "foundation/enums.hpp"

class Sprite;
class SpriteSet;
class Animation;
class AnimationSet;

enum SourceType : std::int16_t {
    SOURCE_NONE = 0,
    SOURCE_SPRITE = 1,
    SOURCE_SPRITESET = 2,
    SOURCE_ANIMATION = 3,
    SOURCE_ANIMATIONSET = 4
};

// One entity's view of a shared picture source (never owned) with its own
// playback position. A plain value: copies continue from the same position.
class SpriteController {
  public:
    SpriteController();
    SpriteController(const Sprite* source);
    SpriteController(const SpriteSet* source);
    SpriteController(const Animation* source);
    SpriteController(const AnimationSet* source);
    SpriteController(const SpriteController* other);
    SpriteController(const SpriteController&) = default;
    SpriteController& operator=(const SpriteController&) = default;
    SpriteController& operator=(const SpriteController* other);

    void selectSpriteFrame(int f);
    void randomSpriteFrame();
    // Animation sets only; frame and count stay, so follow with
    // selectSpriteFrame(0) to start the new animation from its beginning.
    void selectAnimation(int a);
    // Plays a, then switches to next (validated then) when a reports its end.
    void selectAnimation(int a, int next);
    // DIRECTION_LEFT (0) or DIRECTION_RIGHT (1), used as sprite or
    // animation index.
    void selectDirection(int direction);

    // The picture to draw now; null when there is none (no source, an empty
    // set or animation, an index outside the asset).
    const Sprite* getSpritePtr() const;
    void update();
    // A still picture counts as always finished.
    Bool isAnimationFinished() const;

    SourceType getSourceType() const { return static_cast<SourceType>(sourceType); }
    int getFrame() const { return frame; }
    int getCount() const { return count; }
    int getAnimationIndex() const { return animationIndex; }
    int getNextAnimation() const { return nextAnimation; }
    Bool getSwitchAtEnd() const { return switchAtEnd; }

  private:
    const Animation* chosenAnimation() const;

    const Sprite* sprite;
    const SpriteSet* spriteSet;
    const Animation* animation;
    const AnimationSet* animationSet;
    std::int16_t sourceType;
    std::int16_t frame;
    std::int16_t count;
    std::int16_t animationIndex;
    std::int16_t nextAnimation;
    Bool switchAtEnd;
    Bool animationFinished;
};

// The prototype controller of a type from a class's table; a type outside
// the table would read beyond it, so it gets an empty controller instead.
template <std::size_t N>
const SpriteController& prototypeAt(const SpriteController (&table)[N], int type)
{
    static const SpriteController none;
    return type >= 0 && static_cast<std::size_t>(type) < N ? table[type] : none;
}
