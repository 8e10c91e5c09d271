/*
 * Plays constant or generated buffers through a Mixer and checks the 16-bit stereo samples that
 * come out. Each test starts voices with play(), giving a priority, gain, pan and sometimes a tag,
 * and then either asks which tags are still playing or pulls frames with mix(). Between them they
 * cover limiting, the choice of a voice to replace, panning, volume and the end of a buffer. The
 * last test requires the vectorised and plain loops to agree exactly.
 */
#include "audio/mixer.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using audio::Mixer;

std::vector<std::int16_t> mixFrames(Mixer& m, int frames)
{
    // The buffer starts out filled with 12345, so a sample that mix() failed to write would not
    // pass for silence.
    std::vector<std::int16_t> out(2 * frames, 12345);
    m.mix(out.data(), frames);
    return out;
}

TEST(Mixer, ALoudSumHoldsAtFullScaleInsteadOfWrapping)
{
    struct Case {
        float level;
        int voices;
        std::int16_t expected;
    };
    const std::vector<float> up(100, 1.0f), down(100, -1.0f);
    // At the centre each side gets about 0.7071 of the level, so one voice at 0.25 gives 0.25 *
    // 0.7071 * 32767 = 5792. Three full voices would reach about 2.1 times full scale and are held
    // at 32767, or at -32767 on the negative side.
    for (const Case& c : {Case{0.25f, 1, 5792}, Case{1.0f, 3, 32767}, Case{-1.0f, 3, -32767}, Case{1.0f, 16, 32767}}) {
        SCOPED_TRACE(c.voices);
        Mixer m;
        // The gain passed to play() is positive, so a negative level is made by the buffer.
        const std::vector<float>& buffer = c.level < 0 ? down : up;
        for (int v = 0; v < c.voices; ++v) ASSERT_TRUE(m.play(buffer.data(), 100, 1, std::fabs(c.level), 0.5f));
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
    const std::vector<float> b(1000, 0.1f);
    for (const Case& c : {Case{1, 5, true}, Case{3, 3, true}, Case{5, 1, false}}) {
        SCOPED_TRACE(c.asked);
        Mixer m;
        // Tags run from 0 in starting order, so tag 0 is the oldest voice. Tag 99 is kept for the
        // newcomer.
        for (int v = 0; v < Mixer::VOICES; ++v) ASSERT_TRUE(m.play(b.data(), 1000, c.held, 1.0f, 0.5f, v));
        // A refused play() returns false and must leave the voices as they were, which the next
        // three lines check.
        EXPECT_EQ(m.play(b.data(), 1000, c.asked, 1.0f, 0.5f, 99), c.taken);
        EXPECT_EQ(m.activeVoices(), Mixer::VOICES);
        EXPECT_EQ(m.playing(99), c.taken);
        EXPECT_EQ(m.playing(0), !c.taken);  // the oldest goes first
    }
}

TEST(Mixer, TheVoiceTakenIsTheOldestOfTheLowestPriority)
{
    const std::vector<float> b(1000, 0.1f);
    Mixer m;
    // Only voices 5 and 9 have the low priority 1. A newcomer of priority 2 must pass over the
    // older voices 0 to 4, which hold priority 4, and take 5 first and then 9.
    for (int v = 0; v < Mixer::VOICES; ++v) m.play(b.data(), 1000, (v == 5 || v == 9) ? 1 : 4, 1.0f, 0.5f, v);
    ASSERT_TRUE(m.play(b.data(), 1000, 2, 1.0f, 0.5f, 100));
    EXPECT_FALSE(m.playing(5));
    EXPECT_TRUE(m.playing(9));
    ASSERT_TRUE(m.play(b.data(), 1000, 2, 1.0f, 0.5f, 101));
    EXPECT_FALSE(m.playing(9));
    // Now the lowest held is 2, the new explosion's own: the older of the two goes.
    ASSERT_TRUE(m.play(b.data(), 1000, 2, 1.0f, 0.5f, 102));
    EXPECT_FALSE(m.playing(100));
    EXPECT_TRUE(m.playing(101));
}

TEST(Mixer, PanPutsASoundLeftOrRightAtEqualPower)
{
    const std::vector<float> b(64, 0.5f);
    for (float pan : {0.0f, 0.25f, 0.5f, 0.75f, 1.0f}) {
        SCOPED_TRACE(pan);
        Mixer m;
        m.play(b.data(), 64, 1, 1.0f, pan);
        const std::vector<std::int16_t> out = mixFrames(m, 64);
        // Dividing by full scale and by the 0.5 in the buffer leaves the bare gain of each side.
        // Equal power means that their squares add up to 1, so at the centre both are about
        // 0.7071.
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
    const std::vector<float> b(300, 0.5f);
    Mixer m;
    m.setVolume(0.5f);
    m.play(b.data(), 300, 1, 1.0f, 1.0f);
    const std::vector<std::int16_t> out = mixFrames(m, 400);  // across two blocks and past the end
    // Index 299 is the last frame of the buffer, read on the right because pan is 1. The value is
    // 0.5 * 0.5 * 32767 = 8191.75, rounded to 8192. The frame after it must already be silent.
    EXPECT_EQ(out[2 * 299 + 1], 8192);
    EXPECT_EQ(out[2 * 300 + 1], 0);
    EXPECT_EQ(m.activeVoices(), 0);
}

}  // namespace

namespace {

// Whatever the machine, the same voices make the same bytes.
TEST(Mixer, TheWideLoopsMakeTheSameBytesAsThePlainOnes)
{
    // The buffers are built once and used for both passes, so the loops are the only thing that
    // differs.
    std::vector<std::vector<float>> buffers;
    std::uint32_t seed = 12345;
    auto next = [&] {
        // Unsigned arithmetic wraps at 32 bits, which gives the same sequence on each platform.
        // The upper 24 bits fit a float exactly, so next() lies from 0 up to but not including 1.
        seed = seed * 1664525u + 1013904223u;
        return static_cast<float>(seed >> 8) / 16777216.0f;
    };
    for (int b = 0; b < 24; ++b) {
        std::vector<float> s(200 + static_cast<int>(next() * 3000));
        for (float& x : s) x = next() * 1.6f - 0.8f;
        buffers.push_back(s);
    }
    std::vector<std::int16_t> outputs[2];
    for (int wide = 0; wide < 2; ++wide) {
        Mixer m;
        m.setVectorised(wide == 1);
        m.setVolume(0.8f);
        for (int frame = 0; frame < 12; ++frame) {
            // New voices now and then, at every pan and gain, some taking others' places.
            for (int v = 0; v < 3; ++v) {
                // 36 voices are started from 24 buffers, so some buffers are played twice. Their
                // lengths lie between 200 and 3199 samples, so some end within a frame and others
                // run on over several.
                const std::vector<float>& s = buffers[(frame * 3 + v) % buffers.size()];
                m.play(s.data(), static_cast<int>(s.size()), v, 0.3f + 0.7f * ((frame + v) % 4) / 3.0f,
                       ((frame * 5 + v * 3) % 9) / 8.0f);
            }
            // Always has room for 686 frames. After a mix of 685 the last pair keeps its zeros in
            // both passes, so it cannot cause a difference.
            std::vector<std::int16_t> out(2 * 686);
            // 685 is odd, which leaves a remainder for a loop that handles several frames at a
            // time.
            m.mix(out.data(), frame % 2 == 0 ? 685 : 686);
            outputs[wide].insert(outputs[wide].end(), out.begin(), out.end());
        }
    }
    // The comparison is exact, without a tolerance, so even a difference of one in rounding fails.
    EXPECT_EQ(outputs[0], outputs[1]);
}

}  // namespace
