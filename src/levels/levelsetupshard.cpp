// The levels of the hard stage and the finale.

#include "levels/levelsetupshard.hpp"

// The texts are ordinary statics of this file; the records hold only their
// addresses, so the records themselves are constant-initialised.
namespace {

// The values of DIRECTION_LEFT and DIRECTION_RIGHT, whose names live with the
// object world above this layer.
constexpr DirectionLeftRight FACING_RIGHT = static_cast<DirectionLeftRight>(1);

// Each record points at its own pair of these objects, even where the message is "", so its name
// and message pointers are not null. The addresses are fixed at compile time, while the texts
// themselves can only be read once these statics have been constructed. The two texts of level 16
// form one sentence, with the name breaking off after HAS and the message carrying on, so they
// have to be shown together in that order and edited as a pair. Their wording goes with startArmed
// being FALSE in LEVEL16.
String level9Name("PLATEAU");
String level9Message("");
String level10Name("ASCENSION");
String level10Message("");
String level11Name("DEATH VALLEY");
String level11Message("");
String level12Name("THE BLAST ZONE");
String level12Message("");
String level13Name("FOUNTAINS OF EVERLASTING DEATH");
String level13Message("");
String level14Name("THE BURNING CITADEL");
String level14Message("");
String level15Name("KNOCKING ON HELLS DOOR");
String level15Message("");
String level16Name("ARENA: YOUR WEAPON HAS");
String level16Message("BEEN DAMAGED BEYOND REPAIR");
String finishedLevelName("ALL LEVELS COMPLETED");
String finishedLevelMessage("");

}  // namespace

// Map rows: '.' empty, '1'..'9' and 'a'..'x' (10..33) the wall types.

constinit const LevelInfo LEVEL9 = {
    .name = &level9Name,
    .message = &level9Message,
    .palette = 0,
    .xSize = 576,
    .ySize = 256,
    .xCameraStart = 0,
    .yCameraStart = 25,
    .xPlayerStart = 47,
    .yPlayerStart = 130,
    .playerDirection = FACING_RIGHT,
    .time = 40,
    .fastTime = 10,
    .startArmed = TRUE,
    .map = decodeLevelMap(18,
                          {
                              "116666776766667711",
                              "1c..............q1",
                              "4................2",
                              "4...........ml...3",
                              "5.f9e............3",
                              "4.211a...........2",
                              "4.3111a.........b1",
                              "181111189888998811",
                          }),
    .numberOfWallSpecs = 0,
    .wallSpecs = {},
    .numberOfBonuses = 9,
    .bonuses =
        {
            {BONUS_QUICK_FIRE, FALSE, 0, 0},
            {BONUS_QUICK_FIRE, FALSE, 0, 0},
            {BONUS_QUICK_FIRE, FALSE, 0, 0},
            {BONUS_QUICK_FIRE, FALSE, 0, 0},
            {BONUS_QUICK_FIRE, FALSE, 0, 0},
            {BONUS_MULTI_TORPEDO, FALSE, 0, 0},
            {BONUS_MULTI_TORPEDO, FALSE, 0, 0},
            {BONUS_BOMB, TRUE, 50, 220},
            {BONUS_MULTI_TORPEDO, FALSE, 0, 0},
        },
    .numberOfSouls = 3,
    .souls =
        {
            {SOUL_MAN, TRUE, 415, 80},
            {SOUL_LYING, TRUE, 440, 200},
            {SOUL_WOMAN, FALSE, 0, 0},
        },
    .numberOfAliens = 2,
    .aliens =
        {
            {ALIEN_RALIEN, FALSE, 0, 0},
            {ALIEN_RALIEN, FALSE, 0, 0},
        },
    .numberOfBuildings = 8,
    .buildings =
        {
            {BUILDING_BIGHOUSE, 100, 130, 6, 2},
            {BUILDING_FORTUP, 280, 225, 6, 3},
            {BUILDING_HOUSE1, 340, 220, 6, 3},
            {BUILDING_BIGHOUSE, 420, 220, 12, 3},
            {BUILDING_HOUSE3, 460, 225, 9, 3},
            {BUILDING_FORTUP, 520, 240, 15, 3},
            {BUILDING_HOUSE4, 390, 100, 9, 3},
            {BUILDING_HOUSE2, 430, 100, 3, 3},
        },
};

