#pragma once

#include <cstdint>

#include "actors/effect.hpp"
#include "actors/key_struct.hpp"
#include "actors/weapon.hpp"
#include "foundation/enums.hpp"
#include "foundation/string.hpp"
#include "foundation/tlist.hpp"
#include "graphics/spritecontroller.hpp"
#include "world/movingobject.hpp"

class Alien;
class AnimationSet;
class Animation;
class Bonus;
class Building;
class EnergyBar;
class Gate;
class Missile;
class Soul;
class Wall;

// One player's interface layout: screen pixels and palette indices.
struct PlayerInfo {
    std::int16_t energyBarX;
    std::int16_t energyBarY;
    std::int16_t energyBarColor;
    std::int16_t scoreX;
    std::int16_t scoreY;
    std::int16_t weaponBoxX;
    std::int16_t weaponBoxY;
    std::int16_t messageX;
    std::int16_t messageY;
    std::int16_t messageColor;
};

// The ship one human flies. Owned by the game, only attached to a level:
// the object tree never deletes it.
class Player : public MovingObject {
  public:
    static constexpr int NUM_DAMAGE_STEPS = 4;
    // Tries for a damage flame placement that touches the ship; after that the
    // last draw is kept, so an empty sprite cannot hang the game.
    static constexpr int MAX_FLAME_DRAWS = 64;
    static constexpr int NUM_FRAGMENTS = 10;
    static constexpr int GATE_FRAMES = 50;  // frames of dissolving before the level drops the ship

    // Ship animations: 0 faces left, 1 right, 2 turns left, 3 turns right.
    static SpriteController playerSprites_[2];
    // The animated frame behind the weapon picture of each player's HUD.
    static SpriteController weaponBox_[2];

    static const std::int16_t maxEnergy_;                      // energy points
    static const std::int16_t damageLevel_[NUM_DAMAGE_STEPS];  // energy points
    static const EffectType damageType_[NUM_DAMAGE_STEPS];
    static const WeaponType defaultWeapon_;
    static const FireType defaultFire_;
    static const float leftPush_, rightPush_;  // pixels per frame
    static const float upPush_, downPush_;     // pixels per frame
    static int xMin_, xMax_, yMin_, yMax_;     // level pixels

    // Loads "p1ship", "p2ship" and "weapBox"; may be called again.
    static void loadStatics();
    static void freeStatics();

    Player(int playerNumber, PlayerInfo info, const KeyStruct& keys);
    ~Player() override;
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    void resetPlayer();
    void startLevel(float x, float y, DirectionLeftRight facing, Bool armed);
    static void setBoundary(int xMin, int xMax, int yMin, int yMax);

    void move(float x, float y) override;
    void checkFire(TList<Player*>& players) override;
    void update(float x, float y) override;

    void collision(Object* other) override;
    void collision(Player* other) override;
    void collision(Alien* alien) override;
    void collision(Bonus* bonus) override;
    void collision(Soul* soul) override;
    void collision(Gate* gate) override;
    void collision(Missile* missile) override;
    void collision(Wall* wall) override;
    void collision(Effect* effect) override;
    void collision(Building* building) override;

    void draw(float x, float y) const override;

    void drawPlayerInfo() const;
    void updatePlayerInfo();

    void upgradeWeapon(WeaponType type);
    void upgradeFire();
    void increaseScore(int n);
    void fullEnergy();
    void increaseEnergy(int n);
    void decreaseEnergy(int n);
    void collectedSoul();
    void throughGate(Gate* gate);

    Bool isThroughGate() const { return passedGate; }
    Bool isWellThroughGate() const override { return wellThroughGate; }
    Bool isPlayer() const override { return TRUE; }
    Bool isDead() const { return dead; }

    // Steps of move and update.
    void moveUp();
    void moveDown();
    void moveLeft();
    void moveRight();
    void checkInBoundary(float x, float y);
    void xReduceVel();
    void yReduceVel();
    void updateDamage();

    int getPlayerNumber() const { return playerNumber; }
    int getEnergy() const { return energy; }
    int getDamageState() const { return damageState; }
    int getScore() const { return score; }
    DirectionLeftRight getFacing() const { return facing; }
    float getXPush() const { return xPush; }
    float getYPush() const { return yPush; }
    int getGateCounter() const { return gateCounter; }
    int getGateX() const { return gateX; }
    int getGateY() const { return gateY; }
    const Weapon& getWeapon() const { return weapon; }
    Bool isMessageShown() const { return showMessage; }
    int getMessageTimer() const { return messageTimer; }
    const String& getMessage() const { return message; }
    const EnergyBar* getEnergyBar() const { return energyBar; }
    int numberOfDamageEffects() const { return damageEffects.size(); }

  private:
    void setMessage(const String& text, int frames);
    void turn(DirectionLeftRight to, int turnAnimation);
    void glideToGate();
    void takeDamageStep();
    void recoverDamageStep();
    void destroyShip();

    float xPush = 0.0f;
    float yPush = 0.0f;
    Bool dead = FALSE;
    std::int16_t gateX = 0;
    std::int16_t gateY = 0;
    std::int16_t playerNumber = 0;
    PlayerInfo info;
    KeyStruct keys;
    std::int16_t energy = 200;
    std::int16_t damageState = 0;
    TList<Effect*> damageEffects;
    std::int16_t score = 0;
    EnergyBar* energyBar = nullptr;
    std::int16_t gateCounter = 0;
    Bool passedGate = FALSE;  // the "through gate" flag (the name throughGate is the operation)
    Bool wellThroughGate = FALSE;
    DirectionLeftRight facing = DIRECTION_LEFT;
    Weapon weapon;
    Bool showMessage = FALSE;
    std::int16_t messageTimer = 0;
    String message{""};
};
