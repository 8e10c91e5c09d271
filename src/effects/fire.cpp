/*
 * Simulates flames on a coarse grid of colour indices and enlarges each cell to a square block of
 * screen pixels. A frame seeds the two bottom rows of the current grid at random, averages and
 * cools every cell while moving it one row up, and then draws the visible rows. Setup has to fill
 * both grids first, because the heat step leaves the bottom rows of the working grid alone and one
 * of them is copied back. The heat and draw steps each exist as plain and vector kernels with one
 * signature, picked per call from the requested path.
 */
#include "effects/fire.hpp"

#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <emmintrin.h>

#include "effects/fire_kernels.hpp"
#include "effects/fire_vector.hpp"
#define SR_FIRE_X86 1
#elif defined(__wasm_simd128__)
#include "effects/fire_kernels.hpp"
#endif

#include "display/screen.hpp"
#include "foundation/general.hpp"

using platform::SimdPath;

void Fire::setup()
{
    std::memset(currentBuffer, cold_, sizeof currentBuffer);
    std::memset(workingBuffer, cold_, sizeof workingBuffer);
}

void Fire::setCurrentBottom(FlameType type)
{
    int draws[xCells_];
    randomDraws(type, xCells_, draws);
    for (int j = 0; j < xCells_; ++j) {
        // A draw of zero gives a cold cell, any other value a hot one. Both bottom rows get the
        // same value because the heat step reads the last row as the one below and the row above
        // it as the cell itself.
        const unsigned char v = draws[j] != 0 ? hot_ : cold_;
        currentBuffer[yCells_ - 1][j] = v;
        currentBuffer[yCells_ - 2][j] = v;
    }
}

