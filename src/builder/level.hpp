#pragma once

// The root of the object tree while a level is played: builds the level's
// objects from its description, opens the exit gate and, on the finale,
// launches fireworks.

#include <cstdint>

#include "foundation/enums.hpp"
#include "foundation/tlist.hpp"
#include "levels/levelinfo.hpp"
#include "world/object.hpp"

class Player;
class Alien;
class Bonus;
class Soul;
class Gate;
class Missile;
class Wall;
class Effect;
class Building;

// Height in pixels of one piece of each BuildingType; the supports 8, 9 and
// 10 are 1, 2 and 3 height units of 5 pixels.
constexpr int NUM_BUILDINGSIZES = 13;
extern const std::int16_t BUILDINGSIZE[NUM_BUILDINGSIZES];

class Level : public Object {
  public:
    // Vertical distance between the ships at the start, pixels.
    static constexpr float playerSpacing_ = 25.0f;
    // A random bonus, soul or alien is drawn again at most this often; when
    // no spot passes (a full level, an empty sprite) the last draw is kept.
    static constexpr int maxPlacementDraws_ = 1000;
    // The gate is drawn this often on screen, then as often anywhere in the
    // level, before the last draw is kept.
    static constexpr int maxGateScreenDraws_ = 1000;
    static constexpr int maxGateLevelDraws_ = 1000;
    // Fireworks: a burst starts with chance 1 in fireworkChance_ per call.
    static constexpr int fireworkChance_ = 13;

    // `players` are placed and attached but stay the game's.
    Level(LevelInfo& info, TList<Player*>& players, float x, float y, Bool allAlien);
    ~Level() override;
    Level(const Level&) = delete;
    Level& operator=(const Level&) = delete;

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

    // Called once, at the end of the constructor.
    void setupMap();
    // Called every frame: creates the gate once every soul (and, with
    // allAlien, every alien) is gone.
    void checkIfOpenGateTime();
    // Called every frame on the finale.
    void fireworks();

    // True when o's box lies inside the level.
    Bool inLevel(const Object* o) const;

    // The level's size in pixels. These hide Object's sprite sizes: the
    // level itself has no sprite, and the scrolling clamps with these.
    int xGetSize() const { return levelInfo.xSize; }
    int yGetSize() const { return levelInfo.ySize; }

    const LevelInfo& getLevelInfo() const { return levelInfo; }
    Bool isGateOpened() const { return gateOpened; }
    Bool isAllAlien() const { return allAlien; }
    // The wall that the special bonus acts on; null when the level has none.
    Wall* getSwitchWall() const { return switchWall; }

  private:
    void setupWalls();
    void setupBuildings();
    void setupBuildingColumn(const BuildingColumn& column);
    void setupBonuses();
    void setupSouls();
    void setupAliens();
    // Makes the entry's object with make(x, y): at its own position when
    // fixed, else at the first random spot that fits (or the last one drawn).
    // The caller attaches it.
    template <typename Make>
    Object* placeObject(const Placement& place, Make make);
    // A random entry or the gate may stand here: inside the level, touching
    // no descendant (entries) or no child (the gate).
    Bool fitsInLevel(const Object* candidate) const;
    Bool gateFits(const Gate* candidate) const;

    LevelInfo levelInfo;
    Bool gateOpened;
    Bool allAlien;
    Wall* switchWall;
};
