// Sixteen voices of rendered effects mixed into stereo 16-bit samples: each
// voice panned once when it starts, the sum scaled by the master volume and
// held at full scale rather than wrapping round.
#pragma once

#include <cstdint>

namespace audio {

class Mixer {
  public:
    static constexpr int VOICES = 16;

    // 0 silent, 1 as rendered.
    void setVolume(float volume) { volume_ = volume; }
    float volume() const { return volume_; }

    // Starts a buffer of `length` samples (not copied: it must outlive the
    // voice). pan 0 is hard left, 1 hard right. With every voice busy the
    // oldest voice of the lowest priority is taken, but only if that
    // priority is not above this one; false when the sound is dropped.
    bool play(const float* samples, int length, int priority, float gain, float pan, int tag = -1);
    // Mixes `frames` stereo frames (left, right interleaved) and advances
    // every voice by as much. Never allocates.
    void mix(std::int16_t* stereo, int frames);

    // Off: the plain loops even where the machine has wider ones (tests
    // compare the two; they give the same bytes).
    void setVectorised(bool on) { vectorised_ = on; }

    int activeVoices() const;
    // Whether a voice started with this tag is still playing.
    bool playing(int tag) const;
    void stopAll();

  private:
    struct Voice {
        const float* samples = nullptr;  // null: free
        int length = 0;
        int position = 0;
        float left = 0.0f;
        float right = 0.0f;
        int priority = 0;
        int tag = -1;
        std::uint32_t serial = 0;  // order of starting: smaller is older
    };
    static constexpr int BLOCK = 256;  // frames mixed per pass

    void mixBlock(std::int16_t* stereo, int frames);

    Voice voices_[VOICES];
    std::uint32_t serial_ = 0;
    float volume_ = 1.0f;
    bool vectorised_ = true;
    float sum_[2 * BLOCK] = {};
};

// The gains of the two sides for a pan of 0 (left) to 1 (right), at equal
// power: a sound in the middle is as loud as one at either side.
void panGains(float pan, float* left, float* right);

}  // namespace audio