namespace {

constexpr int cells = Fire::xCells_;
constexpr int lastCell = cells - 1;
constexpr int screenWidth = Fire::xCells_ * Fire::blockSize_;

// The average of four cells, cooled by one step above cold.
inline unsigned char heat(int left, int right, int below, int self)
{
    const unsigned v = static_cast<unsigned>(left + right + below + self) >> 2;
    // Cells of 100, 101, 102 and 104 sum to 407, which shifts down to 101 and cools to 100 if
    // cold_ is below 101. Cooling only above cold_ keeps an all-cold area unchanged and the
    // subtraction from wrapping below zero.
    return static_cast<unsigned char>(v - (v > Fire::cold_ ? 1u : 0u));
}

void heatPlain(const unsigned char* grid, unsigned char* target, unsigned char* alsoInto)
{
    // Row i is written to row i - 1, so results cover rows 0 to yCells_ - 3. Later passes read
    // only rows i + 1 and i + 2, which is why alsoInto may be the source grid itself.
    for (int i = 1; i <= Fire::yCells_ - 2; ++i) {
        const unsigned char* row = grid + i * cells;
        const unsigned char* below = row + cells;
        unsigned char* out = target + (i - 1) * cells;
        for (int j = 0; j < cells; ++j) {
            const int left = row[j == 0 ? lastCell : j - 1];
            const int right = row[j == lastCell ? 0 : j + 1];
            out[j] = heat(left, right, below[j], row[j]);
        }
        if (alsoInto != nullptr) std::memcpy(alsoInto + (i - 1) * cells, out, cells);
    }
}

void drawPlain(const unsigned char* grid, unsigned char* buffer)
{
    for (int r = 0; r < Fire::visibleRows_; ++r) {
        unsigned char* out = buffer + r * Fire::blockSize_ * screenWidth;
        for (int j = 0; j < cells; ++j) std::memset(out + j * Fire::blockSize_, grid[r * cells + j], Fire::blockSize_);
        for (int line = 1; line < Fire::blockSize_; ++line) std::memcpy(out + line * screenWidth, out, screenWidth);
    }
}

#ifdef SR_FIRE_X86

// The byte operations that the shared row template is instantiated with. Loads and stores are the
// unaligned forms, so pointers need no 16-byte alignment. avg rounds up, giving 2 for 1 and 2,
// unlike the truncating shift in heat; select takes a where mask bits are set and b elsewhere.
struct Sse2 {
    using V = __m128i;
    static constexpr int width = 16;
    static V set1(char v) { return _mm_set1_epi8(v); }
    static V band(V a, V b) { return _mm_and_si128(a, b); }
    static V andnot(V a, V b) { return _mm_andnot_si128(a, b); }
    static V bxor(V a, V b) { return _mm_xor_si128(a, b); }
    static V select(V mask, V a, V b) { return _mm_or_si128(_mm_and_si128(mask, a), _mm_andnot_si128(mask, b)); }
    static V sub(V a, V b) { return _mm_sub_epi8(a, b); }
    static V add(V a, V b) { return _mm_add_epi8(a, b); }
    static V avg(V a, V b) { return _mm_avg_epu8(a, b); }
    static V max(V a, V b) { return _mm_max_epu8(a, b); }
    static V eq(V a, V b) { return _mm_cmpeq_epi8(a, b); }
    static V load(const unsigned char* p) { return _mm_loadu_si128(reinterpret_cast<const V*>(p)); }
    static void store(unsigned char* p, V v) { _mm_storeu_si128(reinterpret_cast<V*>(p), v); }
};

void heatSse2(const unsigned char* grid, unsigned char* target, unsigned char* alsoInto)
{
    fire_vector::heatRows<Sse2>(grid, target, alsoInto);
}

// 16 cells become 64 pixels: each byte doubled, then each pair. The first
// line of a block is made so, the other three are copies of it, so the
// stores run forward as a fill's do.
void drawSse2(const unsigned char* grid, unsigned char* buffer)
{
    for (int r = 0; r < Fire::visibleRows_; ++r) {
        auto* out = reinterpret_cast<__m128i*>(buffer + r * Fire::blockSize_ * screenWidth);
        for (int j = 0; j < cells; j += 16) {
            const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(grid + r * cells + j));
            // Cells a, b become a a b b here, and the 16-bit unpack below turns that into a a a a
            // b b b b, four pixels per cell.
            const __m128i lo = _mm_unpacklo_epi8(c, c);
            const __m128i hi = _mm_unpackhi_epi8(c, c);
            _mm_storeu_si128(out++, _mm_unpacklo_epi16(lo, lo));
            _mm_storeu_si128(out++, _mm_unpackhi_epi16(lo, lo));
            _mm_storeu_si128(out++, _mm_unpacklo_epi16(hi, hi));
            _mm_storeu_si128(out++, _mm_unpackhi_epi16(hi, hi));
        }
        // out has moved on by exactly one screen line, so this points back to its start. The copy
        // runs one line behind the writes: the second line comes from the first, the third from
        // the second.
        const __m128i* first = out - screenWidth / 16;
        for (int k = 0; k < (Fire::blockSize_ - 1) * screenWidth / 16; ++k)
            _mm_storeu_si128(out++, _mm_loadu_si128(first + k));
    }
}

#endif  // SR_FIRE_X86

using Heat = void (*)(const unsigned char*, unsigned char*, unsigned char*);
using Draw = void (*)(const unsigned char*, unsigned char*);

// The widest code at or below `path` that this build has and the processor runs.
template <typename Kernel>
Kernel pick(platform::SimdUser user, SimdPath path, Kernel plain, Kernel sse2, Kernel avx2)
{
    SimdPath taken = SimdPath::plain;
    Kernel kernel = plain;
    // The path is an upper limit, not a demand: a null kernel or a processor that cannot run it
    // falls through to the next narrower one. The path noted is the one really taken, which can be
    // lower than the one asked for.
    if (avx2 != nullptr && path >= SimdPath::avx2 && platform::simdPathRuns(SimdPath::avx2)) {
        taken = SimdPath::avx2;
        kernel = avx2;
    } else if (sse2 != nullptr && path >= SimdPath::sse2 && platform::simdPathRuns(SimdPath::sse2)) {
        taken = SimdPath::sse2;
        kernel = sse2;
    }
    platform::noteSimdPath(user, taken);
    return kernel;
}

