#include "audio/mixer.hpp"

#include <algorithm>
#include <cmath>

#include "platform/picture/simd.hpp"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define SR_MIX_AVX2 1
#elif defined(__wasm_simd128__)
#include <wasm_simd128.h>

#include <cstring>
#define SR_MIX_WASM 1
#endif

namespace audio {
namespace {

constexpr int FULL_SCALE = 32767;
// Gains of 0 to 1 in 4096ths: sixteen voices at full scale and full gain
// still add up within 32 bits, and a step of gain is far below hearing.
constexpr int GAIN_BITS = 12;
constexpr int UNITY = 1 << GAIN_BITS;
constexpr std::int32_t HALF = UNITY / 2;

// The voices of one block: where each reads from and its gains, the master
// volume included.
struct Block {
    const std::int16_t* from[Mixer::VOICES];
    std::int16_t left[Mixer::VOICES];
    std::int16_t right[Mixer::VOICES];
    int count = 0;
};

std::int16_t gainOf(float side, float volume)
{
    const float g = side * std::clamp(volume, 0.0f, 1.0f);
    if (!(g > 0.0f)) return 0;  // a gain that is not a number is silence too
    if (g >= 1.0f) return UNITY;
    return static_cast<std::int16_t>(static_cast<int>(g * static_cast<float>(UNITY) + 0.5f));
}

// Back to 16 bits, rounded, held at full scale: a loud moment flattens, it
// never wraps to the other side.
std::int16_t toSample(std::int32_t sum)
{
    return static_cast<std::int16_t>(std::clamp((sum + HALF) >> GAIN_BITS, -FULL_SCALE, FULL_SCALE));
}

void mixPlain(const Block& b, int frames, std::int32_t* left, std::int32_t* right, std::int16_t* stereo)
{
    std::fill(left, left + frames, 0);
    std::fill(right, right + frames, 0);
    for (int k = 0; k < b.count; ++k) {
        const std::int16_t* s = b.from[k];
        const std::int32_t gl = b.left[k], gr = b.right[k];
        for (int i = 0; i < frames; ++i) {
            left[i] += s[i] * gl;
            right[i] += s[i] * gr;
        }
    }
    for (int i = 0; i < frames; ++i) {
        stereo[2 * i] = toSample(left[i]);
        stereo[2 * i + 1] = toSample(right[i]);
    }
}

#ifdef SR_MIX_AVX2
// The same sums sixteen frames and two voices at a time, for the machines
// that can: mixing runs every frame and must cost next to nothing.
struct Pairs {
    const std::int16_t* first[Mixer::VOICES / 2];
    const std::int16_t* second[Mixer::VOICES / 2];
    // The gains of the pair in every lane, the first voice's in the low half.
    __m256i left[Mixer::VOICES / 2];
    __m256i right[Mixer::VOICES / 2];
    int count = 0;
};

std::int32_t bothGains(std::int16_t first, std::int16_t second)
{
    return static_cast<std::int32_t>(static_cast<std::uint16_t>(first) | (static_cast<std::uint32_t>(second) << 16));
}

__attribute__((target("avx2"))) void pairsOf(const Block& b, Pairs* p)
{
    p->count = 0;
    for (int k = 0; k < b.count; k += 2) {
        // An odd voice out is paired with itself at no gain.
        const bool alone = k + 1 == b.count;
        p->first[p->count] = b.from[k];
        p->second[p->count] = alone ? b.from[k] : b.from[k + 1];
        p->left[p->count] = _mm256_set1_epi32(bothGains(b.left[k], alone ? 0 : b.left[k + 1]));
        p->right[p->count] = _mm256_set1_epi32(bothGains(b.right[k], alone ? 0 : b.right[k + 1]));
        ++p->count;
    }
}

// Sixteen frames of sums, left and right, as the multiply-adds leave them:
// in `lo` frames 0-3 and 8-11, in `hi` 4-7 and 12-15.
struct Sums16 {
    __m256i lLo, lHi, rLo, rHi;
};

__attribute__((target("avx2"), always_inline)) inline void addPair(Sums16& s, const std::int16_t* first,
                                                                   const std::int16_t* second, __m256i gl, __m256i gr)
{
    const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(first));
    const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(second));
    const __m256i lo = _mm256_unpacklo_epi16(a, b), hi = _mm256_unpackhi_epi16(a, b);
    s.lLo = _mm256_add_epi32(s.lLo, _mm256_madd_epi16(lo, gl));
    s.lHi = _mm256_add_epi32(s.lHi, _mm256_madd_epi16(hi, gl));
    s.rLo = _mm256_add_epi32(s.rLo, _mm256_madd_epi16(lo, gr));
    s.rHi = _mm256_add_epi32(s.rHi, _mm256_madd_epi16(hi, gr));
}

