// The levels of the easy stage.

#include "levels/levelsetupseasy.hpp"

// The texts are ordinary statics of this file; the records hold only their
// addresses, so the records themselves are constant-initialised.
namespace {

// The values of DIRECTION_LEFT and DIRECTION_RIGHT, whose names live with the
// object world above this layer.
constexpr DirectionLeftRight FACING_LEFT = static_cast<DirectionLeftRight>(0);
// Both values are constexpr, so they can go straight into the constinit records below. The casts
// fix the numbering as 0 for left and 1 for right, and nothing here checks it: if the enum's
// values were swapped, this would still compile and the players would start facing the wrong way.
// LEVEL3, LEVEL5 and LEVEL7 start facing left, the other five levels facing right.
constexpr DirectionLeftRight FACING_RIGHT = static_cast<DirectionLeftRight>(1);

// The address of an object with static storage is a constant expression even when its constructor
// runs at startup. The records are therefore complete before any code runs, but a text must not be
// read through them until these objects have been constructed, so the initialisers of other files'
// statics should not read them. A level without a message still points at a String of its own
// holding "", so neither pointer in a record is null. Copies of a record share these objects, and
// changing a text through one copy changes it for all of them.
String level1Name("THE WELCOMING PARTY");
String level1Message("COLLECT ALL SOULS AND ENTER GATE");
String level2Name("HELL: THE DINING ROOM");
String level2Message("");
String level3Name("WHEN HELL FREEZES OVER");
String level3Message("");
String level4Name("TUNNELS OF DOOM");
String level4Message("");
String level5Name("ALL HELL LET LOOSE");
String level5Message("");
String level6Name("THE MORGUE");
String level6Message("");
String level7Name("THE PLAINS");
String level7Message("");
String level8Name("RED ZONE");
String level8Message("");

}  // namespace

// Map rows: '.' empty, '1'..'9' and 'a'..'x' (10..33) the wall types.

constinit const LevelInfo LEVEL1 = {
    .name = &level1Name,
    .message = &level1Message,
    .palette = 0,
    .xSize = 320,
    .ySize = 256,
    .xCameraStart = 0,
    .yCameraStart = 0,
    .xPlayerStart = 60,
    .yPlayerStart = 75,
    .playerDirection = FACING_RIGHT,
    .time = 40,
    .fastTime = 35,
    .startArmed = TRUE,
    .map = decodeLevelMap(10,
                          {
                              "1166767711",
                              "1c......d1",
                              "4........3",
                              "4........2",
                              "5........2",
                              "4........3",
                              "1a......b1",
                              "1198898911",
                          }),
    .numberOfWallSpecs = 0,
    .wallSpecs = {},
    .numberOfBonuses = 1,
    .bonuses =
        {
            {BONUS_POINTS, FALSE, 0, 0},
        },
    .numberOfSouls = 3,
    .souls =
        {
            {SOUL_MAN, FALSE, 0, 0},
            {SOUL_LYING, FALSE, 0, 0},
            {SOUL_CHILD, FALSE, 0, 0},
        },
    .numberOfAliens = 2,
    .aliens =
        {
            {ALIEN_ALIEN, FALSE, 0, 0},
            {ALIEN_ALIEN, FALSE, 0, 0},
        },
    .numberOfBuildings = 0,
    .buildings = {},
};

