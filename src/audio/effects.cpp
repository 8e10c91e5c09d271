#include "audio/effects.hpp"

#include <initializer_list>

namespace audio {
namespace {

using W = Wave;

// Priorities, lowest first: what a busy moment may drop.
constexpr int P_SHOT = 1;
constexpr int P_HIT = 2;
constexpr int P_BLAST = 3;
constexpr int P_PICKUP = 4;
constexpr int P_BIG = 5;
constexpr int P_EVENT = 6;
constexpr int P_MESSAGE = 7;

EffectInfo effect(const char* name, int priority, int gapFrames, float peak, std::initializer_list<Part> parts)
{
    EffectInfo e{name, Recipe{}, priority, gapFrames};
    for (const Part& p : parts) {
        if (e.recipe.count == MAX_PARTS) break;
        e.recipe.parts[e.recipe.count++] = p;
    }
    e.recipe.peak = peak;
    return e;
}

// A note of an arpeggio: a square or triangle at a pitch, from a delay.
Part note(W wave, float hz, float delay, float sustain, float decay, float level = 1.0f, float cutoff = 0.0f)
{
    return Part{.wave = wave,
                .hz = hz,
                .delay = delay,
                .attack = 0.004f,
                .sustain = sustain,
                .decay = decay,
                .level = level,
                .cutoff = cutoff};
}

// Seconds are seconds, pitches Hz, sweeps and vibrato depths semitones,
// peaks shares of full scale. In the order of Sound.
const EffectInfo TABLE[NUM_SOUNDS] = {
    // A bright square zap falling two octaves.
    effect("shot_laser", P_SHOT, 2, 0.30f,
           {{.wave = W::Square,
             .hz = 1800,
             .sweep = -24,
             .duty = 0.25f,
             .sustain = 0.02f,
             .decay = 0.10f,
             .cutoff = 7000}}),
    // A soft low "thup": a triangle dropping a fifth, a puff of noise.
    effect("shot_torpedo", P_SHOT, 2, 0.32f,
           {{.wave = W::Triangle, .hz = 520, .sweep = -7, .attack = 0.003f, .sustain = 0.03f, .decay = 0.09f},
            {.wave = W::Noise, .hz = 4000, .decay = 0.04f, .level = 0.35f, .cutoff = 3000}}),
    // Three saws a little apart: a spray.
    effect("shot_spread", P_SHOT, 2, 0.30f,
           {{.wave = W::Saw, .hz = 700, .sweep = -12, .sustain = 0.01f, .decay = 0.09f, .level = 0.8f, .cutoff = 5000},
            {.wave = W::Saw,
             .hz = 880,
             .sweep = -12,
             .delay = 0.02f,
             .sustain = 0.01f,
             .decay = 0.09f,
             .level = 0.8f,
             .cutoff = 5000},
            {.wave = W::Saw,
             .hz = 1050,
             .sweep = -12,
             .delay = 0.04f,
             .sustain = 0.01f,
             .decay = 0.09f,
             .level = 0.8f,
             .cutoff = 5000}}),
    // A rising, wavering whoosh.
    effect("shot_heat", P_SHOT, 3, 0.32f,
           {{.wave = W::Saw,
             .hz = 200,
             .sweep = 19,
             .vibratoHz = 12,
             .vibratoDepth = 0.6f,
             .attack = 0.02f,
             .sustain = 0.12f,
             .decay = 0.20f,
             .cutoff = 2500,
             .cutoffEnd = 6000},
            {.wave = W::Noise,
             .hz = 6000,
             .attack = 0.03f,
             .sustain = 0.1f,
             .decay = 0.2f,
             .level = 0.4f,
             .cutoff = 1500,
             .cutoffEnd = 5000}}),
    // A dull drop: a low triangle and a muffled square falling an octave.
    effect("shot_bomb", P_SHOT, 2, 0.38f,
           {{.wave = W::Triangle, .hz = 300, .sweep = -12, .attack = 0.004f, .sustain = 0.05f, .decay = 0.20f},
            {.wave = W::Square,
             .hz = 150,
             .sweep = -12,
             .attack = 0.004f,
             .sustain = 0.05f,
             .decay = 0.20f,
             .level = 0.5f,
             .cutoff = 800}}),
    // A lob: a wobbling triangle rising an octave.
    effect("shot_ball", P_SHOT, 2, 0.36f,
           {{.wave = W::Triangle,
             .hz = 220,
             .sweep = 12,
             .vibratoHz = 9,
             .vibratoDepth = 1.0f,
             .attack = 0.01f,
             .sustain = 0.08f,
             .decay = 0.22f}}),
    // A short hiss: fired every frame, so it is quiet and may restart only every third frame.
    effect("shot_flame", P_SHOT, 3, 0.16f,
           {{.wave = W::Noise, .hz = 9000, .attack = 0.006f, .sustain = 0.03f, .decay = 0.05f, .cutoff = 2500}}),
    // A plain blip, lower than the ships' shots.
    effect("shot_enemy", P_SHOT, 2, 0.26f,
           {{.wave = W::Square, .hz = 330, .sweep = -5, .sustain = 0.02f, .decay = 0.06f, .cutoff = 3000}}),
    // A saw zap, darker and slower than the ships' laser.
    effect("shot_enemy_laser", P_SHOT, 2, 0.26f,
           {{.wave = W::Saw, .hz = 600, .sweep = -17, .sustain = 0.03f, .decay = 0.12f, .cutoff = 3000}}),
    // A quiet bubble rising.
    effect("shot_fountain", P_SHOT, 4, 0.18f,
           {{.wave = W::Triangle, .hz = 400, .sweep = 12, .attack = 0.005f, .sustain = 0.01f, .decay = 0.05f}}),
    // A menacing growl climbing a fifth.
    effect("shot_boss", P_SHOT, 4, 0.40f,
           {{.wave = W::Square,
             .hz = 110,
             .sweep = 7,
             .duty = 0.3f,
             .vibratoHz = 6,
             .vibratoDepth = 2.0f,
             .attack = 0.02f,
             .sustain = 0.2f,
             .decay = 0.23f,
             .cutoff = 1800},
            {.wave = W::Saw,
             .hz = 55,
             .sweep = 7,
             .attack = 0.02f,
             .sustain = 0.2f,
             .decay = 0.23f,
             .level = 0.7f,
             .cutoff = 900}}),
    // A harsh buzz with a rattle: the ship is hurt. A ship held against an
    // alien is hurt every frame: the buzz then repeats, it does not pile up.
    effect("hit_ship", P_HIT, 12, 0.45f,
           {{.wave = W::Square,
             .hz = 140,
             .sweep = -5,
             .vibratoHz = 30,
             .vibratoDepth = 3.0f,
             .sustain = 0.08f,
             .decay = 0.14f,
             .cutoff = 2500},
            {.wave = W::Noise, .hz = 1500, .sustain = 0.05f, .decay = 0.1f, .level = 0.5f, .cutoff = 2000}}),
    // A metallic tink.
    effect("hit_target", P_HIT, 2, 0.30f,
           {{.wave = W::Square, .hz = 1250, .sweep = 3, .duty = 0.3f, .attack = 0.001f, .decay = 0.05f},
            {.wave = W::Noise, .hz = 16000, .attack = 0.001f, .decay = 0.025f, .level = 0.5f}}),
    // A crack falling away: a missile ended.
    effect("explosion_small", P_HIT, 2, 0.36f,
           {{.wave = W::Noise,
             .hz = 6000,
             .sweep = -24,
             .attack = 0.002f,
             .sustain = 0.02f,
             .decay = 0.23f,
             .cutoff = 6000,
             .cutoffEnd = 800}}),
    // A boom with a thump under it: an alien or a building destroyed.
    effect("explosion_medium", P_BLAST, 3, 0.60f,
           {{.wave = W::Noise,
             .hz = 3000,
             .sweep = -24,
             .attack = 0.003f,
             .sustain = 0.06f,
             .decay = 0.54f,
             .cutoff = 3500,
             .cutoffEnd = 300},
            {.wave = W::Triangle,
             .hz = 90,
             .sweep = -12,
             .attack = 0.003f,
             .sustain = 0.05f,
             .decay = 0.3f,
             .level = 0.8f}}),
    // A long rumbling blast in two waves: a ship or the boss destroyed.
    effect(
        "explosion_large", P_BIG, 6, 0.80f,
        {{.wave = W::Noise,
          .hz = 2000,
          .sweep = -30,
          .attack = 0.004f,
          .sustain = 0.15f,
          .decay = 1.2f,
          .cutoff = 2500,
          .cutoffEnd = 150},
         {.wave = W::Triangle, .hz = 60, .sweep = -12, .attack = 0.004f, .sustain = 0.2f, .decay = 0.6f, .level = 0.9f},
         {.wave = W::Noise,
          .hz = 1200,
          .sweep = -24,
          .delay = 0.18f,
          .attack = 0.004f,
          .sustain = 0.1f,
          .decay = 0.8f,
          .level = 0.7f,
          .cutoff = 1500,
          .cutoffEnd = 120}}),
    // Two bell notes a fifth apart, upwards.
    effect("soul_rescued", P_PICKUP, 3, 0.40f,
           {note(W::Triangle, 880, 0.0f, 0.04f, 0.10f), note(W::Triangle, 1320, 0.07f, 0.05f, 0.16f)}),
    // A quick high chime up a major chord: the way out is open.
    effect("gate_opens", P_EVENT, 10, 0.45f,
           {note(W::Triangle, 1047, 0.0f, 0.03f, 0.07f), note(W::Triangle, 1319, 0.08f, 0.03f, 0.07f),
            note(W::Triangle, 1568, 0.16f, 0.03f, 0.07f), note(W::Triangle, 2093, 0.24f, 0.12f, 0.35f),
            note(W::Square, 523, 0.24f, 0.10f, 0.35f, 0.3f, 2500)}),
    // A shimmering sweep up two octaves.
    effect("through_gate", P_BIG, 10, 0.42f,
           {{.wave = W::Saw,
             .hz = 300,
             .sweep = 24,
             .vibratoHz = 7,
             .vibratoDepth = 0.5f,
             .attack = 0.05f,
             .sustain = 0.3f,
             .decay = 0.25f,
             .cutoff = 3000},
            {.wave = W::Triangle,
             .hz = 600,
             .sweep = 24,
             .vibratoHz = 11,
             .vibratoDepth = 0.3f,
             .attack = 0.05f,
             .sustain = 0.3f,
             .decay = 0.25f,
             .level = 0.7f}}),
    // A smooth rise of an octave, gently wavering.
    effect("bonus_energy", P_PICKUP, 3, 0.40f,
           {{.wave = W::Triangle,
             .hz = 330,
             .sweep = 12,
             .vibratoHz = 10,
             .vibratoDepth = 0.5f,
             .attack = 0.01f,
             .sustain = 0.2f,
             .decay = 0.12f}}),
    // Three quick identical blips.
    effect("bonus_fire", P_PICKUP, 3, 0.34f,
           {note(W::Square, 880, 0.0f, 0.03f, 0.02f, 1.0f, 5000), note(W::Square, 880, 0.06f, 0.03f, 0.02f, 1.0f, 5000),
            note(W::Square, 880, 0.12f, 0.03f, 0.04f, 1.0f, 5000)}),
    // A coin: two high thin notes, the second held.
    effect("bonus_points", P_PICKUP, 3, 0.32f,
           {{.wave = W::Square, .hz = 988, .duty = 0.25f, .attack = 0.002f, .sustain = 0.05f, .decay = 0.01f},
            {.wave = W::Square,
             .hz = 1319,
             .duty = 0.25f,
             .delay = 0.06f,
             .attack = 0.002f,
             .sustain = 0.1f,
             .decay = 0.2f}}),
    // A power-up: a fast climb, then a major chord.
    effect("bonus_weapon", P_PICKUP, 3, 0.42f,
           {{.wave = W::Saw, .hz = 200, .sweep = 24, .attack = 0.005f, .sustain = 0.1f, .decay = 0.03f, .cutoff = 4000},
            note(W::Saw, 392, 0.12f, 0.12f, 0.25f, 0.7f, 3000),
            note(W::Saw, 494, 0.12f, 0.12f, 0.25f, 0.7f, 3000),
            note(W::Saw, 587, 0.12f, 0.12f, 0.25f, 0.7f, 3000)}),
    // A click, then a machine powering down.
    effect("lever_switch", P_EVENT, 10, 0.45f,
           {{.wave = W::Noise, .hz = 12000, .attack = 0.002f, .decay = 0.015f},
            {.wave = W::Square,
             .hz = 440,
             .sweep = -19,
             .delay = 0.02f,
             .attack = 0.005f,
             .sustain = 0.1f,
             .decay = 0.3f,
             .level = 0.8f,
             .cutoff = 2000,
             .cutoffEnd = 500}}),
    // A dry tick.
    effect("clock_tick", P_EVENT, 20, 0.35f,
           {{.wave = W::Square, .hz = 2000, .attack = 0.001f, .decay = 0.012f, .cutoff = 8000},
            {.wave = W::Triangle, .hz = 1000, .attack = 0.001f, .decay = 0.03f, .level = 0.6f}}),
    // A rising major arpeggio, the top held.
    effect("level_complete", P_MESSAGE, 30, 0.45f,
           {note(W::Square, 523, 0.0f, 0.08f, 0.05f, 1.0f, 3500), note(W::Square, 659, 0.13f, 0.08f, 0.05f, 1.0f, 3500),
            note(W::Square, 784, 0.26f, 0.08f, 0.05f, 1.0f, 3500), note(W::Square, 1047, 0.39f, 0.3f, 0.4f, 1.0f, 3500),
            note(W::Triangle, 262, 0.39f, 0.3f, 0.4f, 0.8f)}),
    // The same, quicker, higher and brighter, with a sparkle on top.
    effect("fast_time", P_MESSAGE, 30, 0.45f,
           {note(W::Square, 784, 0.0f, 0.05f, 0.03f, 1.0f, 6000),
            note(W::Square, 988, 0.08f, 0.05f, 0.03f, 1.0f, 6000),
            note(W::Square, 1175, 0.16f, 0.05f, 0.03f, 1.0f, 6000),
            note(W::Square, 1568, 0.24f, 0.3f, 0.4f, 1.0f, 6000),
            {.wave = W::Triangle,
             .hz = 2093,
             .vibratoHz = 14,
             .vibratoDepth = 0.7f,
             .delay = 0.24f,
             .attack = 0.01f,
             .sustain = 0.3f,
             .decay = 0.4f,
             .level = 0.6f}}),
    // Three falling, wavering saw notes: too late.
    effect("out_of_time", P_MESSAGE, 30, 0.45f,
           {{.wave = W::Saw,
             .hz = 440,
             .vibratoHz = 5,
             .vibratoDepth = 0.4f,
             .attack = 0.01f,
             .sustain = 0.18f,
             .decay = 0.06f,
             .cutoff = 1500},
            {.wave = W::Saw,
             .hz = 370,
             .vibratoHz = 5,
             .vibratoDepth = 0.4f,
             .delay = 0.26f,
             .attack = 0.01f,
             .sustain = 0.18f,
             .decay = 0.06f,
             .cutoff = 1500},
            {.wave = W::Saw,
             .hz = 311,
             .sweep = -2,
             .vibratoHz = 5,
             .vibratoDepth = 0.4f,
             .delay = 0.52f,
             .attack = 0.01f,
             .sustain = 0.3f,
             .decay = 0.4f,
             .cutoff = 1500}}),
    // A slow low descent ending in a long sinking note.
    effect("game_over", P_MESSAGE, 30, 0.50f,
           {note(W::Square, 392, 0.0f, 0.28f, 0.06f, 1.0f, 1200),
            note(W::Square, 330, 0.36f, 0.28f, 0.06f, 1.0f, 1200),
            note(W::Square, 262, 0.72f, 0.28f, 0.06f, 1.0f, 1200),
            {.wave = W::Square,
             .hz = 196,
             .sweep = -5,
             .vibratoHz = 4,
             .vibratoDepth = 0.5f,
             .delay = 1.08f,
             .attack = 0.01f,
             .sustain = 0.5f,
             .decay = 0.7f,
             .cutoff = 1200},
            {.wave = W::Triangle,
             .hz = 98,
             .sweep = -5,
             .delay = 1.08f,
             .attack = 0.01f,
             .sustain = 0.5f,
             .decay = 0.7f,
             .level = 0.8f}}),
    // A bright blip rising an octave, and its octave above.
    effect("menu_start", P_MESSAGE, 3, 0.40f,
           {{.wave = W::Square,
             .hz = 660,
             .sweep = 12,
             .attack = 0.003f,
             .sustain = 0.08f,
             .decay = 0.08f,
             .cutoff = 5000},
            {.wave = W::Triangle,
             .hz = 1320,
             .sweep = 12,
             .delay = 0.05f,
             .attack = 0.003f,
             .sustain = 0.06f,
             .decay = 0.1f,
             .level = 0.6f}}),
    // A short click of a triangle.
    effect("menu_toggle", P_MESSAGE, 3, 0.35f,
           {{.wave = W::Triangle, .hz = 1320, .attack = 0.002f, .sustain = 0.02f, .decay = 0.04f}}),
    // A blip falling an octave.
    effect("menu_back", P_MESSAGE, 3, 0.35f,
           {{.wave = W::Triangle, .hz = 660, .sweep = -12, .attack = 0.003f, .sustain = 0.04f, .decay = 0.08f}}),
};

}  // namespace

const EffectInfo& effectInfo(Sound sound)
{
    return TABLE[static_cast<int>(sound)];
}

}  // namespace audio
