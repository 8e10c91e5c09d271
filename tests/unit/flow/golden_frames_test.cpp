// Every frame the golden replays present, converted through every palette
// path this processor runs, against the plain code.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "flow/options.hpp"
#include "flow/startup.hpp"
#include "platform/picture/convert.hpp"
#include "platform/picture/display.hpp"
#include "platform/replay/inspection.hpp"

namespace {

// Tally for one test run: a fault is one path differing on one frame, so a single frame can add
// several. The text in first describes only the earliest fault.
struct FrameCheck {
    std::uint64_t frames = 0;
    std::uint64_t faults = 0;
    std::string first;
};

// At file scope because the observer receives just the frame number and the picture, while the
// test body reads the totals.
FrameCheck CHECK;

void compareConversions(std::uint64_t frame, const unsigned char* picture)
{
    std::uint32_t palette[256];
    platform::paletteArgb(palette);
    // Static, so the two buffers are allocated on the first frame and reused for the thousands
    // that follow.
    static std::vector<std::uint32_t> plain(platform::PICTURE_BYTES), other(platform::PICTURE_BYTES);
    platform::convertPicture(platform::SimdPath::plain, picture, palette, plain.data());
    for (platform::SimdPath path : platform::ALL_SIMD_PATHS) {
        if (path == platform::SimdPath::plain || !platform::simdPathRuns(path)) continue;
        platform::convertPicture(path, picture, palette, other.data());
        if (other == plain) continue;
        // The post-increment lets only the first mismatch write the text; later ones just raise
        // the count.
        if (CHECK.faults++ == 0)
            CHECK.first = std::string(platform::simdPathName(path)) + " differs at frame " + std::to_string(frame);
    }
    ++CHECK.frames;
}

// The replay's options from its "# args:" line, without the hash output.
std::vector<std::string> replayArguments(const std::filesystem::path& script)
{
    // A script that cannot be opened fails the first getline, so the result is empty, as for one
    // without an args line.
    std::ifstream in(script);
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("# args:", 0) != 0) continue;
        std::istringstream words(line.substr(7));
        std::vector<std::string> args;
        for (std::string w; words >> w;) {
            // Drops the option together with its value: "--hash-every 50 --x" leaves just "--x".
            if (w == "--hash-every") {
                words >> w;
                continue;
            }
            args.push_back(w);
        }
        // Only the first matching line counts.
        return args;
    }
    return {};
}

TEST(GoldenFrames, EveryConversionPathGivesThePixelsOfThePlainCode)
{
    for (platform::SimdPath path : platform::ALL_SIMD_PATHS)
        if (!platform::simdPathRuns(path))
            std::printf("skipped: this processor cannot run the %s path\n", platform::simdPathName(path));
    const std::filesystem::path golden = std::filesystem::path(SR_SOURCE_DIR) / "tests/reliability/golden";
    const std::string data = (std::filesystem::path(SR_BINARY_DIR) / "data").string();
    if (!std::filesystem::is_directory(data)) GTEST_SKIP() << "the build has not made the game data";
    const auto startDir = std::filesystem::current_path();
    // Clears totals left by an earlier run in the same process.
    CHECK = FrameCheck();
    platform::setPresentObserver(compareConversions);
    for (const char* name : {"easy1", "hard5", "finale"}) {
        const std::filesystem::path script = golden / (std::string(name) + ".script");
        std::vector<std::string> args = {"soulrescue", "--headless", "--data", data, "--input", script.string()};
        for (const std::string& a : replayArguments(script)) args.push_back(a);
        // These pointers refer into the strings of args, so args must not change from here until
        // parsing is done.
        std::vector<const char*> argv;
        for (const std::string& a : args) argv.push_back(a.c_str());
        CommandLine line;
        std::string error;
        ASSERT_TRUE(parseCommandLine(static_cast<int>(argv.size()), argv.data(), &line, &error)) << error;
        // The frame count runs on across replays, so the difference holds each one to the minimum:
        // starting at 1500, the next must pass 2500.
        const std::uint64_t before = CHECK.frames;
        EXPECT_EQ(runGame(line), 0) << name;
        EXPECT_GT(CHECK.frames - before, 1000u) << name << ": the replay presented too few frames";
        std::filesystem::current_path(startDir);
    }
    platform::setPresentObserver(nullptr);
    EXPECT_EQ(CHECK.faults, 0u) << CHECK.first;
}

}  // namespace