// The first `frames` of sixteen, as interleaved samples; the sums hold
// their rounding already.
__attribute__((target("avx2"), always_inline)) inline void store16(const Sums16& s, int frames, std::int16_t* to)
{
    const __m256i lLo = _mm256_srai_epi32(s.lLo, GAIN_BITS);
    const __m256i lHi = _mm256_srai_epi32(s.lHi, GAIN_BITS);
    const __m256i rLo = _mm256_srai_epi32(s.rLo, GAIN_BITS);
    const __m256i rHi = _mm256_srai_epi32(s.rHi, GAIN_BITS);
    // The packing saturates at +32767 and -32768; full scale is the same both ways.
    const __m256i floor = _mm256_set1_epi16(-FULL_SCALE);
    const __m256i a =
        _mm256_max_epi16(_mm256_packs_epi32(_mm256_unpacklo_epi32(lLo, rLo), _mm256_unpackhi_epi32(lLo, rLo)), floor);
    const __m256i b =
        _mm256_max_epi16(_mm256_packs_epi32(_mm256_unpacklo_epi32(lHi, rHi), _mm256_unpackhi_epi32(lHi, rHi)), floor);
    const __m256i first = _mm256_permute2x128_si256(a, b, 0x20);
    const __m256i second = _mm256_permute2x128_si256(a, b, 0x31);
    if (frames >= 16) {
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(to), first);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + 16), second);
    } else {
        // A stereo frame is one 32-bit lane: the lanes before `frames` are written.
        const __m256i lane = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
        const __m256i n = _mm256_set1_epi32(frames);
        int* out = reinterpret_cast<int*>(to);
        _mm256_maskstore_epi32(out, _mm256_cmpgt_epi32(n, lane), first);
        _mm256_maskstore_epi32(out + 8, _mm256_cmpgt_epi32(n, _mm256_add_epi32(lane, _mm256_set1_epi32(8))), second);
    }
}

// The voices' silence after their ends makes reading a whole run of
// sixteen safe wherever the block ends.
__attribute__((target("avx2"))) void mixAvx2(const Block& block, int frames, std::int16_t* stereo)
{
    Pairs p;
    pairsOf(block, &p);
    int i = 0;
    // Two runs side by side: twice the work for each load of a pair's gains.
    for (; i + 32 <= frames; i += 32) {
        const __m256i half = _mm256_set1_epi32(HALF);  // the rounding, added first
        Sums16 s0{half, half, half, half}, s1{half, half, half, half};
        for (int k = 0; k < p.count; ++k) {
            const __m256i gl = p.left[k], gr = p.right[k];
            addPair(s0, p.first[k] + i, p.second[k] + i, gl, gr);
            addPair(s1, p.first[k] + i + 16, p.second[k] + i + 16, gl, gr);
        }
        store16(s0, 16, stereo + 2 * i);
        store16(s1, 16, stereo + 2 * i + 32);
    }
    for (; i < frames; i += 16) {
        const __m256i half = _mm256_set1_epi32(HALF);  // the rounding, added first
        Sums16 s{half, half, half, half};
        for (int k = 0; k < p.count; ++k) addPair(s, p.first[k] + i, p.second[k] + i, p.left[k], p.right[k]);
        store16(s, frames - i, stereo + 2 * i);
    }
}

#endif

#ifdef SR_MIX_WASM
// The page's mix: the AVX2 sums in 128 bits, eight frames and two voices at
// a time, the voices' samples side by side so one dot product adds both.
struct PairsWasm {
    const std::int16_t* first[Mixer::VOICES / 2];
    const std::int16_t* second[Mixer::VOICES / 2];
    v128_t left[Mixer::VOICES / 2];
    v128_t right[Mixer::VOICES / 2];
    int count = 0;
};

void pairsOf(const Block& b, PairsWasm* p)
{
    p->count = 0;
    for (int k = 0; k < b.count; k += 2) {
        // An odd voice out is paired with itself at no gain.
        const bool alone = k + 1 == b.count;
        p->first[p->count] = b.from[k];
        p->second[p->count] = alone ? b.from[k] : b.from[k + 1];
        p->left[p->count] = wasm_i16x8_make(b.left[k], alone ? 0 : b.left[k + 1], b.left[k], alone ? 0 : b.left[k + 1],
                                            b.left[k], alone ? 0 : b.left[k + 1], b.left[k], alone ? 0 : b.left[k + 1]);
        p->right[p->count] =
            wasm_i16x8_make(b.right[k], alone ? 0 : b.right[k + 1], b.right[k], alone ? 0 : b.right[k + 1], b.right[k],
                            alone ? 0 : b.right[k + 1], b.right[k], alone ? 0 : b.right[k + 1]);
        ++p->count;
    }
}

// Eight frames of sums: frames 0-3 in `lo`, 4-7 in `hi`.
struct Sums8 {
    v128_t lLo, lHi, rLo, rHi;
};

