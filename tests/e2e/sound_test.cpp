// The sound of real runs, written with --wav: where it begins, that a run
// sounds the same every time and on every build, and that sound changes
// nothing of the game.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "e2e_support.hpp"

using namespace e2e;

namespace {

constexpr int FIRE_FRAME = 300;  // the ship is in play by then
constexpr int FRAMES = 700;
const std::string START = "seed 7\n10 down 1\n12 up 1\n";
const std::string FIRE = "300 down CTRL\n420 up CTRL\n";
constexpr double SAMPLES_PER_FRAME = 48000.0 / 70.0;

std::vector<std::int16_t> samples(const std::string& wav)
{
    std::vector<std::int16_t> s;
    for (std::size_t i = 44; i + 1 < wav.size(); i += 2)
        s.push_back(static_cast<std::int16_t>(static_cast<unsigned char>(wav[i]) |
                                              (static_cast<unsigned char>(wav[i + 1]) << 8)));
    return s;
}

class SoundRun : public ::testing::Test {
  protected:
    // Runs the script headless for FRAMES frames, writing the sound to NAME.wav.
    GameRun play(const std::string& script, const std::string& name, std::vector<std::string> extra = {},
                 const std::string& game = SR_GAME, const std::string& data = SR_DATA_DIR)
    {
        writeText(dir.file(name + ".txt"), script);
        std::vector<std::string> args{
            "--headless", "--data", data, "--input", dir.file(name + ".txt"), "--frames", std::to_string(FRAMES)};
        if (!name.empty()) {
            args.push_back("--wav");
            args.push_back(wav(name));
        }
        args.insert(args.end(), extra.begin(), extra.end());
        GameRun run = runGame(args, {}, "", game);
        EXPECT_EQ(run.status, 0) << run.err;
        return run;
    }
    std::string wav(const std::string& name) const { return dir.file(name + ".wav"); }
    TempDir dir;
};

TEST_F(SoundRun, AShotIsHeardInTheFrameAfterItsKeyAndTheSameRunSoundsTheSameTwice)
{
    play(START + FIRE, "fire");
    play(START + FIRE, "again");
    play(START, "still");
    const std::string bytes = readBytes(wav("fire"));
    EXPECT_EQ(bytes, readBytes(wav("again")));
    // Frames 0 to FRAMES are shown, each with its share of 48000 a second.
    const std::size_t frames = (FRAMES + 1) * 48000 / 70;
    EXPECT_EQ(bytes.size(), 44 + 4 * frames);

    const std::vector<std::int16_t> fire = samples(bytes), still = samples(readBytes(wav("still")));
    ASSERT_EQ(fire.size(), still.size());
    std::size_t first = 0;
    while (first < fire.size() && fire[first] == still[first]) ++first;
    const double frame = static_cast<double>(first / 2) / SAMPLES_PER_FRAME;
    EXPECT_GE(frame, FIRE_FRAME);
    EXPECT_LT(frame, FIRE_FRAME + 2) << "the key is read in frame " << FIRE_FRAME + 1;
    // The title's key was heard too, in the frame after it.
    std::size_t menu = 0;
    while (menu < still.size() && still[menu] == 0) ++menu;
    EXPECT_NEAR(static_cast<double>(menu / 2) / SAMPLES_PER_FRAME, 11.0, 0.1);
}

TEST_F(SoundRun, SoundChangesNothingOfTheGame)
{
    const GameRun heard = play(START + FIRE, "heard", {"--hash-every", "10"});
    const GameRun silent = play(START + FIRE, "", {"--hash-every", "10", "--no-sound"});
    EXPECT_NE(heard.out.find("hash 700 "), std::string::npos);
    EXPECT_EQ(heard.out, silent.out);
}

// The other of the release and sanitiser builds, when it has been built.
std::filesystem::path otherBuild()
{
    const std::filesystem::path ours(SR_BINARY_DIR);
    return ours.parent_path() / (ours.filename() == "release" ? "asan" : "release");
}

TEST_F(SoundRun, TheReleaseAndSanitiserBuildsMakeTheSameBytes)
{
    const std::filesystem::path other = otherBuild();
    if (!std::filesystem::exists(other / "soulrescue") || !std::filesystem::exists(other / "data"))
        GTEST_SKIP() << "no game built in " << other;
    play(START + FIRE, "ours");
    play(START + FIRE, "theirs", {}, (other / "soulrescue").string(), (other / "data").string());
    const std::string ours = readBytes(wav("ours"));
    EXPECT_GT(ours.size(), 44u);
    EXPECT_EQ(ours, readBytes(wav("theirs")));
}

TEST(SoundCommandLine, ContradictionsAndBadVolumesAreOneLineAndAFailure)
{
    TempDir dir;
    for (const std::vector<std::string>& args : {std::vector<std::string>{"--no-sound", "--wav", dir.file("a.wav")},
                                                 {"--volume", "101"},
                                                 {"--volume", "x"},
                                                 {"--wav"}}) {
        SCOPED_TRACE(args[0] + " " + (args.size() > 1 ? args[1] : ""));
        const GameRun run = runGame(args);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    }
}

}  // namespace