// The map is 576 / 32 = 18 columns by 352 / 32 = 11 rows. Three ways join the corridor in row 1 to
// the cave in row 7. Two are straight shafts one cell wide, in columns 10 and 16. The third steps
// down diagonally through cells (6, 2), (5, 3), (4, 4), (3, 5) and (2, 6). The bomb at (530, 114)
// lies in the right shaft, since 530 / 32 = 16 and 114 / 32 = 3, and the other one at (350, 60)
// lies above the middle shaft. Changing either shaft in the map means checking these coordinates.
constinit const LevelInfo LEVEL10 = {
    .name = &level10Name,
    .message = &level10Message,
    .palette = 2,
    .xSize = 576,
    .ySize = 352,
    .xCameraStart = 0,
    .yCameraStart = 152,
    .xPlayerStart = 47,
    .yPlayerStart = 260,
    .playerDirection = FACING_RIGHT,
    .time = 80,
    .fastTime = 50,
    .startArmed = TRUE,
    .map = decodeLevelMap(18,
                          {
                              "167677676776667671",
                              "5................3",
                              "19988l.f9e.f888e.3",
                              "1111c.b114.31114.2",
                              "111p.f1114.21615.2",
                              "11c..26114.2c.d5.2",
                              "1g.mic.d6c.j.k.n.3",
                              "4..........j....b1",
                              "1a.b8e.f9881888911",
                              "119114.21111111111",
                              "111111811111111111",
                          }),
    .numberOfWallSpecs = 0,
    .wallSpecs = {},
    .numberOfBonuses = 5,
    .bonuses =
        {
            {BONUS_BOMB, TRUE, 530, 114},
            {BONUS_BOMB, TRUE, 350, 60},
            {BONUS_MULTI_TORPEDO, FALSE, 0, 0},
            {BONUS_SMALL_TORPEDO, FALSE, 0, 0},
            {BONUS_SMALL_TORPEDO, FALSE, 0, 0},
        },
    .numberOfSouls = 4,
    .souls =
        {
            {SOUL_CHILD, TRUE, 456, 50},
            {SOUL_MAN, TRUE, 32, 50},
            {SOUL_WOMAN, TRUE, 456, 200},
            {SOUL_CHILD, TRUE, 300, 245},
        },
    .numberOfAliens = 11,
    .aliens =
        {
            {ALIEN_GALIEN, FALSE, 0, 0},
            {ALIEN_ALIEN, FALSE, 0, 0},
            {ALIEN_RALIEN, FALSE, 0, 0},
            {ALIEN_CIRCLE, FALSE, 0, 0},
            {ALIEN_GALIEN, FALSE, 0, 0},
            {ALIEN_PALIEN, FALSE, 0, 0},
            {ALIEN_ALIEN, FALSE, 0, 0},
            {ALIEN_PALIEN, FALSE, 0, 0},
            {ALIEN_RALIEN, FALSE, 0, 0},
            {ALIEN_GALIEN, FALSE, 0, 0},
            {ALIEN_ALIEN, FALSE, 0, 0},
        },
    .numberOfBuildings = 0,
    .buildings = {},
};

