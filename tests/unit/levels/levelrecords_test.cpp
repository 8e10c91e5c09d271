// The compiled-in level records held against the level header table, and the
// invariants the level builder relies on (maps, WallSpec entries, lists, stages).

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <type_traits>

#include "levels/levelinfo.hpp"
#include "levels/levelsetupseasy.hpp"
#include "levels/levelsetupshard.hpp"

namespace {

// One row of the header table, written out independently of the records.
struct ExpectedHeader {
    // The record under test. Tests also compare this address to single out particular levels.
    const LevelInfo* record;
    // Used only in failure messages, to tell which row was being checked.
    const char* label;
    const char* name;
    // An empty message is written as "" and still needs a String in the record; a null pointer
    // would not match it.
    const char* message;
    int palette;
    int xSize, ySize;                // pixels
    int xCameraStart, yCameraStart;  // pixels
    int xPlayerStart, yPlayerStart;  // pixels
    int playerDirection;             // 0 left, 1 right
    int time, fastTime;              // seconds
    Bool startArmed;
    // HeadersMatchTheLevelTable reads these by index, so their order is part of the table's
    // meaning.
    int counts[5];  // WallSpec entries, bonuses, souls, aliens, buildings
};

// record, label, name, message, palette, size, camera start, player start,
// facing, time, fastTime, armed, counts (the starts of PLATEAU, ASCENSION, THE
// BLAST ZONE, THE BURNING CITADEL and the ARENA stand a few pixels right of
// the first records: clear of the rock band against solid rock, with room to
// fly; those of TUNNELS OF DOOM and ALL HELL LET LOOSE a few left, and RED
// ZONE's a few right and down, for room to fly each way)
// clang-format off
const ExpectedHeader EXPECTED[] = {
    {&LEVEL1, "LEVEL1", "THE WELCOMING PARTY", "COLLECT ALL SOULS AND ENTER GATE", 0, 320, 256, 0, 0, 60, 75, 1, 40, 35, TRUE, {0, 1, 3, 2, 0}},
    {&LEVEL2, "LEVEL2", "HELL: THE DINING ROOM", "", 0, 512, 320, 0, 20, 60, 160, 1, 60, 50, TRUE, {0, 3, 7, 6, 0}},
    {&LEVEL3, "LEVEL3", "WHEN HELL FREEZES OVER", "", 1, 960, 256, 600, 10, 750, 100, 0, 50, 37, TRUE, {0, 5, 7, 6, 0}},
    {&LEVEL4, "LEVEL4", "TUNNELS OF DOOM", "", 0, 576, 352, 150, 0, 245, 60, 1, 80, 50, TRUE, {0, 5, 4, 8, 0}},
    {&LEVEL5, "LEVEL5", "ALL HELL LET LOOSE", "", 4, 512, 448, 0, 240, 145, 380, 0, 40, 20, TRUE, {0, 7, 6, 8, 0}},
    {&LEVEL6, "LEVEL6", "THE MORGUE", "", 3, 384, 384, 40, 0, 190, 70, 1, 50, 30, TRUE, {10, 1, 4, 0, 0}},
    {&LEVEL7, "LEVEL7", "THE PLAINS", "", 2, 1024, 256, 700, 10, 970, 100, 0, 60, 37, TRUE, {0, 6, 12, 7, 3}},
    {&LEVEL8, "LEVEL8", "RED ZONE", "", 0, 1024, 256, 0, 0, 104, 107, 1, 60, 40, TRUE, {0, 9, 12, 11, 0}},
    {&LEVEL9, "LEVEL9", "PLATEAU", "", 0, 576, 256, 0, 25, 47, 130, 1, 40, 10, TRUE, {0, 9, 3, 2, 8}},
    {&LEVEL10, "LEVEL10", "ASCENSION", "", 2, 576, 352, 0, 152, 47, 260, 1, 80, 50, TRUE, {0, 5, 4, 11, 0}},
    {&LEVEL11, "LEVEL11", "DEATH VALLEY", "", 0, 768, 256, 0, 0, 60, 75, 1, 60, 15, TRUE, {4, 8, 7, 6, 4}},
    {&LEVEL12, "LEVEL12", "THE BLAST ZONE", "", 2, 512, 448, 0, 0, 50, 100, 1, 90, 55, TRUE, {0, 6, 8, 8, 6}},
    {&LEVEL13, "LEVEL13", "FOUNTAINS OF EVERLASTING DEATH", "", 3, 576, 448, 0, 0, 65, 75, 1, 70, 40, TRUE, {3, 5, 1, 4, 14}},
    {&LEVEL14, "LEVEL14", "THE BURNING CITADEL", "", 0, 704, 384, 0, 184, 47, 320, 1, 180, 100, TRUE, {9, 9, 7, 8, 7}},
    {&LEVEL15, "LEVEL15", "KNOCKING ON HELLS DOOR", "", 0, 704, 320, 240, 40, 400, 160, 1, 100, 40, TRUE, {16, 5, 9, 8, 1}},
    {&LEVEL16, "LEVEL16", "ARENA: YOUR WEAPON HAS", "BEEN DAMAGED BEYOND REPAIR", 4, 704, 320, 0, 80, 48, 160, 1, 180, 60, FALSE, {1, 3, 0, 2, 2}},
    {&FINISHEDLEVEL, "FINISHEDLEVEL", "ALL LEVELS COMPLETED", "", 0, 320, 256, 0, 25, 60, 160, 1, 0, 0, FALSE, {0, 4, 4, 0, 0}},
};
// clang-format on

std::string text(const String* s)
{
    // A null text becomes a visible word, which differs from every expected text and so fails the
    // comparison instead of crashing it.
    return s == nullptr ? "<null>" : s->charString();
}

// The division drops a remainder, so the result is the true width only if xSize is a multiple of
// the cell size; FillTheLevelExactlyAndAreClosedByRock checks that.
int columnsOf(const LevelInfo& l)
{
    return l.xSize / LevelInfo::cellSize_;
}
int rowsOf(const LevelInfo& l)
{
    return l.ySize / LevelInfo::cellSize_;
}
// Maps are stored row after row with the level's own width as stride. LEVEL1 is 320 pixels wide,
// so it has 10 columns, and cell (2, 1) is map[12]. Column and row are not checked here.
int cell(const LevelInfo& l, int column, int row)
{
    return l.map[row * columnsOf(l) + column];
}

template <class T>
bool allZero(const T* first, int count)
{
    // Looks at raw bytes, so one function serves Placement, BuildingColumn and WallSpec, and a
    // value left in any field shows. A count of 0 gives true; a negative one would turn into a
    // huge unsigned length, so callers first assert that the list fits.
    const auto* bytes = reinterpret_cast<const unsigned char*>(first);
    for (std::size_t i = 0; i < sizeof(T) * count; ++i)
        if (bytes[i] != 0) return false;
    return true;
}

}  // namespace