// The size in pixels and the map have to be kept in step by hand: 512 / 32 = 16 is the column
// count given to decodeLevelMap, and 320 / 32 = 10 is the number of rows. The decoder checks each
// row against the 16 but never sees xSize or ySize. It fills 16 * 10 = 160 cells and leaves the
// other 352 at 0. In the bottom row 'r' becomes 17 + 10 = 27 and 's' becomes 28. The counts such
// as numberOfSouls are not derived from the lists either, so adding an entry means raising its
// count too.
constinit const LevelInfo LEVEL2 = {
    .name = &level2Name,
    .message = &level2Message,
    .palette = 0,
    .xSize = 512,
    .ySize = 320,
    .xCameraStart = 0,
    .yCameraStart = 20,
    .xPlayerStart = 60,
    .yPlayerStart = 160,
    .playerDirection = FACING_RIGHT,
    .time = 60,
    .fastTime = 50,
    .startArmed = TRUE,
    .map = decodeLevelMap(16,
                          {
                              "1166767717666611",
                              "1c......n.....d1",
                              "4..............3",
                              "4.............m1",
                              "5..............2",
                              "4..............3",
                              "1r.............2",
                              "14.............3",
                              "11a...........b1",
                              "11189899rs888811",
                          }),
    .numberOfWallSpecs = 0,
    .wallSpecs = {},
    .numberOfBonuses = 3,
    .bonuses =
        {
            {BONUS_QUICK_FIRE, FALSE, 0, 0},
            {BONUS_QUICK_FIRE, FALSE, 0, 0},
            {BONUS_QUICK_FIRE, FALSE, 0, 0},
        },
    .numberOfSouls = 7,
    .souls =
        {
            {SOUL_MAN, FALSE, 0, 0},
            {SOUL_LYING, FALSE, 0, 0},
            {SOUL_WOMAN, FALSE, 0, 0},
            {SOUL_MAN, FALSE, 0, 0},
            {SOUL_MAN, FALSE, 0, 0},
            {SOUL_WOMAN, FALSE, 0, 0},
            {SOUL_WOMAN, FALSE, 0, 0},
        },
    .numberOfAliens = 6,
    .aliens =
        {
            {ALIEN_ALIEN, FALSE, 0, 0},
            {ALIEN_ALIEN, FALSE, 0, 0},
            {ALIEN_ALIEN, FALSE, 0, 0},
            {ALIEN_CIRCLE, FALSE, 0, 0},
            {ALIEN_CIRCLE, FALSE, 0, 0},
            {ALIEN_CIRCLE, FALSE, 0, 0},
        },
    .numberOfBuildings = 0,
    .buildings = {},
};

// The map is 960 / 32 = 30 columns by 256 / 32 = 8 rows. The player starts at (750, 100), which is
// column 23, row 3, and 150 pixels right of the camera's left edge at 600. Facing left, the player
// looks towards a free-standing block in columns 19 to 21 of rows 4 and 5. Its top is at y = 4 *
// 32 = 128, just below the starting height. A fastTime of 37 out of 50 seconds means the reward
// has to be earned in about the first 13 seconds.
constinit const LevelInfo LEVEL3 = {
    .name = &level3Name,
    .message = &level3Message,
    .palette = 1,
    .xSize = 960,
    .ySize = 256,
    .xCameraStart = 600,
    .yCameraStart = 10,
    .xPlayerStart = 750,
    .yPlayerStart = 100,
    .playerDirection = FACING_LEFT,
    .time = 50,
    .fastTime = 37,
    .startArmed = TRUE,
    .map = decodeLevelMap(30,
                          {
                              "111111767666611116676771766611",
                              "11677c.......q77p......n....q1",
                              "1c...........................3",
                              "4.......mil..................2",
                              "5..................f8e.......2",
                              "1a...........o.....215......b1",
                              "1188989rs88881988981119888rs11",
                              "111111111111111111111111111111",
                          }),
    .numberOfWallSpecs = 0,
    .wallSpecs = {},
    .numberOfBonuses = 5,
    .bonuses =
        {
            {BONUS_QUICK_FIRE, FALSE, 0, 0},
            {BONUS_QUICK_FIRE, FALSE, 0, 0},
            {BONUS_QUICK_FIRE, FALSE, 0, 0},
            {BONUS_SMALL_TORPEDO, FALSE, 0, 0},
            {BONUS_SMALL_TORPEDO, FALSE, 0, 0},
        },
    .numberOfSouls = 7,
    .souls =
        {
            {SOUL_MAN, FALSE, 0, 0},
            {SOUL_LYING, FALSE, 0, 0},
            {SOUL_WOMAN, FALSE, 0, 0},
            {SOUL_MAN, FALSE, 0, 0},
            {SOUL_WOMAN, FALSE, 0, 0},
            {SOUL_WOMAN, FALSE, 0, 0},
            {SOUL_CHILD, FALSE, 0, 0},
        },
    .numberOfAliens = 6,
    .aliens =
        {
            {ALIEN_ALIEN, FALSE, 0, 0},
            {ALIEN_ALIEN, FALSE, 0, 0},
            {ALIEN_ALIEN, FALSE, 0, 0},
            {ALIEN_GALIEN, FALSE, 0, 0},
            {ALIEN_GALIEN, FALSE, 0, 0},
            {ALIEN_GALIEN, FALSE, 0, 0},
        },
    .numberOfBuildings = 0,
    .buildings = {},
};

