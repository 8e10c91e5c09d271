/*
 * Holds one byte-per-pixel image and moves it between files and the screen buffer, with 0 as the
 * see-through value. Sizes go through newSize, which the loaders and copies call before they fill
 * the pixels. Drawing and grabbing check for an empty image or no screen, cut the rectangle to the
 * camera window with clip, then walk rows with the sprite's width as one stride and the screen's
 * as the other. Rows that skip zeros use vector code picked at run time, with the same result as
 * the plain loop. pixelTest compares two images without the screen.
 */
#include "graphics/sprite.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "display/screen.hpp"
#include "foundation/diskfile.hpp"
#include "foundation/general.hpp"
#include "platform/picture/simd.hpp"
#include "platform/platform.hpp"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define SR_SPRITE_X86 1
#elif defined(__wasm_simd128__)
#include <wasm_simd128.h>
#define SR_SPRITE_WASM 1
#endif

// While either pointer is null, drawSwirl draws the plain sprite. The buffer needs room for
// SWIRL_SIZE x SWIRL_SIZE samples, the table for two bytes per entry.
unsigned char* SWIRL_BUFFER = nullptr;
unsigned char* SWIRL_LUT = nullptr;

namespace {

// The screen buffer's geometry: one byte per pixel, row-major.
constexpr int SCREEN_WIDTH = platform::PICTURE_WIDTH;
constexpr int SCREEN_HEIGHT = platform::PICTURE_HEIGHT;

constexpr int SWIRL_CENTRE = 32;       // pixels from the table's top left
constexpr float SWIRL_RADIUS = 32.0f;  // pixels; beyond it nothing moves
constexpr double SWIRL_PI = 3.14159265358979323846;
constexpr double SWIRL_BASE = 2.718;                // the literal, not e
constexpr double SWIRL_FALLOFF = 100.0;             // radius (pixels) per unit of exponent
constexpr double SWIRL_OFFSET = 2.356194490192345;  // 3 pi / 4 radians

constexpr int PCX_HEADER_BYTES = 128;
constexpr int PCX_X_MAX_OFFSET = 8;
constexpr int PCX_Y_MAX_OFFSET = 10;
// A byte with both top bits set is a run: its low six bits are the length, 0 to 63.
constexpr unsigned char PCX_RUN_FLAG = 0xC0;

// The point must already be clipped and SCREEN non-null; callers then step down the buffer by
// SCREEN_WIDTH.
unsigned char* screenRow(int x, int y)
{
    return SCREEN->getPixelPtr(x, y);
}

}  // namespace

// Stores, for a pixel of the square, the x and y of the pixel to show there, turned about the
// centre (32, 32). The turn shrinks with distance: 45 degrees at radius 0, since pi - 3 pi / 4 is
// pi / 4, and about -4.3 degrees at radius 32, so the twist almost meets the unmoved surroundings.
// lut must hold 2 x SWIRL_SIZE x SWIRL_SIZE bytes.
void buildSwirlLut(unsigned char* lut)
{
    for (int yi = 0; yi < SWIRL_SIZE; ++yi) {
        for (int xi = 0; xi < SWIRL_SIZE; ++xi) {
            const float dx = static_cast<float>(xi - SWIRL_CENTRE);
            const float dy = static_cast<float>(yi - SWIRL_CENTRE);
            const float r = std::sqrt(dx * dx + dy * dy);
            unsigned char* entry = lut + 2 * (yi * SWIRL_SIZE + xi);
            if (r > SWIRL_RADIUS) {
                entry[0] = static_cast<unsigned char>(xi);
                entry[1] = static_cast<unsigned char>(yi);
                continue;
            }
            const float angle =
                static_cast<float>(SWIRL_PI * std::pow(SWIRL_BASE, -(r / SWIRL_FALLOFF)) - SWIRL_OFFSET);
            const double c = std::cos(static_cast<double>(angle));
            const double s = std::sin(static_cast<double>(angle));
            // Pixel (0, 32) has dx -32 and dy 0; its turn of about -0.075 radians gives sx 0.09
            // and sy 34.4, stored as 0 and 34 because the casts drop the fraction.
            const float sx = static_cast<float>(dx * c - dy * s + 32.0);
            const float sy = static_cast<float>(dx * s + dy * c + 32.0);
            entry[0] = static_cast<unsigned char>(static_cast<int>(sx));
            entry[1] = static_cast<unsigned char>(static_cast<int>(sy));
        }
    }
}

