// The vector instruction sets the hot pixel and sound loops can use, chosen
// once at run time from what the processor offers, and capped by one switch
// (SOULRESCUE_SIMD or capSimdPath) so that tests and players can run the
// narrower paths too. Every path gives the same bytes as the plain code; the
// plain path is there for other processors and as the reference.
#pragma once

#include <atomic>
#include <iterator>

namespace platform {

// Narrowest first. wasm128 is the page's: WebAssembly's 128-bit vectors,
// there when the page is built with them and never on a native processor.
enum class SimdPath { plain, sse2, avx2, avx512vbmi, wasm128 };

constexpr SimdPath ALL_SIMD_PATHS[] = {SimdPath::plain, SimdPath::sse2, SimdPath::avx2, SimdPath::avx512vbmi,
                                       SimdPath::wasm128};

// Whether this build and this processor can run the path.
bool simdPathRuns(SimdPath path);
// The widest path that runs here, looked up once.
SimdPath bestSimdPath();
// The widest path that runs here and is no wider than `cap`.
SimdPath widestSimdPathUpTo(SimdPath cap);

// The path every vector loop takes: the best one, no wider than the cap.
// The cap starts as the environment's SOULRESCUE_SIMD (a path's name), or
// no cap when it is unset or names no path.
SimdPath activeSimdPath();
// Sets the cap from now on and returns the one it replaces; safe to call
// while another thread mixes sound.
SimdPath capSimdPath(SimdPath cap);

const char* simdPathName(SimdPath path);
// The path of a name simdPathName gives; false for any other text.
bool simdPathNamed(const char* name, SimdPath* path);
// The cap SOULRESCUE_SIMD's text sets: the path it names, or no cap (the
// widest, wasm128) when it is unset or empty, or names no path (said on
// standard error).
SimdPath simdCapOfText(const char* text);

// The loops that follow the switch. Each notes the path it took, once a
// call, so that tests can see it heed the cap: the bytes cannot show it, as
// every path gives the same.
enum class SimdUser { conversion, mixer, spriteRows, spriteTest, fireHeat, fireDraw };
constexpr SimdUser ALL_SIMD_USERS[] = {SimdUser::conversion, SimdUser::spriteRows, SimdUser::spriteTest,
                                       SimdUser::mixer,      SimdUser::fireHeat,   SimdUser::fireDraw};
const char* simdUserName(SimdUser user);

namespace detail {
// The sound thread notes the mixer's path while the game notes the others.
inline std::atomic<SimdPath> simdTaken[std::size(ALL_SIMD_USERS)];
}  // namespace detail

inline void noteSimdPath(SimdUser user, SimdPath taken)
{
    detail::simdTaken[static_cast<int>(user)].store(taken, std::memory_order_relaxed);
}
// What `user` took last; plain before its first call.
inline SimdPath lastSimdPath(SimdUser user)
{
    return detail::simdTaken[static_cast<int>(user)].load(std::memory_order_relaxed);
}

// Caps the paths for a scope (a test running each path in turn), then puts
// the cap back.
class SimdCap {
  public:
    explicit SimdCap(SimdPath cap) : before_(capSimdPath(cap)) {}
    ~SimdCap() { capSimdPath(before_); }
    SimdCap(const SimdCap&) = delete;
    SimdCap& operator=(const SimdCap&) = delete;

  private:
    SimdPath before_;
};

}  // namespace platform
