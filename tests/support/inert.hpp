// An object that answers every collision with nothing. Test and benchmark
// objects derive from it and override only the answers they watch.
#pragma once

#include "world/object.hpp"

namespace support {

template <typename Base = Object>
class Inert : public Base {
  public:
    using Base::Base;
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

}  // namespace support