// Entries with TRUE use their coordinates, so they depend on the map: moving a wall means checking
// them again. Pixel (530, 114) is column 530 / 32 = 16, row 114 / 32 = 3, an empty cell of the
// narrow shaft at the right. The child at (200, 300) is in column 6, row 9, a pocket one cell wide
// that is closed below by the '8' in the last row. The other bonuses and the aliens have FALSE, so
// their zeros are fillers and not the top left corner. The map is 18 by 11 cells for 576 x 352
// pixels.
constinit const LevelInfo LEVEL4 = {
    .name = &level4Name,
    .message = &level4Message,
    .palette = 0,
    .xSize = 576,
    .ySize = 352,
    .xCameraStart = 150,
    .yCameraStart = 0,
    .xPlayerStart = 245,
    .yPlayerStart = 60,
    .playerDirection = FACING_RIGHT,
    .time = 80,
    .fastTime = 50,
    .startArmed = TRUE,
    .map = decodeLevelMap(18,
                          {
                              "111111176776667671",
                              "1111115..........3",
                              "1111111abe.f888e.3",
                              "1111111114.31114.2",
                              "1111111114.21114.2",
                              "1161116114.21115.2",
                              "1c.d6c.d7c.d676g.3",
                              "4...............b1",
                              "1a.b8e.f9e.f888911",
                              "119114.214.2111111",
                              "111111811181111111",
                          }),
    .numberOfWallSpecs = 0,
    .wallSpecs = {},
    .numberOfBonuses = 5,
    .bonuses =
        {
            {BONUS_BOMB, TRUE, 530, 114},
            {BONUS_BOMB, TRUE, 350, 60},
            {BONUS_MULTI_TORPEDO, TRUE, 400, 245},
            {BONUS_SMALL_TORPEDO, FALSE, 0, 0},
            {BONUS_SMALL_TORPEDO, FALSE, 0, 0},
        },
    .numberOfSouls = 4,
    .souls =
        {
            {SOUL_CHILD, TRUE, 456, 50},
            {SOUL_CHILD, TRUE, 64, 256},
            {SOUL_CHILD, TRUE, 540, 200},
            {SOUL_CHILD, TRUE, 200, 300},
        },
    .numberOfAliens = 8,
    .aliens =
        {
            {ALIEN_ALIEN, FALSE, 0, 0},
            {ALIEN_ALIEN, FALSE, 0, 0},
            {ALIEN_ALIEN, FALSE, 0, 0},
            {ALIEN_CIRCLE, FALSE, 0, 0},
            {ALIEN_CIRCLE, FALSE, 0, 0},
            {ALIEN_CIRCLE, FALSE, 0, 0},
            {ALIEN_ALIEN, FALSE, 0, 0},
            {ALIEN_ALIEN, FALSE, 0, 0},
        },
    .numberOfBuildings = 0,
    .buildings = {},
};

