// A level built from each record holds exactly what the record describes.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "level_support.hpp"
#include "levels/levelsetupseasy.hpp"
#include "levels/levelsetupshard.hpp"
#include "support/inert.hpp"

using namespace leveltest;

namespace {

// Indexes 0 to 7 are the easy records and 8 onwards the hard ones, counted from 0 again, so 8 is
// HARD_LEVELS[0] and 16 is HARD_LEVELS[8]. The rows of BUILT follow the same numbering.
const LevelInfo* record(int index)
{
    return index < 8 ? EASY_LEVELS[index] : HARD_LEVELS[index - 8];
}

// An armed wall as a test expects to find it: x and y are the centre of its cell, and the offsets
// are where its fire starts, measured from that centre.
struct ExpectedWall {
    int type;
    float x, y;
    WeaponType weapon;
    FireType fire;
    int xOffset, yOffset;
};

// One support or building, with the position the built object reports, which is its centre and not
// its foot.
struct ExpectedPiece {
    BuildingType type;
    float x, y;
};

// What each record builds, counted on its map and its building columns.
struct Built {
    int firstWallType;  // at (16, 16), the map's top left cell
    int walls;          // one a wall cell, or one for each WallSpec naming the cell
    int armedWalls;     // those made from a WallSpec
    int pieces;         // supports and buildings
    struct {
        int type;
        float x, y;
    } lastWall;
    ExpectedPiece lastPiece;  // when there are pieces
};

// Read with the same index as record(), so the order of the rows matters. Wall positions are cell
// centres: the last wall of LEVEL6 at (368, 368) is cell (11, 11), since 11 * 32 + 16 = 368. A row
// without pieces leaves lastPiece empty, and the test doesn't read it then.
const Built BUILT[17] = {
    {1, 36, 0, 0, {1, 304, 240}, {}},                                        // LEVEL1
    {1, 57, 0, 0, {1, 496, 304}, {}},                                        // LEVEL2
    {1, 124, 0, 0, {1, 944, 240}, {}},                                       // LEVEL3
    {1, 156, 0, 0, {1, 560, 336}, {}},                                       // LEVEL4
    {1, 133, 0, 0, {1, 496, 432}, {}},                                       // LEVEL5
    {30, 86, 10, 0, {33, 368, 368}, {}},                                     // LEVEL6
    {1, 129, 0, 12, {1, 1008, 240}, {BUILDING_BIGHOUSE, 550, 172}},          // LEVEL7
    {1, 131, 0, 0, {1, 1008, 240}, {}},                                      // LEVEL8
    {1, 65, 0, 31, {1, 560, 240}, {BUILDING_HOUSE2, 430, 78}},               // LEVEL9
    {1, 145, 0, 0, {1, 560, 336}, {}},                                       // LEVEL10
    {1, 97, 4, 9, {1, 752, 240}, {BUILDING_HOUSE1, 590, 199}},               // LEVEL11
    {1, 99, 0, 22, {1, 496, 432}, {BUILDING_HOUSE1, 400, 353}},              // LEVEL12
    {1, 157, 3, 35, {1, 560, 432}, {BUILDING_FORTUP, 470, 74}},              // LEVEL13
    {1, 143, 9, 21, {33, 688, 368}, {BUILDING_FORTUP_FLAME, 195, 108}},      // LEVEL14
    {30, 113, 16, 7, {33, 688, 304}, {BUILDING_FORTUP_FLAME, 192, 187}},     // LEVEL15
    {1, 121, 1, 6, {33, 688, 304}, {BUILDING_FORTUP_FLAME_SLOW, 530, 271}},  // LEVEL16
    {1, 52, 0, 0, {1, 304, 240}, {}},                                        // FINISHEDLEVEL
};

// The letter of an attached object's group.
char groupOf(Object* o)
{
    if (dynamic_cast<Alien*>(o)) return 'A';
    if (dynamic_cast<Soul*>(o)) return 'S';
    if (dynamic_cast<Bonus*>(o)) return 'B';
    if (dynamic_cast<Wall*>(o)) return 'W';
    if (dynamic_cast<Player*>(o)) return 'P';
    if (dynamic_cast<Building*>(o)) return 'U';
    // An object of no known group puts a '?' into the run string, which expectedRuns() never
    // contains, so the comparison fails.
    return '?';
}

// The groups of the attached list front to back, each run written once.
std::string groupRuns(Level& level)
{
    std::string runs;
    for (TIterator<Object*> it(level.attached); it.more();) {
        const char g = groupOf(it.next());
        // Only a change of group adds a letter, so a group split in two shows up twice: alien,
        // soul, alien reads "ASA" where "AS" is expected.
        if (runs.empty() || runs.back() != g) runs += g;
    }
    return runs;
}

// What a well-formed level's attached list reads as, groups left out when empty.
std::string expectedRuns(const LevelInfo& info, int players)
{
    std::string runs;
    if (info.numberOfAliens > 0) runs += 'A';
    if (info.numberOfSouls > 0) runs += 'S';
    if (info.numberOfBonuses > 0) runs += 'B';
    // Walls are added without a condition, as each record's map has some. The letter order is the
    // order of the list from its front.
    runs += 'W';
    if (players > 0) runs += 'P';
    if (info.numberOfBuildings > 0) runs += 'U';
    return runs;
}

// True when `o` or one of its descendants touches `candidate`.
bool touches(const Object* o, const Object* candidate)
{
    // Both objects are tested where they stand, with zero offsets. For the descendants, the
    // position of `o` is passed on as their origin, so that parts hanging from a boss count as
    // well.
    return o->b_testOneAgainstOne(0.0f, 0.0f, candidate, 0.0f, 0.0f) ||
           o->b_testAllDescendantsAgainstOne(o->xGetPos(), o->yGetPos(), candidate, 0.0f, 0.0f);
}

// The sprites come from ActorSprites and the record's index from GetParam(). WithParamInterface
// adds only the parameter, as the fixture base already provides the test itself.
class LevelFromRecord : public ActorSprites, public ::testing::WithParamInterface<int> {};

TEST_P(LevelFromRecord, HoldsExactlyWhatTheRecordDescribes)
{
    LevelInfo info = *record(GetParam());
    SCOPED_TRACE(info.name->charString());
    // A fixed seed for each record makes the random placements repeat from run to run, so a
    // failure can be reproduced.
    randomize(1000u + static_cast<unsigned>(GetParam()));
    makePlayers(2);
    // The counters cover all living souls and aliens, not those of one level, so they are read
    // before the build and only the growth is compared.
    const int soulsBefore = Soul::numberOfSouls();
    const int aliensBefore = Alien::numberOfAliens();
    Level level(info, players, 0.0f, 0.0f, FALSE);

    // The globals follow the record.
    EXPECT_EQ(X_LEVEL_SIZE, info.xSize);
    EXPECT_EQ(Y_LEVEL_SIZE, info.ySize);
    EXPECT_EQ(X_CAMERA_POS, info.xCameraStart);
    EXPECT_EQ(Y_CAMERA_POS, info.yCameraStart);
    EXPECT_EQ(level.xGetSize(), info.xSize);
    EXPECT_EQ(level.yGetSize(), info.ySize);
    EXPECT_FALSE(level.isGateOpened());

    // Walls: one on each cell centre, created row by row, left to right.
    const Built& built = BUILT[GetParam()];
    // Walls go to the front of the list as they are made, so the list runs from newest to oldest
    // and has to be reversed to get creation order.
    const std::vector<Wall*> walls = reversed(childrenOf<Wall>(level));
    // Stops the test on a wrong count, since front() and back() below need at least one wall. The
    // smallest row of BUILT has 36.
    ASSERT_EQ(walls.size(), static_cast<std::size_t>(built.walls));
    EXPECT_EQ(walls.front()->getWallType(), built.firstWallType);
    EXPECT_EQ(walls.front()->xGetPos(), 16.0f);
    EXPECT_EQ(walls.front()->yGetPos(), 16.0f);
    EXPECT_EQ(walls.back()->getWallType(), built.lastWall.type);
    EXPECT_EQ(walls.back()->xGetPos(), built.lastWall.x);
    EXPECT_EQ(walls.back()->yGetPos(), built.lastWall.y);
    int armedWalls = 0;
    for (std::size_t k = 0; k < walls.size(); ++k) {
        SCOPED_TRACE(k);
        const Wall* w = walls[k];
        // A centre is 32 * cell + 16, so the remainder is 16 for any cell: 304 = 9 * 32 + 16.
        EXPECT_EQ(static_cast<int>(w->xGetPos()) % 32, 16);
        EXPECT_EQ(static_cast<int>(w->yGetPos()) % 32, 16);
        if (k > 0) {
            const Wall* before = walls[k - 1];
            // Equal x is allowed within a row because two WallSpecs naming one cell make two walls
            // on the same spot.
            EXPECT_TRUE(before->yGetPos() < w->yGetPos() ||
                        (before->yGetPos() == w->yGetPos() && before->xGetPos() <= w->xGetPos()));
        }
        if (w->getWeapon().getWeaponType() != WEAPON_NONE) {
            ++armedWalls;
        } else {
            // A wall without a weapon must also have kept the plain fire type and zero offsets, so
            // that no part of a WallSpec ended up on the wrong wall.
            EXPECT_EQ(w->getWeapon().getFireType(), FIRE_NORMAL);
            EXPECT_EQ(w->getXFireOffset(), 0);
            EXPECT_EQ(w->getYFireOffset(), 0);
        }
    }
    EXPECT_EQ(armedWalls, built.armedWalls);

    // Building pieces, in creation order at the back of the list.
    const std::vector<Building*> pieces = childrenOf<Building>(level);
    // Pieces are added at the back, unlike the walls, so they are already in creation order and
    // aren't reversed.
    ASSERT_EQ(pieces.size(), static_cast<std::size_t>(built.pieces));
    if (!pieces.empty()) {
        EXPECT_EQ(pieces.back()->getBuildingType(), built.lastPiece.type);
        EXPECT_EQ(pieces.back()->xGetPos(), built.lastPiece.x);
        EXPECT_EQ(pieces.back()->yGetPos(), built.lastPiece.y);
    }

    // Bonuses, souls and aliens: their lists' types in order, fixed ones where
    // the list puts them.
    const std::vector<Bonus*> bonuses = reversed(childrenOf<Bonus>(level));
    const std::vector<Soul*> souls = reversed(childrenOf<Soul>(level));
    const std::vector<Alien*> aliens = reversed(childrenOf<Alien>(level));
    ASSERT_EQ(bonuses.size(), static_cast<std::size_t>(info.numberOfBonuses));
    ASSERT_EQ(souls.size(), static_cast<std::size_t>(info.numberOfSouls));
    ASSERT_EQ(aliens.size(), static_cast<std::size_t>(info.numberOfAliens));
    // The counters must grow by the record's numbers exactly; a boss's arms must not be counted as
    // further aliens.
    EXPECT_EQ(Soul::numberOfSouls(), soulsBefore + info.numberOfSouls);
    EXPECT_EQ(Alien::numberOfAliens(), aliensBefore + info.numberOfAliens);
    for (int k = 0; k < info.numberOfBonuses; ++k)
        EXPECT_EQ(bonuses[k]->getBonusType(), info.bonuses[k].type) << "bonus " << k;
    for (int k = 0; k < info.numberOfSouls; ++k) EXPECT_EQ(souls[k]->getSoulType(), info.souls[k].type) << "soul " << k;
    for (int k = 0; k < info.numberOfAliens; ++k)
        EXPECT_EQ(aliens[k]->getAlienType(), info.aliens[k].type) << "alien " << k;

    // Every object in creation order, the ships first (they were attached
    // before the map).
    std::vector<Object*> created(ships.size());
    for (std::size_t k = 0; k < ships.size(); ++k) created[k] = ships[k].get();
    created.insert(created.end(), walls.begin(), walls.end());
    created.insert(created.end(), pieces.begin(), pieces.end());
    // Pairs a built object with its line in the record. Placement is what the three lists have in
    // common: whether the place is fixed, and where.
    struct Entry {
        Object* object;
        const Placement* place;
    };
    std::vector<Entry> entries;
    // Bonuses, then souls, then aliens: the order in which the level makes them. The check below
    // depends on it, because an object placed at random only has to avoid what was there before
    // it.
    for (int k = 0; k < info.numberOfBonuses; ++k) entries.push_back({bonuses[k], &info.bonuses[k]});
    for (int k = 0; k < info.numberOfSouls; ++k) entries.push_back({souls[k], &info.souls[k]});
    for (int k = 0; k < info.numberOfAliens; ++k) entries.push_back({aliens[k], &info.aliens[k]});

    for (const Entry& e : entries) {
        // Fixed objects must stand exactly where the record says. Whether they overlap something
        // is not checked, since a record may ask for that.
        if (e.place->fixed) {
            EXPECT_EQ(e.object->xGetPos(), static_cast<float>(e.place->x));
            EXPECT_EQ(e.object->yGetPos(), static_cast<float>(e.place->y));
        } else {
            // Inside the level and clear of everything there before it.
            EXPECT_TRUE(level.inLevel(e.object)) << "at " << e.object->xGetPos() << ", " << e.object->yGetPos();
            for (const Object* earlier : created)
                EXPECT_FALSE(touches(earlier, e.object)) << "at " << e.object->xGetPos() << ", " << e.object->yGetPos();
        }
        // Added only after its own check, so it isn't tested against itself, while every later
        // random object is tested against it, fixed or not.
        created.push_back(e.object);
    }

    // The ships: a column 25 pixels apart centred on the start, the first
    // of the list lowest.
    const std::vector<Player*> inTree = childrenOf<Player>(level);
    // Both ships must be in the tree before inTree[0] and inTree[1] are read further down.
    ASSERT_EQ(inTree.size(), 2u);
    TIterator<Player*> it(players);
    Player* first = it.next();
    Player* second = it.next();
    EXPECT_EQ(first->xGetPos(), static_cast<float>(info.xPlayerStart));
    EXPECT_EQ(second->xGetPos(), static_cast<float>(info.xPlayerStart));
    // Two ships 25 apart lie 12.5 either side of the start. y grows downwards, so the first, at
    // +12.5, is the lower one.
    EXPECT_EQ(first->yGetPos(), info.yPlayerStart + 12.5f);
    EXPECT_EQ(second->yGetPos(), info.yPlayerStart - 12.5f);
    EXPECT_EQ(first->getFacing(), info.playerDirection);
    EXPECT_EQ(second->getFacing(), info.playerDirection);
    // A record that starts unarmed must leave both ships with no weapon at all, not with the
    // default one.
    const WeaponType armed = info.startArmed ? Player::defaultWeapon_ : WEAPON_NONE;
    EXPECT_EQ(first->getWeapon().getWeaponType(), armed);
    EXPECT_EQ(second->getWeapon().getWeaponType(), armed);
    // Added to the front in list order: the list's last ship comes first.
    EXPECT_EQ(inTree[0], second);
    EXPECT_EQ(inTree[1], first);

    // Nothing else lives in the tree, and the groups stand in their order.
    EXPECT_EQ(level.attached.size(), static_cast<int>(walls.size() + pieces.size() + entries.size() + 2));
    EXPECT_EQ(groupRuns(level), expectedRuns(info, 2));
}

// The end of Range is exclusive: indexes 0 to 16, one for each row of BUILT. A new record needs a
// row there and a larger end here.
INSTANTIATE_TEST_SUITE_P(AllRecords, LevelFromRecord, ::testing::Range(0, 17));

// For tests that choose or alter a record themselves and so take no parameter.
class LevelBuild : public ActorSprites {};

TEST_F(LevelBuild, OneShipStandsOnTheStartPoint)
{
    LevelInfo info = LEVEL2;
    randomize(7u);
    makePlayers(1);
    Level level(info, players, 0.0f, 0.0f, FALSE);
    // A column of one is centred on itself, so the ship stands on the start point without the 12.5
    // offset that two ships get.
    EXPECT_EQ(ships[0]->xGetPos(), 60.0f);
    EXPECT_EQ(ships[0]->yGetPos(), 160.0f);
    EXPECT_EQ(groupRuns(level), "ASBWP");
}

TEST_F(LevelBuild, WithoutShipsTheWallsMeetTheBuildings)
{
    LevelInfo info = LEVEL7;
    randomize(8u);
    Level level(info, players, 0.0f, 0.0f, FALSE);
    // No ships were made, so the 'P' run is missing and the walls are followed directly by the
    // buildings.
    EXPECT_EQ(groupRuns(level), "ASBWU");
    EXPECT_TRUE(childrenOf<Player>(level).empty());
}

TEST_F(LevelBuild, ColumnsStackFromTheirFoot)
{
    // The first column of the plains: a big house on five 3-unit supports
    // standing on y = 130; the third: one 3-unit support under it.
    LevelInfo info = LEVEL7;
    randomize(9u);
    Level level(info, players, 0.0f, 0.0f, FALSE);
    const std::vector<Building*> pieces = childrenOf<Building>(level);
    ASSERT_EQ(pieces.size(), 6u + 4u + 2u);
    // Positions are centres. A 3-unit support is 15 high, so the lowest lies at 130 - 7.5 = 122.5
    // and each further one 15 higher. Five of them end at y = 55, and the house of height 16 is
    // centred at 55 - 8 = 47.
    const float firstColumn[6] = {122.5f, 107.5f, 92.5f, 77.5f, 62.5f, 47.0f};
    for (int k = 0; k < 6; ++k) {
        EXPECT_EQ(pieces[k]->xGetPos(), 85.0f);
        EXPECT_EQ(pieces[k]->yGetPos(), firstColumn[k]);
        EXPECT_EQ(pieces[k]->getBuildingType(), k < 5 ? BUILDING_SUPPORT3 : BUILDING_BIGHOUSE);
    }
    EXPECT_EQ(pieces[10]->getBuildingType(), BUILDING_SUPPORT3);
    // The third column stands on y = 195: its support is centred at 195 - 7.5 = 187.5 and its
    // house at 195 - 15 - 8 = 172.
    EXPECT_EQ(pieces[10]->yGetPos(), 187.5f);
    EXPECT_EQ(pieces[11]->getBuildingType(), BUILDING_BIGHOUSE);
    EXPECT_EQ(pieces[11]->yGetPos(), 172.0f);
}

TEST_F(LevelBuild, ArmedWallsComeInMapOrderWithTheirWallSpecs)
{
    // Death valley lists (11, 7), (12, 7), (12, 4), (15, 4); row 4 is built first.
    LevelInfo info = LEVEL11;
    randomize(10u);
    Level level(info, players, 0.0f, 0.0f, FALSE);
    std::vector<Wall*> armed;
    for (Wall* w : reversed(childrenOf<Wall>(level)))
        if (w->getWeapon().getWeaponType() != WEAPON_NONE) armed.push_back(w);
    // In creation order, so the two specs listed last come first. Cell (12, 4) is centred on (12 *
    // 32 + 16, 4 * 32 + 16) = (400, 144). The fire offsets of 16 reach from the centre to the edge
    // of the cell that the flame leaves by: -16 in y for upwards, -16 in x for left.
    const ExpectedWall want[4] = {
        {31, 400, 144, WEAPON_FLAME_UP, FIRE_FAST, 0, -16},
        {31, 496, 144, WEAPON_FLAME_LEFT, FIRE_NORMAL, -16, 0},
        {33, 368, 240, WEAPON_FLAME_UP, FIRE_NORMAL, 0, -16},
        {32, 400, 240, WEAPON_FLAME_UP, FIRE_FASTEST, 0, -16},
    };
    ASSERT_EQ(armed.size(), 4u);
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(armed[k]->getWallType(), want[k].type);
        EXPECT_EQ(armed[k]->xGetPos(), want[k].x);
        EXPECT_EQ(armed[k]->yGetPos(), want[k].y);
        EXPECT_EQ(armed[k]->getWeapon().getWeaponType(), want[k].weapon);
        EXPECT_EQ(armed[k]->getWeapon().getFireType(), want[k].fire);
        EXPECT_EQ(armed[k]->getXFireOffset(), want[k].xOffset);
        EXPECT_EQ(armed[k]->getYFireOffset(), want[k].yOffset);
    }
}