#ifdef SR_FIRE_X86
Heat heatFor(SimdPath path)
{
    return pick<Heat>(platform::SimdUser::fireHeat, path, heatPlain, heatSse2, fireHeatAvx2);
}
Draw drawFor(SimdPath path)
{
    return pick<Draw>(platform::SimdUser::fireDraw, path, drawPlain, drawSse2, fireDrawAvx2);
}
#elif defined(__wasm_simd128__)
// The page's build has the one vector path, chosen when it is built.
Heat heatFor(SimdPath path)
{
    // Compared for equality, so any other requested path gets the plain kernel.
    const bool vectors = path == SimdPath::wasm128;
    platform::noteSimdPath(platform::SimdUser::fireHeat, vectors ? SimdPath::wasm128 : SimdPath::plain);
    return vectors ? fireHeatWasm128 : heatPlain;
}
Draw drawFor(SimdPath path)
{
    const bool vectors = path == SimdPath::wasm128;
    platform::noteSimdPath(platform::SimdUser::fireDraw, vectors ? SimdPath::wasm128 : SimdPath::plain);
    return vectors ? fireDrawWasm128 : drawPlain;
}
#else
Heat heatFor(SimdPath path)
{
    // With both vector kernels null, pick settles on the plain one whatever path is asked for.
    return pick<Heat>(platform::SimdUser::fireHeat, path, heatPlain, nullptr, nullptr);
}
Draw drawFor(SimdPath path)
{
    return pick<Draw>(platform::SimdUser::fireDraw, path, drawPlain, nullptr, nullptr);
}
#endif

}  // namespace

// Each cell becomes the average of itself, its neighbours beside (wrapping
// across the width) and below, one row up, cooled by one step.
void Fire::calculateWorking()
{
    calculateWorking(platform::activeSimdPath());
}

void Fire::calculateWorking(SimdPath path)
{
    // The null third argument keeps the current grid untouched, so copyWorkingToCurrent has to
    // follow before the result becomes visible to draw.
    heatFor(path)(&currentBuffer[0][0], &workingBuffer[0][0], nullptr);
}

void Fire::animate(FlameType type)
{
    setCurrentBottom(type);
    // calculateWorking and copyWorkingToCurrent in one pass: each new row
    // goes into both grids; the copy is left with row 56 alone.
    heatFor(platform::activeSimdPath())(&currentBuffer[0][0], &workingBuffer[0][0], &currentBuffer[0][0]);
    // The kernel stops one row short of this one, so the seeds just placed in the current grid are
    // replaced by the working grid's row, as copyWorkingToCurrent would do.
    std::memcpy(currentBuffer[yCells_ - 2], workingBuffer[yCells_ - 2], sizeof currentBuffer[0]);
}

// Row 57 keeps its embers; the working grid never writes rows 56 and 57.
void Fire::copyWorkingToCurrent()
{
    std::memcpy(currentBuffer, workingBuffer, sizeof(currentBuffer[0]) * (yCells_ - 1));
}

void Fire::draw() const
{
    // SCREEN must already exist and hold a buffer, since neither is checked here.
    drawInto(SCREEN->getBufferPtr());
}

void Fire::drawInto(unsigned char* buffer) const
{
    drawInto(buffer, platform::activeSimdPath());
}

void Fire::drawInto(unsigned char* buffer, SimdPath path) const
{
    static_assert(blockSize_ == 4 && xCells_ % 16 == 0, "the vector draws widen 16 cells into 4 x 64 pixels");
    // The buffer needs room for visibleRows_ * blockSize_ lines of screenWidth bytes, with no gap
    // between lines; the kernels write all of it.
    drawFor(path)(&currentBuffer[0][0], buffer);
}
