#pragma once

#include <cstdint>

#include "foundation/enums.hpp"
#include "foundation/string.hpp"

// ---- Coordinate globals (pixels; all start at 0) ---------------------------

extern std::int16_t X_LEVEL_SIZE, Y_LEVEL_SIZE;
extern std::int16_t X_CAMERA_POS, Y_CAMERA_POS;
// Unsigned: comparisons with them are unsigned, a negative value on the
// other side counts as very large.
extern std::uint16_t X_CAMERA_SIZE, Y_CAMERA_SIZE;
// Inclusive clip rectangle for sprite drawing, screen coordinates.
extern std::int16_t X_CAMERA_MIN, X_CAMERA_MAX, Y_CAMERA_MIN, Y_CAMERA_MAX;
extern std::int16_t X_LEVEL_ORIGIN, Y_LEVEL_ORIGIN;
extern std::int16_t X_GAME_ORIGIN, Y_GAME_ORIGIN;

// ---- Process flags ---------------------------------------------------------

extern Bool WAIT_RETRACES;  // pace frames at the vertical retrace
extern Bool SHOW_FPS;       // draw the frame rate top left
extern Bool START_EASY;     // a new game plays the easy stage
extern Bool ALL_ALIEN;      // every gate also waits for all aliens

// ---- Directory prefixes (each ends in a backslash) -------------------------

extern String RESOURCE_PATH, PAL_PATH, PCX_PATH, SPR_PATH, SST_PATH, FRA_PATH, ANM_PATH, AST_PATH;
extern String SPRITE_PATH;  // the current sprite root

void pathToReal();  // sprite root of the game's own assets
void pathToPool();  // sprite root of the asset pool the tools read

// ---- Random numbers (our own 15-bit generator) -----------------------------

void randomize();               // seed from the calendar time
void randomize(unsigned seed);  // fixed seed: a replayable sequence
unsigned rawRandom();           // the next generator value, 0..32767

// r * n / 32768: 0..n-1 for n > 0, 0 for n = 0.
int random(int n);
// `count` draws of random(n) in a row into out: the same values, and the
// generator left in the same state, as that many calls.
void randomDraws(int n, int count, int* out);
// Between the bounds in either order; both can be returned.
float randomFloat(float a, float b);
int xRandomInScreen();
int yRandomInScreen();
int xRandomInLevel();
int yRandomInLevel();

// ---- Box tests --------------------------------------------------------------

Bool inLevel(int x, int y, int xSize, int ySize);
Bool outsideCamera(int x, int y, int xSize, int ySize);
Bool outsideCameraInterface(int x, int y, int xSize, int ySize);

// The next multiple of 64 strictly above a; 0 for 0.
int upTo64(int a);

// ---- Byte packing for the file layer ----------------------------------------

// b0 + 256 * b1 as a 16-bit int; b2 and b3 do not contribute.
std::int16_t convertToInt(unsigned char b0, unsigned char b1, unsigned char b2, unsigned char b3);
// Byte number index of value (arithmetic shift by 8 * index).
unsigned char convertToByte(int value, int index);