TEST_F(LevelBuild, PiecesStackByTheirHeights)
{
    // Supports are 5, 10 and 15 pixels high, the big house 16, the hanging
    // fort 24 (it hangs from its line) and every other building 14.
    EXPECT_EQ(std::vector<int>(BUILDINGSIZE, BUILDINGSIZE + NUM_BUILDINGSIZES),
              (std::vector<int>{16, 14, 14, 14, 14, 14, 14, 24, 5, 10, 15, 14, 14}));
    LevelInfo info = LEVEL11;
    randomize(10u);
    Level level(info, players, 0.0f, 0.0f, FALSE);
    const std::vector<Building*> pieces = childrenOf<Building>(level);
    // Each centre follows from the heights above. The hanging fort starts at y = 32 and is centred
    // at 32 + 12 = 44. The fort on two 3-unit supports is at 226 - 30 - 7 = 189, and the house on
    // two 2-unit supports at 226 - 20 - 7 = 199.
    const ExpectedPiece want[9] = {
        {BUILDING_FORTDSUP, 700, 44},                                        // from y = 32
        {BUILDING_SUPPORT3, 610, 218.5f}, {BUILDING_SUPPORT3, 610, 203.5f},  // on y = 226
        {BUILDING_FORTUP, 610, 189},      {BUILDING_SUPPORT3, 640, 218.5f},
        {BUILDING_BIGHOUSE, 640, 203},                                    // on y = 226
        {BUILDING_SUPPORT2, 590, 221},    {BUILDING_SUPPORT2, 590, 211},  // on y = 226
        {BUILDING_HOUSE1, 590, 199},
    };
    ASSERT_EQ(pieces.size(), 9u);
    for (int k = 0; k < 9; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(pieces[k]->getBuildingType(), want[k].type);
        EXPECT_EQ(pieces[k]->xGetPos(), want[k].x);
        EXPECT_EQ(pieces[k]->yGetPos(), want[k].y);
    }
}

