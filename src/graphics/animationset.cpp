#include "graphics/animationset.hpp"

#include "foundation/general.hpp"
#include "graphics/animation.hpp"

namespace {

String astFileName(const String& name) { return SPRITE_PATH + AST_PATH + name + ".AST"; }

}  // namespace

AnimationSet::AnimationSet() : animations(0), numAnimations(0) {}

AnimationSet::AnimationSet(const String& name) : AnimationSet() { load(name); }

AnimationSet::~AnimationSet() { clear(); }

void AnimationSet::clear() {
    for (int i = 0; i < numAnimations; ++i) {
        delete animations[i];
        animations[i] = nullptr;
    }
    numAnimations = 0;
}

Bool AnimationSet::load(const String& name) {
    DiskFile file;
    if (!file.open(astFileName(name), accessRead)) return FALSE;
    read(file);
    file.close();
    return TRUE;
}

void AnimationSet::loadAnms(const String& baseName, unsigned char count) {
    clear();
    for (int i = 0; i < count; ++i) {
        Animation* animation = new Animation();
        animation->load(baseName + String(float(i + 1)));
        setAnimation(i, animation);
    }
}

Bool AnimationSet::save(const String& name) const {
    DiskFile file;
    if (!file.open(astFileName(name), accessWrite)) return FALSE;
    write(file);
    file.close();
    return TRUE;
}

void AnimationSet::read(DiskFile& file) {
    clear();
    unsigned char n = 0;
    file.read(n);
    for (int i = 0; i < n; ++i) {
        Animation* animation = new Animation();
        setAnimation(i, animation);
        animation->read(file);
    }
}

void AnimationSet::write(DiskFile& file) const {
    file.write(numAnimations);
    const Animation empty;
    for (int i = 0; i < numAnimations; ++i) {
        // A gap left by setAnimation is stored as an empty animation.
        const Animation* animation = animations[i];
        (animation != nullptr ? animation : &empty)->write(file);
    }
}

Animation* AnimationSet::getAnimationPtr(int index) const {
    if (index < 0 || index >= numAnimations || index >= animations.size()) return nullptr;
    return animations[index];
}

Sprite* AnimationSet::getSpritePtr(int index, int frame) const {
    const Animation* animation = getAnimationPtr(index);
    return animation != nullptr ? animation->getSpritePtr(frame) : nullptr;
}

int AnimationSet::validate(int index) const {
    if (numAnimations > 0 && index >= numAnimations) return numAnimations - 1;
    return index;
}

void AnimationSet::setAnimation(int index, Animation* animation) {
    if (index < 0 || index >= maxAnimations_) return;
    if (index < numAnimations) {
        delete animations[index];
    } else {
        for (int i = numAnimations; i < index; ++i) animations[i] = nullptr;
        numAnimations = static_cast<unsigned char>(index + 1);
    }
    animations[index] = animation;
}
