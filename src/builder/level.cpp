/*
 * Builds a level's play field from a LevelInfo record and handles the few events the level itself
 * decides during play. The constructor takes over sizes and camera start, lines up the players and
 * calls setupMap, which attaches walls, buildings, bonuses, souls and aliens in that order. The
 * order matters twice: the bonuses read switchWall, which setupWalls finds, and an object placed
 * at random is tested against what is attached before it. Later, checkIfOpenGateTime adds the gate
 * once, and fireworks adds bursts of missiles.
 */
#include "builder/level.hpp"

#include <algorithm>

#include "actors/alien.hpp"
#include "actors/bonus.hpp"
#include "actors/building.hpp"
#include "actors/gate.hpp"
#include "actors/missile.hpp"
#include "actors/player.hpp"
#include "actors/soul.hpp"
#include "actors/wall.hpp"
#include "foundation/general.hpp"
#include "foundation/titerator.hpp"
#include "world/cue.hpp"
#include "world/direction.hpp"

// Pixels, indexed by BuildingType.
const std::int16_t BUILDINGSIZE[NUM_BUILDINGSIZES] = {
    16,  // BUILDING_BIGHOUSE
    14,  // BUILDING_HOUSE1
    14,  // BUILDING_HOUSE2
    14,  // BUILDING_HOUSE3
    14,  // BUILDING_HOUSE4
    14,  // BUILDING_FORTUP
    14,  // BUILDING_FORTDOWN
    24,  // BUILDING_FORTDSUP
    5,   // BUILDING_SUPPORT
    10,  // BUILDING_SUPPORT2
    15,  // BUILDING_SUPPORT3
    14,  // BUILDING_FORTUP_FLAME
    14,  // BUILDING_FORTUP_FLAME_SLOW
};

namespace {

// A list count as stored, kept inside the record's arrays.
int usedEntries(std::int16_t count)
{
    // A negative count becomes 0 and one too large becomes listSize_, so the setup loops can index
    // the record's arrays without checks of their own.
    return std::clamp<int>(count, 0, LevelInfo::listSize_);
}

// Fireworks: where a burst starts, screen-sized area of the finale, pixels.
constexpr int fireworkX_ = 80;
constexpr int fireworkXSpread_ = 160;
constexpr int fireworkY_ = 80;
constexpr int fireworkYSpread_ = 96;
// Missiles per burst: fireworkMinMissiles_ + random(fireworkMissileSpread_).
constexpr int fireworkMinMissiles_ = 5;
constexpr int fireworkMissileSpread_ = 7;
// Start velocities, pixels per frame, drawn between the bounds.
constexpr float fireworkXVel_[2] = {-1.0f, 1.0f};
// y grows downwards, so a missile starts anywhere from 1 pixel per frame down to 3 up.
constexpr float fireworkYVel_[2] = {1.0f, -3.0f};

}  // namespace

Level::Level(LevelInfo& info, TList<Player*>& players, float x, float y, Bool allAlien)
    : Object(SpriteController()), levelInfo(info), gateOpened(FALSE), allAlien(allAlien), switchWall(nullptr)
{
    xSetPos(x);
    ySetPos(y);
    X_LEVEL_SIZE = levelInfo.xSize;
    Y_LEVEL_SIZE = levelInfo.ySize;
    X_CAMERA_POS = levelInfo.xCameraStart;
    Y_CAMERA_POS = levelInfo.yCameraStart;

    // A column of ships centred on the start point, the first of the list
    // lowest.
    const int n = players.size();
    int i = 0;
    for (TIterator<Player*> it(players); it.more(); ++i) {
        Player* player = it.next();
        // With three players the offsets from the start point are +1, 0 and -1 spacings; with two
        // they are +0.5 and -0.5, so the start point lies midway between them.
        const float yStart = (static_cast<float>(n - 1) * 0.5f - static_cast<float>(i)) * playerSpacing_ +
                             static_cast<float>(levelInfo.yPlayerStart);
        player->startLevel(static_cast<float>(levelInfo.xPlayerStart), yStart, levelInfo.playerDirection,
                           levelInfo.startArmed);
        attached.add(player);
    }
    setupMap();
}

Level::~Level() = default;

// ---- collisions: the level answers nothing itself ---------------------------------

void Level::collision(Object* other)
{
    // The cast selects the other object's Object overload, which leaves the response to that
    // object.
    other->collision(static_cast<Object*>(this));
}
void Level::collision(Player*) {}
void Level::collision(Alien*) {}
void Level::collision(Bonus*) {}
void Level::collision(Soul*) {}
void Level::collision(Gate*) {}
void Level::collision(Missile*) {}
void Level::collision(Wall*) {}
void Level::collision(Effect*) {}
void Level::collision(Building*) {}

// ---- building the level ------------------------------------------------------------