TEST_F(LevelBuild, SupportsThatDoNotDivideGetSingleUnitsOnTop)
{
    // 5 units of 2: two 2-unit pieces, then one 1-unit piece, then the house.
    LevelInfo info = LEVEL1;
    info.numberOfBuildings = 1;
    // The values are the building, x, the y of the foot, the height of the supports in units and
    // the units in one support piece.
    info.buildings[0] = {BUILDING_HOUSE1, 100, 200, 5, 2};
    Level level(info, players, 0.0f, 0.0f, FALSE);
    const std::vector<Building*> pieces = childrenOf<Building>(level);
    ASSERT_EQ(pieces.size(), 4u);
    const BuildingType types[4] = {BUILDING_SUPPORT2, BUILDING_SUPPORT2, BUILDING_SUPPORT, BUILDING_HOUSE1};
    // From the foot at 200: two pieces of height 10 centred at 195 and 185, one of height 5 at
    // 177.5, and the house of height 14 on y = 175, centred at 168.
    const float ys[4] = {195.0f, 185.0f, 177.5f, 168.0f};
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(pieces[k]->getBuildingType(), types[k]);
        EXPECT_EQ(pieces[k]->yGetPos(), ys[k]);
        EXPECT_EQ(pieces[k]->xGetPos(), 100.0f);
    }
}

