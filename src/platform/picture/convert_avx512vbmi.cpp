// The palette conversion for processors with AVX-512 VBMI; built for it and
// called only where the processor has it. The palette is split into four
// 256-byte planes (blue, green, red, alpha); a two-table byte permute looks
// up 128 entries of a plane for 64 pixels at once, the index's top bit picks
// the half, and byte and word unpacks put the planes back together.
#if defined(__AVX512F__) && defined(__AVX512BW__) && defined(__AVX512VBMI__)

#include <immintrin.h>

#include "platform/picture/convert.hpp"
#include "platform/picture/display.hpp"

namespace platform {

void convertPictureAvx512vbmi(const unsigned char* picture, const std::uint32_t palette[256], std::uint32_t* out)
{
    alignas(64) unsigned char planes[4][256];
    for (int i = 0; i < 256; ++i)
        for (int c = 0; c < 4; ++c) planes[c][i] = static_cast<unsigned char>(palette[i] >> (8 * c));
    __m512i table[4][4];
    for (int c = 0; c < 4; ++c)
        for (int q = 0; q < 4; ++q) table[c][q] = _mm512_load_si512(planes[c] + 64 * q);

    // The unpacks work within 128-bit lanes: read in order, lane l of the
    // q-th store would hold pixels 16l + 4q .. 16l + 4q + 3, which belong in
    // lane q of store l. The indices are read in that transposed order.
    alignas(64) unsigned char order[64];
    for (int l = 0; l < 4; ++l)
        for (int q = 0; q < 4; ++q)
            for (int m = 0; m < 4; ++m) order[16 * l + 4 * q + m] = static_cast<unsigned char>(16 * q + 4 * l + m);
    const __m512i transpose = _mm512_load_si512(order);

    for (int i = 0; i < PICTURE_BYTES; i += 64) {
        // Two-table form with the same table twice: the orders are below 64.
        const __m512i loaded = _mm512_loadu_si512(picture + i);
        const __m512i index = _mm512_permutex2var_epi8(loaded, transpose, loaded);
        const __mmask64 upper = _mm512_movepi8_mask(index);
        __m512i plane[4];
        for (int c = 0; c < 4; ++c) {
            const __m512i low = _mm512_permutex2var_epi8(table[c][0], index, table[c][1]);
            const __m512i high = _mm512_permutex2var_epi8(table[c][2], index, table[c][3]);
            plane[c] = _mm512_mask_blend_epi8(upper, low, high);
        }
        const __m512i blueGreenLow = _mm512_unpacklo_epi8(plane[0], plane[1]);
        const __m512i blueGreenHigh = _mm512_unpackhi_epi8(plane[0], plane[1]);
        const __m512i redAlphaLow = _mm512_unpacklo_epi8(plane[2], plane[3]);
        const __m512i redAlphaHigh = _mm512_unpackhi_epi8(plane[2], plane[3]);
        _mm512_storeu_si512(out + i, _mm512_unpacklo_epi16(blueGreenLow, redAlphaLow));
        _mm512_storeu_si512(out + i + 16, _mm512_unpackhi_epi16(blueGreenLow, redAlphaLow));
        _mm512_storeu_si512(out + i + 32, _mm512_unpacklo_epi16(blueGreenHigh, redAlphaHigh));
        _mm512_storeu_si512(out + i + 48, _mm512_unpackhi_epi16(blueGreenHigh, redAlphaHigh));
    }
}

}  // namespace platform

#endif
