// The flame's vector code for the page, on WebAssembly's 128-bit vectors;
// built only when the page is compiled with them.
#if defined(__wasm_simd128__)

#include <wasm_simd128.h>

#include "effects/fire_kernels.hpp"
#include "effects/fire_vector.hpp"

namespace {

struct Wasm128 {
    using V = v128_t;
    static constexpr int width = 16;
    static V set1(char v) { return wasm_i8x16_splat(v); }
    static V band(V a, V b) { return wasm_v128_and(a, b); }
    // ~a & b, as the shared step expects; the instruction itself is a & ~b.
    static V andnot(V a, V b) { return wasm_v128_andnot(b, a); }
    static V bxor(V a, V b) { return wasm_v128_xor(a, b); }
    static V select(V mask, V a, V b) { return wasm_v128_bitselect(a, b, mask); }
    static V sub(V a, V b) { return wasm_i8x16_sub(a, b); }
    static V add(V a, V b) { return wasm_i8x16_add(a, b); }
    static V avg(V a, V b) { return wasm_u8x16_avgr(a, b); }
    static V max(V a, V b) { return wasm_u8x16_max(a, b); }
    static V eq(V a, V b) { return wasm_i8x16_eq(a, b); }
    static V load(const unsigned char* p) { return wasm_v128_load(p); }
    static void store(unsigned char* p, V v) { wasm_v128_store(p, v); }
};

}  // namespace

void fireHeatWasm128(const unsigned char* grid, unsigned char* target, unsigned char* alsoInto)
{
    fire_vector::heatRows<Wasm128>(grid, target, alsoInto);
}

// Each shuffle spreads four of 16 cells over 16 pixels; a whole screen line
// is made in registers and stored four times, one forward stream of stores.
void fireDrawWasm128(const unsigned char* grid, unsigned char* buffer)
{
    constexpr int cells = Fire::xCells_;
    constexpr int width = cells * Fire::blockSize_;
    constexpr int chunks = cells / 16;
    for (int r = 0; r < Fire::visibleRows_; ++r) {
        v128_t line[4 * chunks];
        for (int k = 0; k < chunks; ++k) {
            const v128_t c = wasm_v128_load(grid + r * cells + 16 * k);
            line[4 * k] = wasm_i8x16_shuffle(c, c, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3);
            line[4 * k + 1] = wasm_i8x16_shuffle(c, c, 4, 4, 4, 4, 5, 5, 5, 5, 6, 6, 6, 6, 7, 7, 7, 7);
            line[4 * k + 2] = wasm_i8x16_shuffle(c, c, 8, 8, 8, 8, 9, 9, 9, 9, 10, 10, 10, 10, 11, 11, 11, 11);
            line[4 * k + 3] = wasm_i8x16_shuffle(c, c, 12, 12, 12, 12, 13, 13, 13, 13, 14, 14, 14, 14, 15, 15, 15, 15);
        }
        unsigned char* out = buffer + r * Fire::blockSize_ * width;
        for (int copy = 0; copy < Fire::blockSize_; ++copy)
            for (int k = 0; k < 4 * chunks; ++k, out += 16) wasm_v128_store(out, line[k]);
    }
}

#endif