// ---- Construction and copy ----------------------------------------------------

Sprite::Sprite() : xSize(0), ySize(0), pixels(nullptr) {}

Sprite::Sprite(const String& name) : Sprite()
{
    load(name);
}

Sprite::Sprite(const Sprite& other) : Sprite()
{
    copyFrom(other);
}

Sprite::Sprite(const Sprite* other) : Sprite()
{
    if (other) copyFrom(*other);
}

Sprite& Sprite::operator=(const Sprite& other)
{
    if (&other != this) copyFrom(other);
    return *this;
}

Sprite& Sprite::operator=(const Sprite* other)
{
    if (other && other != this) copyFrom(*other);
    return *this;
}

Sprite::~Sprite()
{
    freePixels();
}

void Sprite::freePixels()
{
    delete[] pixels;
    pixels = nullptr;
}

// newSize frees the old pixels first, so copying a sprite onto itself would read freed memory; the
// assignment operators test for that before calling.
void Sprite::copyFrom(const Sprite& other)
{
    newSize(other.xSize, other.ySize);
    if (pixels) std::memcpy(pixels, other.pixels, static_cast<std::size_t>(xSize) * ySize);
}

// Drops the old picture even when the new size is refused, which then leaves a 0 x 0 sprite. New
// pixels are not initialised, so the caller has to fill them. A single zero side is accepted: 5 x
// 0 keeps its sizes with pixels null.
Bool Sprite::newSize(int x, int y)
{
    freePixels();
    // The pixel count is a 16-bit number: a larger image would wrap it and
    // every loop over the pixels would run past the allocation.
    if (x < 0 || y < 0 || x > INT16_MAX || y > INT16_MAX || x * y > maxPixels_) {
        xSize = 0;
        ySize = 0;
        return FALSE;
    }
    xSize = static_cast<std::int16_t>(x);
    ySize = static_cast<std::int16_t>(y);
    if (x * y > 0) pixels = new unsigned char[static_cast<std::size_t>(x * y)];
    return TRUE;
}

// ---- Files ------------------------------------------------------------------

Bool Sprite::load(const String& name)
{
    return DiskFile::withFile(SPRITE_PATH + SPR_PATH + name + ".SPR", accessRead,
                              [this](DiskFile& file) { return read(file); });
}

Bool Sprite::save(const String& name) const
{
    return DiskFile::withFile(SPRITE_PATH + SPR_PATH + name + ".SPR", accessWrite,
                              [this](DiskFile& file) { return write(file); });
}

Bool Sprite::read(DiskFile& file)
{
    unsigned short width = 0;
    unsigned short height = 0;
    if (!file.readShort(width) || !file.readShort(height)) {
        newSize(0, 0);
        return FALSE;
    }
    if (!newSize(width, height)) return FALSE;
    // One local byte for every pixel: past the end of the file it holds the
    // 255 of the first failed read, so the rest of the picture is 255.
    unsigned char byte = 0;
    const int count = xSize * ySize;
    for (int i = 0; i < count; ++i) {
        if (!file.read(byte)) {
            // Every later read fails too and leaves the byte as it is.
            std::memset(pixels + i, byte, static_cast<std::size_t>(count - i));
            return FALSE;
        }
        pixels[i] = byte;
    }
    return TRUE;
}

Bool Sprite::write(DiskFile& file) const
{
    if (!file.writeShort(static_cast<unsigned short>(xSize))) return FALSE;
    if (!file.writeShort(static_cast<unsigned short>(ySize))) return FALSE;
    const int count = xSize * ySize;
    for (int i = 0; i < count; ++i)
        if (!file.write(pixels[i])) return FALSE;
    return TRUE;
}

