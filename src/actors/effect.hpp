#pragma once

#include <cstdint>

#include "world/object.hpp"

class Animation;

// Which animation an effect plays; indexes Effect::effectSprites_.
enum EffectType : short {
    EFFECT_PLAYER_EXPLOSION_1 = 0,  // "plexpl1"
    EFFECT_PLAYER_EXPLOSION_2 = 1,  // "plexpl2"
    EFFECT_SMALL_EXPLOSION = 2,     // "explsm"
    EFFECT_DAMAGE_FLAME = 3,        // "damagf"
};

// A purely visual object: plays one animation from its first frame and ends
// itself when a holding animation is over. Nothing reacts to it.
class Effect : public Object {
  public:
    static constexpr int numEffectTypes_ = 4;

    Effect(EffectType type, float x, float y);
    ~Effect() override;

    void update(float x, float y) override;

    void collision(Object* other) override;
    void collision(Player* other) override;
    void collision(Alien* other) override;
    void collision(Bonus* other) override;
    void collision(Soul* other) override;
    void collision(Gate* other) override;
    void collision(Missile* other) override;
    void collision(Wall* other) override;
    void collision(Effect* other) override;
    void collision(Building* other) override;

    EffectType getEffectType() const { return effectType; }

    // Loads the four animations into the prototype controllers; a second
    // call replaces what the first loaded.
    static void loadStatics();
    static void freeStatics();

    // Prototype controllers, indexed by EffectType; empty until loadStatics
    // (tests may install controllers of their own).
    static SpriteController effectSprites_[numEffectTypes_];

    EffectType effectType;

  private:
    static Animation* loadedAnimations_[numEffectTypes_];
};

// A random point of the host's sprite box, relative to its centre (x drawn
// first, then y).
void randomOffsetIn(const Object& host, float& dx, float& dy);

// A damage flame at a random point where it touches the host's pixels. The
// search gives up after maxDraws positions and keeps the last, so a host with
// no pixels still gets its flame.
Effect* placeFlameOn(const Object& host, EffectType type, int maxDraws);

// The end of a destroyed host: its children go, then one large explosion at
// its centre and smallExplosions small ones at random points of its box.
void burstOn(Object& host, int smallExplosions);
