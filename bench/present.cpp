// The present path: 64000 indexed pixels through the 256-colour palette into
// the window's 32-bit pixels, against a plain copy of the same 256000 bytes.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/picture/convert.hpp"
#include "platform/picture/simd.hpp"
#include "platform/platform.hpp"

namespace {

struct Frame {
    std::vector<unsigned char> picture = std::vector<unsigned char>(platform::PICTURE_BYTES);
    std::vector<std::uint32_t> out = std::vector<std::uint32_t>(platform::PICTURE_BYTES);
    std::vector<unsigned char> copySource = std::vector<unsigned char>(platform::PICTURE_BYTES * 4);
    std::vector<unsigned char> copyDest = std::vector<unsigned char>(platform::PICTURE_BYTES * 4);
    Frame()
    {
        // Not a flat picture: every index in use, as in a busy game frame.
        std::uint32_t r = 12345;
        for (auto& p : picture) {
            r = r * 1103515245u + 12345u;
            p = static_cast<unsigned char>(r >> 16);
        }
        std::vector<unsigned char> dac(768);
        for (int i = 0; i < 768; ++i) dac[i] = static_cast<unsigned char>(i % 64);
        platform::writeDacEntries(0, 256, dac.data());
        std::memset(copySource.data(), 7, copySource.size());
    }
    void present() { present(platform::bestSimdPath()); }
    void present(platform::SimdPath path)
    {
        std::uint32_t palette[256];
        platform::paletteArgb(palette);
        platform::convertPicture(path, picture.data(), palette, out.data());
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    void copy()
    {
        std::memcpy(copyDest.data(), copySource.data(), copyDest.size());
        benchmark::DoNotOptimize(copyDest.data());
        benchmark::ClobberMemory();
    }
};

void BM_ConvertThroughPalette(benchmark::State& state)
{
    Frame f;
    for (auto _ : state) f.present();
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * platform::PICTURE_BYTES * 4);
}
BENCHMARK(BM_ConvertThroughPalette);

void BM_Memcpy256000(benchmark::State& state)
{
    Frame f;
    for (auto _ : state) f.copy();
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * platform::PICTURE_BYTES * 4);
}
BENCHMARK(BM_Memcpy256000);

// Both in one run, alternating, so the ratio compares like with like. The
// argument is the instruction set (0 plain, 1 SSE2, 2 AVX2, 3 AVX-512 VBMI;
// one this processor cannot run is skipped); targets: at most 4 with SSE2,
// at most 1.5 with the best the processor runs.
void BM_PresentToMemcpyRatio(benchmark::State& state)
{
    using Clock = std::chrono::steady_clock;
    const auto path = static_cast<platform::SimdPath>(state.range(0));
    if (!platform::simdPathRuns(path)) {
        state.SkipWithError("this processor cannot run the path");
        return;
    }
    state.SetLabel(platform::simdPathName(path));
    Frame f;
    constexpr int REPEATS = 16;
    double convertNs = 0, copyNs = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        for (int i = 0; i < REPEATS; ++i) f.copy();
        auto t1 = Clock::now();
        for (int i = 0; i < REPEATS; ++i) f.present(path);
        auto t2 = Clock::now();
        copyNs += std::chrono::duration<double, std::nano>(t1 - t0).count();
        convertNs += std::chrono::duration<double, std::nano>(t2 - t1).count();
    }
    double frames = static_cast<double>(state.iterations()) * REPEATS;
    state.counters["present_ns"] = convertNs / frames;
    state.counters["memcpy_ns"] = copyNs / frames;
    state.counters["ratio"] = copyNs > 0 ? convertNs / copyNs : 0;
}
BENCHMARK(BM_PresentToMemcpyRatio)->ArgName("path")->DenseRange(0, 3);

}  // namespace

BENCHMARK_MAIN();