// Column 9 is open only in row 5 and column 15 only in row 3, so the middle chamber is the single
// way from the left cave to the right one. Its flames depend on those gaps: {15, 4, -16, 0} has
// its centre at (496, 144) and fires from (480, 144), leftwards into column 14, through which the
// player must climb to reach row 3. The wall at (11, 7) fires up from (368, 224) into a column
// that is empty from row 6 to row 1. BUILDING_FORTDSUP hangs from the ceiling at y = 32, so its
// support values are left at 0.
constinit const LevelInfo LEVEL11 = {
    .name = &level11Name,
    .message = &level11Message,
    .palette = 0,
    .xSize = 768,
    .ySize = 256,
    .xCameraStart = 0,
    .yCameraStart = 0,
    .xPlayerStart = 60,
    .yPlayerStart = 75,
    .playerDirection = FACING_RIGHT,
    .time = 60,
    .fastTime = 15,
    .startArmed = TRUE,
    .map = decodeLevelMap(24,
                          {
                              "1166767711uvuvuv11676661",
                              "1c......d1w....x1c.....2",
                              "4........3u..uuvg......2",
                              "4........2w..w........f1",
                              "5........hu.vu.vr.....31",
                              "4............w.x1e....31",
                              "1a......b9u....v14....21",
                              "1198898911wxwxwx11898811",
                          }),
    .numberOfWallSpecs = 4,
    .wallSpecs =
        {
            {11, 7, 0, -16, WEAPON_FLAME_UP, FIRE_NORMAL, FALSE},
            {12, 7, 0, -16, WEAPON_FLAME_UP, FIRE_FASTEST, FALSE},
            {12, 4, 0, -16, WEAPON_FLAME_UP, FIRE_FAST, FALSE},
            {15, 4, -16, 0, WEAPON_FLAME_LEFT, FIRE_NORMAL, FALSE},
        },
    .numberOfBonuses = 8,
    .bonuses =
        {
            {BONUS_QUICK_FIRE, FALSE, 0, 0},
            {BONUS_QUICK_FIRE, FALSE, 0, 0},
            {BONUS_QUICK_FIRE, FALSE, 0, 0},
            {BONUS_SMALL_TORPEDO, FALSE, 0, 0},
            {BONUS_SMALL_TORPEDO, FALSE, 0, 0},
            {BONUS_ENERGY, FALSE, 0, 0},
            {BONUS_ENERGY, FALSE, 0, 0},
            {BONUS_ENERGY, FALSE, 0, 0},
        },
    .numberOfSouls = 7,
    .souls =
        {
            {SOUL_MAN, FALSE, 0, 0},
            {SOUL_LYING, FALSE, 0, 0},
            {SOUL_WOMAN, FALSE, 0, 0},
            {SOUL_MAN, FALSE, 0, 0},
            {SOUL_MAN, FALSE, 0, 0},
            {SOUL_WOMAN, TRUE, 450, 45},
            {SOUL_CHILD, TRUE, 730, 45},
        },
    .numberOfAliens = 6,
    .aliens =
        {
            {ALIEN_GALIEN, FALSE, 0, 0},
            {ALIEN_PALIEN, FALSE, 0, 0},
            {ALIEN_PALIEN, FALSE, 0, 0},
            {ALIEN_GALIEN, FALSE, 0, 0},
            {ALIEN_ALIEN, FALSE, 0, 0},
            {ALIEN_GALIEN, FALSE, 0, 0},
        },
    .numberOfBuildings = 4,
    .buildings =
        {
            {BUILDING_FORTDSUP, 700, 32, 0, 0},
            {BUILDING_FORTUP, 610, 226, 6, 3},
            {BUILDING_BIGHOUSE, 640, 226, 3, 3},
            {BUILDING_HOUSE1, 590, 226, 4, 2},
        },
};

