// The flame's per-instruction-set code, over the flat 58 x 80 grid. Each
// exists only where the build targets that processor family.
#pragma once

// Heat step of rows 1 .. 56 of `grid` into rows 0 .. 55 of `target` and,
// unless null, of `alsoInto` (which may be the grid).
void fireHeatAvx2(const unsigned char* grid, unsigned char* target, unsigned char* alsoInto);
// The 50 visible rows as 4 x 4 blocks over the 64000-byte `buffer`.
void fireDrawAvx2(const unsigned char* grid, unsigned char* buffer);

// The same for the page's WebAssembly vectors.
void fireHeatWasm128(const unsigned char* grid, unsigned char* target, unsigned char* alsoInto);
void fireDrawWasm128(const unsigned char* grid, unsigned char* buffer);