Bool Sprite::loadPCX(const String& name)
{
    return DiskFile::withFile(SPRITE_PATH + PCX_PATH + name + ".PCX", accessRead,
                              [this](DiskFile& file) { return readPCX(file); });
}

Bool Sprite::readPCX(DiskFile& file)
{
    unsigned char header[PCX_HEADER_BYTES];
    for (unsigned char& b : header) {
        if (!file.read(b)) {
            newSize(0, 0);
            return FALSE;
        }
    }
    // The header holds the last column and row, low byte first, so the size is one more: bytes 63
    // and 1 give 63 + 256 + 1 = 320.
    const int width = header[PCX_X_MAX_OFFSET] + 256 * header[PCX_X_MAX_OFFSET + 1] + 1;
    const int height = header[PCX_Y_MAX_OFFSET] + 256 * header[PCX_Y_MAX_OFFSET + 1] + 1;
    if (!newSize(width, height)) return FALSE;
    const int count = width * height;
    int stored = 0;
    unsigned char b = 0;
    while (stored < count && file.read(b)) {
        if (b >= PCX_RUN_FLAG) {
            // 0xC5 followed by 7 stores five pixels of 7. A pixel value of 0xC0 or more must
            // itself come as a run, such as 0xC1 0xC8 for one pixel.
            const int run = b - PCX_RUN_FLAG;
            unsigned char value = 0;
            if (!file.read(value)) break;
            // Cutting the run to the space left keeps a wrong length from writing past the
            // picture. Runs may cross row ends.
            const int n = std::min(run, count - stored);
            std::memset(pixels + stored, value, static_cast<std::size_t>(n));
            stored += n;
        } else {
            pixels[stored++] = b;
        }
    }
    return stored == count ? TRUE : FALSE;
}

// ---- Clipping -----------------------------------------------------------------

bool Sprite::clip(int x, int y, ClipRect& rect) const
{
    if (!meetsWindow(x, y)) return false;
    rect.xStart = std::max<int>(x, X_CAMERA_MIN);
    rect.yStart = std::max<int>(y, Y_CAMERA_MIN);
    // The camera bounds are inclusive and the rectangle's ends are not, hence the + 1. With a
    // maximum of 319, a 16-pixel image at x = 310 ends at 320 instead of 326, which leaves 10
    // columns.
    rect.xEnd = X_CAMERA_MAX < x + xSize ? X_CAMERA_MAX + 1 : x + xSize;
    rect.yEnd = Y_CAMERA_MAX < y + ySize ? Y_CAMERA_MAX + 1 : y + ySize;
    return true;
}

// ---- Drawing ------------------------------------------------------------------

void Sprite::draw(int x, int y, DrawType type) const
{
    if (xSize == 0 || ySize == 0 || !pixels || !SCREEN) return;
    ClipRect r;
    if (!clip(x, y, r)) return;
    const bool wholeRows = r.xStart == x && r.xEnd == x + xSize;
    // DRAW_ONTO skips zero pixels; any other type copies the whole rectangle, zeros included.
    if (type == DRAW_ONTO) {
        if (wholeRows)
            drawOntoClipY(x, y, r.yStart, r.yEnd);
        else
            drawOntoClipXY(x, y, r.xStart, r.xEnd, r.yStart, r.yEnd);
    } else {
        if (wholeRows)
            drawOverClipY(x, y, r.yStart, r.yEnd);
        else
            drawOverClipXY(x, y, r.xStart, r.xEnd, r.yStart, r.yEnd);
    }
}

