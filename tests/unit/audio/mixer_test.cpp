/*
 * Drives a mixer through play() and mix() alone and checks the interleaved 16-bit stereo samples
 * that come out, with exact values wherever the arithmetic allows. The early tests pin down
 * saturation, which voice gives way when all are taken, panning and the end of a voice. The last
 * one renders the same pseudo-random scene once on each available vector path and compares the
 * results sample for sample. Each test builds its own Mixer, so no voices carry over between them.
 */
#include "audio/mixer.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/picture/simd.hpp"

namespace {

using audio::Clip;
using audio::Mixer;

std::vector<std::int16_t> mixFrames(Mixer& m, int frames)
{
    // Two samples a frame, prefilled with a non-zero value so that a sample mix() failed to write
    // would show instead of passing for silence.
    std::vector<std::int16_t> out(2 * frames, 12345);
    m.mix(out.data(), frames);
    return out;
}

// Pan 0.5 gives each side a gain of about 0.7071, so one voice at 0.25 makes 0.25 * 0.7071 * 32767
// = 5792. Three at full level sum to about 2.12 and must stop at 32767, or at -32767 and not
// -32768 on the negative side.
TEST(Mixer, ALoudSumHoldsAtFullScaleInsteadOfWrapping)
{
    struct Case {
        float level;
        int voices;
        std::int16_t expected;
    };
    const Clip up(std::vector<float>(100, 1.0f)), down(std::vector<float>(100, -1.0f));
    for (const Case& c : {Case{0.25f, 1, 5792}, Case{1.0f, 3, 32767}, Case{-1.0f, 3, -32767}, Case{1.0f, 16, 32767}}) {
        SCOPED_TRACE(c.voices);
        Mixer m;
        const Clip& clip = c.level < 0 ? down : up;
        for (int v = 0; v < c.voices; ++v) ASSERT_TRUE(m.play(clip, 1, std::fabs(c.level), 0.5f));
        const std::vector<std::int16_t> out = mixFrames(m, 100);
        for (std::int16_t s : out) ASSERT_EQ(s, c.expected);
    }
}

TEST(Mixer, AFullMixerGivesAVoiceOnlyToTheSameOrAHigherPriority)
{
    struct Case {
        int held, asked;
        bool taken;
    };
    const Clip b(std::vector<float>(1000, 0.1f));
    for (const Case& c : {Case{1, 5, true}, Case{3, 3, true}, Case{5, 1, false}}) {
        SCOPED_TRACE(c.asked);
        Mixer m;
        for (int v = 0; v < Mixer::VOICES; ++v) ASSERT_TRUE(m.play(b, c.held, 1.0f, 0.5f, v));
        EXPECT_EQ(m.play(b, c.asked, 1.0f, 0.5f, 99), c.taken);
        EXPECT_EQ(m.activeVoices(), Mixer::VOICES);
        EXPECT_EQ(m.playing(99), c.taken);
        EXPECT_EQ(m.playing(0), !c.taken);  // the oldest goes first
    }
}

TEST(Mixer, TheVoiceTakenIsTheOldestOfTheLowestPriority)
{
    const Clip b(std::vector<float>(1000, 0.1f));
    Mixer m;
    // Voices 5 and 9 hold priority 1 and the rest 4, so the two requests at priority 2 take 5
    // first and then 9.
    for (int v = 0; v < Mixer::VOICES; ++v) m.play(b, (v == 5 || v == 9) ? 1 : 4, 1.0f, 0.5f, v);
    ASSERT_TRUE(m.play(b, 2, 1.0f, 0.5f, 100));
    EXPECT_FALSE(m.playing(5));
    EXPECT_TRUE(m.playing(9));
    ASSERT_TRUE(m.play(b, 2, 1.0f, 0.5f, 101));
    EXPECT_FALSE(m.playing(9));
    // Now the lowest held is 2, the new explosion's own: the older of the two goes.
    ASSERT_TRUE(m.play(b, 2, 1.0f, 0.5f, 102));
    EXPECT_FALSE(m.playing(100));
    EXPECT_TRUE(m.playing(101));
}

TEST(Mixer, PanPutsASoundLeftOrRightAtEqualPower)
{
    const Clip b(std::vector<float>(64, 0.5f));
    for (float pan : {0.0f, 0.25f, 0.5f, 0.75f, 1.0f}) {
        SCOPED_TRACE(pan);
        Mixer m;
        m.play(b, 1, 1.0f, pan);
        const std::vector<std::int16_t> out = mixFrames(m, 64);
        // Dividing out full scale and the clip's 0.5 leaves the gain of each side, whose squares
        // must add up to 1. The tolerance covers the rounding to 16 bits.
        const float left = out[0] / 32767.0f / 0.5f, right = out[1] / 32767.0f / 0.5f;
        EXPECT_NEAR(left * left + right * right, 1.0f, 1e-3f);
        if (pan == 0.0f) {
            EXPECT_EQ(out[1], 0);
        }
        if (pan == 1.0f) {
            EXPECT_EQ(out[0], 0);
        }
        if (pan == 0.5f) {
            EXPECT_EQ(out[0], out[1]);
        }
        if (pan < 0.5f) {
            EXPECT_GT(out[0], out[1]);
        }
        if (pan > 0.5f) {
            EXPECT_LT(out[0], out[1]);
        }
    }
}

TEST(Mixer, AVoiceEndsWithItsBufferAndTheVolumeScalesTheSum)
{
    const Clip b(std::vector<float>(300, 0.5f));
    Mixer m;
    m.setVolume(0.5f);
    m.play(b, 1, 1.0f, 1.0f);
    const std::vector<std::int16_t> out = mixFrames(m, 400);  // across two blocks and past the end
    // The right sample of the clip's last frame: 0.5 * 0.5 * 32767 = 8191.75, which has to round
    // to 8192 rather than be cut to 8191.
    EXPECT_EQ(out[2 * 299 + 1], 8192);
    EXPECT_EQ(out[2 * 300 + 1], 0);
    EXPECT_EQ(m.activeVoices(), 0);
    // Mixed up to its last frame exactly, the voice is free at once.
    m.play(b, 1, 1.0f, 1.0f, 7);
    mixFrames(m, 299);
    EXPECT_TRUE(m.playing(7));
    mixFrames(m, 1);
    EXPECT_FALSE(m.playing(7));
    EXPECT_EQ(m.activeVoices(), 0);
}

}  // namespace

