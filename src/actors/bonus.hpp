#pragma once

#include <cstdint>

#include "foundation/enums.hpp"
#include "graphics/spritecontroller.hpp"
#include "levels/leveltypes.hpp"
#include "world/object.hpp"

class Animation;
class Sprite;
class Player;
class Alien;
class Soul;
class Gate;
class Missile;
class Wall;
class Effect;
class Building;

// Something a ship collects: energy, points, faster fire, another weapon,
// or (the special bonus) silence for one armed wall, which also works when
// the bonus is shot.
class Bonus : public Object {
  public:
    static constexpr int NUM_BONUS_TYPES = 10;     // types with an effect
    static constexpr int NUM_BONUS_PICTURES = 11;  // index 10: no picture

    // Prototype controllers, indexed by BonusType; empty until loadStatics.
    static SpriteController bonusSprites_[NUM_BONUS_PICTURES];

    static const int energyBoost_;  // energy points
    static const int pointsBoost_;  // points

    static void loadStatics();
    static void freeStatics();

    // `wall` is the wall the special bonus switches off (not owned, may be null).
    Bonus(BonusType type, float x, float y, Wall* wall);
    ~Bonus() override;
    Bonus(const Bonus&) = delete;
    Bonus& operator=(const Bonus&) = delete;

    void activateSpecial();

    void collision(Object* other) override;
    void collision(Player* player) override;
    void collision(Alien* alien) override;
    void collision(Bonus* other) override;
    void collision(Soul* soul) override;
    void collision(Gate* gate) override;
    void collision(Missile* missile) override;
    void collision(Wall* wall) override;
    void collision(Effect* effect) override;
    void collision(Building* building) override;

    BonusType getBonusType() const { return static_cast<BonusType>(bonusType); }
    Wall* getWall() const { return wall; }

  private:
    void applyTo(Player* player);

    std::int16_t bonusType;
    Wall* wall;

    static Animation* loadedAnimations_[NUM_BONUS_PICTURES];
    static Sprite* loadedSprites_[NUM_BONUS_PICTURES];
};