namespace {

// Writing every byte back (unchanged under a zero) lets the compiler turn the
// row into vector blends; the sprite and the screen never share memory.
void blendRowOnto(unsigned char* __restrict dst, const unsigned char* __restrict src, int width)
{
    for (int i = 0; i < width; ++i) dst[i] = src[i] != 0 ? src[i] : dst[i];
}

// Most of a frame's images are whole rows of 16 or 32 pixels: a width known to
// the compiler turns each row into a few vector blends with no loop around them.
template <int Width>
void blendRowsOnto(unsigned char* __restrict dst, const unsigned char* __restrict src, int rows, int srcStride)
{
    for (int row = 0; row < rows; ++row) {
        for (int i = 0; i < Width; ++i) dst[i] = src[i] != 0 ? src[i] : dst[i];
        // The source steps by the sprite's full width, not the width drawn, so columns cut off at
        // the sides are passed over.
        src += srcStride;
        dst += SCREEN_WIDTH;
    }
}

#ifdef SR_SPRITE_X86
// A row is blended in vectors, the last one ending at the row's end; all of
// a row's vectors are blended from the screen as it was before the row, so
// where two overlap they give the same bytes, and everything is read before
// anything is stored (no store has to be forwarded to a load).
inline __m128i blend16(__m128i sv, __m128i dv)
{
    // keep is 0xFF where the sprite byte is 0: sprite bytes 0 and 7 over screen bytes 3 and 4 give
    // 3 and 7.
    const __m128i keep = _mm_cmpeq_epi8(sv, _mm_setzero_si128());
    return _mm_or_si128(_mm_and_si128(keep, dv), _mm_andnot_si128(keep, sv));
}

// Compiled for AVX2 even when the rest of the program is not, so it may run only after
// activeSimdPath has reported that level. The blend takes its second operand, the screen, where
// the mask is set.
__attribute__((target("avx2"))) inline __m256i blend32(const unsigned char* d, const unsigned char* s)
{
    const __m256i sv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s));
    const __m256i dv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d));
    return _mm256_blendv_epi8(sv, dv, _mm256_cmpeq_epi8(sv, _mm256_setzero_si256()));
}

// A whole wall tile's row is one vector: no loop inside the row.
__attribute__((target("avx2"))) void blendRows32Avx2(unsigned char* dst, const unsigned char* src, int rows,
                                                     int srcStride)
{
    for (int row = 0; row < rows; ++row, src += srcStride, dst += SCREEN_WIDTH)
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst), blend32(dst, src));
}

// Needs a width of at least 32, or last turns negative and the tail reads before the row. For 70
// pixels last is 38: the loop stores 0..31 and 32..63, and the tail covers 38..69.
__attribute__((target("avx2"))) void blendRowsWideAvx2(unsigned char* dst, const unsigned char* src, int width,
                                                       int rows, int srcStride)
{
    const int last = width - 32;
    for (int row = 0; row < rows; ++row, src += srcStride, dst += SCREEN_WIDTH) {
        const __m256i tail = blend32(dst + last, src + last);
        for (int i = 0; i < last; i += 32)
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), blend32(dst + i, src + i));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + last), tail);
    }
}

// Same scheme with 16-byte vectors, called for widths above 32. At 33 pixels last is 17, so the
// loop stores 0..15 and 16..31 and the tail 17..32.
void blendRowsWideSse2(unsigned char* dst, const unsigned char* src, int width, int rows, int srcStride)
{
    auto blended = [](const unsigned char* d, const unsigned char* s) {
        return blend16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s)),
                       _mm_loadu_si128(reinterpret_cast<const __m128i*>(d)));
    };
    const int last = width - 16;
    for (int row = 0; row < rows; ++row, src += srcStride, dst += SCREEN_WIDTH) {
        const __m128i tail = blended(dst + last, src + last);
        for (int i = 0; i < last; i += 16)
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), blended(dst + i, src + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + last), tail);
    }
}

// Letters, shots, ships and the clipped edges of tiles: a row of Bytes to
// 2 x Bytes pixels is two overlapping parts of Bytes, with no loop.
template <int Bytes>
__m128i loadPart(const unsigned char* p)
{
    // The 8 and 4 byte loads clear the rest of the register; those lanes blend to 0 and storePart
    // does not write them.
    if constexpr (Bytes == 16) {
        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    } else if constexpr (Bytes == 8) {
        return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
    } else {
        int v;
        std::memcpy(&v, p, sizeof v);
        return _mm_cvtsi32_si128(v);
    }
}

