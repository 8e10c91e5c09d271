// Pictures of the finished game tree, read back through the game's own
// loaders for the review sheets and the contrast report.
#pragma once

#include <memory>
#include <string>
#include <vector>

class Animation;
class AnimationSet;
class Sprite;
class SpriteSet;

namespace art {

// One named thing the game draws, with its pictures (an animation's in the
// order they play).
struct Entry {
    std::string name;
    std::vector<const Sprite*> frames;
};

// Keeps what it loads alive as long as the entries are used.
class Loaded {
  public:
    Loaded();
    ~Loaded();
    void addSprite(const char* name);
    void addSpriteSet(const char* name);
    void addAnimation(const char* name);
    // One entry per animation of the set, named "set k".
    void addAnimationSet(const char* name);

    const std::vector<Entry>& entries() const { return list; }

  private:
    std::vector<std::unique_ptr<Sprite>> sprites;
    std::vector<std::unique_ptr<SpriteSet>> sets;
    std::vector<std::unique_ptr<Animation>> animations;
    std::vector<std::unique_ptr<AnimationSet>> animationSets;
    std::vector<Entry> list;
};

}  // namespace art