TEST_F(LevelBuild, ColumnWithoutSupportsIsTheBuildingAloneOnItsFoot)
{
    LevelInfo info = LEVEL1;
    info.numberOfBuildings = 1;
    // Zero units of support, so the piece size of 3 has nothing to apply to and the fort's bottom
    // edge rests on y = 224.
    info.buildings[0] = {BUILDING_FORTUP, 150, 224, 0, 3};
    Level level(info, players, 0.0f, 0.0f, FALSE);
    const std::vector<Building*> pieces = childrenOf<Building>(level);
    ASSERT_EQ(pieces.size(), 1u);
    EXPECT_EQ(pieces[0]->getBuildingType(), BUILDING_FORTUP);
    EXPECT_EQ(pieces[0]->xGetPos(), 150.0f);
    EXPECT_EQ(pieces[0]->yGetPos(), 224.0f - 7.0f);
}

TEST_F(LevelBuild, HangingFortHangsFromItsLineWhateverItsSupports)
{
    LevelInfo info = LEVEL1;
    info.numberOfBuildings = 1;
    // Asks for 3 units of support, but a hanging fort must get none: one piece only, centred half
    // its height of 24 below the line, at 32 + 12 = 44.
    info.buildings[0] = {BUILDING_FORTDSUP, 120, 32, 3, 3};
    Level level(info, players, 0.0f, 0.0f, FALSE);
    const std::vector<Building*> pieces = childrenOf<Building>(level);
    ASSERT_EQ(pieces.size(), 1u);
    EXPECT_EQ(pieces[0]->getBuildingType(), BUILDING_FORTDSUP);
    EXPECT_EQ(pieces[0]->yGetPos(), 44.0f);
}

