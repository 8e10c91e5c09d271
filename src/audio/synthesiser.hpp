// The sound effects are made here, from a few numbers each: no sample file
// is read. A recipe is rendered once, at start-up, into a mono buffer at the
// mixer's rate. Only additions, multiplications, divisions and square roots
// are used, so every build (any compiler, any sanitiser) makes the same bytes.
#pragma once

#include <cstdint>
#include <vector>

namespace audio {

constexpr int SAMPLE_RATE = 48000;  // samples per second

enum class Wave : std::uint8_t { Square, Triangle, Saw, Noise };

// One voice of a recipe: an oscillator through an envelope and a low-pass.
struct Part {
    Wave wave = Wave::Square;
    float hz = 440.0f;          // pitch at the start (noise: how often a new value is drawn)
    float sweep = 0.0f;         // semitones gained (negative: lost) over the whole part
    float duty = 0.5f;          // square only: share of the period spent high
    float vibratoHz = 0.0f;     // vibrato rate
    float vibratoDepth = 0.0f;  // vibrato depth, semitones either way
    float delay = 0.0f;         // seconds of silence before the part starts
    float attack = 0.002f;      // seconds rising from silence
    float sustain = 0.0f;       // seconds held at full level
    float decay = 0.05f;        // seconds falling back to silence
    float level = 1.0f;         // share of the recipe's peak
    float cutoff = 0.0f;        // low-pass corner at the start, Hz (0: none)
    float cutoffEnd = 0.0f;     // at the end (0: as at the start)
};

constexpr int MAX_PARTS = 5;

struct Recipe {
    Part parts[MAX_PARTS];
    int count = 0;
    float peak = 0.5f;  // the rendered buffer's largest magnitude (full scale 1)
};

// Seconds from the start of the recipe to the end of its last part.
float recipeSeconds(const Recipe& recipe);
// Samples the rendered buffer holds: its seconds at SAMPLE_RATE, rounded up.
int recipeSamples(const Recipe& recipe);
// The recipe as samples in [-peak, peak]; starts and ends at silence.
std::vector<float> render(const Recipe& recipe);

// 2 to the power x, to within a few parts in a million (pitch sweeps).
float exp2Approx(float x);

}  // namespace audio
