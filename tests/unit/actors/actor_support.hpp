// Small pieces the actor tests share: sprites made in memory, a root that
// stands in for the level, and walks over an object list.
#pragma once

#include <deque>
#include <functional>
#include <vector>

#include "foundation/general.hpp"
#include "foundation/titerator.hpp"
#include "foundation/tlist.hpp"
#include "graphics/sprite.hpp"
#include "graphics/spritecontroller.hpp"
#include "world/object.hpp"

namespace actortest {

// A w x h sprite of one colour; it lives for the whole test program.
inline const Sprite* solidSprite(int w, int h, unsigned char value = 1) {
    static std::deque<Sprite> store;
    store.emplace_back();
    Sprite& s = store.back();
    s.newSize(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) s.pixel(x, y) = value;
    return &s;
}

inline void fillSprite(Sprite& s, int w, int h, unsigned char value) {
    s.newSize(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) s.pixel(x, y) = value;
}

// Re-seeds the generator with the first seed for which `pred`, run on the
// fresh sequence, holds; the code under test then sees the same sequence.
inline bool seedWhere(const std::function<bool()>& pred) {
    for (unsigned seed = 1; seed < 400000; ++seed) {
        randomize(seed);
        if (pred()) {
            randomize(seed);
            return true;
        }
    }
    return false;
}

template <typename T>
std::vector<T*> ofType(TList<Object*>& list) {
    std::vector<T*> out;
    for (TIterator<Object*> it(list); it.more();)
        if (T* t = dynamic_cast<T*>(it.next()))
            out.push_back(t);
    return out;
}

// A root that reacts to nothing, standing in for the level.
class Root : public Object {
  public:
    Root() : Object(SpriteController()) {}
    void collision(Object*) override {}
    void collision(Player*) override {}
    void collision(Alien*) override {}
    void collision(Bonus*) override {}
    void collision(Soul*) override {}
    void collision(Gate*) override {}
    void collision(Missile*) override {}
    void collision(Wall*) override {}
    void collision(Effect*) override {}
    void collision(Building*) override {}
};

}  // namespace actortest