TEST_F(LevelBuild, ColumnWithAPieceSizeOfZeroDoesNotDivideByIt)
{
    // Units of single pieces instead.
    LevelInfo info = LEVEL1;
    info.numberOfBuildings = 1;
    // Two units with a piece size of 0 must come out as two single-unit supports of height 5, with
    // the house on top at 200 - 10 - 7 = 183.
    info.buildings[0] = {BUILDING_HOUSE2, 100, 200, 2, 0};
    Level level(info, players, 0.0f, 0.0f, FALSE);
    const std::vector<Building*> pieces = childrenOf<Building>(level);
    ASSERT_EQ(pieces.size(), 3u);
    EXPECT_EQ(pieces[0]->getBuildingType(), BUILDING_SUPPORT);
    EXPECT_EQ(pieces[1]->getBuildingType(), BUILDING_SUPPORT);
    EXPECT_EQ(pieces[2]->yGetPos(), 200.0f - 10.0f - 7.0f);
}

TEST_F(LevelBuild, TwoWallSpecsOnOneCellMakeTwoWallsThere)
{
    LevelInfo info = LEVEL1;
    info.numberOfWallSpecs = 2;
    // Both name column 0, row 2, whose centre is (16, 2 * 32 + 16) = (16, 80). The two numbers
    // after the cell are the fire offsets, and the last value makes the wall switchable.
    info.wallSpecs[0] = {0, 2, 16, 0, WEAPON_BALL_RIGHT, FIRE_FAST, TRUE};
    info.wallSpecs[1] = {0, 2, 16, 4, WEAPON_FLAME_RIGHT, FIRE_FASTEST, TRUE};
    Level level(info, players, 0.0f, 0.0f, FALSE);
    std::vector<Wall*> there;
    for (Wall* w : reversed(childrenOf<Wall>(level)))
        if (w->xGetPos() == 16.0f && w->yGetPos() == 80.0f) there.push_back(w);
    ASSERT_EQ(there.size(), 2u);
    EXPECT_EQ(there[0]->getWeapon().getWeaponType(), WEAPON_BALL_RIGHT);
    EXPECT_EQ(there[0]->getYFireOffset(), 0);
    EXPECT_EQ(there[1]->getWeapon().getWeaponType(), WEAPON_FLAME_RIGHT);
    EXPECT_EQ(there[1]->getWeapon().getFireType(), FIRE_FASTEST);
    EXPECT_EQ(there[1]->getYFireOffset(), 4);
    // A WallSpec gives no wall type, so both walls must have the same one, that of the map cell.
    EXPECT_EQ(there[0]->getWallType(), 4);
    EXPECT_EQ(there[1]->getWallType(), 4);
    // The later switchable one is the level's switch wall.
    EXPECT_EQ(level.getSwitchWall(), there[1]);
}