// The map is 16 by 14 cells for 512 x 448 pixels. A wall rising from the floor as far as row 6
// splits the lower half, so the way between the two sides leads over its top. On the left, row 9
// is open only in column 2, a gap from x = 64 to 95, and it is the single entrance to the cave
// below, where the child at (240, 380) waits. The child at (450, 370) is at the bottom of the
// right side. The building at x = 430 has supports of 12 * 5 = 60 pixels, made of 12 / 3 = 4
// pieces.
constinit const LevelInfo LEVEL12 = {
    .name = &level12Name,
    .message = &level12Message,
    .palette = 2,
    .xSize = 512,
    .ySize = 448,
    .xCameraStart = 0,
    .yCameraStart = 0,
    .xPlayerStart = 50,
    .yPlayerStart = 100,
    .playerDirection = FACING_RIGHT,
    .time = 90,
    .fastTime = 55,
    .startArmed = TRUE,
    .map = decodeLevelMap(16,
                          {
                              "1166767711766611",
                              "1c......nn....d1",
                              "4..............3",
                              "4....k..ml....f1",
                              "5.............h1",
                              "4.......o......2",
                              "1r......2r.....2",
                              "1p......34.....2",
                              "4......b15.....3",
                              "1l.m889115.....3",
                              "4...h76661r....2",
                              "5........d4....2",
                              "1a.......b198891",
                              "1188989981111111",
                          }),
    .numberOfWallSpecs = 0,
    .wallSpecs = {},
    .numberOfBonuses = 6,
    .bonuses =
        {
            {BONUS_QUICK_FIRE, FALSE, 0, 0},
            {BONUS_QUICK_FIRE, FALSE, 0, 0},
            {BONUS_QUICK_FIRE, FALSE, 0, 0},
            {BONUS_BIG_BALL, FALSE, 0, 0},
            {BONUS_BIG_BALL, FALSE, 0, 0},
            {BONUS_BIG_BALL, FALSE, 0, 0},
        },
    .numberOfSouls = 8,
    .souls =
        {
            {SOUL_MAN, FALSE, 0, 0},
            {SOUL_LYING, FALSE, 0, 0},
            {SOUL_WOMAN, FALSE, 0, 0},
            {SOUL_MAN, FALSE, 0, 0},
            {SOUL_CHILD, TRUE, 290, 400},
            {SOUL_CHILD, TRUE, 215, 260},
            {SOUL_CHILD, TRUE, 240, 380},
            {SOUL_CHILD, TRUE, 450, 370},
        },
    .numberOfAliens = 8,
    .aliens =
        {
            {ALIEN_RALIEN, FALSE, 0, 0},
            {ALIEN_PALIEN, FALSE, 0, 0},
            {ALIEN_GALIEN, FALSE, 0, 0},
            {ALIEN_PALIEN, FALSE, 0, 0},
            {ALIEN_PALIEN, FALSE, 0, 0},
            {ALIEN_RALIEN, FALSE, 0, 0},
            {ALIEN_GALIEN, FALSE, 0, 0},
            {ALIEN_ALIEN, FALSE, 0, 0},
        },
    .numberOfBuildings = 6,
    .buildings =
        {
            {BUILDING_BIGHOUSE, 200, 275, 8, 2},
            {BUILDING_HOUSE4, 150, 274, 6, 3},
            {BUILDING_HOUSE2, 180, 98, 2, 2},
            {BUILDING_BIGHOUSE, 430, 380, 12, 3},
            {BUILDING_HOUSE3, 470, 380, 9, 3},
            {BUILDING_HOUSE1, 400, 380, 4, 2},
        },
};

// The entry for cell (14, 9) has switchable TRUE, making it the wall that the BONUS_SPECIAL at
// (455, 370) acts on, so the two belong together. It fires from (464, 289): the centre is (464,
// 304), and -15 instead of -16 keeps the start one pixel inside the cell. The upper corridor and
// the lower cave are joined only by column 16, open through rows 3 to 7. The level's one soul is
// at the far lower left, at (50, 370). Along the floor the four BUILDING_FORTUP supports step down
// from left to right: 75, 60, 45 and 30 pixels.
constinit const LevelInfo LEVEL13 = {
    .name = &level13Name,
    .message = &level13Message,
    .palette = 3,
    .xSize = 576,
    .ySize = 448,
    .xCameraStart = 0,
    .yCameraStart = 0,
    .xPlayerStart = 65,
    .yPlayerStart = 75,
    .playerDirection = FACING_RIGHT,
    .time = 70,
    .fastTime = 40,
    .startArmed = TRUE,
    .map = decodeLevelMap(18,
                          {
                              "116111117111117611",
                              "1c.d766c.d676c..d1",
                              "4................3",
                              "1a.b898a.b89888a.2",
                              "1191111181111114.2",
                              "1111111111111115.3",
                              "1177676667711115.2",
                              "1c.........d676g.2",
                              "4................3",
                              "4..........f889e.2",
                              "5..........2111p.2",
                              "4..........311t..3",
                              "1a........b1111a.2",
                              "118888888811111181",
                          }),
    .numberOfWallSpecs = 3,
    .wallSpecs =
        {
            {5, 3, 0, -15, WEAPON_FOUNTAIN, FIRE_BURST_1, FALSE},
            {11, 3, 0, -15, WEAPON_FOUNTAIN, FIRE_BURST_2, FALSE},
            {14, 9, 0, -15, WEAPON_FOUNTAIN, FIRE_FAST, TRUE},
        },
    .numberOfBonuses = 5,
    .bonuses =
        {
            {BONUS_SMALL_TORPEDO, TRUE, 340, 270},
            {BONUS_QUICK_FIRE, FALSE, 0, 0},
            {BONUS_QUICK_FIRE, FALSE, 0, 0},
            {BONUS_QUICK_FIRE, FALSE, 0, 0},
            {BONUS_SPECIAL, TRUE, 455, 370},
        },
    .numberOfSouls = 1,
    .souls =
        {
            {SOUL_MAN, TRUE, 50, 370},
        },
    .numberOfAliens = 4,
    .aliens =
        {
            {ALIEN_PALIEN, TRUE, 100, 300},
            {ALIEN_PALIEN, TRUE, 200, 300},
            {ALIEN_PALIEN, TRUE, 300, 300},
            {ALIEN_RALIEN, TRUE, 250, 300},
        },
    .numberOfBuildings = 14,
    .buildings =
        {
            {BUILDING_FORTUP, 70, 418, 15, 3},
            {BUILDING_HOUSE3, 100, 418, 2, 2},
            {BUILDING_FORTUP, 120, 418, 12, 3},
            {BUILDING_HOUSE2, 150, 418, 3, 3},
            {BUILDING_FORTUP, 180, 418, 9, 3},
            {BUILDING_BIGHOUSE, 225, 418, 4, 2},
            {BUILDING_FORTUP, 250, 418, 6, 3},
            {BUILDING_FORTDSUP, 80, 256, 3, 3},
            {BUILDING_FORTDSUP, 170, 256, 3, 3},
            {BUILDING_FORTDSUP, 270, 256, 3, 3},
            {BUILDING_HOUSE4, 360, 290, 6, 3},
            {BUILDING_FORTDSUP, 270, 32, 3, 3},
            {BUILDING_FORTDSUP, 500, 32, 3, 3},
            {BUILDING_FORTUP, 470, 96, 3, 3},
        },
};

