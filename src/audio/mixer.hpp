// Sixteen voices of rendered effects mixed into stereo 16-bit samples: each
// voice panned once when it starts, the sum scaled by the master volume and
// held at full scale rather than wrapping round. The mixing is in integers:
// exact, so every path and build makes the same bytes whatever the order
// of its additions.
#pragma once

#include <cstdint>
#include <vector>

namespace audio {

// A rendered effect as the mixer reads it: 16-bit samples, then a block of
// silence, so that a voice's last block may be read whole wherever the
// sound ends.
class Clip {
  public:
    Clip() = default;
    // Samples in [-1, 1]; beyond, held at full scale.
    explicit Clip(const std::vector<float>& samples);

    int length() const { return length_; }
    const std::int16_t* data() const { return samples_.data(); }

  private:
    std::vector<std::int16_t> samples_;
    int length_ = 0;
};

class Mixer {
  public:
    static constexpr int VOICES = 16;
    static constexpr int BLOCK = 1024;  // frames mixed per pass (a whole frame); the silence after a clip

    // 0 silent, 1 as rendered.
    void setVolume(float volume);
    float volume() const { return volume_; }

    // Starts a clip (not copied: it must outlive the voice). gain 0 to 1;
    // pan 0 is hard left, 1 hard right. With every voice busy the oldest
    // voice of the lowest priority is taken, but only if that priority is
    // not above this one; false when the sound is dropped.
    bool play(const Clip& clip, int priority, float gain, float pan, int tag = -1);
    // Mixes `frames` stereo frames (left, right interleaved) and advances
    // every voice by as much. Never allocates. The sums take the active
    // vector path (platform/simd.hpp); every path makes the same bytes.
    void mix(std::int16_t* stereo, int frames);

    int activeVoices() const;
    // Whether a voice started with this tag is still playing.
    bool playing(int tag) const;
    void stopAll();

  private:
    struct Voice {
        const std::int16_t* samples = nullptr;  // null: free
        int length = 0;
        int position = 0;
        float left = 0.0f;  // the gains of the pan and the sound
        float right = 0.0f;
        std::int16_t gainLeft = 0;  // the same with the volume, as the sums use them
        std::int16_t gainRight = 0;
        int priority = 0;
        int tag = -1;
        std::uint32_t serial = 0;  // order of starting: smaller is older
    };

    void mixBlock(std::int16_t* stereo, int frames);
    void setGains(Voice& v) const;

    Voice voices_[VOICES];
    std::uint32_t serial_ = 0;
    float volume_ = 1.0f;
    std::int32_t sum_[2 * BLOCK] = {};
};

// The gains of the two sides for a pan of 0 (left) to 1 (right), at equal
// power: a sound in the middle is as loud as one at either side.
void panGains(float pan, float* left, float* right);

}  // namespace audio
