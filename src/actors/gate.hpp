#pragma once

#include "foundation/enums.hpp"
#include "graphics/spritecontroller.hpp"
#include "world/object.hpp"

class Sprite;
class Player;
class Alien;
class Bonus;
class Soul;
class Missile;
class Wall;
class Effect;
class Building;

// The exit of a level: condenses out of scattered dots, then swirls; a ship
// that touches it leaves the level.
class Gate : public Object {
  public:
    static constexpr int START_APPEAR_COUNTER = 50;  // dither chance at creation
    static constexpr int LAST_APPEAR_COUNTER = 4;    // the counter stops here
    static constexpr int SWIRL_FROM = 5;             // counter at or below which it swirls

    // How the gate draws itself this frame.
    enum DrawStyle { DRAW_STYLE_PLAIN, DRAW_STYLE_DITHER, DRAW_STYLE_SWIRL };

    // The prototype on the single sprite "gate64b"; empty until loadStatics.
    static SpriteController gateSprites_;

    static void loadStatics();
    static void freeStatics();

    Gate(float x, float y);
    ~Gate() override;
    Gate(const Gate&) = delete;
    Gate& operator=(const Gate&) = delete;

    void update(float x, float y) override;
    void draw(float x, float y) const override;

    void collision(Object* other) override;
    void collision(Player* player) override;
    void collision(Alien* alien) override;
    void collision(Bonus* bonus) override;
    void collision(Soul* soul) override;
    void collision(Gate* other) override;
    void collision(Missile* missile) override;
    void collision(Wall* wall) override;
    void collision(Effect* effect) override;
    void collision(Building* building) override;

    int getAppearCounter() const { return appearCounter; }
    // Plain while the effects are off, dithered while the counter is above
    // SWIRL_FROM, then the swirl for good.
    DrawStyle drawStyle() const;

  private:
    int appearCounter;

    static Sprite* loadedSprite_;
};