// The fountain at (3, 2) is the switchable wall for the BONUS_SPECIAL at (520, 340), which lies at
// the other end of the level. It fires from (112 + 15, 80 - 18) = (127, 62), at the seam between
// cells 3 and 4 and 2 pixels above their top edge. The two ball walls work as a pair on the shaft
// in column 20, x from 640 to 671: cell (19, 4) fires right from x = 640 and cell (21, 5) fires
// left from x = 672. The shaft is closed below row 6, where the child at (660, 210) sits, so the
// player has to pass both walls twice.
constinit const LevelInfo LEVEL14 = {
    .name = &level14Name,
    .message = &level14Message,
    .palette = 0,
    .xSize = 704,
    .ySize = 384,
    .xCameraStart = 0,
    .yCameraStart = 184,
    .xPlayerStart = 47,
    .yPlayerStart = 320,
    .playerDirection = FACING_RIGHT,
    .time = 180,
    .fastTime = 100,
    .startArmed = TRUE,
    .map = decodeLevelMap(22,
                          {
                              "11667611167666uvuvuvuv",
                              "1c....d1c...........wx",
                              "4..fe..j......u......v",
                              "4..34.b4......wxwx.x.x",
                              "1r.21915..k...uvuv.v.v",
                              "15.21114.......x.x.x.x",
                              "14.21114.......v...v.v",
                              "1p.q766g......wxwx.xvx",
                              "4.............u....vuv",
                              "5..o.o.o......w.wx.x.x",
                              "1a.281919e....u..v...v",
                              "118111111188981xwxwxwx",
                          }),
    .numberOfWallSpecs = 9,
    .wallSpecs =
        {
            {3, 2, 15, -18, WEAPON_FOUNTAIN, FIRE_FASTEST, TRUE},
            {17, 9, -16, -18, WEAPON_FOUNTAIN, FIRE_BURST_2, FALSE},
            {15, 3, 0, -16, WEAPON_FLAME_UP, FIRE_FASTEST, FALSE},
            {16, 0, 0, 16, WEAPON_FLAME_DOWN, FIRE_FAST, FALSE},
            {17, 3, 0, -16, WEAPON_FLAME_UP, FIRE_FAST, FALSE},
            {18, 0, -3, 16, WEAPON_FLAME_DOWN, FIRE_NORMAL, FALSE},
            {18, 11, 2, -16, WEAPON_FLAME_UP, FIRE_NORMAL, FALSE},
            {19, 4, 16, 0, WEAPON_BALL_RIGHT, FIRE_FASTEST, FALSE},
            {21, 5, -16, 0, WEAPON_BALL_LEFT, FIRE_FASTEST, FALSE},
        },
    .numberOfBonuses = 9,
    .bonuses =
        {
            {BONUS_QUICK_FIRE, TRUE, 80, 150},
            {BONUS_QUICK_FIRE, FALSE, 0, 0},
            {BONUS_QUICK_FIRE, FALSE, 0, 0},
            {BONUS_ENERGY, TRUE, 520, 200},
            {BONUS_ENERGY, TRUE, 660, 310},
            {BONUS_BIG_BALL, TRUE, 80, 100},
            {BONUS_BIG_BALL, TRUE, 50, 80},
            {BONUS_SPECIAL, TRUE, 520, 340},
            {BONUS_ENERGY, TRUE, 425, 340},
        },
    .numberOfSouls = 7,
    .souls =
        {
            {SOUL_MAN, FALSE, 0, 0},
            {SOUL_LYING, FALSE, 0, 0},
            {SOUL_WOMAN, FALSE, 0, 0},
            {SOUL_CHILD, TRUE, 195, 80},
            {SOUL_CHILD, TRUE, 660, 340},
            {SOUL_CHILD, TRUE, 660, 210},
            {SOUL_MAN, FALSE, 0, 0},
        },
    .numberOfAliens = 8,
    .aliens =
        {
            {ALIEN_RALIEN, TRUE, 400, 200},
            {ALIEN_PALIEN, TRUE, 350, 200},
            {ALIEN_GALIEN, TRUE, 400, 250},
            {ALIEN_PALIEN, TRUE, 350, 250},
            {ALIEN_PALIEN, TRUE, 400, 100},
            {ALIEN_RALIEN, TRUE, 300, 100},
            {ALIEN_GALIEN, TRUE, 300, 150},
            {ALIEN_ALIEN, TRUE, 300, 200},
        },
    .numberOfBuildings = 7,
    .buildings =
        {
            {BUILDING_BIGHOUSE, 384, 352, 8, 2},
            {BUILDING_HOUSE4, 412, 352, 6, 3},
            {BUILDING_HOUSE2, 350, 352, 2, 2},
            {BUILDING_BIGHOUSE, 340, 130, 6, 3},
            {BUILDING_FORTUP_FLAME, 290, 320, 6, 3},
            {BUILDING_FORTUP_FLAME, 150, 320, 4, 2},
            {BUILDING_FORTUP_FLAME, 195, 130, 3, 3},
        },
};

