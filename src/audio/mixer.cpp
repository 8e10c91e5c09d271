#include "audio/mixer.hpp"

#include <algorithm>
#include <cmath>

namespace audio {

void panGains(float pan, float* left, float* right)
{
    const float p = std::clamp(pan, 0.0f, 1.0f);
    *left = std::sqrt(1.0f - p);
    *right = std::sqrt(p);
}

bool Mixer::play(const float* samples, int length, int priority, float gain, float pan, int tag)
{
    if (samples == nullptr || length <= 0) return false;
    Voice* chosen = nullptr;
    for (Voice& v : voices_) {
        if (v.samples == nullptr) {
            chosen = &v;
            break;
        }
        if (chosen == nullptr || v.priority < chosen->priority ||
            (v.priority == chosen->priority && v.serial < chosen->serial))
            chosen = &v;
    }
    if (chosen->samples != nullptr && chosen->priority > priority) return false;
    float left = 0.0f, right = 0.0f;
    panGains(pan, &left, &right);
    *chosen = Voice{samples, length, 0, left * gain, right * gain, priority, tag, ++serial_};
    return true;
}

void Mixer::mix(std::int16_t* stereo, int frames)
{
    while (frames > 0) {
        const int n = std::min(frames, BLOCK);
        mixBlock(stereo, n);
        stereo += 2 * n;
        frames -= n;
    }
}

void Mixer::mixBlock(std::int16_t* stereo, int frames)
{
    std::fill(sum_, sum_ + 2 * frames, 0.0f);
    for (Voice& v : voices_) {
        if (v.samples == nullptr) continue;
        const int n = std::min(frames, v.length - v.position);
        const float* s = v.samples + v.position;
        for (int i = 0; i < n; ++i) {
            sum_[2 * i] += s[i] * v.left;
            sum_[2 * i + 1] += s[i] * v.right;
        }
        v.position += n;
        if (v.position >= v.length) v = Voice();
    }
    for (int i = 0; i < 2 * frames; ++i) {
        // Held at full scale: a loud moment flattens, it never wraps to the other side.
        const float x = std::clamp(sum_[i] * volume_, -1.0f, 1.0f) * 32767.0f;
        stereo[i] = static_cast<std::int16_t>(x < 0.0f ? x - 0.5f : x + 0.5f);
    }
}

int Mixer::activeVoices() const
{
    int n = 0;
    for (const Voice& v : voices_) n += v.samples != nullptr ? 1 : 0;
    return n;
}

bool Mixer::playing(int tag) const
{
    for (const Voice& v : voices_)
        if (v.samples != nullptr && v.tag == tag) return true;
    return false;
}

void Mixer::stopAll()
{
    for (Voice& v : voices_) v = Voice();
}

}  // namespace audio
