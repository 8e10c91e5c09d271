#pragma once

#include "foundation/diskfile.hpp"
#include "foundation/enums.hpp"
#include "foundation/string.hpp"
#include "graphics/owningset.hpp"

class Animation;
class Sprite;

// A numbered list of the animations of one kind of entity. The set owns
// its animations (it creates them when it reads), so deleting a set frees
// them. AST record: the count as one byte, then that many ANM records.
class AnimationSet {
  public:
    static constexpr int maxAnimations_ = OwningSet<Animation>::maxItems_;

    AnimationSet();
    explicit AnimationSet(const String& name);
    ~AnimationSet();
    AnimationSet(const AnimationSet&) = delete;
    AnimationSet& operator=(const AnimationSet&) = delete;

    // FALSE when the file cannot be opened; the set is then unchanged.
    Bool load(const String& name);
    // ANM files baseName1 .. baseName<count>.
    void loadAnms(const String& baseName, unsigned char count);
    Bool save(const String& name) const;
    // Both replace (and free) whatever the set held before.
    void read(DiskFile& file);
    void write(DiskFile& file) const;

    // Null outside 0..getNumAnimations() - 1.
    Animation* getAnimationPtr(int index) const { return animations.get(index); }
    // Null when the animation or its frame does not exist.
    Sprite* getSpritePtr(int index, int frame) const;
    // As SpriteSet::validate, against getNumAnimations().
    int validate(int index) const;
    int getNumAnimations() const { return animations.size(); }

    // Puts an animation at index (0..254), taking ownership and freeing the
    // one it replaces; gaps are null. Ignored for an index out of range.
    void setAnimation(int index, Animation* animation);
    void clear();

  private:
    OwningSet<Animation> animations;
};
