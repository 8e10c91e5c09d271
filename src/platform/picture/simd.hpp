// The vector instruction sets the hot pixel loops can use, chosen once at
// run time from what the processor offers. Every path gives the same bytes
// as the plain code; the plain path is there for other processors and as the
// reference.
#pragma once

namespace platform {

// wasm128 is the page's: WebAssembly's 128-bit vectors, there when the page
// is built with them and never on a native processor.
enum class SimdPath { plain, sse2, avx2, avx512vbmi, wasm128 };

constexpr SimdPath ALL_SIMD_PATHS[] = {SimdPath::plain, SimdPath::sse2, SimdPath::avx2, SimdPath::avx512vbmi,
                                       SimdPath::wasm128};

// Whether this build and this processor can run the path.
bool simdPathRuns(SimdPath path);
// The widest path that runs here, looked up once.
SimdPath bestSimdPath();
const char* simdPathName(SimdPath path);

}  // namespace platform