// Writes exactly the part's bytes, so screen pixels to the right of the row stay untouched. Sizes
// other than 16 and 8 take the four-byte branch.
template <int Bytes>
void storePart(unsigned char* p, __m128i v)
{
    if constexpr (Bytes == 16) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v);
    } else if constexpr (Bytes == 8) {
        _mm_storel_epi64(reinterpret_cast<__m128i*>(p), v);
    } else {
        const int bytes = _mm_cvtsi128_si32(v);
        std::memcpy(p, &bytes, sizeof bytes);
    }
}

// Holds for widths from Bytes to 2 x Bytes: below that last is negative, above it a gap stays
// between the parts. An 11-pixel row with Bytes 8 has last = 3 and is covered by 0..7 and 3..10.
template <int Bytes>
void blendRowsNarrow(unsigned char* dst, const unsigned char* src, int width, int rows, int srcStride)
{
    const int last = width - Bytes;
    for (int row = 0; row < rows; ++row, src += srcStride, dst += SCREEN_WIDTH) {
        const __m128i head = blend16(loadPart<Bytes>(src), loadPart<Bytes>(dst));
        const __m128i tail = blend16(loadPart<Bytes>(src + last), loadPart<Bytes>(dst + last));
        storePart<Bytes>(dst, head);
        storePart<Bytes>(dst + last, tail);
    }
}

#endif

#ifdef SR_SPRITE_WASM
// The page's rows, as the SSE2 ones: every vector of a row is blended from
// the screen as it was before the row, the last one ending at the row's end.
inline v128_t blendWasm(v128_t sv, v128_t dv)
{
    // Bitselect takes its first operand where the mask is set, which is the screen under a zero
    // sprite byte.
    return wasm_v128_bitselect(dv, sv, wasm_i8x16_eq(sv, wasm_i8x16_splat(0)));
}

// Needs at least 16 pixels in a row. At 48 pixels last is 32, and the tail follows the loop's two
// vectors without overlap.
void blendRowsWideWasm(unsigned char* dst, const unsigned char* src, int width, int rows, int srcStride)
{
    const int last = width - 16;
    for (int row = 0; row < rows; ++row, src += srcStride, dst += SCREEN_WIDTH) {
        const v128_t tail = blendWasm(wasm_v128_load(src + last), wasm_v128_load(dst + last));
        for (int i = 0; i < last; i += 16)
            wasm_v128_store(dst + i, blendWasm(wasm_v128_load(src + i), wasm_v128_load(dst + i)));
        wasm_v128_store(dst + last, tail);
    }
}

template <int Bytes>
v128_t loadPartWasm(const unsigned char* p)
{
    if constexpr (Bytes == 16)
        return wasm_v128_load(p);
    else if constexpr (Bytes == 8)
        return wasm_v128_load64_zero(p);
    else
        return wasm_v128_load32_zero(p);
}

template <int Bytes>
void storePartWasm(unsigned char* p, v128_t v)
{
    if constexpr (Bytes == 16)
        wasm_v128_store(p, v);
    else if constexpr (Bytes == 8)
        wasm_v128_store64_lane(p, v, 0);
    else
        wasm_v128_store32_lane(p, v, 0);
}

// A row of Bytes to 2 x Bytes pixels: two overlapping parts, no loop.
template <int Bytes>
void blendRowsNarrowWasm(unsigned char* dst, const unsigned char* src, int width, int rows, int srcStride)
{
    const int last = width - Bytes;
    for (int row = 0; row < rows; ++row, src += srcStride, dst += SCREEN_WIDTH) {
        const v128_t head = blendWasm(loadPartWasm<Bytes>(src), loadPartWasm<Bytes>(dst));
        const v128_t tail = blendWasm(loadPartWasm<Bytes>(src + last), loadPartWasm<Bytes>(dst + last));
        storePartWasm<Bytes>(dst, head);
        storePartWasm<Bytes>(dst + last, tail);
    }
}
#endif

}  // namespace

