/*
 * Loads pictures by name and lists them as entries whose frames are plain pointers. The objects
 * behind those pointers belong to the vectors of unique_ptr, so an entry is only usable while its
 * Loaded exists.
 */
#include "loaded.hpp"

#include "foundation/general.hpp"
#include "graphics/animation.hpp"
#include "graphics/animationset.hpp"
#include "graphics/sprite.hpp"
#include "graphics/spriteset.hpp"

namespace art {

Loaded::Loaded() = default;
// Defined here because the header only declares the picture classes, and destroying a unique_ptr
// needs the complete type.
Loaded::~Loaded() = default;

void Loaded::addSprite(const char* name)
{
    sprites.push_back(std::make_unique<Sprite>(String(name)));
    // Later additions may move the unique_ptr but not the Sprite itself, so this pointer stays
    // valid.
    list.push_back({name, {sprites.back().get()}});
}

void Loaded::addSpriteSet(const char* name)
{
    sets.push_back(std::make_unique<SpriteSet>(String(name)));
    Entry e{name, {}};
    for (int i = 0; i < sets.back()->getNumSprites(); ++i) e.frames.push_back(sets.back()->getSpritePtr(i));
    list.push_back(e);
}

void Loaded::addAnimation(const char* name)
{
    animations.push_back(std::make_unique<Animation>(String(name)));
    const Animation& a = *animations.back();
    Entry e{name, {}};
    for (int f = 0; f < a.getNumFrames(); ++f) e.frames.push_back(a.getSpritePtr(f));
    list.push_back(e);
}

void Loaded::addAnimationSet(const char* name)
{
    animationSets.push_back(std::make_unique<AnimationSet>(String(name)));
    const AnimationSet& s = *animationSets.back();
    for (int k = 0; k < s.getNumAnimations(); ++k) {
        Entry e{std::string(name) + " " + std::to_string(k), {}};
        const Animation* a = s.getAnimationPtr(k);
        // A null animation still gets an entry, with no frames.
        for (int f = 0; a != nullptr && f < a->getNumFrames(); ++f) e.frames.push_back(a->getSpritePtr(f));
        list.push_back(e);
    }
}

}  // namespace art