// The 16 armed walls form a grid in columns 13, 15, 17 and 19, all in even rows, and they fire
// into the lanes between them. The six 'k' cells are its inner posts: {15, 2, 0, 16} has its
// centre at (496, 80) and fires down from (496, 96) into row 3. Moving a post in the map without
// its entry would leave the flame behind. The list has room for 20, so four more walls would fit.
// Column 11 is open only in row 4, and the player starts just right of that doorway, facing the
// grid, with the aliens in the hall behind.
constinit const LevelInfo LEVEL15 = {
    .name = &level15Name,
    .message = &level15Message,
    .palette = 0,
    .xSize = 704,
    .ySize = 320,
    .xCameraStart = 240,
    .yCameraStart = 40,
    .xPlayerStart = 400,
    .yPlayerStart = 160,
    .playerDirection = FACING_RIGHT,
    .time = 100,
    .fastTime = 40,
    .startArmed = TRUE,
    .map = decodeLevelMap(22,
                          {
                              "uvuvuvuvuvuv1167676vuv",
                              "w..........x15.......x",
                              "u.uv.vu.uv.v14.k.k.v.v",
                              "w..........x6g.....x.x",
                              "u..............k.k.v.v",
                              "w..........x.o.....x.x",
                              "u..........v84.k.k.v.v",
                              "w.wx.xw.wx.x15.....xvx",
                              "u....vu....v118899r.uv",
                              "wxwxwxwxwxwx1111111xwx",
                          }),
    .numberOfWallSpecs = 16,
    .wallSpecs =
        {
            {13, 2, 16, 0, WEAPON_FLAME_RIGHT, FIRE_FAST, FALSE},
            {13, 6, 16, 0, WEAPON_FLAME_RIGHT, FIRE_FASTEST, FALSE},
            {15, 0, 0, 13, WEAPON_FLAME_DOWN, FIRE_FAST, FALSE},
            {15, 2, 0, 16, WEAPON_FLAME_DOWN, FIRE_FASTEST, FALSE},
            {15, 4, 0, 16, WEAPON_FLAME_DOWN, FIRE_FASTEST, FALSE},
            {15, 6, 16, 0, WEAPON_FLAME_RIGHT, FIRE_FASTEST, FALSE},
            {15, 8, 0, -16, WEAPON_FLAME_UP, FIRE_FASTEST, FALSE},
            {17, 0, 0, 13, WEAPON_FLAME_DOWN, FIRE_FASTEST, FALSE},
            {17, 2, 0, 16, WEAPON_FLAME_DOWN, FIRE_FASTEST, FALSE},
            {17, 4, -16, 0, WEAPON_FLAME_LEFT, FIRE_FAST, FALSE},
            {17, 6, 0, -16, WEAPON_FLAME_UP, FIRE_FAST, FALSE},
            {17, 8, 0, -16, WEAPON_FLAME_UP, FIRE_FASTEST, FALSE},
            {19, 0, 0, 16, WEAPON_FLAME_DOWN, FIRE_FAST, FALSE},
            {19, 2, -16, 0, WEAPON_FLAME_LEFT, FIRE_FAST, FALSE},
            {19, 4, -16, 0, WEAPON_FLAME_LEFT, FIRE_FASTEST, FALSE},
            {19, 6, -16, 0, WEAPON_FLAME_LEFT, FIRE_FAST, FALSE},
        },
    .numberOfBonuses = 5,
    .bonuses =
        {
            {BONUS_QUICK_FIRE, FALSE, 0, 0},
            {BONUS_QUICK_FIRE, FALSE, 0, 0},
            {BONUS_QUICK_FIRE, FALSE, 0, 0},
            {BONUS_ENERGY, TRUE, 520, 200},
            {BONUS_ENERGY, TRUE, 660, 310},
        },
    .numberOfSouls = 9,
    .souls =
        {
            {SOUL_MAN, FALSE, 0, 0},
            {SOUL_LYING, FALSE, 0, 0},
            {SOUL_WOMAN, FALSE, 0, 0},
            {SOUL_CHILD, TRUE, 98, 50},
            {SOUL_CHILD, TRUE, 98, 280},
            {SOUL_CHILD, TRUE, 270, 50},
            {SOUL_CHILD, TRUE, 270, 280},
            {SOUL_CHILD, TRUE, 625, 280},
            {SOUL_CHILD, TRUE, 655, 210},
        },
    .numberOfAliens = 8,
    .aliens =
        {
            {ALIEN_RALIEN, TRUE, 100, 200},
            {ALIEN_PALIEN, TRUE, 150, 200},
            {ALIEN_GALIEN, TRUE, 100, 110},
            {ALIEN_PALIEN, TRUE, 100, 170},
            {ALIEN_PALIEN, TRUE, 150, 220},
            {ALIEN_RALIEN, TRUE, 200, 170},
            {ALIEN_GALIEN, TRUE, 250, 200},
            {ALIEN_ALIEN, TRUE, 220, 170},
        },
    .numberOfBuildings = 1,
    .buildings =
        {
            {BUILDING_FORTUP_FLAME, 192, 224, 6, 1},
        },
};