void Sprite::drawOntoClipXY(int x, int y, int xStart, int xEnd, int yStart, int yEnd) const
{
    // First visible pixel: an image at x = -3 clipped to xStart = 0 begins at its column 3.
    const unsigned char* src = pixels + (yStart - y) * xSize + (xStart - x);
    unsigned char* dst = screenRow(xStart, yStart);
    const int width = xEnd - xStart;
    const int rows = yEnd - yStart;
    using platform::SimdPath;
    const SimdPath path = platform::activeSimdPath();
#ifdef SR_SPRITE_X86
    // The comparisons lean on the order of the SimdPath values, with avx2 ranked above sse2. Rows
    // under 32 pixels go on to the SSE2 branch even on an AVX2 path.
    if (width >= 32 && path >= SimdPath::avx2) {
        platform::noteSimdPath(platform::SimdUser::spriteRows, SimdPath::avx2);
        if (width == 32) return blendRows32Avx2(dst, src, rows, xSize);
        return blendRowsWideAvx2(dst, src, width, rows, xSize);
    }
    if (path >= SimdPath::sse2 && width >= 4) {
        platform::noteSimdPath(platform::SimdUser::spriteRows, SimdPath::sse2);
        // The widths are tested from large to small, which keeps each helper inside its range: 33
        // and up wide, then 16..32, 8..15 and 4..7 narrow.
        if (width > 32) return blendRowsWideSse2(dst, src, width, rows, xSize);
        if (width >= 16) return blendRowsNarrow<16>(dst, src, width, rows, xSize);
        if (width >= 8) return blendRowsNarrow<8>(dst, src, width, rows, xSize);
        if (width >= 4) return blendRowsNarrow<4>(dst, src, width, rows, xSize);
    }
#elif defined(SR_SPRITE_WASM)
    if (path == SimdPath::wasm128 && width >= 4) {
        platform::noteSimdPath(platform::SimdUser::spriteRows, SimdPath::wasm128);
        if (width > 32) return blendRowsWideWasm(dst, src, width, rows, xSize);
        if (width >= 16) return blendRowsNarrowWasm<16>(dst, src, width, rows, xSize);
        if (width >= 8) return blendRowsNarrowWasm<8>(dst, src, width, rows, xSize);
        if (width >= 4) return blendRowsNarrowWasm<4>(dst, src, width, rows, xSize);
    }
#endif
    (void)path;
    // Reached for rows under 4 pixels, or when no vector path is active.
    platform::noteSimdPath(platform::SimdUser::spriteRows, SimdPath::plain);
    // The plain rows: every width, and the reference for the vector ones.
    if (width == 32) return blendRowsOnto<32>(dst, src, rows, xSize);
    if (width == 16) return blendRowsOnto<16>(dst, src, rows, xSize);
    for (int row = 0; row < rows; ++row) {
        blendRowOnto(dst, src, width);
        src += xSize;
        dst += SCREEN_WIDTH;
    }
}

// Copies zeros too, so the rectangle is fully replaced. The caller must have clipped it, as
// nothing here checks bounds.
void Sprite::drawOverClipXY(int x, int y, int xStart, int xEnd, int yStart, int yEnd) const
{
    const unsigned char* src = pixels + (yStart - y) * xSize + (xStart - x);
    unsigned char* dst = screenRow(xStart, yStart);
    const std::size_t width = static_cast<std::size_t>(xEnd - xStart);
    for (int row = yStart; row < yEnd; ++row) {
        std::memcpy(dst, src, width);
        src += xSize;
        dst += SCREEN_WIDTH;
    }
}

void Sprite::drawOverClipY(int x, int y, int yStart, int yEnd) const
{
    drawOverClipXY(x, y, x, x + xSize, yStart, yEnd);
}

// Draws a random scatter of the nonzero pixels; the draw type is ignored. Zeros never reach
// random, so the number of random draws depends on the picture and on how much of it is in view,
// and reordering the test would shift later draws.
void Sprite::drawSemi(int x, int y, DrawType, int chance) const
{
    if (xSize == 0 || ySize == 0 || !pixels || !SCREEN) return;
    ClipRect r;
    if (!clip(x, y, r)) return;
    const unsigned char* src = pixels + (r.yStart - y) * xSize + (r.xStart - x);
    unsigned char* dst = screenRow(r.xStart, r.yStart);
    const int width = r.xEnd - r.xStart;
    for (int row = r.yStart; row < r.yEnd; ++row) {
        for (int i = 0; i < width; ++i)
            if (src[i] && random(chance) < 5) dst[i] = src[i];
        src += xSize;
        dst += SCREEN_WIDTH;
    }
}