TEST(LevelRecords, HeadersMatchTheLevelTable)
{
    for (const ExpectedHeader& e : EXPECTED) {
        SCOPED_TRACE(e.label);
        const LevelInfo& l = *e.record;
        // Compares the characters, not the pointers; EveryRecordHasItsOwnTexts looks at the
        // pointers.
        EXPECT_EQ(text(l.name), e.name);
        EXPECT_EQ(text(l.message), e.message);
        EXPECT_EQ(l.palette, e.palette);
        EXPECT_EQ(l.xSize, e.xSize);
        EXPECT_EQ(l.ySize, e.ySize);
        EXPECT_EQ(l.xCameraStart, e.xCameraStart);
        EXPECT_EQ(l.yCameraStart, e.yCameraStart);
        EXPECT_EQ(l.xPlayerStart, e.xPlayerStart);
        EXPECT_EQ(l.yPlayerStart, e.yPlayerStart);
        EXPECT_EQ(static_cast<int>(l.playerDirection), e.playerDirection);
        EXPECT_EQ(l.time, e.time);
        EXPECT_EQ(l.fastTime, e.fastTime);
        EXPECT_EQ(l.startArmed, e.startArmed);
        EXPECT_EQ(l.numberOfWallSpecs, e.counts[0]);
        EXPECT_EQ(l.numberOfBonuses, e.counts[1]);
        EXPECT_EQ(l.numberOfSouls, e.counts[2]);
        EXPECT_EQ(l.numberOfAliens, e.counts[3]);
        EXPECT_EQ(l.numberOfBuildings, e.counts[4]);
    }
}