// startArmed is FALSE, and the three bonuses are BONUS_ENERGY, so none of the weapon bonuses of
// other levels appears here. The two bosses stand 64 pixels apart at y = 160, the player's own
// starting height, and the nearer one is 280 - 48 = 232 pixels away. The fountain at (16, 2) fires
// from (528, 66) up into row 1, the one-cell-high passage to the energy at (615, 64). The other
// two lie in a chamber entered only through column 18 of row 7, between the two buildings. There
// are no souls, so that count is 0 and its list is empty.
constinit const LevelInfo LEVEL16 = {
    .name = &level16Name,
    .message = &level16Message,
    .palette = 4,
    .xSize = 704,
    .ySize = 320,
    .xCameraStart = 0,
    .yCameraStart = 80,
    .xPlayerStart = 48,
    .yPlayerStart = 160,
    .playerDirection = FACING_RIGHT,
    .time = 180,
    .fastTime = 60,
    .startArmed = FALSE,
    .map = decodeLevelMap(22,
                          {
                              "1111uvuvuvuvuvuv676611",
                              "1111w....xw.........d1",
                              "1111u..........v98a.b1",
                              "1611w..........x111811",
                              "5.q6u..........v111111",
                              "5..............xwxwxwx",
                              "1889u................v",
                              "1111w..........xwx.xwx",
                              "1111u....vu....v.....v",
                              "1111wxwxwxwxwxwxwxwxwx",
                          }),
    .numberOfWallSpecs = 1,
    .wallSpecs =
        {
            {16, 2, 0, -14, WEAPON_FOUNTAIN, FIRE_BURST_1, FALSE},
        },
    .numberOfBonuses = 3,
    .bonuses =
        {
            {BONUS_ENERGY, TRUE, 660, 264},
            {BONUS_ENERGY, TRUE, 650, 270},
            {BONUS_ENERGY, TRUE, 615, 64},
        },
    .numberOfSouls = 0,
    .souls = {},
    .numberOfAliens = 2,
    .aliens =
        {
            {ALIEN_BOSS, TRUE, 280, 160},
            {ALIEN_BOSS, TRUE, 344, 160},
        },
    .numberOfBuildings = 2,
    .buildings =
        {
            {BUILDING_FORTUP_FLAME_SLOW, 633, 288, 2, 1},
            {BUILDING_FORTUP_FLAME_SLOW, 530, 288, 2, 1},
        },
};