TEST_F(LevelBuild, SpecialBonusGetsTheSwitchableWall)
{
    // The fountains: the switchable wall of the map is at cell (14, 9).
    LevelInfo info = LEVEL13;
    randomize(11u);
    Level level(info, players, 0.0f, 0.0f, FALSE);
    Wall* sw = level.getSwitchWall();
    // Asserted because the next lines dereference it. The walls are built before the bonuses, so
    // the switch wall is known by the time the special bonus needs it.
    ASSERT_NE(sw, nullptr);
    EXPECT_EQ(sw->xGetPos(), 14 * 32 + 16.0f);
    EXPECT_EQ(sw->yGetPos(), 9 * 32 + 16.0f);
    EXPECT_EQ(sw->getWeapon().getWeaponType(), WEAPON_FOUNTAIN);
    int specials = 0;
    for (Bonus* b : childrenOf<Bonus>(level)) {
        if (b->getBonusType() == BONUS_SPECIAL) {
            ++specials;
            EXPECT_EQ(b->getWall(), sw);
        } else {
            // Only the special bonus may point to a wall; for any other type the pointer must be
            // null.
            EXPECT_EQ(b->getWall(), nullptr);
        }
    }
    EXPECT_EQ(specials, 1);
}

TEST_F(LevelBuild, SpecialBonusWithoutSwitchableWallGetsNull)
{
    LevelInfo info = LEVEL1;
    info.numberOfBonuses = 2;
    info.bonuses[0] = {BONUS_SPECIAL, TRUE, 100, 100};
    // Not fixed, so the zeros are no position: the bonus is placed at random. Both ways of placing
    // must cope with a map that has no switchable wall.
    info.bonuses[1] = {BONUS_SPECIAL, FALSE, 0, 0};
    randomize(12u);
    Level level(info, players, 0.0f, 0.0f, FALSE);
    EXPECT_EQ(level.getSwitchWall(), nullptr);
    const std::vector<Bonus*> bonuses = childrenOf<Bonus>(level);
    ASSERT_EQ(bonuses.size(), 2u);
    for (Bonus* b : bonuses) {
        EXPECT_EQ(b->getBonusType(), BONUS_SPECIAL);
        EXPECT_EQ(b->getWall(), nullptr);
    }
}