TEST(LevelRecords, StageTablesListTheRecordsInPlayingOrder)
{
    // Compares addresses, so a table entry pointing to a copy of the right level would fail as
    // well.
    const LevelInfo* easy[] = {&LEVEL1, &LEVEL2, &LEVEL3, &LEVEL4, &LEVEL5, &LEVEL6, &LEVEL7, &LEVEL8};
    const LevelInfo* hard[] = {&LEVEL9,  &LEVEL10, &LEVEL11, &LEVEL12,      &LEVEL13,
                               &LEVEL14, &LEVEL15, &LEVEL16, &FINISHEDLEVEL};
    // Checked while compiling, so the literal limits 8 and 9 in the loops below can't run past the
    // tables or miss an entry.
    static_assert(std::size(EASY_LEVELS) == 8 && std::size(HARD_LEVELS) == 9);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(EASY_LEVELS[i], easy[i]) << "easy entry " << i;
    for (int i = 0; i < 9; ++i) EXPECT_EQ(HARD_LEVELS[i], hard[i]) << "hard entry " << i;
}

TEST(LevelRecords, EveryRecordHasItsOwnTexts)
{
    for (const ExpectedHeader& e : EXPECTED) {
        SCOPED_TRACE(e.label);
        // The pointers are checked for null first, because two records without a message would
        // otherwise be reported as sharing one.
        ASSERT_NE(e.record->name, nullptr);
        ASSERT_NE(e.record->message, nullptr);
        for (const ExpectedHeader& other : EXPECTED) {
            if (other.record == e.record) continue;
            // Compares addresses on purpose: many messages have the same empty text, but each
            // record must have its own String object.
            EXPECT_NE(e.record->name, other.record->name);
            EXPECT_NE(e.record->message, other.record->message);
        }
    }
}

// The level builder reads xSize / 32 cells per row and ySize / 32 rows: a map
// laid out with another width or height would not be closed by rock.
TEST(LevelMaps, FillTheLevelExactlyAndAreClosedByRock)
{
    for (const ExpectedHeader& e : EXPECTED) {
        SCOPED_TRACE(e.label);
        const LevelInfo& l = *e.record;
        // Stops the test if the size is not a whole number of cells, since every index below is
        // worked out from columns and rows.
        ASSERT_EQ(l.xSize % LevelInfo::cellSize_, 0);
        ASSERT_EQ(l.ySize % LevelInfo::cellSize_, 0);
        const int columns = columnsOf(l), rows = rowsOf(l);
        // Keeps the reads below inside the map array.
        ASSERT_LE(columns * rows, LevelInfo::mapCells_);
        // Any value but 0 counts as closed. The corners are tested twice, once here and once in
        // the loop over the rows.
        for (int c = 0; c < columns; ++c) {
            EXPECT_NE(cell(l, c, 0), 0) << "top row, column " << c;
            EXPECT_NE(cell(l, c, rows - 1), 0) << "bottom row, column " << c;
        }
        for (int r = 0; r < rows; ++r) {
            EXPECT_NE(cell(l, 0, r), 0) << "first column, row " << r;
            EXPECT_NE(cell(l, columns - 1, r), 0) << "last column, row " << r;
        }
        // 33 is the highest cell value in the notation, written as x; see DecodeNotationRowByRow.
        for (int i = 0; i < columns * rows; ++i) EXPECT_LE(l.map[i], 33) << "cell " << i;
        // A map written with more rows than ySize allows would leave its extra cells here. LEVEL1
        // uses 10 * 8 = 80 cells, and the rest must be 0.
        for (int i = columns * rows; i < LevelInfo::mapCells_; ++i)
            EXPECT_EQ(l.map[i], 0) << "byte " << i << " lies beyond the level";
    }
}