// The map is 16 by 14 cells for 512 x 448 pixels. The player starts at (145, 380), column 4, row
// 11, in the lower cave. In row 9 only columns 1 and 2 are empty, so the way up to the rest of the
// level is a gap 64 pixels wide, from x = 32 to 95. Closing those two cells would cut the start
// off from the upper cave. The camera starts at y = 240 so that the view opens on the lower part,
// with the player 140 pixels below its top edge.
constinit const LevelInfo LEVEL5 = {
    .name = &level5Name,
    .message = &level5Message,
    .palette = 4,
    .xSize = 512,
    .ySize = 448,
    .xCameraStart = 0,
    .yCameraStart = 240,
    .xPlayerStart = 145,
    .yPlayerStart = 380,
    .playerDirection = FACING_LEFT,
    .time = 40,
    .fastTime = 20,
    .startArmed = TRUE,
    .map = decodeLevelMap(16,
                          {
                              "1166767761166611",
                              "1c.......nn...d1",
                              "4..............3",
                              "1il......fr...b1",
                              "5........2189811",
                              "4....k...3111111",
                              "1r.......2111111",
                              "1p.......3111111",
                              "4.......b1111111",
                              "4..m889811111111",
                              "4...h76666111111",
                              "5.........d11111",
                              "1a........b11111",
                              "1188989988111111",
                          }),
    .numberOfWallSpecs = 0,
    .wallSpecs = {},
    .numberOfBonuses = 7,
    .bonuses =
        {
            {BONUS_QUICK_FIRE, FALSE, 0, 0},
            {BONUS_QUICK_FIRE, FALSE, 0, 0},
            {BONUS_QUICK_FIRE, FALSE, 0, 0},
            {BONUS_QUICK_FIRE, FALSE, 0, 0},
            {BONUS_QUICK_FIRE, FALSE, 0, 0},
            {BONUS_MULTI_TORPEDO, FALSE, 0, 0},
            {BONUS_MULTI_TORPEDO, TRUE, 450, 50},
        },
    .numberOfSouls = 6,
    .souls =
        {
            {SOUL_MAN, FALSE, 0, 0},
            {SOUL_LYING, FALSE, 0, 0},
            {SOUL_WOMAN, FALSE, 0, 0},
            {SOUL_MAN, FALSE, 0, 0},
            {SOUL_CHILD, TRUE, 40, 50},
            {SOUL_CHILD, TRUE, 300, 400},
        },
    .numberOfAliens = 8,
    .aliens =
        {
            {ALIEN_ALIEN, FALSE, 0, 0},
            {ALIEN_GALIEN, FALSE, 0, 0},
            {ALIEN_GALIEN, FALSE, 0, 0},
            {ALIEN_CIRCLE, FALSE, 0, 0},
            {ALIEN_GALIEN, FALSE, 0, 0},
            {ALIEN_PALIEN, FALSE, 0, 0},
            {ALIEN_GALIEN, FALSE, 0, 0},
            {ALIEN_ALIEN, FALSE, 0, 0},
        },
    .numberOfBuildings = 0,
    .buildings = {},
};

// With no aliens here, the danger comes from ten armed wall cells. Column and row name the cell,
// and the offsets move the muzzle from its centre: {0, 1, 16, 5} has its centre at (16, 48) and
// fires from (32, 53), on the cell's right edge. An offset of 16 is half a cell, which puts the
// shot's start on the border to the open cell beside it. Cells (2, 5) and (11, 5) fire at each
// other along row 5, from (96, 179) and (352, 173). Moving a wall in the map means moving its
// entry here as well.
constinit const LevelInfo LEVEL6 = {
    .name = &level6Name,
    .message = &level6Message,
    .palette = 3,
    .xSize = 384,
    .ySize = 384,
    .xCameraStart = 40,
    .yCameraStart = 0,
    .xPlayerStart = 190,
    .yPlayerStart = 70,
    .playerDirection = FACING_RIGHT,
    .time = 50,
    .fastTime = 30,
    .startArmed = TRUE,
    .map = decodeLevelMap(12,
                          {
                              "uvuvuvuvuvuv",
                              "w..........x",
                              "u.uvu..vuv.v",
                              "w...wxwx...x",
                              "u.uvuvuvuv.v",
                              "w.w........x",
                              "u.u.uvuvuvuv",
                              "w.w........x",
                              "u.uvuvuvuv.v",
                              "w...wxwx...x",
                              "uv........uv",
                              "wxwxwxwxwxwx",
                          }),
    .numberOfWallSpecs = 10,
    .wallSpecs =
        {
            {0, 1, 16, 5, WEAPON_BALL_RIGHT, FIRE_FASTEST, FALSE},
            {1, 0, 8, 16, WEAPON_BALL_DOWN, FIRE_NORMAL, FALSE},
            {0, 4, 16, 0, WEAPON_BALL_RIGHT, FIRE_NORMAL, FALSE},
            {2, 8, -16, 0, WEAPON_BALL_LEFT, FIRE_NORMAL, FALSE},
            {4, 11, 0, -16, WEAPON_BALL_UP, FIRE_FAST, FALSE},
            {5, 11, 0, -16, WEAPON_BALL_UP, FIRE_NORMAL, FALSE},
            {6, 11, 0, -16, WEAPON_BALL_UP, FIRE_FAST, FALSE},
            {7, 11, 0, -16, WEAPON_BALL_UP, FIRE_NORMAL, FALSE},
            {2, 5, 16, 3, WEAPON_BALL_RIGHT, FIRE_NORMAL, FALSE},
            {11, 5, -16, -3, WEAPON_BALL_LEFT, FIRE_NORMAL, FALSE},
        },
    .numberOfBonuses = 1,
    .bonuses =
        {
            {BONUS_ENERGY, FALSE, 0, 0},
        },
    .numberOfSouls = 4,
    .souls =
        {
            {SOUL_CHILD, TRUE, 110, 110},
            {SOUL_CHILD, TRUE, 115, 170},
            {SOUL_CHILD, TRUE, 55, 256},
            {SOUL_CHILD, TRUE, 274, 110},
        },
    .numberOfAliens = 0,
    .aliens = {},
    .numberOfBuildings = 0,
    .buildings = {},
};