TEST_F(LevelBuild, FixedEntriesAreTakenAsTheyStandEvenOverlapping)
{
    LevelInfo info = LEVEL1;
    info.numberOfBonuses = 0;
    info.numberOfAliens = 0;
    info.numberOfSouls = 2;
    // On top of a wall and of each other, and partly outside the level.
    info.souls[0] = {SOUL_MAN, TRUE, 16, 16};
    // Centred at y = 2, its upper part lies above the level's top edge. A random placement would
    // never be accepted there, but a fixed one is taken as it is.
    info.souls[1] = {SOUL_CHILD, TRUE, 18, 2};
    Level level(info, players, 0.0f, 0.0f, FALSE);
    const std::vector<Soul*> souls = reversed(childrenOf<Soul>(level));
    ASSERT_EQ(souls.size(), 2u);
    EXPECT_EQ(souls[0]->xGetPos(), 16.0f);
    EXPECT_EQ(souls[1]->xGetPos(), 18.0f);
    EXPECT_EQ(souls[1]->yGetPos(), 2.0f);
    EXPECT_FALSE(level.inLevel(souls[1]));
}

TEST_F(LevelBuild, SameSeedBuildsTheSameLevel)
{
    // Builds a level from the given seed and returns x and y of each attached object in list
    // order. The level is destroyed on return, so the next build starts without it.
    auto positions = [this](unsigned seed) {
        LevelInfo info = LEVEL8;
        randomize(seed);
        Level level(info, players, 0.0f, 0.0f, FALSE);
        std::vector<float> out;
        for (TIterator<Object*> it(level.attached); it.more();) {
            Object* o = it.next();
            out.push_back(o->xGetPos());
            out.push_back(o->yGetPos());
        }
        return out;
    };
    const std::vector<float> a = positions(99u);
    EXPECT_EQ(a, positions(99u));
    // Without this check the one before would also pass if the seed had no influence at all.
    EXPECT_NE(a, positions(100u));
}