// Cells read off the written maps, covering the ends of the notation.
TEST(LevelMaps, CellsHoldTheWrittenWallTypes)
{
    struct Case {
        const LevelInfo* record;
        int column, row, value;
    };
    // Each entry is column, row, value. They include open cells (0) and the top value 33, and the
    // levels differ in width, so a wrong stride would shift the cells of later rows.
    const Case cases[] = {
        {&LEVEL1, 0, 0, 1},     {&LEVEL1, 2, 0, 6},        {&LEVEL1, 1, 1, 12},    {&LEVEL1, 2, 1, 0},
        {&LEVEL1, 8, 1, 13},    {&LEVEL1, 9, 7, 1},        {&LEVEL2, 8, 1, 23},    {&LEVEL2, 8, 9, 27},
        {&LEVEL2, 9, 9, 28},    {&LEVEL2, 14, 3, 22},      {&LEVEL6, 0, 0, 30},    {&LEVEL6, 1, 0, 31},
        {&LEVEL6, 0, 1, 32},    {&LEVEL6, 11, 1, 33},      {&LEVEL6, 1, 1, 0},     {&LEVEL7, 30, 1, 26},
        {&LEVEL13, 14, 11, 29}, {&LEVEL14, 15, 11, 33},    {&LEVEL14, 16, 11, 32}, {&LEVEL15, 12, 2, 1},
        {&LEVEL16, 20, 1, 13},  {&FINISHEDLEVEL, 4, 7, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(cell(*c.record, c.column, c.row), c.value)
            << text(c.record->name) << " (" << c.column << ", " << c.row << ")";
}

TEST(LevelMaps, DecodeNotationRowByRow)
{
    // A dot is 0, digits stand for themselves, and letters go on from a = 10 to x = 33. The first
    // row gives 1, 0, 10 and the second 33, 9, 0.
    const char* const rows[] = {"1.a", "x9."};
    const LevelMap map = decodeLevelMap(3, rows);
    const int expected[] = {1, 0, 10, 33, 9, 0};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(map[i], expected[i]) << "cell " << i;
    // The decoder returns a map of full size, whatever the number of rows given, and the cells
    // after the last row must be 0.
    for (int i = 6; i < LevelInfo::mapCells_; ++i) ASSERT_EQ(map[i], 0) << "cell " << i;
}

TEST(LevelWallSpecs, NameAWallCellInsideTheMap)
{
    for (const ExpectedHeader& e : EXPECTED) {
        SCOPED_TRACE(e.label);
        const LevelInfo& l = *e.record;
        for (int i = 0; i < l.numberOfWallSpecs; ++i) {
            const WallSpec& s = l.wallSpecs[i];
            // These four are ASSERTs because column and row are used as a map index just below.
            ASSERT_GE(s.column, 0);
            ASSERT_LT(s.column, columnsOf(l));
            ASSERT_GE(s.row, 0);
            ASSERT_LT(s.row, rowsOf(l));
            // An entry gives a weapon to a wall, so it must not name an open cell.
            EXPECT_NE(cell(l, s.column, s.row), 0) << "wallSpecs[" << i << "]";
            // Tests a range, so it relies on every valid wall weapon lying between these two
            // enumerators; a weapon added outside them needs a change here.
            EXPECT_GE(s.weapon, WEAPON_FOUNTAIN) << "wallSpecs[" << i << "]";
            EXPECT_LE(s.weapon, WEAPON_FLAME_DOWN) << "wallSpecs[" << i << "]";
            // The fire types are named one by one, so their numeric order does not matter here.
            EXPECT_TRUE(s.fireType == FIRE_NORMAL || s.fireType == FIRE_FAST || s.fireType == FIRE_FASTEST ||
                        s.fireType == FIRE_BURST_1 || s.fireType == FIRE_BURST_2)
                << "wallSpecs[" << i << "]";
        }
    }
}

TEST(LevelWallSpecs, SwitchableWallsAreThoseOfTheFountainLevels)
{
    for (const ExpectedHeader& e : EXPECTED) {
        SCOPED_TRACE(e.label);
        const LevelInfo& l = *e.record;
        int switchable = 0;
        // Each comparison adds 0 or 1, which counts the switchable entries.
        for (int i = 0; i < l.numberOfWallSpecs; ++i) switchable += l.wallSpecs[i].switchable == TRUE;
        const bool expected = e.record == &LEVEL13 || e.record == &LEVEL14;
        EXPECT_EQ(switchable, expected ? 1 : 0);
    }
    // Together with the count of one above, this pins down which entry is switchable: a switch
    // moved to another wall would pass the count but fail here.
    EXPECT_EQ(LEVEL13.wallSpecs[2].column, 14);
    EXPECT_EQ(LEVEL13.wallSpecs[2].row, 9);
    EXPECT_EQ(LEVEL13.wallSpecs[2].switchable, TRUE);
    EXPECT_EQ(LEVEL14.wallSpecs[0].column, 3);
    EXPECT_EQ(LEVEL14.wallSpecs[0].row, 2);
    EXPECT_EQ(LEVEL14.wallSpecs[0].xFireOffset, 15);
    EXPECT_EQ(LEVEL14.wallSpecs[0].yFireOffset, -18);
    EXPECT_EQ(LEVEL14.wallSpecs[0].switchable, TRUE);
}

TEST(LevelLists, EntriesAreValidAndUnusedSlotsEmpty)
{
    for (const ExpectedHeader& e : EXPECTED) {
        SCOPED_TRACE(e.label);
        const LevelInfo& l = *e.record;
        // Bonuses, souls and aliens share the Placement type, so one loop checks all three.
        // typeLimit is the highest valid type and is itself allowed.
        struct List {
            const char* what;
            const Placement* entries;
            int count, typeLimit;
        };
        const List lists[] = {{"bonus", l.bonuses, l.numberOfBonuses, BONUS_BIG_BALL},
                              {"soul", l.souls, l.numberOfSouls, SOUL_CHILD},
                              {"alien", l.aliens, l.numberOfAliens, ALIEN_BOSS}};
        for (const List& list : lists) {
            // Must stop the test: a larger count would read past the list and make the length of
            // the unused part below negative.
            ASSERT_LE(list.count, LevelInfo::listSize_);
            for (int i = 0; i < list.count; ++i) {
                const Placement& p = list.entries[i];
                SCOPED_TRACE(std::string(list.what) + " " + std::to_string(i));
                EXPECT_GE(p.type, 0);
                EXPECT_LE(p.type, list.typeLimit);
                // A fixed entry needs a position strictly inside the level, in pixels. For any
                // other entry the position must stay 0, so a coordinate written without setting
                // fixed is caught.
                if (p.fixed == TRUE) {
                    EXPECT_GT(p.x, 0);
                    EXPECT_LT(p.x, l.xSize);
                    EXPECT_GT(p.y, 0);
                    EXPECT_LT(p.y, l.ySize);
                } else {
                    // Anything but TRUE comes here, so this rules out a third value.
                    EXPECT_EQ(p.fixed, FALSE);
                    EXPECT_EQ(p.x, 0);
                    EXPECT_EQ(p.y, 0);
                }
            }
            // Starts right after the last counted entry. An entry added without raising the count
            // shows up here; for an empty list, such as the souls of LEVEL16, all slots must be
            // zero.
            EXPECT_TRUE(allZero(list.entries + list.count, LevelInfo::listSize_ - list.count)) << list.what;
        }
        ASSERT_LE(l.numberOfBuildings, LevelInfo::listSize_);
        for (int i = 0; i < l.numberOfBuildings; ++i) {
            const BuildingColumn& b = l.buildings[i];
            SCOPED_TRACE("building " + std::to_string(i));
            EXPECT_GE(b.type, BUILDING_BIGHOUSE);
            EXPECT_LE(b.type, BUILDING_FORTUP_FLAME_SLOW);
            // The three support types lie within the range tested above, so they have to be
            // excluded by name; a column's support is given by supportHeight, not by an entry of
            // its own.
            EXPECT_NE(b.type, BUILDING_SUPPORT);
            EXPECT_NE(b.type, BUILDING_SUPPORT2);
            EXPECT_NE(b.type, BUILDING_SUPPORT3);
            EXPECT_GT(b.x, 0);
            EXPECT_LT(b.x, l.xSize);
            EXPECT_GT(b.y, 0);
            EXPECT_LT(b.y, l.ySize);
            // For BUILDING_FORTDSUP neither piece nor supportHeight is checked.
            if (b.type != BUILDING_FORTDSUP) {
                EXPECT_GE(b.piece, 1);
                EXPECT_LE(b.piece, 3);
                EXPECT_GE(b.supportHeight, 0);
            }
        }
        EXPECT_TRUE(allZero(l.buildings + l.numberOfBuildings, LevelInfo::listSize_ - l.numberOfBuildings));
        ASSERT_LE(l.numberOfWallSpecs, LevelInfo::listSize_);
        EXPECT_TRUE(allZero(l.wallSpecs + l.numberOfWallSpecs, LevelInfo::listSize_ - l.numberOfWallSpecs));
    }
}

// Entries read off the lists, including mixed fixed and random ones.
TEST(LevelLists, EntriesHoldTheWrittenValues)
{
    EXPECT_EQ(LEVEL1.bonuses[0].type, BONUS_POINTS);
    // LEVEL1 has three souls, so this is its last one. Other checks below also take the last
    // entry, where a list that lost or gained a line would show.
    EXPECT_EQ(LEVEL1.souls[2].type, SOUL_CHILD);

    const Placement& bomb = LEVEL4.bonuses[1];
    EXPECT_EQ(bomb.type, BONUS_BOMB);
    EXPECT_EQ(bomb.fixed, TRUE);
    EXPECT_EQ(bomb.x, 350);
    EXPECT_EQ(bomb.y, 60);
    EXPECT_EQ(LEVEL4.bonuses[3].type, BONUS_SMALL_TORPEDO);
    // A random entry two places after a fixed one shows that fixed is set for each entry and not
    // for the whole list.
    EXPECT_EQ(LEVEL4.bonuses[3].fixed, FALSE);

    EXPECT_EQ(LEVEL7.souls[8].type, SOUL_CHILD);
    EXPECT_EQ(LEVEL7.souls[8].fixed, TRUE);
    // Entry 8 is fixed, 9 is random and 11 is fixed again, so the two kinds may come in any order.
    EXPECT_EQ(LEVEL7.souls[9].fixed, FALSE);
    EXPECT_EQ(LEVEL7.souls[11].type, SOUL_MAN);
    EXPECT_EQ(LEVEL7.souls[11].x, 350);
    EXPECT_EQ(LEVEL7.souls[11].y, 140);

    const BuildingColumn& tall = LEVEL7.buildings[0];
    EXPECT_EQ(tall.type, BUILDING_BIGHOUSE);
    EXPECT_EQ(tall.x, 85);
    EXPECT_EQ(tall.y, 130);
    EXPECT_EQ(tall.supportHeight, 15);
    EXPECT_EQ(tall.piece, 3);

    const BuildingColumn& hanging = LEVEL11.buildings[0];
    EXPECT_EQ(hanging.type, BUILDING_FORTDSUP);
    EXPECT_EQ(hanging.x, 700);
    EXPECT_EQ(hanging.y, 32);

    EXPECT_EQ(LEVEL13.bonuses[4].type, BONUS_SPECIAL);
    EXPECT_EQ(LEVEL13.bonuses[4].x, 455);
    EXPECT_EQ(LEVEL13.bonuses[4].y, 370);
    // The last of 14 buildings.
    EXPECT_EQ(LEVEL13.buildings[13].type, BUILDING_FORTUP);
    EXPECT_EQ(LEVEL13.buildings[13].y, 96);

    EXPECT_EQ(LEVEL15.buildings[0].type, BUILDING_FORTUP_FLAME);
    EXPECT_EQ(LEVEL15.buildings[0].piece, 1);
    // The last of 16 entries, matching the count in EXPECTED.
    EXPECT_EQ(LEVEL15.wallSpecs[15].column, 19);
    EXPECT_EQ(LEVEL15.wallSpecs[15].row, 6);
    EXPECT_EQ(LEVEL15.wallSpecs[15].weapon, WEAPON_FLAME_LEFT);
    EXPECT_EQ(LEVEL15.wallSpecs[15].fireType, FIRE_FAST);

    EXPECT_EQ(LEVEL16.buildings[1].type, BUILDING_FORTUP_FLAME_SLOW);
    EXPECT_EQ(LEVEL16.buildings[1].x, 530);
    EXPECT_EQ(LEVEL16.wallSpecs[0].weapon, WEAPON_FOUNTAIN);
    EXPECT_EQ(LEVEL16.wallSpecs[0].fireType, FIRE_BURST_1);
    EXPECT_EQ(LEVEL16.wallSpecs[0].yFireOffset, -14);
}

TEST(LevelLists, OnlyTheArenaHasBossesAndStartsUnarmedBesidesTheFinale)
{
    for (const ExpectedHeader& e : EXPECTED) {
        SCOPED_TRACE(e.label);
        const LevelInfo& l = *e.record;
        int bosses = 0;
        // LEVEL16 has two aliens in all, so a count of two means that both are bosses.
        for (int i = 0; i < l.numberOfAliens; ++i) bosses += l.aliens[i].type == ALIEN_BOSS;
        const bool arena = e.record == &LEVEL16;
        EXPECT_EQ(bosses, arena ? 2 : 0);
        // The || binds tighter than ?:, so this reads as (arena or finale) ? FALSE : TRUE.
        EXPECT_EQ(l.startArmed, arena || e.record == &FINISHEDLEVEL ? FALSE : TRUE);
    }
}

TEST(LevelInfoRecord, CopiesAsABlockSharingItsTexts)
{
    // Without this property the memcpy below would not be a valid way to copy a record. A member
    // with its own copy constructor or destructor would break it while compiling.
    static_assert(std::is_trivially_copyable_v<LevelInfo>);
    static_assert(std::is_aggregate_v<LevelInfo>);
    LevelInfo copy;
    std::memcpy(&copy, &LEVEL14, sizeof(LevelInfo));
    // The copy holds the same pointers and not new texts, so it must not outlive or free the
    // strings of the original.
    EXPECT_EQ(copy.name, LEVEL14.name);
    EXPECT_EQ(copy.message, LEVEL14.message);
    EXPECT_EQ(copy.map, LEVEL14.map);
    // Entry 8 of 9 and building 6 of 7 are the last ones used, which shows that the lists lie
    // inside the record and are copied with it.
    EXPECT_EQ(copy.wallSpecs[8].column, 21);
    EXPECT_EQ(copy.buildings[6].type, BUILDING_FORTUP_FLAME);
    // Changing the copy must leave LEVEL14 at its 9 bonuses, so a copy can be altered without
    // touching the compiled-in record.
    copy.numberOfBonuses = 0;
    EXPECT_EQ(LEVEL14.numberOfBonuses, 9);
}
