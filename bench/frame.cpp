// Cost of one whole game frame on the heaviest level (draw, retrace test,
// buffer copy, simulation step, palette conversion) against the pixel work
// every frame must do anyway: the fire draw plus converting 64000 pixels
// through the palette. Both are measured in this run; the ratio is the
// "vs_mandatory" column (target: at most 3). Mixing one frame of sound with
// all sixteen voices busy is measured against the same baseline (target: at
// most 0.05). Needs the built game data:
// run from the build tree, or pass --data DIR first.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "audio/mixer.hpp"
#include "audio/synthesiser.hpp"
#include "builder/level.hpp"
#include "display/screen.hpp"
#include "effects/fire.hpp"
#include "flow/game.hpp"
#include "flow/startup.hpp"
#include "foundation/general.hpp"
#include "graphics/alphabet.hpp"
#include "platform/platform.hpp"
#include "platform/sound/sound.hpp"
#include "support/headless.hpp"
#include "support/screen.hpp"

namespace {

using Clock = std::chrono::steady_clock;

struct Heaviest {
    Bool easy = TRUE;
    int index = 0;
    int objects = 0;
};

Game* GAME = nullptr;
Heaviest HEAVIEST;

// The level whose tree starts with the most objects.
Heaviest findHeaviest()
{
    Heaviest best;
    for (int stage = 0; stage < 2; ++stage) {
        const Bool easy = stage == 0 ? TRUE : FALSE;
        for (int i = 0; i < (easy ? Game::easyLevels_ : Game::hardLevels_); ++i) {
            GAME->enterLevel(easy, i, 2);
            const int n = GAME->getLevel()->attached.size();
            GAME->leaveLevel();
            if (n > best.objects) best = {easy, i, n};
        }
    }
    return best;
}

double mandatoryNanos()
{
    static double nanos = [] {
        Fire fire;
        fire.setup();
        for (int i = 0; i < 100; ++i) fire.animate(FLAME_GAME);
        std::uint32_t palette[256];
        platform::paletteArgb(palette);
        std::vector<std::uint32_t> argb(platform::PICTURE_BYTES);
        // The best of several batches after a warm-up: the machine is shared,
        // and a baseline inflated by a neighbour would flatter the ratio.
        const int rounds = 400;
        double best = 0.0;
        for (int batch = 0; batch < 8; ++batch) {
            const auto start = Clock::now();
            for (int i = 0; i < rounds; ++i) {
                fire.draw();
                platform::convertPicture(SCREEN->getBufferPtr(), palette, argb.data());
                benchmark::DoNotOptimize(argb.data());
                benchmark::ClobberMemory();
            }
            std::chrono::duration<double, std::nano> spent = Clock::now() - start;
            const double perRound = spent.count() / rounds;
            if (batch > 0 && (best == 0.0 || perRound < best)) best = perRound;
        }
        return best;
    }();
    return nanos;
}

void report(benchmark::State& state, Clock::time_point start)
{
    std::chrono::duration<double, std::nano> spent = Clock::now() - start;
    state.counters["vs_mandatory"] = spent.count() / static_cast<double>(state.iterations()) / mandatoryNanos();
}

void BM_MandatoryPixelWork(benchmark::State& state)
{
    Fire fire;
    fire.setup();
    for (int i = 0; i < 100; ++i) fire.animate(FLAME_GAME);
    std::uint32_t palette[256];
    platform::paletteArgb(palette);
    std::vector<std::uint32_t> argb(platform::PICTURE_BYTES);
    const auto start = Clock::now();
    for (auto _ : state) {
        fire.draw();
        platform::convertPicture(SCREEN->getBufferPtr(), palette, argb.data());
        benchmark::DoNotOptimize(argb.data());
        benchmark::ClobberMemory();
    }
    report(state, start);
}
BENCHMARK(BM_MandatoryPixelWork);

// One game frame: draw, retrace test, transfer, simulation step, palette
// conversion.
void gameFrame(std::uint32_t palette[256], std::vector<std::uint32_t>& argb)
{
    GAME->draw();
    SCREEN->waitRetrace(FALSE);
    SCREEN->bufferToVideo();
    GAME->animate();
    platform::paletteArgb(palette);
    platform::convertPicture(SCREEN->getBufferPtr(), palette, argb.data());
    benchmark::DoNotOptimize(argb.data());
    benchmark::ClobberMemory();
}

void enterHeaviest(std::uint32_t palette[256], std::vector<std::uint32_t>& argb)
{
    randomize(1u);
    GAME->enterLevel(HEAVIEST.easy, HEAVIEST.index, 2);
    for (int i = 0; i < 70; ++i) gameFrame(palette, argb);  // the fire warms up, the world starts moving
}

void BM_GameFrameHeaviestLevel(benchmark::State& state)
{
    std::uint32_t palette[256];
    std::vector<std::uint32_t> argb(platform::PICTURE_BYTES);
    enterHeaviest(palette, argb);
    const auto start = Clock::now();
    for (auto _ : state) gameFrame(palette, argb);
    report(state, start);
    state.counters["objects_at_start"] = HEAVIEST.objects;
    state.SetLabel(std::string(HEAVIEST.easy ? "easy " : "hard ") + std::to_string(HEAVIEST.index + 1));
    GAME->leaveLevel();
}
BENCHMARK(BM_GameFrameHeaviestLevel);

void BM_MixSixteenVoicesOneFrame(benchmark::State& state)
{
    const audio::Clip sound(std::vector<float>(10 * audio::SAMPLE_RATE, 0.25f));
    audio::Mixer mixer;
    std::int16_t out[2 * platform::SOUND_MAX_FRAME];
    const auto start = Clock::now();
    for (auto _ : state) {
        for (int v = mixer.activeVoices(); v < audio::Mixer::VOICES; ++v)
            mixer.play(sound, 1, 1.0f, static_cast<float>(v % 9) / 8.0f);
        mixer.mix(out, platform::SOUND_MAX_FRAME);
        benchmark::DoNotOptimize(out);
        benchmark::ClobberMemory();
    }
    report(state, start);
    state.counters["voices"] = mixer.activeVoices();
}
BENCHMARK(BM_MixSixteenVoicesOneFrame);
// The frame and its mandatory pixel work alternating in one loop, so the
// ratio does not depend on when each was measured. Target: at most 3.
void BM_FrameToMandatoryRatio(benchmark::State& state)
{
    Fire fire;
    fire.setup();
    for (int i = 0; i < 100; ++i) fire.animate(FLAME_GAME);
    std::uint32_t palette[256];
    std::vector<std::uint32_t> argb(platform::PICTURE_BYTES);
    enterHeaviest(palette, argb);
    constexpr int REPEATS = 8;
    double frameNs = 0, mandatoryNs = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        for (int i = 0; i < REPEATS; ++i) {
            fire.draw();
            platform::convertPicture(SCREEN->getBufferPtr(), palette, argb.data());
            benchmark::DoNotOptimize(argb.data());
            benchmark::ClobberMemory();
        }
        const auto t1 = Clock::now();
        for (int i = 0; i < REPEATS; ++i) gameFrame(palette, argb);
        const auto t2 = Clock::now();
        mandatoryNs += std::chrono::duration<double, std::nano>(t1 - t0).count();
        frameNs += std::chrono::duration<double, std::nano>(t2 - t1).count();
    }
    const double frames = static_cast<double>(state.iterations()) * REPEATS;
    state.counters["frame_ns"] = frameNs / frames;
    state.counters["mandatory_ns"] = mandatoryNs / frames;
    state.counters["ratio"] = mandatoryNs > 0 ? frameNs / mandatoryNs : 0;
    GAME->leaveLevel();
}
BENCHMARK(BM_FrameToMandatoryRatio);

}  // namespace

int main(int argc, char** argv)
{
    std::string data = executableDirectory() + "/../data";
    if (argc >= 3 && std::string(argv[1]) == "--data") {
        data = argv[2];
        argv[2] = argv[0];
        argc -= 2;
        argv += 2;
    }
    std::error_code ec;
    std::filesystem::current_path(data, ec);
    if (ec) {
        std::fprintf(stderr, "bench_frame: no game data in %s (build the game first)\n", data.c_str());
        return 1;
    }
    support::ScopedHeadless headless;
    loadAllStatics();
    pathToReal();
    std::optional<support::ScopedScreen> screen(std::in_place);
    ABC = new Alphabet(String("font"));
    SCREEN->cameraToMatchScreen();
    GAME = new Game();
    HEAVIEST = findHeaviest();

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    delete GAME;
    delete ABC;
    screen.reset();
    freeAllStatics();
    return 0;
}
