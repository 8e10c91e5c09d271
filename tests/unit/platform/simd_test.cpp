// The one switch every vector loop follows.
#include "platform/picture/simd.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

using platform::SimdPath;

TEST(SimdSwitch, TheCapGivesTheWidestPathAtOrBelowItThatRuns)
{
    // A cap of wasm128 acts as no cap, as the next line checks. It is set first so that a cap
    // already in force cannot narrow what the test sees.
    const platform::SimdCap none(SimdPath::wasm128);
    EXPECT_EQ(platform::activeSimdPath(), platform::bestSimdPath());
    for (SimdPath cap : platform::ALL_SIMD_PATHS) {
        SCOPED_TRACE(platform::simdPathName(cap));
        const platform::SimdCap scoped(cap);
        const SimdPath active = platform::activeSimdPath();
        EXPECT_LE(active, cap);
        EXPECT_TRUE(platform::simdPathRuns(active));
        EXPECT_EQ(active, platform::widestSimdPathUpTo(cap));
        // Nothing wider below the cap would have run.
        for (SimdPath p : platform::ALL_SIMD_PATHS) {
            // With the check that the active path itself runs, this shows that no usable path was
            // passed over.
            if (p > active && p <= cap) {
                EXPECT_FALSE(platform::simdPathRuns(p)) << platform::simdPathName(p);
            }
        }
        if (platform::simdPathRuns(cap)) {
            EXPECT_EQ(active, cap);
        }
    }
    EXPECT_EQ(platform::widestSimdPathUpTo(SimdPath::plain), SimdPath::plain);
}

TEST(SimdSwitch, AScopedCapPutsThePreviousOneBack)
{
    const platform::SimdCap outer(SimdPath::wasm128);
    {
        const platform::SimdCap plain(SimdPath::plain);
        EXPECT_EQ(platform::activeSimdPath(), SimdPath::plain);
        {
            const platform::SimdCap sse2(SimdPath::sse2);
            // Compared with the lookup and not with sse2 itself, because the machine running the
            // test may not have that path.
            EXPECT_EQ(platform::activeSimdPath(), platform::widestSimdPathUpTo(SimdPath::sse2));
        }
        EXPECT_EQ(platform::activeSimdPath(), SimdPath::plain);
    }
    EXPECT_EQ(platform::activeSimdPath(), platform::bestSimdPath());
    // capSimdPath() sets a cap and returns the one before it. The second call returns avx2 even
    // where avx2 cannot run, so the cap is kept as asked for, and it leaves wasm128 in force
    // again.
    EXPECT_EQ(platform::capSimdPath(SimdPath::avx2), SimdPath::wasm128);
    EXPECT_EQ(platform::capSimdPath(SimdPath::wasm128), SimdPath::avx2);
}

// What SOULRESCUE_SIMD may say: a path's exact name, or nothing.
TEST(SimdSwitch, TheEnvironmentNamesACapOrNone)
{
    struct Case {
        const char* text;
        SimdPath cap;
    };
    // Names match whole and in lower case. "AVX2", "sse" and "sse2 " with its trailing blank are
    // not names, and give wasm128, meaning no cap, rather than the nearest path.
    const Case cases[] = {
        {nullptr, SimdPath::wasm128},   {"", SimdPath::wasm128},      {"plain", SimdPath::plain},
        {"sse2", SimdPath::sse2},       {"avx2", SimdPath::avx2},     {"avx512vbmi", SimdPath::avx512vbmi},
        {"wasm128", SimdPath::wasm128}, {"AVX2", SimdPath::wasm128},  {"sse", SimdPath::wasm128},
        {"sse2 ", SimdPath::wasm128},   {"avx2x", SimdPath::wasm128},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text == nullptr ? "(unset)" : c.text);
        EXPECT_EQ(platform::simdCapOfText(c.text), c.cap);
    }
    // Each path's printed name must lead back to the same path, so the two functions cannot drift
    // apart when a path is added to the list.
    for (SimdPath p : platform::ALL_SIMD_PATHS) {
        SimdPath named = SimdPath::plain;
        ASSERT_TRUE(platform::simdPathNamed(platform::simdPathName(p), &named));
        EXPECT_EQ(named, p);
    }
}

}  // namespace