// The 32 by 8 cells fill 256 of the map's 512 bytes. The first building has a supportHeight of 15
// units, so its supports are 15 * 5 = 75 pixels high, and with piece 3 they are 15 / 3 = 5 pieces
// of 15 pixels each. Keep supportHeight a multiple of piece, as it is here, so that whole pieces
// fill the height. The feet lie slightly inside the ground cells: y = 130 is 2 pixels below the
// top of row 4 at 128, and y = 195 is 3 pixels below the top of row 6 at 192.
constinit const LevelInfo LEVEL7 = {
    .name = &level7Name,
    .message = &level7Message,
    .palette = 2,
    .xSize = 1024,
    .ySize = 256,
    .xCameraStart = 700,
    .yCameraStart = 10,
    .xPlayerStart = 970,
    .yPlayerStart = 100,
    .playerDirection = FACING_LEFT,
    .time = 60,
    .fastTime = 37,
    .startArmed = TRUE,
    .map = decodeLevelMap(32,
                          {
                              "17666677676666776766767767666611",
                              "5.............................q1",
                              "4..............................2",
                              "1a.............................2",
                              "1189e.........................b1",
                              "11111899898888a..............s11",
                              "11111111111111198898889988889111",
                              "11111111111111111111111111111111",
                          }),
    .numberOfWallSpecs = 0,
    .wallSpecs = {},
    .numberOfBonuses = 6,
    .bonuses =
        {
            {BONUS_QUICK_FIRE, FALSE, 0, 0},
            {BONUS_QUICK_FIRE, FALSE, 0, 0},
            {BONUS_QUICK_FIRE, FALSE, 0, 0},
            {BONUS_SMALL_TORPEDO, FALSE, 0, 0},
            {BONUS_SMALL_TORPEDO, FALSE, 0, 0},
            {BONUS_SMALL_TORPEDO, FALSE, 0, 0},
        },
    .numberOfSouls = 12,
    .souls =
        {
            {SOUL_MAN, FALSE, 0, 0},
            {SOUL_LYING, FALSE, 0, 0},
            {SOUL_WOMAN, FALSE, 0, 0},
            {SOUL_MAN, FALSE, 0, 0},
            {SOUL_MAN, FALSE, 0, 0},
            {SOUL_WOMAN, FALSE, 0, 0},
            {SOUL_WOMAN, FALSE, 0, 0},
            {SOUL_CHILD, FALSE, 0, 0},
            {SOUL_CHILD, TRUE, 50, 100},
            {SOUL_CHILD, FALSE, 0, 0},
            {SOUL_WOMAN, TRUE, 460, 180},
            {SOUL_MAN, TRUE, 350, 140},
        },
    .numberOfAliens = 7,
    .aliens =
        {
            {ALIEN_PALIEN, FALSE, 0, 0},
            {ALIEN_PALIEN, FALSE, 0, 0},
            {ALIEN_PALIEN, FALSE, 0, 0},
            {ALIEN_GALIEN, FALSE, 0, 0},
            {ALIEN_PALIEN, FALSE, 0, 0},
            {ALIEN_PALIEN, FALSE, 0, 0},
            {ALIEN_PALIEN, FALSE, 0, 0},
        },
    .numberOfBuildings = 3,
    .buildings =
        {
            {BUILDING_BIGHOUSE, 85, 130, 15, 3},
            {BUILDING_BIGHOUSE, 485, 195, 9, 3},
            {BUILDING_BIGHOUSE, 550, 195, 3, 3},
        },
};

