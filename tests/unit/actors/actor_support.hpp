// Small pieces the actor tests share: sprites made in memory, a root that
// stands in for the level, and walks over an object list.
#pragma once

#include <functional>
#include <vector>

#include "foundation/general.hpp"
#include "foundation/titerator.hpp"
#include "foundation/tlist.hpp"
#include "graphics/sprite.hpp"
#include "graphics/spritecontroller.hpp"
#include "support/inert.hpp"
#include "support/sprites.hpp"
#include "world/object.hpp"

namespace actortest {

using support::fillSprite;
using support::solidSprite;

// Re-seeds the generator with the first seed for which `pred`, run on the
// fresh sequence, holds; the code under test then sees the same sequence.
inline bool seedWhere(const std::function<bool()>& pred)
{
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
std::vector<T*> ofType(TList<Object*>& list)
{
    std::vector<T*> out;
    for (TIterator<Object*> it(list); it.more();)
        if (T* t = dynamic_cast<T*>(it.next())) out.push_back(t);
    return out;
}

// A root that reacts to nothing, standing in for the level.
class Root : public support::Inert<> {
  public:
    Root() : Inert(SpriteController()) {}
};

}  // namespace actortest
