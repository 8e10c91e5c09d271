/*
 * Renders sound recipes to float samples and judges them by measurement. One group goes through
 * the game's whole effect table and checks length, silent ends, peak and repeatability, and then
 * compares pairs of effects by brightness and duration. The other group builds recipes of a single
 * part to check envelope, pitch, sweep and filter in isolation. Pitch is found by counting falling
 * zero crossings, and brightness by the spectrum centroid from audio::measure().
 */
#include "audio/synthesiser.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "audio/analysis.hpp"
#include "audio/effects.hpp"

namespace {

using audio::Part;
using audio::Recipe;
using audio::Wave;

// Wraps one part as a complete recipe. count must match the parts filled in, because it says how
// many of them belong to the recipe.
Recipe single(const Part& p, float peak = 0.5f)
{
    Recipe r;
    r.parts[0] = p;
    r.count = 1;
    r.peak = peak;
    return r;
}

// Sign changes from + to - in [from, to): one per period of a plain wave.
int periods(const std::vector<float>& s, int from, int to)
{
    int n = 0;
    // Starts at from + 1 because each step looks back one sample. A sample of exactly zero counts
    // as having crossed, so a wave that touches zero on its way down is counted once.
    for (int i = from + 1; i < to; ++i) n += (s[i - 1] > 0.0f && s[i] <= 0.0f) ? 1 : 0;
    return n;
}

TEST(Effects, EveryEffectStartsAndEndsInSilenceLastsItsEnvelopeAndRendersTheSameBytes)
{
    for (int k = 0; k < audio::NUM_SOUNDS; ++k) {
        const audio::EffectInfo& info = audio::effectInfo(static_cast<audio::Sound>(k));
        SCOPED_TRACE(info.name);
        const std::vector<float> s = audio::render(info.recipe);
        // Parts may overlap, so the length of an effect is the latest end of any part, including
        // its delay, and not the sum of the parts.
        float envelope = 0.0f;
        for (int p = 0; p < info.recipe.count; ++p) {
            const Part& part = info.recipe.parts[p];
            envelope = std::max(envelope, part.delay + part.attack + part.sustain + part.decay);
        }
        // A fraction of a sample is rounded up, so the end of the envelope is not cut off.
        EXPECT_EQ(static_cast<int>(s.size()), static_cast<int>(std::ceil(envelope * audio::SAMPLE_RATE)));
        ASSERT_GT(s.size(), 200u);
        EXPECT_LT(std::fabs(s.front()), 1e-3f);
        EXPECT_LT(std::fabs(s.back()), 1e-3f);
        // No click: through the first and last millisecond the sound stays
        // under a ramp from silence to its peak.
        for (std::size_t i = 0; i < 48; ++i) {
            // 48 samples are one millisecond at this rate. The limit rises in equal steps, so
            // sample 0 may reach 1/48 of the peak and sample 47 the full peak. The same limit is
            // applied backwards from the end.
            const float ramp = info.recipe.peak * static_cast<float>(i + 1) / 48.0f;
            EXPECT_LE(std::fabs(s[i]), ramp) << "start, sample " << i;
            EXPECT_LE(std::fabs(s[s.size() - 1 - i]), ramp) << "end, sample " << i;
        }
        const audio::Measure m = audio::measure(s);
        EXPECT_NEAR(m.peak, info.recipe.peak, 0.02f);
        EXPECT_GT(m.rms, 0.02f);
        const std::vector<float> again = audio::render(info.recipe);
        ASSERT_EQ(again.size(), s.size());
        // Compares the bits and not the values, so even 0.0 against -0.0 would count as a
        // difference.
        EXPECT_EQ(std::memcmp(again.data(), s.data(), s.size() * sizeof(float)), 0);
    }
}

// The pairs a player must tell apart: each differs clearly in brightness
// (spectrum centroid) or in length.
TEST(Effects, SoundsThatMeanDifferentThingsDifferInBrightnessOrLength)
{
    using S = audio::Sound;
    const std::pair<S, S> pairs[] = {
        {S::ShotLaser, S::ShotEnemyLaser},
        {S::ShotLaser, S::ShotTorpedo},
        {S::ShotTorpedo, S::ShotEnemy},
        {S::ShotSpread, S::ShotLaser},
        {S::ShotHeat, S::ShotBoss},
        {S::ShotBomb, S::ShotTorpedo},
        {S::HitShip, S::HitTarget},
        {S::ExplosionSmall, S::ExplosionMedium},
        {S::ExplosionMedium, S::ExplosionLarge},
        {S::HitShip, S::ExplosionSmall},
        {S::SoulRescued, S::BonusEnergy},
        {S::SoulRescued, S::GateOpens},
        {S::GateOpens, S::ThroughGate},
        {S::BonusEnergy, S::BonusFire},
        {S::BonusFire, S::BonusPoints},
        {S::BonusPoints, S::BonusWeapon},
        {S::BonusWeapon, S::BonusEnergy},
        {S::LevelComplete, S::FastTime},
        {S::LevelComplete, S::GateOpens},
        {S::OutOfTime, S::GameOver},
        {S::LevelComplete, S::OutOfTime},
        {S::MenuStart, S::MenuBack},
        {S::MenuToggle, S::MenuBack},
        {S::ClockTick, S::HitTarget},
    };
    // The recipes are rendered afresh for each pair, so retuning one effect tests it against each
    // partner it has in the table.
    for (const auto& [a, b] : pairs) {
        const audio::EffectInfo& ia = audio::effectInfo(a);
        const audio::EffectInfo& ib = audio::effectInfo(b);
        SCOPED_TRACE(std::string(ia.name) + " / " + ib.name);
        const audio::Measure ma = audio::measure(audio::render(ia.recipe));
        const audio::Measure mb = audio::measure(audio::render(ib.recipe));
        // The larger value is divided by the smaller, so the order within a pair does not matter.
        // One clear difference is enough: lengths of 0.3 s and 0.2 s give 1.5 and pass even if the
        // centroids are equal.
        const float brighter = std::max(ma.centroidHz, mb.centroidHz) / std::min(ma.centroidHz, mb.centroidHz);
        const float longer = std::max(ma.seconds, mb.seconds) / std::min(ma.seconds, mb.seconds);
        EXPECT_TRUE(brighter > 1.2f || longer > 1.4f) << "centroids " << ma.centroidHz << " and " << mb.centroidHz
                                                      << " Hz, " << ma.seconds << " and " << mb.seconds << " s";
    }
}

TEST(Synthesiser, AnEnvelopeRisesHoldsAndFallsAtThePitchAsked)
{
    const Part p{.wave = Wave::Square, .hz = 1000, .attack = 0.01f, .sustain = 0.02f, .decay = 0.03f};
    const std::vector<float> s = audio::render(single(p, 0.5f));
    // 0.01 + 0.02 + 0.03 s is 60 ms, and at 48 samples a millisecond that makes 2880.
    ASSERT_EQ(s.size(), 2880u);  // 60 ms
    // Held at the peak through the sustain (10 to 30 ms), 48 samples a period.
    for (int i = 520; i < 1420; ++i) ASSERT_NEAR(std::fabs(s[i]), 0.5f, 1e-4f) << i;
    // The sustain covers samples 480 to 1440. These 960 samples hold 20 periods of 48.
    EXPECT_EQ(periods(s, 480, 1440), 20);
    // Samples 100 and 400 both lie in the attack, which ends at 480, and samples 1600 and 2700 in
    // the decay, which begins at 1440.
    EXPECT_LT(std::fabs(s[100]), std::fabs(s[400]));    // rising
    EXPECT_LT(std::fabs(s[2700]), std::fabs(s[1600]));  // falling
}

TEST(Synthesiser, ASweepOfAnOctaveDoublesThePitchAndALowPassDarkens)
{
    // A sweep of 12 semitones is one octave, from 500 to 1000 Hz over the life of the part.
    const Part up{.wave = Wave::Triangle, .hz = 500, .sweep = 12, .attack = 0.005f, .sustain = 0.5f, .decay = 0.005f};
    const std::vector<float> s = audio::render(single(up));
    // In a window of a tenth of a second the number of periods is a tenth of the average pitch.
    // The pitch is moving all the while, so the counts lie inside the 50 and 100 of the two end
    // pitches.
    const int tenth = audio::SAMPLE_RATE / 10;
    EXPECT_NEAR(periods(s, 0, tenth), 52, 3);                                                        // about 520 Hz
    EXPECT_NEAR(periods(s, static_cast<int>(s.size()) - tenth, static_cast<int>(s.size())), 97, 3);  // about 970 Hz

    Part noise{.wave = Wave::Noise, .hz = 20000, .sustain = 0.2f, .decay = 0.05f};
    const float open = audio::measure(audio::render(single(noise))).centroidHz;
    // Only the cutoff changes between the two renderings, so the fall in the centroid comes from
    // the filter.
    noise.cutoff = 500;
    const float filtered = audio::measure(audio::render(single(noise))).centroidHz;
    EXPECT_LT(filtered * 2.0f, open);
}

TEST(Synthesiser, PowersOfTwoAreCloseToTheLibrarys)
{
    for (float x : {-7.9f, -3.7f, -1.0f, -0.5f, 0.0f, 0.3f, 0.5f, 1.0f, 2.5f, 7.9f}) {
        SCOPED_TRACE(x);
        // The error is relative, because the results run from about 0.004 to 239 and one absolute
        // limit would not suit both ends. The inputs include whole numbers and negative fractions.
        EXPECT_NEAR(audio::exp2Approx(x) / std::exp2(x), 1.0f, 1e-5f);
    }
}

}  // namespace