// Draws the sprite with the background twisted in its zero pixels. The type has no effect: the
// fallback for oversized images or null tables also leaves zeros see-through.
void Sprite::drawSwirl(int x, int y, DrawType type) const
{
    if (xSize == 0 || ySize == 0 || !pixels || !SCREEN) return;
    // The tables are 64 x 64: a larger image would index past them.
    if (xSize > SWIRL_SIZE || ySize > SWIRL_SIZE || !SWIRL_LUT || !SWIRL_BUFFER) {
        draw(x, y, DRAW_ONTO);
        return;
    }
    (void)type;
    ClipRect r;
    if (!clip(x, y, r)) return;
    swirlClipXY(x, y, r.xStart, r.xEnd, r.yStart, r.yEnd);
}

// Works in two passes over the clipped rectangle, first collecting background samples in
// SWIRL_BUFFER, then drawing. Table lookups use positions inside the unclipped image, so the twist
// does not shift when an edge is cut off. SCREEN, the table and the buffer must be non-null, and
// neither side may exceed SWIRL_SIZE.
void Sprite::swirlClipXY(int x, int y, int xStart, int xEnd, int yStart, int yEnd) const
{
    const unsigned char* screen = SCREEN->getBufferPtr();
    const int firstRow = yStart - y;
    const int lastRow = yEnd - y;
    const int firstColumn = xStart - x;
    const int lastColumn = xEnd - x;
    // Every sample is taken before anything is drawn, so the twist shows the
    // background as it was.
    unsigned char* rowSamples = SWIRL_BUFFER;
    // Samples are stored from the first visible row and column, with rows xSize apart, which is
    // how the second pass reads them.
    for (int r = firstRow; r < lastRow; ++r, rowSamples += xSize) {
        unsigned char* sample = rowSamples;
        for (int k = firstColumn; k < lastColumn; ++k) {
            const unsigned char* entry = SWIRL_LUT + 2 * (r * SWIRL_SIZE + k);
            // With the image at (100, 50), image pixel (0, 32) has the entry (0, 34) and samples
            // screen pixel (100, 84).
            const int sx = x + entry[0];
            const int sy = y + entry[1];
            // A sample may come from outside the clipped rectangle, so it is checked against the
            // whole screen; off it, 0 stands for no sample.
            const bool onScreen = sx >= 0 && sx < SCREEN_WIDTH && sy >= 0 && sy < SCREEN_HEIGHT;
            *sample++ = onScreen ? screen[sy * SCREEN_WIDTH + sx] : 0;
        }
    }
    const unsigned char* src = pixels + firstRow * xSize + firstColumn;
    const unsigned char* samples = SWIRL_BUFFER;
    unsigned char* dst = screenRow(xStart, yStart);
    const int width = xEnd - xStart;
    for (int row = yStart; row < yEnd; ++row) {
        for (int i = 0; i < width; ++i) {
            // The sprite's own pixel comes first, then a nonzero sample; with both 0 the screen
            // stays as it is.
            if (src[i])
                dst[i] = src[i];
            else if (samples[i])
                dst[i] = samples[i];
        }
        src += xSize;
        samples += xSize;
        dst += SCREEN_WIDTH;
    }
}

// ---- Grabbing -----------------------------------------------------------------

void Sprite::grabScreen(int x, int y)
{
    if (xSize == 0 && ySize == 0) return;
    if (!pixels || !SCREEN) return;  // one side 0: nothing to copy
    ClipRect r;
    if (!clip(x, y, r)) return;
    // Sprite pixels that fall outside the window are not written and keep what they held.
    if (r.xStart == x && r.xEnd == x + xSize)
        grabClipY(x, y, r.yStart, r.yEnd);
    else
        grabClipXY(x, y, r.xStart, r.xEnd, r.yStart, r.yEnd);
}

