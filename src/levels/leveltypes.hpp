#pragma once

// The type enumerations that the level records name and the actors index
// their tables with. They live here, below the actors, so that the compiled-in
// level data needs no actor header. Every one is stored in 16 bits.

#include <cstdint>

// The way a ship faces (0 left, 1 right). Its enumerators belong to the object
// world ("world/direction.hpp"); the records only need the type, and an opaque
// declaration with the same underlying type agrees with that definition.
enum DirectionLeftRight : short;

enum WeaponType : std::int16_t {
    WEAPON_NONE = 0,
    WEAPON_ENEMY_BULLET = 1,
    WEAPON_ENEMY_LASER = 2,
    WEAPON_ENEMY_DOUBLE_LASER = 3,
    WEAPON_LASER = 4,
    WEAPON_SMALL_TORPEDO = 5,
    WEAPON_HEAT_MISSILE = 6,
    WEAPON_BOMB = 7,
    WEAPON_MULTI_TORPEDO = 8,
    WEAPON_FLAME = 9,
    WEAPON_BIG_BALL = 10,
    WEAPON_FOUNTAIN = 11,
    WEAPON_BALL_LEFT = 12,
    WEAPON_BALL_RIGHT = 13,
    WEAPON_BALL_UP = 14,
    WEAPON_BALL_DOWN = 15,
    WEAPON_FLAME_LEFT = 16,
    WEAPON_FLAME_RIGHT = 17,
    WEAPON_FLAME_UP = 18,
    WEAPON_FLAME_DOWN = 19
};

enum FireType : std::int16_t {
    FIRE_NORMAL = 0,
    FIRE_FAST = 1,
    FIRE_FASTEST = 2,
    FIRE_NONE = 3,  // never fires: switches a wall's gun off
    FIRE_BURST_1 = 4,
    FIRE_BURST_2 = 5,
    FIRE_BURST_3 = 6
};

enum AlienType : std::int16_t {
    ALIEN_ALIEN = 0,
    ALIEN_CIRCLE = 1,
    ALIEN_GALIEN = 2,
    ALIEN_PALIEN = 3,
    ALIEN_RALIEN = 4,
    ALIEN_BOSS = 5
};

enum BuildingType : std::int16_t {
    BUILDING_BIGHOUSE = 0,
    BUILDING_HOUSE1 = 1,
    BUILDING_HOUSE2 = 2,
    BUILDING_HOUSE3 = 3,
    BUILDING_HOUSE4 = 4,
    BUILDING_FORTUP = 5,
    BUILDING_FORTDOWN = 6,
    BUILDING_FORTDSUP = 7,  // hangs from a ceiling
    BUILDING_SUPPORT = 8,   // support pieces 1, 2 and 3 height units high
    BUILDING_SUPPORT2 = 9,
    BUILDING_SUPPORT3 = 10,
    BUILDING_FORTUP_FLAME = 11,
    BUILDING_FORTUP_FLAME_SLOW = 12
};

// A wall's type is its picture, frame (type - 1) of the wall sprite set: the
// maps use 1 (solid rock) to 33. The values have no names of their own; any
// value of the underlying type converts with static_cast.
enum WallType : std::int16_t {};

enum SoulType : std::int16_t { SOUL_MAN = 0, SOUL_LYING = 1, SOUL_WOMAN = 2, SOUL_CHILD = 3 };

enum BonusType : std::int16_t {
    BONUS_ENERGY = 0,
    BONUS_QUICK_FIRE = 1,
    BONUS_POINTS = 2,
    BONUS_SMALL_TORPEDO = 3,
    BONUS_HEAT_MISSILE = 4,
    BONUS_BOMB = 5,
    BONUS_MULTI_TORPEDO = 6,
    BONUS_FLAME = 7,
    BONUS_SPECIAL = 8,
    BONUS_BIG_BALL = 9
};
