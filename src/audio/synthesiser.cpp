#include "audio/synthesiser.hpp"

#include <algorithm>
#include <cmath>

namespace audio {
namespace {

constexpr float TWO_PI = 6.2831853f;
// Every buffer fades in and out over this many samples (1 ms), whatever
// its low-pass still holds: a voice never starts or stops with a click.
constexpr int EDGE_SAMPLES = 48;

// A sine of one period over phase 0..1, two parabolas: smooth enough for a
// vibrato and free of library calls.
float sineApprox(float phase)
{
    const float x = 2.0f * phase;
    return x < 1.0f ? 4.0f * x * (1.0f - x) : -4.0f * (x - 1.0f) * (2.0f - x);
}

// The noise of each part is its own: the game's random numbers are never drawn.
class Noise {
  public:
    explicit Noise(std::uint32_t seed) : state_(seed != 0 ? seed : 1u) {}
    float next()
    {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return static_cast<float>(state_ >> 8) / 8388608.0f - 1.0f;  // [-1, 1)
    }

  private:
    std::uint32_t state_;
};

int toSamples(float seconds)
{
    return static_cast<int>(std::ceil(seconds * static_cast<float>(SAMPLE_RATE)));
}

float partSeconds(const Part& p)
{
    return p.delay + p.attack + p.sustain + p.decay;
}

float envelope(const Part& p, float t)
{
    if (t < p.attack) return t / p.attack;
    if (t < p.attack + p.sustain) return 1.0f;
    const float u = std::min(1.0f, (t - p.attack - p.sustain) / p.decay);
    return (1.0f - u) * (1.0f - u);
}

float waveAt(Wave wave, float phase, float duty, float held)
{
    switch (wave) {
        case Wave::Square:
            return phase < duty ? 1.0f : -1.0f;
        case Wave::Triangle:
            return 4.0f * std::fabs(phase - 0.5f) - 1.0f;
        case Wave::Saw:
            return 2.0f * phase - 1.0f;
        case Wave::Noise:
            return held;
    }
    return 0.0f;
}

void renderPart(const Part& p, int index, std::vector<float>& out)
{
    const int start = toSamples(p.delay);
    const int length = toSamples(p.attack + p.sustain + p.decay);
    const float rate = static_cast<float>(SAMPLE_RATE);
    Noise noise(0x9E3779B9u * static_cast<std::uint32_t>(index + 1));
    float held = noise.next();
    float phase = 0.0f;
    float vibrato = 0.0f;
    float low = 0.0f;
    const float cutoffEnd = p.cutoffEnd > 0.0f ? p.cutoffEnd : p.cutoff;
    for (int i = 0; i < length && start + i < static_cast<int>(out.size()); ++i) {
        const float t = static_cast<float>(i) / rate;
        const float along = static_cast<float>(i) / static_cast<float>(length);
        float x = waveAt(p.wave, phase, p.duty, held);
        if (p.cutoff > 0.0f) {
            const float w = TWO_PI * (p.cutoff + (cutoffEnd - p.cutoff) * along) / rate;
            low += w / (1.0f + w) * (x - low);
            x = low;
        }
        out[start + i] += x * envelope(p, t) * p.level;

        float hz = p.hz * exp2Approx(p.sweep * along / 12.0f);
        if (p.vibratoDepth != 0.0f) {
            hz *= exp2Approx(p.vibratoDepth / 12.0f * sineApprox(vibrato));
            vibrato += p.vibratoHz / rate;
            vibrato -= std::floor(vibrato);
        }
        phase += hz / rate;
        if (phase >= 1.0f) {
            phase -= std::floor(phase);
            held = noise.next();
        }
    }
}

}  // namespace

float exp2Approx(float x)
{
    // 2^x = 2^n * 2^f with n the nearest whole number and |f| <= 1/2, where
    // the series to the sixth power is good to a few parts in a million.
    const float n = std::floor(x + 0.5f);
    const float f = (x - n) * 0.69314718f;
    const float p =
        1.0f + f * (1.0f + f * (0.5f + f * (1.0f / 6.0f + f * (1.0f / 24.0f + f * (1.0f / 120.0f + f / 720.0f)))));
    return std::ldexp(p, static_cast<int>(n));
}

float recipeSeconds(const Recipe& recipe)
{
    float seconds = 0.0f;
    for (int k = 0; k < recipe.count; ++k) seconds = std::max(seconds, partSeconds(recipe.parts[k]));
    return seconds;
}

int recipeSamples(const Recipe& recipe)
{
    return toSamples(recipeSeconds(recipe));
}

std::vector<float> render(const Recipe& recipe)
{
    std::vector<float> out(static_cast<std::size_t>(recipeSamples(recipe)), 0.0f);
    for (int k = 0; k < recipe.count; ++k) renderPart(recipe.parts[k], k, out);
    float loudest = 0.0f;
    for (float s : out) loudest = std::max(loudest, std::fabs(s));
    if (loudest > 0.0f) {
        const float scale = recipe.peak / loudest;
        for (float& s : out) s *= scale;
    }
    const int n = static_cast<int>(out.size());
    const int edge = std::min(EDGE_SAMPLES, n / 2);
    for (int i = 0; i < edge; ++i) {
        const float g = static_cast<float>(i) / static_cast<float>(edge);
        out[i] *= g;
        out[n - 1 - i] *= g;
    }
    return out;
}

}  // namespace audio