void Level::setupMap()
{
    setupWalls();
    setupBuildings();
    setupBonuses();
    setupSouls();
    setupAliens();
    // The rock never moves: the frame's walks take it from an index by place.
    indexStillChildren();
}

void Level::setupWalls()
{
    // Whole cells only: a strip narrower than a cell at the right or bottom edge gets no walls.
    const int columns = levelInfo.xSize / LevelInfo::cellSize_;
    const int rows = levelInfo.ySize / LevelInfo::cellSize_;
    const int specs = usedEntries(levelInfo.numberOfWallSpecs);
    switchWall = nullptr;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            // The map is stored row by row, so the index depends on the level's width in cells.
            const int cell = r * columns + c;
            if (cell >= LevelInfo::mapCells_) return;  // a record larger than its map has no more walls
            const int t = levelInfo.map[static_cast<std::size_t>(cell)];
            // 0 is an empty cell; any other number is used directly as the WallType.
            if (t == 0) continue;
            const WallType type = static_cast<WallType>(t);
            const float x = static_cast<float>(LevelInfo::cellSize_ * c + LevelInfo::cellSize_ / 2);
            const float y = static_cast<float>(LevelInfo::cellSize_ * r + LevelInfo::cellSize_ / 2);
            bool named = false;
            // The loop runs on after a match: each spec naming this cell adds a wall of its own,
            // and the plain, unarmed wall is made only when none does.
            for (int s = 0; s < specs; ++s) {
                const WallSpec& spec = levelInfo.wallSpecs[s];
                if (spec.column != c || spec.row != r) continue;
                named = true;
                Wall* wall = new Wall(type, x, y, spec.weapon, spec.fireType, spec.xFireOffset, spec.yFireOffset);
                attached.add(wall);
                // If several specs are switchable, the last wall built wins; if none is,
                // switchWall stays null.
                if (spec.switchable) switchWall = wall;
            }
            if (!named) attached.add(new Wall(type, x, y, WEAPON_NONE, FIRE_NORMAL, 0, 0));
        }
    }
}

void Level::setupBuildings()
{
    const int count = usedEntries(levelInfo.numberOfBuildings);
    for (int b = 0; b < count; ++b) setupBuildingColumn(levelInfo.buildings[b]);
}

void Level::setupBuildingColumn(const BuildingColumn& column)
{
    const float x = static_cast<float>(column.x);
    float y = static_cast<float>(column.y);
    if (column.type == BUILDING_FORTDSUP) {
        // For this type column.y is the top edge, not the bottom: with a size of 24 the centre
        // lies 12 pixels below it. It has no supports.
        y = y + static_cast<float>(BUILDINGSIZE[BUILDING_FORTDSUP]) / 2.0f;
        attached.addToBack(new Building(BUILDING_FORTDSUP, x, y));
        return;
    }
    // Stacks one piece of `type` with its bottom edge on y; y ends on its top.
    auto stack = [&](BuildingType type) {
        const float size = static_cast<float>(BUILDINGSIZE[type]);
        y = y - size / 2.0f;
        attached.addToBack(new Building(type, x, y));
        y = y - (size - size / 2.0f);
    };
    // Pieces of 1, 2 or 3 units; anything else has no support of its own
    // size, and its height is made of single units.
    const int piece = (column.piece >= 1 && column.piece <= 3) ? column.piece : 1;
    const int height = std::max<int>(column.supportHeight, 0);
    // Relies on the three support types following one another in BuildingType, from one unit to
    // three.
    const BuildingType support = static_cast<BuildingType>(BUILDING_SUPPORT + piece - 1);
    // A height of 7 in pieces of 3 gives two pieces of 15 pixels and one single unit of 5, 35 in
    // all, the same as seven units. The building then stands on top, its centre half its own size
    // higher.
    for (int q = height / piece; q > 0; --q) stack(support);
    for (int s = height % piece; s > 0; --s) stack(BUILDING_SUPPORT);
    y = y - static_cast<float>(BUILDINGSIZE[column.type]) / 2.0f;
    attached.addToBack(new Building(column.type, x, y));
}

// Makes an object through `make`, either at its fixed place or at random places until one fits.
// The caller must attach the result; until then the candidate is in no list, so the overlap test
// cannot meet the candidate itself.
template <typename Make>
Object* Level::placeObject(const Placement& place, Make make)
{
    // A fixed place is taken as given, with no test for overlap or for the level's edges.
    if (place.fixed) return make(static_cast<float>(place.x), static_cast<float>(place.y));
    Object* candidate = nullptr;
    for (int draw = 0; draw < maxPlacementDraws_; ++draw) {
        // Frees the previous misfit only when another draw follows, so the last candidate survives
        // the loop.
        delete candidate;
        const int x = xRandomInLevel();
        const int y = yRandomInLevel();
        candidate = make(static_cast<float>(x), static_cast<float>(y));
        if (fitsInLevel(candidate)) break;
    }
    // When every draw has failed this is the last misfit: the object is placed anyway rather than
    // left out, so the record's counts hold.
    return candidate;
}