TEST_F(LevelBuild, DeletingTheLevelKeepsTheShips)
{
    const int souls = Soul::numberOfSouls();
    const int aliens = Alien::numberOfAliens();
    makePlayers(2);
    {
        // The inner scope ends the level's life before the counters are read again. They must fall
        // back to their earlier values, which shows that the level deletes its own souls and
        // aliens.
        LevelInfo info = LEVEL16;  // bosses with arms: children of children
        Level level(info, players, 0.0f, 0.0f, FALSE);
        EXPECT_EQ(Alien::numberOfAliens(), aliens + 2);
    }
    EXPECT_EQ(Soul::numberOfSouls(), souls);
    EXPECT_EQ(Alien::numberOfAliens(), aliens);
    // The ships are still whole and can start another level.
    LevelInfo info = LEVEL1;
    // The fixture owns the ships, so a level may only let go of them. Building again with the same
    // list shows that they were detached and not deleted.
    Level again(info, players, 0.0f, 0.0f, FALSE);
    EXPECT_EQ(childrenOf<Player>(again).size(), 2u);
}

// ---- inLevel ----------------------------------------------------------------

TEST_F(LevelBuild, InLevelKeepsTheWholeBoxInside)
{
    LevelInfo info = LEVEL1;  // 320 x 256
    // With nothing to place, the level serves only for its size.
    info.numberOfBonuses = info.numberOfSouls = info.numberOfAliens = 0;
    Level level(info, players, 0.0f, 0.0f, FALSE);
    keep(filledSprite(10, 10));
    // Has to be read right after its keep(), because the next keep() puts another sprite at the
    // back.
    const Sprite* even = owned.back().get();
    keep(filledSprite(11, 7));
    const Sprite* odd = owned.back().get();
    struct Case {
        const Sprite* sprite;
        float x, y;
        bool inside;
    };
    // The position is truncated to whole pixels and half the sprite's size, rounded down, is taken
    // off and added. The low side must be at least 0 and the high side less than the level's size:
    // 315 + 5 = 320 is already out, as are 251 + 5 = 256 and, for the sprite of height 7, 253 + 3
    // = 256.
    const Case cases[] = {
        {even, 5.0f, 5.0f, true},                                     // left and top edges on 0
        {even, 4.9f, 5.0f, false},                                    // truncated to 4: one pixel out
        {even, 5.0f, 4.0f, false},     {even, 314.0f, 250.0f, true},  // 314 + 5 = 319 < 320
        {even, 315.0f, 100.0f, false}, {even, 100.0f, 251.0f, false}, {odd, 5.0f, 3.0f, true},  // half sizes 5 and 3
        {odd, 314.9f, 252.0f, true},   {odd, 100.0f, 253.0f, false},  {odd, -0.5f, 100.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
        // The probe is never attached to the level: inLevel() needs only its position and its
        // sprite, which is replaced by the one under test.
        Soul probe(SOUL_MAN, c.x, c.y);
        probe.spriteController = SpriteController(c.sprite);
        EXPECT_EQ(level.inLevel(&probe), c.inside ? TRUE : FALSE);
    }
}

// ---- the level's own collision answer ----------------------------------------

class Recorder : public support::Inert<> {
  public:
    Recorder() : Inert(SpriteController()) {}
    void collision(Object* other) override { seen.push_back(other); }
    std::vector<Object*> seen;
};

TEST_F(LevelBuild, CollisionHandsTheLevelBack)
{
    LevelInfo info = FINISHEDLEVEL;
    randomize(13u);
    Level level(info, players, 0.0f, 0.0f, FALSE);
    Recorder r;
    // The level must answer by calling collision() on the other object exactly once, with itself
    // as the argument.
    level.collision(static_cast<Object*>(&r));
    ASSERT_EQ(r.seen.size(), 1u);
    EXPECT_EQ(r.seen[0], &level);
}

}  // namespace
