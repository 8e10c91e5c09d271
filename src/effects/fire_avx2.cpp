// The flame's vector code for processors with AVX2; built with -mavx2 and
// called only where the processor has it.
#if defined(__AVX2__)

#include <immintrin.h>

#include "effects/fire_kernels.hpp"
#include "effects/fire_vector.hpp"

namespace {

struct Avx2 {
    using V = __m256i;
    static constexpr int width = 32;
    static V set1(char v) { return _mm256_set1_epi8(v); }
    static V band(V a, V b) { return _mm256_and_si256(a, b); }
    static V andnot(V a, V b) { return _mm256_andnot_si256(a, b); }
    static V bxor(V a, V b) { return _mm256_xor_si256(a, b); }
    static V select(V mask, V a, V b) { return _mm256_blendv_epi8(b, a, mask); }
    static V sub(V a, V b) { return _mm256_sub_epi8(a, b); }
    static V add(V a, V b) { return _mm256_add_epi8(a, b); }
    static V avg(V a, V b) { return _mm256_avg_epu8(a, b); }
    static V max(V a, V b) { return _mm256_max_epu8(a, b); }
    static V eq(V a, V b) { return _mm256_cmpeq_epi8(a, b); }
    static V load(const unsigned char* p) { return _mm256_loadu_si256(reinterpret_cast<const V*>(p)); }
    static void store(unsigned char* p, V v) { _mm256_storeu_si256(reinterpret_cast<V*>(p), v); }
};

}  // namespace

void fireHeatAvx2(const unsigned char* grid, unsigned char* target, unsigned char* alsoInto)
{
    fire_vector::heatRows<Avx2>(grid, target, alsoInto);
}

// Both halves of a register see the same 16 cells; each shuffle then spreads
// eight of them, four pixels each, over 32 bytes.
void fireDrawAvx2(const unsigned char* grid, unsigned char* buffer)
{
    constexpr int cells = Fire::xCells_;
    constexpr int width = cells * Fire::blockSize_;
    const __m256i first = _mm256_setr_epi8(0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 6, 6,
                                           6, 6, 7, 7, 7, 7);
    const __m256i second = _mm256_add_epi8(first, _mm256_set1_epi8(8));
    // A whole screen line in registers, then stored four times in a row:
    // one forward stream of stores, as a fill would make.
    constexpr int chunks = cells / 16;
    for (int r = 0; r < Fire::visibleRows_; ++r) {
        __m256i line[2 * chunks];
        for (int k = 0; k < chunks; ++k) {
            const __m256i c = _mm256_broadcastsi128_si256(
                _mm_loadu_si128(reinterpret_cast<const __m128i*>(grid + r * cells + 16 * k)));
            line[2 * k] = _mm256_shuffle_epi8(c, first);
            line[2 * k + 1] = _mm256_shuffle_epi8(c, second);
        }
        auto* out = reinterpret_cast<__m256i*>(buffer + r * Fire::blockSize_ * width);
        for (int copy = 0; copy < Fire::blockSize_; ++copy)
            for (int k = 0; k < 2 * chunks; ++k) _mm256_storeu_si256(out++, line[k]);
    }
}

#endif