Bool Level::fitsInLevel(const Object* candidate) const
{
    if (b_testAllDescendantsAgainstOne(0.0f, 0.0f, candidate, 0.0f, 0.0f)) return FALSE;
    return inLevel(candidate);
}

void Level::setupBonuses()
{
    const int count = usedEntries(levelInfo.numberOfBonuses);
    for (int k = 0; k < count; ++k) {
        const Placement& place = levelInfo.bonuses[k];
        const BonusType type = static_cast<BonusType>(place.type);
        // Only the special bonus is given the wall to switch, and it gets null when no spec named
        // one.
        Wall* wall = type == BONUS_SPECIAL ? switchWall : nullptr;
        attached.add(placeObject(place, [&](float x, float y) { return new Bonus(type, x, y, wall); }));
    }
}

void Level::setupSouls()
{
    const int count = usedEntries(levelInfo.numberOfSouls);
    for (int k = 0; k < count; ++k) {
        const Placement& place = levelInfo.souls[k];
        const SoulType type = static_cast<SoulType>(place.type);
        attached.add(placeObject(place, [&](float x, float y) { return new Soul(type, x, y); }));
    }
}

void Level::setupAliens()
{
    const int count = usedEntries(levelInfo.numberOfAliens);
    for (int k = 0; k < count; ++k) {
        const Placement& place = levelInfo.aliens[k];
        const AlienType type = static_cast<AlienType>(place.type);
        attached.add(placeObject(place, [&](float x, float y) { return new Alien(type, x, y); }));
    }
}

// ---- during play --------------------------------------------------------------------

void Level::checkIfOpenGateTime()
{
    // gateOpened is a latch: once set, later calls return here, so a level gets one gate at most.
    if (Soul::numberOfSouls() != 0 || gateOpened) return;
    // With allAlien set, the aliens must be gone as well as the souls.
    if (allAlien && Alien::numberOfAliens() != 0) return;
    gateOpened = TRUE;

    Gate* candidate = nullptr;
    bool found = false;
    for (int draw = 0; draw < maxGateScreenDraws_ && !found; ++draw) {
        delete candidate;
        const int x = xRandomInScreen();
        const int y = yRandomInScreen();
        candidate = new Gate(static_cast<float>(x), static_cast<float>(y));
        found = gateFits(candidate);
    }
    // The screen is full: anywhere in the level will do.
    for (int draw = 0; draw < maxGateLevelDraws_ && !found; ++draw) {
        // On the first pass this frees the last candidate that failed on the screen.
        delete candidate;
        const int x = xRandomInLevel();
        const int y = yRandomInLevel();
        candidate = new Gate(static_cast<float>(x), static_cast<float>(y));
        found = gateFits(candidate);
    }
    // If no draw fitted, the last candidate is used all the same, so the gate still appears. At
    // least one of the two draw limits must be above zero, or candidate would be null here and in
    // the cue below.
    attached.addToBack(candidate);
    cueAt(audio::Sound::GateOpens, *candidate);
}

Bool Level::gateFits(const Gate* candidate) const
{
    if (b_testChildrenAgainstOne(0.0f, 0.0f, candidate, 0.0f, 0.0f)) return FALSE;
    return inLevel(candidate);
}

void Level::fireworks()
{
    if (random(fireworkChance_) != 1) return;
    const int x = fireworkX_ + random(fireworkXSpread_);
    const int y = fireworkY_ + random(fireworkYSpread_);
    // Type and starting point are drawn once for the whole burst; only the velocities differ
    // between its missiles.
    const MissileType type = static_cast<MissileType>(MISSILE_FIREWORK_1 + random(4));
    for (int i = 0; i < fireworkMinMissiles_ + random(fireworkMissileSpread_); ++i) {
        const float vx = randomFloat(fireworkXVel_[0], fireworkXVel_[1]);
        const float vy = randomFloat(fireworkYVel_[0], fireworkYVel_[1]);
        attached.add(
            new Missile(type, static_cast<float>(x), static_cast<float>(y), DIRECTION_POS, 0, vx, vy, nullptr, 0, 0));
    }
}

Bool Level::inLevel(const Object* o) const
{
    const int cx = static_cast<int>(o->xGetPos());
    const int cy = static_cast<int>(o->yGetPos());
    // Half sizes round down: an object 15 pixels wide counts as reaching 7 to either side of its
    // centre.
    const int hx = o->xGetSize() >> 1;
    const int hy = o->yGetSize() >> 1;
    // The far edges are exclusive: in a level 320 wide, an object 14 wide fits with its centre
    // from 7 to 312.
    const bool inside = cx - hx >= 0 && cx + hx < levelInfo.xSize && cy - hy >= 0 && cy + hy < levelInfo.ySize;
    return inside ? TRUE : FALSE;
}
