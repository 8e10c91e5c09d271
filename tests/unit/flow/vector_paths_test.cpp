// Every loop with vector code takes the path the switch leaves it. Each path
// gives the same bytes, so only the path each loop notes can show one that
// ignores the cap (hard-wired to its widest code, or to the plain one).
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "audio/mixer.hpp"
#include "effects/fire.hpp"
#include "graphics/sprite.hpp"
#include "platform/picture/convert.hpp"
#include "platform/picture/display.hpp"
#include "platform/picture/simd.hpp"
#include "support/screen.hpp"
#include "support/sprites.hpp"

namespace {

using platform::SimdPath;
using platform::SimdUser;

// The paths each loop has code for on this processor family, narrowest first.
std::vector<SimdPath> pathsOf(SimdUser user, int spriteWidth)
{
    using enum SimdPath;
#if defined(__x86_64__) || defined(__i386__)
    switch (user) {
        case SimdUser::conversion:
            return {plain, sse2, avx2, avx512vbmi};
        case SimdUser::spriteRows:
            // Rows narrower than 4 are plain; the AVX2 blend wants 32 or more.
            if (spriteWidth < 4) return {plain};
            if (spriteWidth < 32) return {plain, sse2};
            return {plain, sse2, avx2};
        case SimdUser::spriteTest:
            return {plain, sse2};
        case SimdUser::mixer:
            return {plain, avx2};
        case SimdUser::fireHeat:
        case SimdUser::fireDraw:
            return {plain, sse2, avx2};
    }
#endif
    (void)user;
    (void)spriteWidth;
    return {plain};
}

// The widest of them that runs here and is no wider than the cap.
SimdPath expectedPath(SimdUser user, int spriteWidth, SimdPath cap)
{
    SimdPath found = SimdPath::plain;
    for (SimdPath p : pathsOf(user, spriteWidth))
        if (p <= cap && platform::simdPathRuns(p)) found = p;
    return found;
}

// Runs `user` once through the code the game calls (the switch's choice).
void runOnce(SimdUser user, int spriteWidth)
{
    switch (user) {
        case SimdUser::conversion: {
            std::vector<unsigned char> picture(platform::PICTURE_BYTES, 7);
            std::uint32_t palette[256] = {};
            std::vector<std::uint32_t> out(platform::PICTURE_BYTES);
            platform::convertPicture(picture.data(), palette, out.data());
            return;
        }
        case SimdUser::mixer: {
            const audio::Clip clip(std::vector<float>(300, 0.25f));
            audio::Mixer mixer;
            mixer.play(clip, 0, 1.0f, 0.5f);
            std::vector<std::int16_t> out(2 * 100);
            mixer.mix(out.data(), 100);
            return;
        }
        case SimdUser::spriteRows: {
            support::ScopedScreen screen;
            support::ScopedScreen::clipToScreen();
            const std::unique_ptr<Sprite> s(support::newSolidSprite(spriteWidth, 3, 5));
            s->draw(10, 10, DRAW_ONTO);
            return;
        }
        case SimdUser::spriteTest: {
            const std::unique_ptr<Sprite> a(support::newSolidSprite(40, 2, 1));
            const std::unique_ptr<Sprite> b(support::newSolidSprite(40, 2, 1));
            EXPECT_TRUE(a->pixelTest(b.get(), 0, 0));
            return;
        }
        case SimdUser::fireHeat: {
            auto fire = std::make_unique<Fire>();
            fire->setup();
            fire->animate(FLAME_GAME);
            return;
        }
        case SimdUser::fireDraw: {
            auto fire = std::make_unique<Fire>();
            fire->setup();
            std::vector<unsigned char> buffer(platform::PICTURE_BYTES);
            fire->drawInto(buffer.data());
            return;
        }
    }
}

// Under each cap, from plain to none at all, each loop takes the widest of
// its own paths that runs here and is no wider than the cap. The note is
// first set to a path no loop takes here, so a loop that notes nothing fails.
TEST(VectorPaths, EveryLoopTakesTheWidestOfItsPathsUnderTheCap)
{
    struct Case {
        SimdUser user;
        int spriteWidth;
    };
    const Case cases[] = {
        {SimdUser::conversion, 0},  {SimdUser::mixer, 0},       {SimdUser::spriteRows, 3},  {SimdUser::spriteRows, 4},
        {SimdUser::spriteRows, 20}, {SimdUser::spriteRows, 32}, {SimdUser::spriteRows, 45}, {SimdUser::spriteTest, 0},
        {SimdUser::fireHeat, 0},    {SimdUser::fireDraw, 0},
    };
    int vectorRuns = 0;
    for (SimdPath cap : platform::ALL_SIMD_PATHS) {
        if (cap != SimdPath::wasm128 && !platform::simdPathRuns(cap)) continue;
        const platform::SimdCap scoped(cap);
        SCOPED_TRACE(platform::simdPathName(cap));
        for (const Case& c : cases) {
            SCOPED_TRACE(platform::simdUserName(c.user));
            SCOPED_TRACE(c.spriteWidth);
            const SimdPath expected = expectedPath(c.user, c.spriteWidth, cap);
            platform::noteSimdPath(c.user, SimdPath::wasm128);
            runOnce(c.user, c.spriteWidth);
            EXPECT_EQ(platform::simdPathName(platform::lastSimdPath(c.user)),
                      std::string(platform::simdPathName(expected)));
            vectorRuns += expected != SimdPath::plain ? 1 : 0;
        }
    }
#if defined(__x86_64__) || defined(__i386__)
    // Every x86-64 processor has SSE2: the table saw vector paths as well as plain ones.
    EXPECT_GT(vectorRuns, 0);
#endif
}

}  // namespace
