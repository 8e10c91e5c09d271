/*
 * Loads, saves and looks up animations by number, with storage, ownership and bounds checks left
 * to the OwningSet member. load and save run read and write on an AST file, while loadAnms builds
 * the set from single files instead. A null animation in a lookup becomes a null picture.
 */
#include "graphics/animationset.hpp"

#include "foundation/general.hpp"
#include "graphics/animation.hpp"

namespace {

String astFileName(const String& name)
{
    return SPRITE_PATH + AST_PATH + name + ".AST";
}

}  // namespace

AnimationSet::AnimationSet() = default;

AnimationSet::AnimationSet(const String& name) : AnimationSet()
{
    load(name);
}

AnimationSet::~AnimationSet() = default;

void AnimationSet::clear()
{
    animations.clear();
}

Bool AnimationSet::load(const String& name)
{
    return DiskFile::withFile(astFileName(name), accessRead, [this](DiskFile& file) { read(file); });
}

void AnimationSet::loadAnms(const String& baseName, unsigned char count)
{
    clear();
    for (int i = 0; i < count; ++i) {
        Animation* animation = new Animation();
        // File numbers start at 1, indices at 0. The result of load is ignored, so a file that
        // cannot be opened leaves an empty animation and the later ones keep their numbers.
        animation->load(baseName + String(float(i + 1)));
        setAnimation(i, animation);
    }
}

Bool AnimationSet::save(const String& name) const
{
    return DiskFile::withFile(astFileName(name), accessWrite, [this](DiskFile& file) { write(file); });
}

void AnimationSet::read(DiskFile& file)
{
    animations.read(file);
}

void AnimationSet::write(DiskFile& file) const
{
    animations.write(file);
}

Sprite* AnimationSet::getSpritePtr(int index, int frame) const
{
    const Animation* animation = getAnimationPtr(index);
    return animation != nullptr ? animation->getSpritePtr(frame) : nullptr;
}

int AnimationSet::validate(int index) const
{
    return animations.validate(index);
}

void AnimationSet::setAnimation(int index, Animation* animation)
{
    animations.put(index, animation);
}
