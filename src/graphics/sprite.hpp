// One rectangular 8-bit image, its SPR record, the PCX import and every way
// of putting it into the screen buffer.
#pragma once

#include <cstdint>

#include "foundation/enums.hpp"
#include "foundation/general.hpp"
#include "foundation/string.hpp"

class DiskFile;

// Any value other than DRAW_ONTO is treated as DRAW_OVER.
enum DrawType : std::int16_t { DRAW_ONTO = 0, DRAW_OVER = 1 };

// ---- Swirl tables -----------------------------------------------------------

// The swirl draw works on images of at most SWIRL_SIZE x SWIRL_SIZE pixels.
constexpr int SWIRL_SIZE = 64;
constexpr int SWIRL_BUFFER_BYTES = SWIRL_SIZE * SWIRL_SIZE;   // 4096 scratch bytes
constexpr int SWIRL_LUT_BYTES = 2 * SWIRL_SIZE * SWIRL_SIZE;  // 8192: (column, row) pairs

// Owned by the Game, which allocates both and fills the table with
// buildSwirlLut; null until then (the swirl draw then draws plainly).
extern unsigned char* SWIRL_BUFFER;
// Entry (row, column) is at byte 2 * (row * 64 + column): the source column,
// then the source row to sample.
extern unsigned char* SWIRL_LUT;

// Fills SWIRL_LUT_BYTES bytes at lut: a disc of radius 32 around (32, 32)
// twisted by 45 degrees at the centre, less towards the rim; every position
// beyond the radius points at itself.
void buildSwirlLut(unsigned char* lut);

// ---- Sprite -------------------------------------------------------------------

class Sprite {
  public:
    // The most pixels an image holds: its size is counted in 16 bits.
    static constexpr int maxPixels_ = 65535;

    Sprite();
    explicit Sprite(const String& name);
    Sprite(const Sprite& other);
    explicit Sprite(const Sprite* other);
    virtual Sprite& operator=(const Sprite& other);
    virtual Sprite& operator=(const Sprite* other);
    virtual ~Sprite();

    // Clipped to the camera window; (x, y) is the screen position of the
    // top left pixel.
    virtual void draw(int x, int y, DrawType type) const;
    // Each non-zero pixel shows when random(chance) < 5.
    void drawSemi(int x, int y, DrawType type, int chance) const;
    // The background seen through the transparent pixels shows twisted.
    // Images wider or taller than 64, or no swirl tables yet: a plain
    // transparent draw.
    void drawSwirl(int x, int y, DrawType type) const;

    // Copies the screen area under the sprite's rectangle into its pixels.
    void grabScreen(int x, int y);

    // Whether any of the image drawn with its top left at (x, y) falls in the
    // camera window: outside it a draw does nothing.
    bool meetsWindow(int x, int y) const
    {
        return X_CAMERA_MAX >= x && X_CAMERA_MIN < x + xSize && Y_CAMERA_MAX >= y && Y_CAMERA_MIN < y + ySize;
    }

    // True if some position is non-zero in both images with other's top left
    // at (xOffset, yOffset) of this one. A null other never touches.
    Bool pixelTest(const Sprite* other, int xOffset, int yOffset) const;

    // Frees the pixels and allocates x * y undefined ones. A size that does
    // not fit (negative, above 32767, or more than maxPixels_ pixels) leaves
    // the sprite empty (0 x 0) and returns FALSE.
    Bool newSize(int x, int y);
    std::int16_t xGetSize() const { return xSize; }
    std::int16_t yGetSize() const { return ySize; }
    // Unchecked.
    unsigned char& pixel(int x, int y) { return pixels[y * xSize + x]; }
    unsigned char pixel(int x, int y) const { return pixels[y * xSize + x]; }
    // Null when the sprite holds no pixels.
    const unsigned char* getPixels() const { return pixels; }

    // SPR file SPRITE_PATH + SPR_PATH + name + ".SPR". A failed open leaves
    // the sprite as it was and returns FALSE.
    Bool load(const String& name);
    Bool save(const String& name) const;
    // One SPR record (width, height, pixels) in an open file. A record cut
    // short fills the rest with 255 and returns FALSE; a record too short
    // for its two size words, or with a size that does not fit, leaves the
    // sprite empty and returns FALSE.
    Bool read(DiskFile& file);
    Bool write(DiskFile& file) const;
    // PCX picture SPRITE_PATH + PCX_PATH + name + ".PCX" (8 bits, one plane).
    Bool loadPCX(const String& name);

    // The clipped workers; the rectangle is in screen coordinates, the end
    // bounds exclusive, and must lie inside the image and the screen.
    void drawOntoClipXY(int x, int y, int xStart, int xEnd, int yStart, int yEnd) const;
    // The whole width: the XY worker's own blend, without a call between.
    void drawOntoClipY(int x, int y, int yStart, int yEnd) const { drawOntoClipXY(x, y, x, x + xSize, yStart, yEnd); }
    void drawOverClipXY(int x, int y, int xStart, int xEnd, int yStart, int yEnd) const;
    void drawOverClipY(int x, int y, int yStart, int yEnd) const;
    void swirlClipXY(int x, int y, int xStart, int xEnd, int yStart, int yEnd) const;
    void grabClipXY(int x, int y, int xStart, int xEnd, int yStart, int yEnd);
    void grabClipY(int x, int y, int yStart, int yEnd);

  private:
    struct ClipRect {
        int xStart, xEnd, yStart, yEnd;
    };
    // False when the image lies wholly outside the camera window.
    bool clip(int x, int y, ClipRect& rect) const;
    void copyFrom(const Sprite& other);
    void freePixels();
    // The PCX record of an open file: header, then run-length coded pixels.
    Bool readPCX(DiskFile& file);

    std::int16_t xSize;
    std::int16_t ySize;
    unsigned char* pixels;
};
