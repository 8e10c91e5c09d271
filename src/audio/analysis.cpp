/*
 * Reduces a buffer of samples to its length, peak, RMS level and spectral centroid. The first
 * three come straight from the samples; the centroid pools the magnitudes of overlapping windows
 * passed through fft, so louder stretches weigh more.
 */
#include "audio/analysis.hpp"

#include <algorithm>
#include <cmath>
#include <complex>

#include "audio/synthesiser.hpp"

namespace audio {
namespace {

// Must stay a power of two, which fft relies on.
constexpr int WINDOW = 2048;
constexpr int HOP = 1024;

// In-place radix-2 transform, without scaling.
void fft(std::vector<std::complex<double>>& a)
{
    const std::size_t n = a.size();
    // Puts the input in bit-reversed order, with j counting from the top bit down: for n = 8 it
    // runs 4, 2, 6, 1, 5, 3, 7. Testing i < j swaps each pair once.
    for (std::size_t i = 1, j = 0; i < n; ++i) {
        std::size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        if (i < j) std::swap(a[i], a[j]);
    }
    for (std::size_t len = 2; len <= n; len <<= 1) {
        const double angle = -2.0 * M_PI / static_cast<double>(len);
        const std::complex<double> step(std::cos(angle), std::sin(angle));
        for (std::size_t i = 0; i < n; i += len) {
            std::complex<double> w(1.0);
            for (std::size_t k = 0; k < len / 2; ++k) {
                const std::complex<double> u = a[i + k];
                const std::complex<double> v = a[i + k + len / 2] * w;
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
                w *= step;
            }
        }
    }
}

}  // namespace

Measure measure(const std::vector<float>& samples)
{
    Measure m;
    const std::size_t n = samples.size();
    m.seconds = static_cast<float>(n) / static_cast<float>(SAMPLE_RATE);
    double energy = 0.0;
    for (float s : samples) {
        m.peak = std::max(m.peak, std::fabs(s));
        energy += static_cast<double>(s) * s;
    }
    // Avoids dividing by zero below; an empty buffer measures as all zeros.
    if (n == 0) return m;
    m.rms = static_cast<float>(std::sqrt(energy / static_cast<double>(n)));
    double weighted = 0.0, total = 0.0;
    std::vector<std::complex<double>> bins(WINDOW);
    // Short buffers still get one window, padded with zeros. 3000 samples take two, from 0 and
    // 1024.
    for (std::size_t start = 0; start == 0 || start + WINDOW / 2 < n; start += HOP) {
        for (int i = 0; i < WINDOW; ++i) {
            const std::size_t at = start + static_cast<std::size_t>(i);
            const double hann = 0.5 - 0.5 * std::cos(2.0 * M_PI * i / (WINDOW - 1));
            bins[i] = at < n ? samples[at] * hann : 0.0;
        }
        fft(bins);
        // Skips the constant offset in bin 0 and the upper half, which mirrors the lower for real
        // input.
        for (int k = 1; k < WINDOW / 2; ++k) {
            const double magnitude = std::abs(bins[k]);
            weighted += magnitude * k * SAMPLE_RATE / WINDOW;
            total += magnitude;
        }
    }
    m.centroidHz = total > 0.0 ? static_cast<float>(weighted / total) : 0.0f;
    return m;
}

}  // namespace audio
