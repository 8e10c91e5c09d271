/*
 * Asks the processor at run time which instruction sets it has and settles on the last entry of
 * ALL_SIMD_PATHS that it can run, so that list must stay ordered from narrow to wide.
 */
#include "platform/simd.hpp"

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
        // AVX-512 is split into separately reported features, so one of the three missing rules
        // the path out.
        case SimdPath::avx512vbmi:
            return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
                   __builtin_cpu_supports("avx512vbmi");
#else
        default:
            return false;
#endif
    }
    return false;
}

SimdPath bestSimdPath()
{
    // Initialised on the first call, so the processor is asked once per run.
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
    }
    return "?";
}

}  // namespace platform
