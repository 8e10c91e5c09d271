// The real game binary, headless, driven by input scripts with fixed seeds.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "e2e_support.hpp"

using namespace e2e;

namespace {

class HeadlessGame : public ::testing::Test {
  protected:
    // Runs the game headless with a script and screenshots at these frames.
    GameRun play(const std::string& scriptText, const std::vector<int>& frames, std::vector<std::string> extra = {})
    {
        writeText(dir.file("script.txt"), scriptText);
        std::vector<std::string> args{"--headless",           "--data",   SR_DATA_DIR, "--input",
                                      dir.file("script.txt"), "--frames", "6000"};
        for (int f : frames) {
            args.push_back("--screenshot");
            args.push_back(std::to_string(f) + ":" + shot(f));
        }
        args.insert(args.end(), extra.begin(), extra.end());
        return runGame(args);
    }
    std::string shot(int frame) const { return dir.file("shot" + std::to_string(frame) + ".png"); }
    bool exists(int frame) const { return std::filesystem::exists(shot(frame)); }
    Picture picture(int frame) const
    {
        Picture p;
        EXPECT_TRUE(readPng(shot(frame), &p)) << "no picture of frame " << frame;
        return p;
    }

    TempDir dir;
};

}  // namespace

TEST(HeadlessCommandLine, BadOptionGivesOneLineAndAFailure)
{
    GameRun r = runGame({"--headless", "--frames", "many"});
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.err.find("many"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
}

TEST(HeadlessCommandLine, HelpAndVersionExitCleanly)
{
    GameRun r = runGame({"--help"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out.rfind("Usage: ", 0), 0u) << r.out;
    EXPECT_NE(r.out.find("--timedemo"), std::string::npos);
    EXPECT_EQ(r.err, "");
    r = runGame({"--version"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "soulrescue " SR_VERSION "\n");
}

// The tools' own help, not a compile of whatever folder it was started in.
TEST(HeadlessCommandLine, TheToolsHelpIsUsageAndTouchesNothing)
{
    for (const char* flag : {"--help", "-h"}) {
        TempDir empty;
        GameRun r = runProgram({SR_TOOLS, flag}, {}, empty.path.string());
        EXPECT_EQ(r.status, 0) << flag;
        EXPECT_EQ(r.out.rfind("Usage: ", 0), 0u) << r.out;
        EXPECT_EQ(r.err, "");
        EXPECT_TRUE(std::filesystem::is_empty(empty.path)) << flag;
    }
}

TEST(HeadlessCommandLine, MissingDisplayIsOneLineAndAFailure)
{
    GameRun r = runGame({"--frames", "5"}, {"DISPLAY=", "WAYLAND_DISPLAY=", "SDL_VIDEODRIVER=x11"});
    EXPECT_NE(r.status, 0);
    EXPECT_FALSE(r.err.empty());
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
}

TEST(HeadlessCommandLine, MissingDataDirectoryIsRefused)
{
    GameRun r = runGame({"--headless", "--frames", "5", "--data", "/nonexistent/soulrescue-data"});
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.err.find("/nonexistent/soulrescue-data"), std::string::npos) << r.err;
}

TEST_F(HeadlessGame, StartsWithoutAnyDiskError)
{
    GameRun r = play("", {10}, {"--frames", "20"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out.find("DISK ERROR"), std::string::npos) << r.out.substr(0, 400);
}

TEST_F(HeadlessGame, FramesEndsTheProgramAfterThatManyFrames)
{
    GameRun r = play("", {48, 49, 50, 51}, {"--frames", "50"});
    // The screenshot of frame 51 is the one output not written.
    EXPECT_EQ(r.status, 3);
    EXPECT_TRUE(onlyUnshownScreenshots(r.err)) << r.err;
    EXPECT_NE(r.err.find(shot(51)), std::string::npos) << r.err;
    EXPECT_TRUE(exists(48));
    EXPECT_TRUE(exists(49));
    // Only the blank picture of the display being closed follows.
    ASSERT_TRUE(exists(50));
    EXPECT_EQ(colourCount(picture(50)), 1);  // colour 0 everywhere
    EXPECT_FALSE(exists(51));
}

// Title, 1, link screen, level 1 running, Escape, title again, Escape: exit 0.
TEST_F(HeadlessGame, TitleLinkLevelAndBackToTheTitle)
{
    const std::string script =
        "seed 7\n"
        "100 down 1\n102 up 1\n"
        "600 down ESC\n602 up ESC\n"
        "900 down ESC\n902 up ESC\n";
    GameRun r = play(script, {90, 240, 500, 850, 4000});
    EXPECT_EQ(r.status, 3) << r.err;
    EXPECT_TRUE(onlyUnshownScreenshots(r.err)) << r.err;
    EXPECT_NE(r.err.find(shot(4000)), std::string::npos) << r.err;
    EXPECT_FALSE(exists(4000)) << "Escape on the title screen did not end the program";

    Picture title = picture(90), link = picture(240), level = picture(500), titleAgain = picture(850);
    EXPECT_GT(colourCount(title), 3);
    // The link screen is text on the cleared screen.
    EXPECT_GT(blackShare(link), 0.80);
    EXPECT_LT(blackShare(link), 1.0) << "the link screen shows no text";
    // The level is fire and walls over the whole screen.
    EXPECT_LT(blackShare(level), 0.5);
    EXPECT_GT(differingPixels(level, link), 64000 / 2);
    // The title screen after the game looks as it did before.
    EXPECT_EQ(differingPixels(title, titleAgain), 0);
}

TEST_F(HeadlessGame, F10DuringALevelEndsWithoutTheTitle)
{
    GameRun r = play("seed 3\n100 down 1\n102 up 1\n500 down F10\n", {499, 500, 501, 502, 600});
    EXPECT_EQ(r.status, 3) << r.err;
    EXPECT_TRUE(onlyUnshownScreenshots(r.err)) << r.err;
    EXPECT_NE(r.err.find(shot(502)), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(shot(600)), std::string::npos) << r.err;
    EXPECT_LT(blackShare(picture(499)), 0.5);
    EXPECT_TRUE(exists(500));
    // Then only the blank picture of the display being closed: no title.
    ASSERT_TRUE(exists(501));
    EXPECT_EQ(colourCount(picture(501)), 1);  // colour 0 everywhere
    EXPECT_FALSE(exists(502));
    EXPECT_FALSE(exists(600));
}

TEST_F(HeadlessGame, EscapeOnTheTitleEndsAfterAFadeToBlack)
{
    GameRun r = play("100 down ESC\n", {99, 140, 400});
    EXPECT_EQ(r.status, 3);
    EXPECT_TRUE(onlyUnshownScreenshots(r.err)) << r.err;
    EXPECT_NE(r.err.find(shot(400)), std::string::npos) << r.err;
    EXPECT_TRUE(exists(99));
    EXPECT_FALSE(exists(400));
    Picture last = picture(99);
    EXPECT_LT(blackShare(last), 0.95);
}

TEST_F(HeadlessGame, WarpHardNineReachesTheFinale)
{
    // Two players, so the finale's link and level screens show both ships.
    GameRun r =
        play("seed 11\n100 down 2\n102 up 2\n", {240, 500, 700, 900}, {"--warp", "hard", "9", "--frames", "1000"});
    EXPECT_EQ(r.status, 0) << r.err;
    Picture link = picture(240), a = picture(500), b = picture(700), c = picture(900);
    EXPECT_GT(blackShare(link), 0.80);
    EXPECT_LT(blackShare(a), 0.5);
    // The world moves on in the finale: no time limit ends it.
    EXPECT_GT(differingPixels(a, b), 0);
    EXPECT_GT(differingPixels(b, c), 0);
}

// The title shows the stage a warp plays; changed there, the chosen stage
// is played from its first level.
TEST_F(HeadlessGame, TheTitleShowsTheStageTheWarpPlays)
{
    // The title once faded in (frame 120), then the link screen of the level played (300).
    auto run = [&](const std::string& keys, std::vector<std::string> extra) {
        extra.insert(extra.end(), {"--frames", "320"});
        GameRun r = play("seed 4\n" + keys + "200 down 1\n202 up 1\n", {120, 300}, extra);
        EXPECT_EQ(r.status, 0) << r.err;
        return std::pair{readBytes(shot(120)), readBytes(shot(300))};
    };
    const auto easy = run("", {});
    const auto hard = run("50 down S\n52 up S\n", {});
    const auto warped = run("", {"--warp", "hard", "3"});
    const auto warpedBack = run("50 down S\n52 up S\n", {"--warp", "hard", "3"});
    ASSERT_FALSE(easy.first.empty());
    ASSERT_FALSE(warped.second.empty());
    EXPECT_NE(easy.first, hard.first) << "the stage line does not change";
    EXPECT_EQ(warped.first, hard.first) << "the title does not show the warp's stage";
    EXPECT_NE(warped.second, hard.second) << "the warp did not start at its level";
    EXPECT_EQ(warpedBack.first, easy.first);
    EXPECT_EQ(warpedBack.second, easy.second) << "the stage chosen on the title is not the one played";
}

TEST_F(HeadlessGame, SameSeedAndScriptGiveTheSamePictures)
{
    const std::string script =
        "seed 5\n100 down 1\n102 up 1\n400 down RIGHT\n460 up RIGHT\n470 down CTRL\n520 up CTRL\n";
    GameRun r = play(script, {300, 450, 550}, {"--frames", "600"});
    ASSERT_EQ(r.status, 0);
    const std::string first450 = readBytes(shot(450)), first550 = readBytes(shot(550));
    std::filesystem::remove(shot(450));
    std::filesystem::remove(shot(550));
    r = play(script, {300, 450, 550}, {"--frames", "600"});
    ASSERT_EQ(r.status, 0);
    EXPECT_FALSE(first450.empty());
    EXPECT_EQ(readBytes(shot(450)), first450);
    EXPECT_EQ(readBytes(shot(550)), first550);
}

TEST_F(HeadlessGame, TimedemoPrintsFramesSecondsAndSpeed)
{
    writeText(dir.file("demo.txt"), "seed 9\n100 down 1\n102 up 1\n700 down ESC\n702 up ESC\n900 down ESC\n");
    GameRun r = runGame({"--data", SR_DATA_DIR, "--timedemo", dir.file("demo.txt")});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("frames"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("seconds"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("frames per second"), std::string::npos) << r.out;
    // Escape on the title at frame 900 ends it after the short fade to black.
    const std::size_t at = r.out.find("timedemo: ");
    ASSERT_NE(at, std::string::npos) << r.out;
    const long frames = std::stol(r.out.substr(at + 10));
    EXPECT_GT(frames, 900);
    EXPECT_LT(frames, 960);
}

// The vector switch of the environment: the plain loops everywhere make the
// pictures and the sound of the widest path, byte for byte, and a name that
// names no path is told once and changes nothing.
TEST_F(HeadlessGame, EveryVectorCapGivesTheSamePicturesAndSound)
{
    writeText(dir.file("script.txt"),
              "seed 5\n100 down 1\n102 up 1\n400 down RIGHT\n460 up RIGHT\n"
              "470 down CTRL\n520 up CTRL\n");
    auto run = [this](const std::string& cap) {
        const std::string name = cap.empty() ? "best" : cap;
        const std::vector<std::string> args{"--headless",
                                            "--data",
                                            SR_DATA_DIR,
                                            "--input",
                                            dir.file("script.txt"),
                                            "--frames",
                                            "600",
                                            "--wav",
                                            dir.file(name + ".wav"),
                                            "--screenshot",
                                            "550:" + dir.file(name + ".png")};
        const GameRun r = runGame(
            args, cap.empty() ? std::vector<std::string>{} : std::vector<std::string>{"SOULRESCUE_SIMD=" + cap});
        EXPECT_EQ(r.status, 0) << name << ": " << r.err;
        return std::make_pair(readBytes(dir.file(name + ".png")) + readBytes(dir.file(name + ".wav")), r.err);
    };
    const auto [best, bestErr] = run("");
    ASSERT_GT(best.size(), 600u * 48000 / 70 * 4) << "a picture and the sound of 600 frames";
    for (const std::string cap : {"plain", "sse2", "avx2", "avx2 "}) {
        SCOPED_TRACE("SOULRESCUE_SIMD=" + cap);
        const auto [made, err] = run(cap);
        EXPECT_TRUE(made == best);
        const bool named = cap.back() != ' ';
        EXPECT_EQ(err.find("SOULRESCUE_SIMD=" + cap + " names no vector path") != std::string::npos, !named) << err;
    }
}