inline void addPair(Sums8& s, const std::int16_t* first, const std::int16_t* second, v128_t gl, v128_t gr)
{
    const v128_t a = wasm_v128_load(first);
    const v128_t b = wasm_v128_load(second);
    const v128_t lo = wasm_i16x8_shuffle(a, b, 0, 8, 1, 9, 2, 10, 3, 11);
    const v128_t hi = wasm_i16x8_shuffle(a, b, 4, 12, 5, 13, 6, 14, 7, 15);
    s.lLo = wasm_i32x4_add(s.lLo, wasm_i32x4_dot_i16x8(lo, gl));
    s.lHi = wasm_i32x4_add(s.lHi, wasm_i32x4_dot_i16x8(hi, gl));
    s.rLo = wasm_i32x4_add(s.rLo, wasm_i32x4_dot_i16x8(lo, gr));
    s.rHi = wasm_i32x4_add(s.rHi, wasm_i32x4_dot_i16x8(hi, gr));
}

// Four frames' sums as interleaved samples: the narrowing saturates at
// +32767 and -32768, and full scale is the same both ways.
inline v128_t samples4(v128_t l, v128_t r)
{
    l = wasm_i32x4_shr(l, GAIN_BITS);
    r = wasm_i32x4_shr(r, GAIN_BITS);
    const v128_t packed =
        wasm_i16x8_narrow_i32x4(wasm_i32x4_shuffle(l, r, 0, 4, 1, 5), wasm_i32x4_shuffle(l, r, 2, 6, 3, 7));
    return wasm_i16x8_max(packed, wasm_i16x8_splat(-FULL_SCALE));
}

// The first `frames` of eight; the sums hold their rounding already.
inline void store8(const Sums8& s, int frames, std::int16_t* to)
{
    const v128_t first = samples4(s.lLo, s.rLo);
    const v128_t second = samples4(s.lHi, s.rHi);
    if (frames >= 8) {
        wasm_v128_store(to, first);
        wasm_v128_store(to + 8, second);
    } else {
        std::int16_t all[16];
        wasm_v128_store(all, first);
        wasm_v128_store(all + 8, second);
        std::memcpy(to, all, static_cast<std::size_t>(frames) * 2 * sizeof(std::int16_t));
    }
}

// The voices' silence after their ends makes reading a whole run of eight
// safe wherever the block ends.
void mixWasm(const Block& block, int frames, std::int16_t* stereo)
{
    PairsWasm p;
    pairsOf(block, &p);
    const v128_t half = wasm_i32x4_splat(HALF);  // the rounding, added first
    for (int i = 0; i < frames; i += 8) {
        Sums8 s{half, half, half, half};
        for (int k = 0; k < p.count; ++k) addPair(s, p.first[k] + i, p.second[k] + i, p.left[k], p.right[k]);
        store8(s, frames - i, stereo + 2 * i);
    }
}
#endif

}  // namespace

Clip::Clip(const std::vector<float>& samples)
    : samples_(samples.size() + Mixer::BLOCK, 0), length_(static_cast<int>(samples.size()))
{
    for (int i = 0; i < length_; ++i) {
        const float x = std::isnan(samples[i]) ? 0.0f : std::clamp(samples[i], -1.0f, 1.0f) * FULL_SCALE;
        samples_[i] = static_cast<std::int16_t>(static_cast<int>(x + std::copysign(0.5f, x)));
    }
}

void panGains(float pan, float* left, float* right)
{
    const float p = std::clamp(pan, 0.0f, 1.0f);
    *left = std::sqrt(1.0f - p);
    *right = std::sqrt(p);
}

bool Mixer::play(const Clip& clip, int priority, float gain, float pan, int tag)
{
    if (clip.length() <= 0) return false;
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
    const float g = std::clamp(gain, 0.0f, 1.0f);
    *chosen = Voice{clip.data(), clip.length(), 0, left * g, right * g, 0, 0, priority, tag, ++serial_};
    setGains(*chosen);
    return true;
}

void Mixer::setVolume(float volume)
{
    volume_ = volume;
    for (Voice& v : voices_) setGains(v);
}

void Mixer::setGains(Voice& v) const
{
    v.gainLeft = gainOf(v.left, volume_);
    v.gainRight = gainOf(v.right, volume_);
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
    // A voice that ends within the block reads its clip's silence for the rest.
    Block b;
    for (const Voice& v : voices_) {
        if (v.samples == nullptr) continue;
        b.from[b.count] = v.samples + v.position;
        b.left[b.count] = v.gainLeft;
        b.right[b.count] = v.gainRight;
        ++b.count;
    }
    bool wide = false;
    platform::SimdPath taken = platform::SimdPath::plain;
#ifdef SR_MIX_AVX2
    wide = platform::activeSimdPath() >= platform::SimdPath::avx2;
    if (wide) {
        mixAvx2(b, frames, stereo);
        taken = platform::SimdPath::avx2;
    }
#elif defined(SR_MIX_WASM)
    wide = platform::activeSimdPath() == platform::SimdPath::wasm128;
    if (wide) {
        mixWasm(b, frames, stereo);
        taken = platform::SimdPath::wasm128;
    }
#endif
    if (!wide) mixPlain(b, frames, sum_, sum_ + BLOCK, stereo);
    platform::noteSimdPath(platform::SimdUser::mixer, taken);
    for (Voice& v : voices_) {
        if (v.samples == nullptr) continue;
        v.position += frames;
        if (v.position >= v.length) v = Voice();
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
