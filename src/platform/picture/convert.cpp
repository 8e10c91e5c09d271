// The palette conversion of every presented frame.
#include "platform/picture/convert.hpp"

#include <cstring>

#include "platform/picture/display.hpp"

#if defined(__x86_64__) || defined(__i386__)
#include <emmintrin.h>
// Compiles the SSE2 code and, in convertFor, the branches that choose the SSE2, AVX2 and AVX-512
// functions.
#define SR_CONVERT_X86 1
#elif defined(__wasm_simd128__)
#include <wasm_simd128.h>
#endif

namespace platform {
namespace {

// The vector loops have no code for leftover pixels; with another size their last step would read
// and write past the end. 320 x 200 = 64000 pixels make 1000 steps of 64.
static_assert(PICTURE_BYTES % 64 == 0, "the vector paths take 64 pixels a step");

// The reference: one pixel at a time.
void convertPlain(const unsigned char* picture, const std::uint32_t palette[256], std::uint32_t* out)
{
    // An index is one byte, so it cannot leave the 256 palette entries.
    for (int i = 0; i < PICTURE_BYTES; ++i) out[i] = palette[picture[i]];
}

#ifdef SR_CONVERT_X86
// Eight indices from one load; the looked-up colours are gathered four to a
// register, so one store writes four pixels instead of four stores one each.
void convertSse2(const unsigned char* picture, const std::uint32_t palette[256], std::uint32_t* out)
{
    for (int i = 0; i < PICTURE_BYTES; i += 8) {
        std::uint64_t eight;
        // memcpy reads the eight bytes at any alignment. x86 is little-endian, so pixel i + n is
        // in bits 8n to 8n + 7; with k = 4 and n = 1 the shift is 40, which selects pixel i + 5.
        std::memcpy(&eight, picture + i, 8);
        for (int k = 0; k < 8; k += 4) {
            const auto colour = [&](int n) {
                return _mm_cvtsi32_si128(static_cast<int>(palette[(eight >> (8 * (k + n))) & 0xFF]));
            };
            // Each unpack puts two colours side by side in the lower half, and the final one joins
            // the halves, so memory receives colours 0, 1, 2, 3 in order.
            const __m128i low = _mm_unpacklo_epi32(colour(0), colour(1));
            const __m128i high = _mm_unpacklo_epi32(colour(2), colour(3));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i + k), _mm_unpacklo_epi64(low, high));
        }
    }
}
#endif

#ifdef __wasm_simd128__
// As the SSE2 code: eight indices from one load, their colours stored four
// to a vector.
void convertWasm128(const unsigned char* picture, const std::uint32_t palette[256], std::uint32_t* out)
{
    for (int i = 0; i < PICTURE_BYTES; i += 8) {
        std::uint64_t eight;
        std::memcpy(&eight, picture + i, 8);
        // WebAssembly is little-endian too, so byte n of the word is pixel i + n.
        const auto colour = [&](int n) { return palette[(eight >> (8 * n)) & 0xFF]; };
        wasm_v128_store(out + i, wasm_u32x4_make(colour(0), colour(1), colour(2), colour(3)));
        wasm_v128_store(out + i + 4, wasm_u32x4_make(colour(4), colour(5), colour(6), colour(7)));
    }
}
#endif

using Convert = void (*)(const unsigned char*, const std::uint32_t*, std::uint32_t*);

// The requested path is an upper limit, tested from the widest down, which relies on the order of
// the SimdPath values. A request for avx2 on a processor without it ends at sse2.
Convert convertFor(SimdPath path)
{
    // Records the path really taken, which may be narrower than the one requested.
    const auto took = [](SimdPath taken, Convert convert) {
        noteSimdPath(SimdUser::conversion, taken);
        return convert;
    };
#ifdef SR_CONVERT_X86
    if (path >= SimdPath::avx512vbmi && simdPathRuns(SimdPath::avx512vbmi))
        return took(SimdPath::avx512vbmi, convertPictureAvx512vbmi);
    if (path >= SimdPath::avx2 && simdPathRuns(SimdPath::avx2)) return took(SimdPath::avx2, convertPictureAvx2);
    if (path >= SimdPath::sse2 && simdPathRuns(SimdPath::sse2)) return took(SimdPath::sse2, convertSse2);
#endif
#ifdef __wasm_simd128__
    // Tested for equality, since this build has just one vector path; any other request gets the
    // plain code.
    if (path == SimdPath::wasm128) return took(SimdPath::wasm128, convertWasm128);
#endif
    (void)path;
    return took(SimdPath::plain, convertPlain);
}

}  // namespace

void convertPicture(SimdPath path, const unsigned char* picture, const std::uint32_t palette[256], std::uint32_t* out)
{
    convertFor(path)(picture, palette, out);
}

void convertPicture(const unsigned char* picture, const std::uint32_t palette[256], std::uint32_t* out)
{
    // The active path is asked for on each call, so a change to it applies from the next picture.
    convertFor(activeSimdPath())(picture, palette, out);
}

}  // namespace platform
