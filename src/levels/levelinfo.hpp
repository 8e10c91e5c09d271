#pragma once

// The compiled-in description of one level: plain records, copied by value.

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "foundation/enums.hpp"
#include "foundation/string.hpp"
#include "levels/leveltypes.hpp"

// Armament of one wall cell of the map.
struct WallSpec {
    std::int16_t column;       // map column
    std::int16_t row;          // map row
    std::int16_t xFireOffset;  // pixels from the wall's centre where shots start
    std::int16_t yFireOffset;
    WeaponType weapon;
    FireType fireType;
    Bool switchable;  // the wall that the level's special bonus acts on
};

// A bonus, soul or alien to create. With fixed false the object goes to a
// random free spot and x, y are ignored.
struct Placement {
    std::int16_t type;  // BonusType, SoulType or AlienType, by list
    Bool fixed;
    std::int16_t x;  // centre, pixels
    std::int16_t y;
};

// A building on a stack of supports. x is the centre line, y the foot (for
// BUILDING_FORTDSUP the ceiling it hangs from; then the last two are unused).
struct BuildingColumn {
    BuildingType type;
    std::int16_t x;
    std::int16_t y;
    std::int16_t supportHeight;  // units of 5 pixels
    std::int16_t piece;          // units per support piece: 1, 2 or 3
};

// One byte per 32 x 32 cell, row by row from the top: 0 empty, n a wall of
// WallType n. Bytes beyond the level's cells are 0.
using LevelMap = std::array<std::uint8_t, 512>;

struct LevelInfo {
    static constexpr int cellSize_ = 32;   // pixels per map cell, both ways
    static constexpr int mapCells_ = 512;  // capacity of map
    static constexpr int listSize_ = 20;   // capacity of each list below

    String* name;          // shared by copies, never owned
    String* message;       // "" for most levels
    std::int16_t palette;  // 0..4: game palettes "game1".."game5"
    std::int16_t xSize;    // pixels, multiple of 32
    std::int16_t ySize;
    std::int16_t xCameraStart;  // pixels
    std::int16_t yCameraStart;
    std::int16_t xPlayerStart;  // pixels; the column of players is centred here
    std::int16_t yPlayerStart;
    DirectionLeftRight playerDirection;
    std::int16_t time;      // seconds
    std::int16_t fastTime;  // seconds still left for the fast-time reward
    Bool startArmed;
    LevelMap map;
    std::int16_t numberOfWallSpecs;
    WallSpec wallSpecs[listSize_];
    std::int16_t numberOfBonuses;
    Placement bonuses[listSize_];  // type = BonusType
    std::int16_t numberOfSouls;
    Placement souls[listSize_];  // type = SoulType
    std::int16_t numberOfAliens;
    Placement aliens[listSize_];  // type = AlienType
    std::int16_t numberOfBuildings;
    BuildingColumn buildings[listSize_];
};

// Reached only when decodeLevelMap is given a bad map; in the compiled-in
// records that is a compile-time error, since this is not constexpr.
[[noreturn]] inline void badLevelMap()
{
    std::abort();
}

// Builds a map from rows written one character per cell from the left:
// '.' is 0, '1'..'9' are 1..9, 'a'..'x' are 10..33. Every row must hold
// exactly `columns` cells and the map at most 512 cells.
template <std::size_t N>
constexpr LevelMap decodeLevelMap(int columns, const char* const (&rows)[N])
{
    LevelMap map{};
    if (columns <= 0 || static_cast<std::size_t>(columns) * N > map.size()) badLevelMap();
    std::size_t cell = 0;
    for (const char* row : rows) {
        int width = 0;
        for (const char* p = row; *p != '\0'; ++p, ++width) {
            const char c = *p;
            if (width >= columns) badLevelMap();
            if (c == '.') {
                map[cell++] = 0;
            } else if (c >= '1' && c <= '9') {
                map[cell++] = static_cast<std::uint8_t>(c - '0');
            } else if (c >= 'a' && c <= 'x') {
                map[cell++] = static_cast<std::uint8_t>(c - 'a' + 10);
            } else {
                badLevelMap();
            }
        }
        if (width != columns) badLevelMap();
    }
    return map;
}