namespace {

// Whatever the path, the same voices make the same bytes: voices ending
// anywhere in a block, calls of any length, the volume changing, the sum
// saturating. Each path that runs here is taken through the switch.
TEST(Mixer, EveryVectorPathMakesTheSameBytesAsThePlainOne)
{
    std::vector<Clip> clips;
    std::uint32_t seed = 12345;
    auto next = [&] {
        seed = seed * 1664525u + 1013904223u;
        // The top 24 bits over 2^24 give a value from 0 up to but not including 1, which a float
        // holds exactly.
        return static_cast<float>(seed >> 8) / 16777216.0f;
    };
    for (int b = 0; b < 24; ++b) {
        // Every sixth clip is tiny (1, 7, 13 or 19 frames), the others run from 200 to 3199.
        std::vector<float> s(b % 6 == 0 ? 1 + b : 200 + static_cast<int>(next() * 3000));
        for (float& x : s) x = next() * 2.4f - 1.2f;  // some beyond full scale
        clips.emplace_back(s);
    }
    auto mixAll = [&clips](platform::SimdPath path) {
        // The cap needs a name: an unnamed temporary would be gone before the first mix.
        const platform::SimdCap cap(path);
        std::vector<std::int16_t> output;
        Mixer m;
        for (int frame = 0; frame < 14; ++frame) {
            m.setVolume(frame < 7 ? 0.8f : 1.0f);
            // New voices now and then, at every pan and gain, some taking others' places.
            for (int v = 0; v < 3; ++v)
                m.play(clips[(frame * 3 + v) % clips.size()], v, 0.3f + 0.7f * ((frame + v) % 4) / 3.0f,
                       ((frame * 5 + v * 3) % 9) / 8.0f);
            const int frames = frame % 3 == 0 ? 685 : frame % 3 == 1 ? 686 : 37;
            std::vector<std::int16_t> out(2 * frames);
            m.mix(out.data(), frames);
            output.insert(output.end(), out.begin(), out.end());
        }
        return output;
    };
    const std::vector<std::int16_t> plain = mixAll(platform::SimdPath::plain);
    // Guards against an empty comparison: the scene must reach both limits and be mostly non-zero,
    // with fewer than 3501 zeros among its 14006 samples.
    EXPECT_GT(std::count(plain.begin(), plain.end(), 32767), 0);
    EXPECT_GT(std::count(plain.begin(), plain.end(), -32767), 0);
    EXPECT_LT(std::count(plain.begin(), plain.end(), 0), plain.size() / 4);
    for (platform::SimdPath path : platform::ALL_SIMD_PATHS) {
        if (path == platform::SimdPath::plain || !platform::simdPathRuns(path)) continue;
        SCOPED_TRACE(platform::simdPathName(path));
        EXPECT_EQ(mixAll(path), plain);
    }
}

}  // namespace
