#include "audio/mixer.hpp"

#include <algorithm>
#include <cmath>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define SR_MIX_AVX2 1
#endif

namespace audio {
namespace {

// The voices that last a whole block: their next samples and their gains.
struct Whole {
    const float* from[Mixer::VOICES];
    float left[Mixer::VOICES];
    float right[Mixer::VOICES];
    int count = 0;
};

// Each sample adds its voices in the order of the voice table, from zero,
// on every path: the sum is the same bytes on every build and machine.
void sumWhole(const Whole& w, int begin, int end, float* left, float* right)
{
    for (int i = begin; i < end; ++i) {
        float l = 0.0f, r = 0.0f;
        for (int k = 0; k < w.count; ++k) {
            l += w.from[k][i] * w.left[k];
            r += w.from[k][i] * w.right[k];
        }
        left[i] = l;
        right[i] = r;
    }
}

// Held at full scale: a loud moment flattens, it never wraps to the other
// side. Rounded half away from zero.
std::int16_t toSample(float x, float volume)
{
    const float scaled = std::min(std::max(x * volume, -1.0f), 1.0f) * 32767.0f;
    return static_cast<std::int16_t>(static_cast<int>(scaled + std::copysign(0.5f, scaled)));
}

void toSamples(const float* left, const float* right, int begin, int end, float volume, std::int16_t* stereo)
{
    for (int i = begin; i < end; ++i) {
        stereo[2 * i] = toSample(left[i], volume);
        stereo[2 * i + 1] = toSample(right[i], volume);
    }
}

#ifdef SR_MIX_AVX2
// The same sums and conversions eight frames at a time, for the machines
// that can: mixing runs every frame and must cost next to nothing.
__attribute__((target("avx2"))) __m256i toSamples8(__m256 x, __m256 volume)
{
    const __m256 scaled = _mm256_mul_ps(
        _mm256_min_ps(_mm256_max_ps(_mm256_mul_ps(x, volume), _mm256_set1_ps(-1.0f)), _mm256_set1_ps(1.0f)),
        _mm256_set1_ps(32767.0f));
    const __m256 half = _mm256_or_ps(_mm256_and_ps(scaled, _mm256_set1_ps(-0.0f)), _mm256_set1_ps(0.5f));
    return _mm256_cvttps_epi32(_mm256_add_ps(scaled, half));
}

// RUNS runs of eight frames from frame i, side by side: several chains of
// additions instead of one keep the machine busy rather than waiting on
// each sum.
template <int RUNS>
__attribute__((target("avx2"))) inline void mixRunsAvx2(const Whole& w, int i, __m256 volume, std::int16_t* stereo)
{
    // Within each half: l0 l1 l2 l3 r0 r1 r2 r3 to l0 r0 l1 r1 l2 r2 l3 r3.
    const __m256i interleave = _mm256_setr_epi8(0, 1, 8, 9, 2, 3, 10, 11, 4, 5, 12, 13, 6, 7, 14, 15, 0, 1, 8, 9, 2, 3,
                                                10, 11, 4, 5, 12, 13, 6, 7, 14, 15);
    __m256 l[RUNS], r[RUNS];
    for (int j = 0; j < RUNS; ++j) l[j] = r[j] = _mm256_setzero_ps();
    for (int k = 0; k < w.count; ++k) {
        const __m256 gl = _mm256_set1_ps(w.left[k]), gr = _mm256_set1_ps(w.right[k]);
        for (int j = 0; j < RUNS; ++j) {
            const __m256 s = _mm256_loadu_ps(w.from[k] + i + 8 * j);
            l[j] = _mm256_add_ps(l[j], _mm256_mul_ps(s, gl));
            r[j] = _mm256_add_ps(r[j], _mm256_mul_ps(s, gr));
        }
    }
    for (int j = 0; j < RUNS; ++j) {
        const __m256i packed = _mm256_packs_epi32(toSamples8(l[j], volume), toSamples8(r[j], volume));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(stereo + 2 * (i + 8 * j)),
                            _mm256_shuffle_epi8(packed, interleave));
    }
}

// The frames done: all but the last few of a block.
__attribute__((target("avx2"))) int mixWholeAvx2(const Whole& w, int frames, float volume, std::int16_t* stereo)
{
    const __m256 v = _mm256_set1_ps(volume);
    int i = 0;
    for (; i + 32 <= frames; i += 32) mixRunsAvx2<4>(w, i, v, stereo);
    for (; i + 8 <= frames; i += 8) mixRunsAvx2<1>(w, i, v, stereo);
    return i;
}

// Only the sums, eight frames at a time, for a block in which a voice ends.
__attribute__((target("avx2"))) int sumWholeAvx2(const Whole& w, int frames, float* left, float* right)
{
    int i = 0;
    for (; i + 8 <= frames; i += 8) {
        __m256 l = _mm256_setzero_ps(), r = _mm256_setzero_ps();
        for (int k = 0; k < w.count; ++k) {
            const __m256 s = _mm256_loadu_ps(w.from[k] + i);
            l = _mm256_add_ps(l, _mm256_mul_ps(s, _mm256_set1_ps(w.left[k])));
            r = _mm256_add_ps(r, _mm256_mul_ps(s, _mm256_set1_ps(w.right[k])));
        }
        _mm256_storeu_ps(left + i, l);
        _mm256_storeu_ps(right + i, r);
    }
    return i;
}

bool haveAvx2()
{
    static const bool have = __builtin_cpu_supports("avx2");
    return have;
}
#endif

}  // namespace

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
    Whole whole;
    bool ending = false;
    for (const Voice& v : voices_) {
        if (v.samples == nullptr) continue;
        if (v.length - v.position < frames) {
            ending = true;
            continue;
        }
        whole.from[whole.count] = v.samples + v.position;
        whole.left[whole.count] = v.left;
        whole.right[whole.count] = v.right;
        ++whole.count;
    }
    float* left = sum_;
    float* right = sum_ + BLOCK;
    int summed = 0;     // frames whose sums are in left and right
    int converted = 0;  // frames already made into samples
#ifdef SR_MIX_AVX2
    if (vectorised_ && haveAvx2()) {
        // The common case, no voice ending in this block, goes straight to samples.
        if (!ending)
            summed = converted = mixWholeAvx2(whole, frames, volume_, stereo);
        else
            summed = sumWholeAvx2(whole, frames, left, right);
    }
#endif
    sumWhole(whole, summed, frames, left, right);
    // A voice that ends within the block adds in after the others.
    for (Voice& v : voices_) {
        if (v.samples == nullptr) continue;
        const int n = std::min(frames, v.length - v.position);
        if (n < frames) {
            const float* s = v.samples + v.position;
            for (int i = 0; i < n; ++i) {
                left[i] += s[i] * v.left;
                right[i] += s[i] * v.right;
            }
        }
        v.position += n;
        if (v.position >= v.length) v = Voice();
    }
    toSamples(left, right, converted, frames, volume_, stereo);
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
