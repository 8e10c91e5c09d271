/*
 * Works out which vector instruction set the hot loops may use, and turns path names and the
 * environment's text into values. Processor checks fill a table once; the table and a cap together
 * give the active path, which is kept in an atomic so that asking for it costs one load. Changing
 * the cap recomputes the active path from the same table. The searches for the widest path need
 * ALL_SIMD_PATHS to keep the enum's order, because the last match wins.
 */
#include "platform/picture/simd.hpp"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>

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

// The cap need not be runnable itself: avx2 on a processor that offers only sse2 gives sse2.
// wasm128 compares highest, so as a cap it holds back no native path.
SimdPath widestSimdPathUpTo(SimdPath cap)
{
    // Looked up once: the rows of every sprite ask.
    static const auto runs = [] {
        struct Runs {
            bool path[std::size(ALL_SIMD_PATHS)];
        } r{};
        for (SimdPath p : ALL_SIMD_PATHS) r.path[static_cast<int>(p)] = simdPathRuns(p);
        return r;
    }();
    SimdPath found = SimdPath::plain;
    for (SimdPath p : ALL_SIMD_PATHS)
        if (p <= cap && runs.path[static_cast<int>(p)]) found = p;
    return found;
}

namespace {

// The cap and the path it gives, set together; the environment is read at
// the first use.
struct Choice {
    std::atomic<SimdPath> cap;
    std::atomic<SimdPath> active;
    // cap must stay declared before active: members are initialised in that order, and active is
    // computed from cap.
    Choice() : cap(simdCapOfText(std::getenv("SOULRESCUE_SIMD"))), active(widestSimdPathUpTo(cap.load())) {}
};

Choice& choice()
{
    static Choice c;
    return c;
}

}  // namespace

SimdPath activeSimdPath()
{
    return choice().active.load(std::memory_order_relaxed);
}

SimdPath capSimdPath(SimdPath cap)
{
    Choice& c = choice();
    // Hands back the former cap, not the path it gave, so SimdCap restores the setting exactly,
    // even one wider than the processor runs.
    const SimdPath before = c.cap.exchange(cap);
    c.active.store(widestSimdPathUpTo(cap));
    return before;
}

SimdPath simdCapOfText(const char* text)
{
    SimdPath cap = SimdPath::wasm128;
    // Null is tested before the text is read. simdPathNamed writes cap only on a match, so null
    // and empty text return wasm128.
    if (text == nullptr || *text == '\0' || simdPathNamed(text, &cap)) return cap;
    std::fprintf(stderr, "SOULRESCUE_SIMD=%s names no vector path (plain, sse2, avx2, avx512vbmi, wasm128): ignored\n",
                 text);
    return SimdPath::wasm128;
}

bool simdPathNamed(const char* name, SimdPath* path)
{
    for (SimdPath p : ALL_SIMD_PATHS) {
        if (std::strcmp(name, simdPathName(p)) != 0) continue;
        *path = p;
        return true;
    }
    return false;
}

const char* simdUserName(SimdUser user)
{
    // In the order of SimdUser.
    static constexpr const char* names[] = {"conversion",        "mixer",     "sprite rows",
                                            "sprite pixel test", "fire heat", "fire draw"};
    // Compares the counts only: a user added in the middle of the enum needs its name at the same
    // position here.
    static_assert(std::size(names) == std::size(ALL_SIMD_USERS));
    const auto n = static_cast<std::size_t>(user);
    return n < std::size(names) ? names[n] : "?";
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
