// render-sounds DIR: writes each sound effect as DIR/NAME.wav (mono, 16-bit,
// 48 kHz) and prints a line of measures for each: seconds, peak, RMS and the
// spectrum's centroid.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "audio/analysis.hpp"
#include "audio/effects.hpp"
#include "audio/synthesiser.hpp"

namespace {

// Emits the low bytes of v, least significant first, as RIFF needs on any host: put(f, 0x1234, 2)
// writes 34 then 12 in hex.
void put(std::FILE* f, std::uint32_t v, int bytes)
{
    for (int i = 0; i < bytes; ++i) std::fputc(static_cast<int>((v >> (8 * i)) & 0xFF), f);
}

bool writeMonoWav(const std::string& path, const std::vector<float>& samples)
{
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const std::uint32_t data = static_cast<std::uint32_t>(samples.size() * 2);
    std::fputs("RIFF", f);
    // Counts what follows this field: 4 bytes of "WAVE", 24 of format chunk, 8 of data header,
    // then the samples.
    put(f, 36 + data, 4);
    std::fputs("WAVEfmt ", f);
    put(f, 16, 4);
    put(f, 1, 2);
    put(f, 1, 2);
    put(f, audio::SAMPLE_RATE, 4);
    // Bytes per second for one 2-byte channel; this, the block size and the bit depth below must
    // change together.
    put(f, audio::SAMPLE_RATE * 2, 4);
    put(f, 2, 2);
    put(f, 16, 2);
    std::fputs("data", f);
    put(f, data, 4);
    for (float s : samples) {
        const float x = s * 32767.0f;
        // The cast truncates towards zero, so adding half away from zero rounds to nearest: -0.5
        // scales to -16383.5 and is stored as -16384.
        put(f, static_cast<std::uint16_t>(static_cast<std::int16_t>(x < 0 ? x - 0.5f : x + 0.5f)), 2);
    }
    // Closing flushes buffered bytes, so a write error may first show here.
    return std::fclose(f) == 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: render-sounds DIR\n");
        return 2;
    }
    std::error_code ec;
    // Passing ec prevents a throw; if the directory is unusable, opening the WAV fails and main
    // returns 1.
    std::filesystem::create_directories(argv[1], ec);
    std::printf("%-18s %8s %6s %6s %10s\n", "effect", "seconds", "peak", "rms", "centroid");
    for (int s = 0; s < audio::NUM_SOUNDS; ++s) {
        const audio::EffectInfo& info = audio::effectInfo(static_cast<audio::Sound>(s));
        const std::vector<float> samples = audio::render(info.recipe);
        const std::string path = (std::filesystem::path(argv[1]) / (std::string(info.name) + ".wav")).string();
        if (!writeMonoWav(path, samples)) {
            std::fprintf(stderr, "render-sounds: cannot write %s\n", path.c_str());
            return 1;
        }
        // Measures the float samples, before 16-bit rounding.
        const audio::Measure m = audio::measure(samples);
        std::printf("%-18s %8.3f %6.3f %6.3f %8.0f Hz\n", info.name, m.seconds, m.peak, m.rms, m.centroidHz);
    }
    return 0;
}