void Sprite::grabClipXY(int x, int y, int xStart, int xEnd, int yStart, int yEnd)
{
    unsigned char* dst = pixels + (yStart - y) * xSize + (xStart - x);
    const unsigned char* src = screenRow(xStart, yStart);
    const std::size_t width = static_cast<std::size_t>(xEnd - xStart);
    for (int row = yStart; row < yEnd; ++row) {
        std::memcpy(dst, src, width);
        dst += xSize;
        src += SCREEN_WIDTH;
    }
}

void Sprite::grabClipY(int x, int y, int yStart, int yEnd)
{
    grabClipXY(x, y, x, x + xSize, yStart, yEnd);
}

// ---- Collision ----------------------------------------------------------------

Bool Sprite::pixelTest(const Sprite* other, int xOffset, int yOffset) const
{
    // xOffset and yOffset place the other image's top left corner in this one's coordinates.
    if (!other || !pixels || !other->pixels) return FALSE;
    // Signed bounds: an offset that leaves no common rectangle tests nothing
    // rather than reading outside the other image.
    const int yFirst = std::max(yOffset, 0);
    const int yLast = std::min(yOffset + other->ySize, static_cast<int>(ySize));
    // A 16-pixel-wide image and an 8-pixel-wide one at xOffset 12 share columns 12 to 15, matched
    // with columns 0 to 3 of the other. With xLast at or below xFirst the column loops do not run.
    const int xFirst = std::max(xOffset, 0);
    const int xLast = std::min(xOffset + other->xSize, static_cast<int>(xSize));
#ifdef SR_SPRITE_X86
    const bool vectors = platform::activeSimdPath() >= platform::SimdPath::sse2;
    platform::noteSimdPath(platform::SimdUser::spriteTest,
                           vectors ? platform::SimdPath::sse2 : platform::SimdPath::plain);
#elif defined(SR_SPRITE_WASM)
    const bool vectors = platform::activeSimdPath() == platform::SimdPath::wasm128;
    platform::noteSimdPath(platform::SimdUser::spriteTest,
                           vectors ? platform::SimdPath::wasm128 : platform::SimdPath::plain);
#else
    platform::noteSimdPath(platform::SimdUser::spriteTest, platform::SimdPath::plain);
#endif
    for (int y = yFirst; y < yLast; ++y) {
        const unsigned char* own = pixels + y * xSize;
        const unsigned char* theirs = other->pixels + (y - yOffset) * other->xSize;
        int x = xFirst;
#ifdef SR_SPRITE_X86
        // Sixteen pairs at a time: a pair meets where neither byte is zero.
        const __m128i zero = _mm_setzero_si128();
        // The test on x + 16 keeps both loads inside the shared columns; when vectors is false the
        // loop is skipped and x stays at xFirst.
        for (; vectors && x + 16 <= xLast; x += 16) {
            const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(own + x));
            const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(theirs + x - xOffset));
            const __m128i empty = _mm_or_si128(_mm_cmpeq_epi8(a, zero), _mm_cmpeq_epi8(b, zero));
            // The mask has one bit per pair; 0xFFFF means that all 16 pairs have a zero on at
            // least one side, so any clear bit is a hit.
            if (_mm_movemask_epi8(empty) != 0xFFFF) return TRUE;
        }
#elif defined(SR_SPRITE_WASM)
        const v128_t zero = wasm_i8x16_splat(0);
        for (; vectors && x + 16 <= xLast; x += 16) {
            const v128_t a = wasm_v128_load(own + x);
            const v128_t b = wasm_v128_load(theirs + x - xOffset);
            if (!wasm_i8x16_all_true(wasm_v128_or(wasm_i8x16_eq(a, zero), wasm_i8x16_eq(b, zero)))) return TRUE;
        }
#endif
        // Takes the last 0 to 15 columns after the vector loop, or all the shared columns without
        // one.
        for (; x < xLast; ++x)
            if (own[x] && theirs[x - xOffset]) return TRUE;
    }
    return FALSE;
}