// This record is the closing scene and not a level to beat: there are no aliens, armed walls or
// buildings, startArmed is FALSE, and both times are 0. It is still a full record with a valid
// map, start position and camera, so it can be set up like the others. The map is 10 by 8 cells
// for 320 x 256 pixels, the same size as LEVEL1, but the solid first and last rows leave a lower
// room. Four point bonuses and one soul of each of four types are spread at random. Dividing by
// time or fastTime would fail here.
constinit const LevelInfo FINISHEDLEVEL = {
    .name = &finishedLevelName,
    .message = &finishedLevelMessage,
    .palette = 0,
    .xSize = 320,
    .ySize = 256,
    .xCameraStart = 0,
    .yCameraStart = 25,
    .xPlayerStart = 60,
    .yPlayerStart = 160,
    .playerDirection = FACING_RIGHT,
    .time = 0,
    .fastTime = 0,
    .startArmed = FALSE,
    .map = decodeLevelMap(10,
                          {
                              "1111111111",
                              "1166767711",
                              "1c......d1",
                              "4........3",
                              "5........2",
                              "1a......b1",
                              "1198898911",
                              "1111111111",
                          }),
    .numberOfWallSpecs = 0,
    .wallSpecs = {},
    .numberOfBonuses = 4,
    .bonuses =
        {
            {BONUS_POINTS, FALSE, 0, 0},
            {BONUS_POINTS, FALSE, 0, 0},
            {BONUS_POINTS, FALSE, 0, 0},
            {BONUS_POINTS, FALSE, 0, 0},
        },
    .numberOfSouls = 4,
    .souls =
        {
            {SOUL_MAN, FALSE, 0, 0},
            {SOUL_LYING, FALSE, 0, 0},
            {SOUL_CHILD, FALSE, 0, 0},
            {SOUL_WOMAN, FALSE, 0, 0},
        },
    .numberOfAliens = 0,
    .aliens = {},
    .numberOfBuildings = 0,
    .buildings = {},
};

// The index starts at 0 for LEVEL9, so level n is at n - 9 and LEVEL16 is at index 7. Index 8 is
// FINISHEDLEVEL, which follows directly on the last real level, so stepping one past LEVEL16 still
// gives a valid record. Code that counts playable levels must use 8 and not the array's size of 9.
// A new level has to go in before FINISHEDLEVEL, and the size has to grow with it: an extra entry
// would not compile, while a size larger than the list would leave null pointers at the end.
constinit const LevelInfo* const HARD_LEVELS[9] = {
    &LEVEL9, &LEVEL10, &LEVEL11, &LEVEL12, &LEVEL13, &LEVEL14, &LEVEL15, &LEVEL16, &FINISHEDLEVEL,
};