// All 9 bonuses, 12 souls and 11 aliens have FALSE, so 32 objects go to random free spots and the
// layout differs from game to game. A repeated entry is not redundant: each one stands for another
// object, so the aliens are five ALIEN_PALIEN, five ALIEN_RALIEN and one ALIEN_GALIEN. Each list
// has room for 20 entries, and more would not compile. The wall hanging from the ceiling in
// columns 14 to 17 reaches down to y = 96, and the player starts left of it at (104, 107), in
// column 3.
constinit const LevelInfo LEVEL8 = {
    .name = &level8Name,
    .message = &level8Message,
    .palette = 0,
    .xSize = 1024,
    .ySize = 256,
    .xCameraStart = 0,
    .yCameraStart = 0,
    .xPlayerStart = 104,
    .yPlayerStart = 107,
    .playerDirection = FACING_RIGHT,
    .time = 60,
    .fastTime = 40,
    .startArmed = TRUE,
    .map = decodeLevelMap(32,
                          {
                              "11111177676666111166767717666611",
                              "11677c........3114......n.....q1",
                              "1c............q77p.............3",
                              "4..............................2",
                              "5...................f8e........2",
                              "1a............o.....215.......b1",
                              "11889899rs888819889811198888rs11",
                              "11111111111111111111111111111111",
                          }),
    .numberOfWallSpecs = 0,
    .wallSpecs = {},
    .numberOfBonuses = 9,
    .bonuses =
        {
            {BONUS_QUICK_FIRE, FALSE, 0, 0},
            {BONUS_QUICK_FIRE, FALSE, 0, 0},
            {BONUS_QUICK_FIRE, FALSE, 0, 0},
            {BONUS_SMALL_TORPEDO, FALSE, 0, 0},
            {BONUS_SMALL_TORPEDO, FALSE, 0, 0},
            {BONUS_SMALL_TORPEDO, FALSE, 0, 0},
            {BONUS_SMALL_TORPEDO, FALSE, 0, 0},
            {BONUS_ENERGY, FALSE, 0, 0},
            {BONUS_ENERGY, FALSE, 0, 0},
        },
    .numberOfSouls = 12,
    .souls =
        {
            {SOUL_MAN, FALSE, 0, 0},
            {SOUL_LYING, FALSE, 0, 0},
            {SOUL_WOMAN, FALSE, 0, 0},
            {SOUL_MAN, FALSE, 0, 0},
            {SOUL_MAN, FALSE, 0, 0},
            {SOUL_WOMAN, FALSE, 0, 0},
            {SOUL_WOMAN, FALSE, 0, 0},
            {SOUL_CHILD, FALSE, 0, 0},
            {SOUL_CHILD, FALSE, 0, 0},
            {SOUL_CHILD, FALSE, 0, 0},
            {SOUL_WOMAN, FALSE, 0, 0},
            {SOUL_MAN, FALSE, 0, 0},
        },
    .numberOfAliens = 11,
    .aliens =
        {
            {ALIEN_PALIEN, FALSE, 0, 0},
            {ALIEN_RALIEN, FALSE, 0, 0},
            {ALIEN_PALIEN, FALSE, 0, 0},
            {ALIEN_PALIEN, FALSE, 0, 0},
            {ALIEN_RALIEN, FALSE, 0, 0},
            {ALIEN_PALIEN, FALSE, 0, 0},
            {ALIEN_RALIEN, FALSE, 0, 0},
            {ALIEN_PALIEN, FALSE, 0, 0},
            {ALIEN_RALIEN, FALSE, 0, 0},
            {ALIEN_RALIEN, FALSE, 0, 0},
            {ALIEN_GALIEN, FALSE, 0, 0},
        },
    .numberOfBuildings = 0,
    .buildings = {},
};

// The index is zero-based, so level n is at n - 1: EASY_LEVELS[7] is LEVEL8. The size 8 is
// repeated in the header and both have to change together. An extra entry would not compile, but
// one too few would silently leave a null pointer at the end. Const objects at namespace scope are
// private to their file by default, and it is the header's extern declarations, included above,
// that make this array and the records visible to other files.
constinit const LevelInfo* const EASY_LEVELS[8] = {
    &LEVEL1, &LEVEL2, &LEVEL3, &LEVEL4, &LEVEL5, &LEVEL6, &LEVEL7, &LEVEL8,
};
