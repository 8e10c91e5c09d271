#pragma once

#include <cstdint>

#include "foundation/enums.hpp"
#include "graphics/spritecontroller.hpp"
#include "levels/leveltypes.hpp"
#include "world/object.hpp"

class Animation;
class Player;
class Alien;
class Bonus;
class Gate;
class Missile;
class Wall;
class Effect;
class Building;

// A stranded figure that a ship rescues by touching it. Every soul in
// existence is counted; the level opens its gate when none is left.
class Soul : public Object {
  public:
    static constexpr int NUM_SOUL_TYPES = 4;
    static constexpr int RESCUE_POINTS = 5;  // what Player::collectedSoul awards

    // Prototype controllers, indexed by SoulType; empty until loadStatics.
    static SpriteController soulSprites_[NUM_SOUL_TYPES];

    // Souls in existence: +1 per constructor, -1 per destructor.
    static int numberOfSouls_;
    static int numberOfSouls() { return numberOfSouls_; }

    static void loadStatics();
    static void freeStatics();

    Soul(SoulType type, float x, float y);
    ~Soul() override;
    Soul(const Soul&) = delete;
    Soul& operator=(const Soul&) = delete;

    void collision(Object* other) override;
    void collision(Player* player) override;
    void collision(Alien* alien) override;
    void collision(Bonus* bonus) override;
    void collision(Soul* other) override;
    void collision(Gate* gate) override;
    void collision(Missile* missile) override;
    void collision(Wall* wall) override;
    void collision(Effect* effect) override;
    void collision(Building* building) override;

    SoulType getSoulType() const { return static_cast<SoulType>(soulType); }

  private:
    std::int16_t soulType;

    static Animation* loadedAnimations_[NUM_SOUL_TYPES];
};
