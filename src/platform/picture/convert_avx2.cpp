// The palette conversion for processors with AVX2; built with -mavx2 and
// called only where the processor has it. AVX2 has no byte permute over 256
// entries, and its gather measured slower than looking the colours up one by
// one: the colours are looked up singly and stored eight to a register.
#if defined(__AVX2__)

#include <immintrin.h>

#include <cstring>

#include "platform/picture/convert.hpp"
#include "platform/picture/display.hpp"

namespace platform {

void convertPictureAvx2(const unsigned char* picture, const std::uint32_t palette[256], std::uint32_t* out)
{
    for (int i = 0; i < PICTURE_BYTES; i += 8) {
        std::uint64_t eight;
        std::memcpy(&eight, picture + i, 8);
        const auto colour = [&](int n) { return static_cast<int>(palette[(eight >> (8 * n)) & 0xFF]); };
        __m128i low = _mm_cvtsi32_si128(colour(0));
        low = _mm_insert_epi32(low, colour(1), 1);
        low = _mm_insert_epi32(low, colour(2), 2);
        low = _mm_insert_epi32(low, colour(3), 3);
        __m128i high = _mm_cvtsi32_si128(colour(4));
        high = _mm_insert_epi32(high, colour(5), 1);
        high = _mm_insert_epi32(high, colour(6), 2);
        high = _mm_insert_epi32(high, colour(7), 3);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i),
                            _mm256_inserti128_si256(_mm256_castsi128_si256(low), high, 1));
    }
}

}  // namespace platform

#endif
