// Cost of the flame background per frame, against clearing the screen buffer
// once: the floor any full-screen effect pays. Run with
// --benchmark_counters_tabular=true; the ratios are in the "vs_memset" column.
#include "effects/fire.hpp"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <vector>

#include "foundation/general.hpp"

namespace {

constexpr int kBytes = 64000;

// Nanoseconds per memset of the whole buffer, measured in this run so the
// ratio does not depend on the machine or its load.
double memsetNanos()
{
    static double nanos = [] {
        std::vector<unsigned char> buffer(kBytes);
        // Best of several batches after a warm-up, so a busy neighbour does
        // not inflate the baseline and flatter the ratios.
        const int rounds = 4000;
        double best = 0.0;
        for (int batch = 0; batch < 8; ++batch) {
            auto start = std::chrono::steady_clock::now();
            for (int i = 0; i < rounds; ++i) {
                std::memset(buffer.data(), i & 0xFF, buffer.size());
                benchmark::DoNotOptimize(buffer.data());
                benchmark::ClobberMemory();
            }
            std::chrono::duration<double, std::nano> spent = std::chrono::steady_clock::now() - start;
            const double perRound = spent.count() / rounds;
            if (batch > 0 && (best == 0.0 || perRound < best)) best = perRound;
        }
        return best;
    }();
    return nanos;
}

using Clock = std::chrono::steady_clock;

void reportRatio(benchmark::State& state, Clock::time_point start)
{
    std::chrono::duration<double, std::nano> spent = Clock::now() - start;
    const double perIteration = spent.count() / static_cast<double>(state.iterations());
    state.counters["vs_memset"] = perIteration / memsetNanos();
}

void BM_Memset64000(benchmark::State& state)
{
    std::vector<unsigned char> buffer(kBytes);
    int value = 0;
    const auto start = Clock::now();
    for (auto _ : state) {
        std::memset(buffer.data(), value++ & 0xFF, buffer.size());
        benchmark::DoNotOptimize(buffer.data());
        benchmark::ClobberMemory();
    }
    reportRatio(state, start);
}
BENCHMARK(BM_Memset64000);

// The same flames for every benchmark: seeded, set up, `steps` frames in.
void light(Fire& fire, int steps)
{
    randomize(1u);
    fire.setup();
    for (int i = 0; i < steps; ++i) fire.animate(FLAME_GAME);
}

void BM_FireAnimate(benchmark::State& state)
{
    static Fire fire;
    light(fire, 0);
    const auto start = Clock::now();
    for (auto _ : state) {
        fire.animate(FLAME_GAME);
        benchmark::ClobberMemory();
    }
    reportRatio(state, start);
}
BENCHMARK(BM_FireAnimate);

void BM_FireDraw(benchmark::State& state)
{
    static Fire fire;
    light(fire, 100);
    std::vector<unsigned char> buffer(kBytes);
    const auto start = Clock::now();
    for (auto _ : state) {
        fire.drawInto(buffer.data());
        benchmark::DoNotOptimize(buffer.data());
        benchmark::ClobberMemory();
    }
    reportRatio(state, start);
}
BENCHMARK(BM_FireDraw);

// A frame's flames (update plus draw) and a memset of the same buffer,
// alternating in one loop so both see the same machine. Target: at most 2.
void BM_FireFrameToMemsetRatio(benchmark::State& state)
{
    static Fire fire;
    light(fire, 100);
    std::vector<unsigned char> buffer(kBytes);
    constexpr int REPEATS = 16;
    double fireNs = 0, memsetNs = 0;
    int value = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        for (int i = 0; i < REPEATS; ++i) {
            std::memset(buffer.data(), value++ & 0xFF, buffer.size());
            benchmark::DoNotOptimize(buffer.data());
            benchmark::ClobberMemory();
        }
        const auto t1 = Clock::now();
        for (int i = 0; i < REPEATS; ++i) {
            fire.animate(FLAME_GAME);
            fire.drawInto(buffer.data());
            benchmark::DoNotOptimize(buffer.data());
            benchmark::ClobberMemory();
        }
        const auto t2 = Clock::now();
        memsetNs += std::chrono::duration<double, std::nano>(t1 - t0).count();
        fireNs += std::chrono::duration<double, std::nano>(t2 - t1).count();
    }
    const double frames = static_cast<double>(state.iterations()) * REPEATS;
    state.counters["fire_ns"] = fireNs / frames;
    state.counters["memset_ns"] = memsetNs / frames;
    state.counters["ratio"] = memsetNs > 0 ? fireNs / memsetNs : 0;
}
BENCHMARK(BM_FireFrameToMemsetRatio);

}  // namespace

BENCHMARK_MAIN();
