/*
 * Holds the level and camera globals, the directory prefixes and the random generator, with the
 * helpers that use them. Every random function draws through rawRandom from one shared state, so a
 * replay matches only if the same draws happen in the same order after the same seed. The box
 * tests take a centre and a size and read the level and camera globals as they stand at the call.
 */
#include "foundation/general.hpp"

#include <ctime>

std::int16_t X_LEVEL_SIZE = 0, Y_LEVEL_SIZE = 0;
std::int16_t X_CAMERA_POS = 0, Y_CAMERA_POS = 0;
std::uint16_t X_CAMERA_SIZE = 0, Y_CAMERA_SIZE = 0;
std::int16_t X_CAMERA_MIN = 0, X_CAMERA_MAX = 0, Y_CAMERA_MIN = 0, Y_CAMERA_MAX = 0;
std::int16_t X_LEVEL_ORIGIN = 0, Y_LEVEL_ORIGIN = 0;
std::int16_t X_GAME_ORIGIN = 0, Y_GAME_ORIGIN = 0;

Bool WAIT_RETRACES = FALSE;
Bool SHOW_FPS = FALSE;
Bool START_EASY = TRUE;
Bool ALL_ALIEN = FALSE;

String RESOURCE_PATH("resource\\");
String PAL_PATH("palettes\\");
String PCX_PATH("PCXfiles\\");
String SPR_PATH("SPRfiles\\");
String SST_PATH("SSTfiles\\");
String FRA_PATH("FRAfiles\\");
String ANM_PATH("ANMfiles\\");
String AST_PATH("ASTfiles\\");
String SPRITE_PATH("sprites\\");

namespace {

String REAL_PATH("sprites\\");
String POOL_PATH("sprpool\\");

// Linear congruential generator; the value is bits 16..30 of the state.
std::uint32_t randomState = 1;

}  // namespace

void pathToReal()
{
    SPRITE_PATH = REAL_PATH;
}
void pathToPool()
{
    SPRITE_PATH = POOL_PATH;
}

void randomize()
{
    randomize(static_cast<unsigned>(std::time(nullptr)));
}

void randomize(unsigned seed)
{
    randomState = seed;
}

// The state wraps modulo 2^32. From state 1 the next state is 1103527590, which gives 16838.
unsigned rawRandom()
{
    randomState = randomState * 1103515245u + 12345u;
    return (randomState / 65536u) % 32768u;
}

// With a raw value of 16838, random(10) is 168380 / 32768, so 5. A draw is used up even when n is
// 0, which keeps the sequence in step.
int random(int n)
{
    // In 64 bits so that no n can overflow the product.
    const long long r = rawRandom();
    return static_cast<int>(r * n / 32768);
}

void randomDraws(int n, int count, int* out)
{
    for (int i = 0; i < count; ++i) out[i] = random(n);
}

float randomFloat(float a, float b)
{
    const float lo = a < b ? a : b;
    const float hi = a < b ? b : a;
    // Divides by the largest raw value, not by 32768, so the fraction reaches 1 and the upper
    // bound can occur.
    const float fraction = static_cast<float>(static_cast<double>(rawRandom()) / 32767.0);
    return lo + fraction * (hi - lo);
}

// Keeps 16 pixels off both sides: a camera 320 wide at 100 gives 116 to 403.
int xRandomInScreen()
{
    return random(X_CAMERA_SIZE - 32) + X_CAMERA_POS + 16;
}
int yRandomInScreen()
{
    return random(Y_CAMERA_SIZE - 32) + Y_CAMERA_POS + 16;
}
int xRandomInLevel()
{
    return random(X_LEVEL_SIZE);
}
int yRandomInLevel()
{
    return random(Y_LEVEL_SIZE);
}

// The whole box must fit: in a level 640 wide, a box 32 wide passes for x from 16 to 623.
Bool inLevel(int x, int y, int xSize, int ySize)
{
    const std::int16_t hx = static_cast<std::int16_t>(static_cast<std::int16_t>(xSize) >> 1);
    const std::int16_t hy = static_cast<std::int16_t>(static_cast<std::int16_t>(ySize) >> 1);
    const std::int16_t left = static_cast<std::int16_t>(x - hx);
    const std::int16_t right = static_cast<std::int16_t>(x + hx);
    const std::int16_t top = static_cast<std::int16_t>(y - hy);
    const std::int16_t bottom = static_cast<std::int16_t>(y + hy);
    return (left >= 0 && right < X_LEVEL_SIZE && top >= 0 && bottom < Y_LEVEL_SIZE) ? TRUE : FALSE;
}

// Touching does not count as visible: with the camera at 100, a box 16 wide at x = 92 ends at 100
// and is outside, at 93 it is not.
Bool outsideCamera(int x, int y, int xSize, int ySize)
{
    const std::int16_t hx = static_cast<std::int16_t>(static_cast<std::int16_t>(xSize) / 2);
    const std::int16_t hy = static_cast<std::int16_t>(static_cast<std::int16_t>(ySize) / 2);
    const std::int16_t left = static_cast<std::int16_t>(x - hx);
    const std::int16_t right = static_cast<std::int16_t>(x + hx);
    const std::int16_t top = static_cast<std::int16_t>(y - hy);
    const std::int16_t bottom = static_cast<std::int16_t>(y + hy);
    // A 16-bit signed plus unsigned sum is unsigned: a negative edge is huge.
    const std::uint16_t xEnd = static_cast<std::uint16_t>(X_CAMERA_POS + X_CAMERA_SIZE);
    const std::uint16_t yEnd = static_cast<std::uint16_t>(Y_CAMERA_POS + Y_CAMERA_SIZE);
    // A left edge of -5 compares as 65531, beyond an xEnd of 320, so the box counts as outside.
    const bool outside = right <= X_CAMERA_POS || xEnd <= static_cast<std::uint16_t>(left) || bottom <= Y_CAMERA_POS ||
                         yEnd <= static_cast<std::uint16_t>(top);
    return outside ? TRUE : FALSE;
}

// Takes screen coordinates, so no camera position enters. Unlike in outsideCamera, a right or
// bottom edge at exactly 0 is still inside.
Bool outsideCameraInterface(int x, int y, int xSize, int ySize)
{
    const std::int16_t hx = static_cast<std::int16_t>(static_cast<std::int16_t>(xSize) >> 1);
    const std::int16_t hy = static_cast<std::int16_t>(static_cast<std::int16_t>(ySize) >> 1);
    const std::int16_t left = static_cast<std::int16_t>(x - hx);
    const std::int16_t right = static_cast<std::int16_t>(x + hx);
    const std::int16_t top = static_cast<std::int16_t>(y - hy);
    const std::int16_t bottom = static_cast<std::int16_t>(y + hy);
    const bool outside = right < 0 || static_cast<std::uint16_t>(left) >= X_CAMERA_SIZE || bottom < 0 ||
                         static_cast<std::uint16_t>(top) >= Y_CAMERA_SIZE;
    return outside ? TRUE : FALSE;
}

// 1 gives 64 and 100 gives 128, but an exact multiple moves on: 64 gives 128.
int upTo64(int a)
{
    if (a == 0) return 0;
    return ((a >> 6) + 1) * 64;
}

// The result is signed: FF FF gives -1.
std::int16_t convertToInt(unsigned char b0, unsigned char b1, unsigned char, unsigned char)
{
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(b0 + 256 * b1));
}

unsigned char convertToByte(int value, int index)
{
    return static_cast<unsigned char>((value >> (8 * index)) & 0xFF);
}
