#include "platform/picture/simd.hpp"

namespace platform {

bool simdPathRuns(SimdPath path)
{
    switch (path) {
        case SimdPath::plain:
            return true;
#if defined(__x86_64__) || defined(__i386__)
        case SimdPath::sse2:
            return __builtin_cpu_supports("sse2");
        case SimdPath::avx2:
            return __builtin_cpu_supports("avx2");
        case SimdPath::avx512vbmi:
            return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
                   __builtin_cpu_supports("avx512vbmi");
#else
        case SimdPath::sse2:
        case SimdPath::avx2:
        case SimdPath::avx512vbmi:
            return false;
#endif
        case SimdPath::wasm128:
#ifdef __wasm_simd128__
            return true;
#else
            return false;
#endif
    }
    return false;
}

SimdPath bestSimdPath()
{
    static const SimdPath best = [] {
        SimdPath found = SimdPath::plain;
        for (SimdPath p : ALL_SIMD_PATHS)
            if (simdPathRuns(p)) found = p;
        return found;
    }();
    return best;
}

const char* simdPathName(SimdPath path)
{
    switch (path) {
        case SimdPath::plain:
            return "plain";
        case SimdPath::sse2:
            return "sse2";
        case SimdPath::avx2:
            return "avx2";
        case SimdPath::avx512vbmi:
            return "avx512vbmi";
        case SimdPath::wasm128:
            return "wasm128";
    }
    return "?";
}

}  // namespace platform
