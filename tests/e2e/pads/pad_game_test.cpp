// A two-player game played in a real window with two of SDL's virtual pads,
// driven frame by frame: each ship flies and fires from its pad, Start
// pauses, an unplugged pad lets go of its keys; the recording, replayed
// headless without any pad, presents the very same pictures.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "display/keyint.hpp"
#include "e2e_support.hpp"
#include "flow/options.hpp"
#include "flow/startup.hpp"
#include "platform/picture/scene.hpp"
#include "platform/replay/inspection.hpp"
#include "platform/sdl/sdl_pads.hpp"
#include "virtual_pad.hpp"
#include "x_server.hpp"

namespace {

constexpr int RIGHT = 77;
constexpr std::uint64_t FRAMES = 760;
constexpr std::uint64_t SHOT_EVERY = 10;

using Pad = xtest::VirtualPad;

// Where a ship is: the middle of the pixels of its colour ramp in the
// playfield (the interface rows above and below left out).
struct Spot {
    double x = -1, y = -1;
    int pixels = 0;
};

Spot shipOf(int player)
{
    const std::vector<unsigned char>& p = platform::lastPicture();
    const int low = player == 1 ? 120 : 152;
    Spot s;
    double sumX = 0, sumY = 0;
    for (int y = 20; y < 176; ++y)
        for (int x = 0; x < 320; ++x) {
            const int c = p[y * 320 + x];
            if (c >= low && c < low + 7) {
                sumX += x;
                sumY += y;
                ++s.pixels;
            }
        }
    if (s.pixels) s.x = sumX / s.pixels, s.y = sumY / s.pixels;
    return s;
}

// Pixels of the players' laser (the blue ramp) ahead of a ship, on its row.
int laserAhead(const Spot& ship)
{
    const std::vector<unsigned char>& p = platform::lastPicture();
    int n = 0;
    for (int y = static_cast<int>(ship.y) - 8; y <= static_cast<int>(ship.y) + 8; ++y)
        for (int x = static_cast<int>(ship.x) + 10; x < 320; ++x)
            if (y >= 0 && y < 200) n += p[y * 320 + x] >= 96 && p[y * 320 + x] < 104;
    return n;
}

// What the pads do, frame by frame, and what is seen meanwhile.
struct Play {
    Pad pads[2];
    std::uint64_t level = 0;  // the first frame of play
    Spot p1Before, p1After, p2Before, p2After;
    int laserBefore = 0, laserAfter = 0;
    bool pausedByStart = false, resumedByStart = false;
    int rightHeldBeforeUnplug = -1, rightHeldAfterUnplug = -1;
    std::string log;
};

Play PLAY;

void drive(std::uint64_t frame)
{
    Play& p = PLAY;
    if (frame == 5 || frame == 6) {
        EXPECT_TRUE(p.pads[frame - 5].attach()) << SDL_GetError();
    }
    // The second pad's Start on the title: a game for two.
    if (frame == 100) p.pads[1].button(SDL_CONTROLLER_BUTTON_START, true);
    if (frame == 102) p.pads[1].button(SDL_CONTROLLER_BUTTON_START, false);
    if (p.level == 0 && platform::currentScene() == platform::Scene::Level) p.level = frame;
    if (p.level == 0) return;
    const std::uint64_t t = frame - p.level;
    auto press = [&](int pad, SDL_GameControllerButton b, std::uint64_t down, std::uint64_t up) {
        if (t == down) p.pads[pad].button(b, true);
        if (t == up) p.pads[pad].button(b, false);
    };
    if (t == 10) p.p1Before = shipOf(1);
    press(0, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, 10, 50);
    if (t == 52) p.p1After = shipOf(1);
    if (t == 54) p.laserBefore = laserAhead(shipOf(1));
    press(0, SDL_CONTROLLER_BUTTON_A, 55, 70);
    if (t == 66) p.laserAfter = laserAhead(shipOf(1));
    if (t == 72) p.p2Before = shipOf(2);
    press(1, SDL_CONTROLLER_BUTTON_DPAD_LEFT, 72, 112);
    if (t == 114) p.p2After = shipOf(2);
    press(1, SDL_CONTROLLER_BUTTON_A, 116, 116);  // a tap within one frame
    press(0, SDL_CONTROLLER_BUTTON_START, 130, 132);
    if (t == 150) p.pausedByStart = platform::currentScene() == platform::Scene::Paused;
    press(0, SDL_CONTROLLER_BUTTON_START, 160, 162);
    if (t == 175) p.resumedByStart = platform::currentScene() == platform::Scene::Level;
    press(0, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, 180, 1000);
    if (t == 199) p.rightHeldBeforeUnplug = KEYLIST[RIGHT];
    if (t == 200) p.pads[0].detach();
    if (t == 202) p.rightHeldAfterUnplug = KEYLIST[RIGHT];
}

// The frame of the first recorded event of this direction and key, or -1.
long recordedFrame(const std::string& recording, const std::string& dir, const std::string& key)
{
    std::istringstream in(recording);
    for (std::string text; std::getline(in, text);) {
        std::istringstream words(text);
        long frame = 0;
        std::string d, k;
        if (words >> frame >> d >> k && d == dir && k == key) return frame;
    }
    return -1;
}

class PadGame : public ::testing::Test {
  protected:
    void SetUp() override
    {
        setenv("SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS", "1", 1);
        setenv("XDG_CONFIG_HOME", dir.path.c_str(), 1);
        if (!std::getenv("DISPLAY")) {
            if (!xtest::onPath("Xvfb")) GTEST_SKIP() << "no display and no Xvfb";
            std::string why;
            ASSERT_TRUE(server.start(&why)) << why;
            setenv("DISPLAY", server.display().c_str(), 1);
        }
#ifdef SR_LEAK_CHECKS
        __lsan_disable();
#endif
    }
    void TearDown() override
    {
#ifdef SR_LEAK_CHECKS
        __lsan_enable();
#endif
        server.stop();
    }
    e2e::TempDir dir;
    xtest::PrivateXServer server;
};

}  // namespace

TEST_F(PadGame, TwoPadsPlayBothShipsAndTheRecordingReplaysWithoutThem)
{
    const std::string recording = dir.file("pads.txt");
    CommandLine line;
    line.data = SR_DATA_DIR;
    line.noConfig = true;
    // The same game every run: the pads act on the same frames.
    line.hasSeed = true;
    line.seed = 7;
    line.record = recording;
    line.frames = FRAMES;
    line.scale = 1;
    for (std::uint64_t f = 0; f <= FRAMES; f += SHOT_EVERY)
        line.screenshots.emplace_back(f, dir.file("live" + std::to_string(f) + ".png"));
    platform::sdl::setPadDriver(drive);
    ASSERT_EQ(runGame(line), 0);
    platform::sdl::setPadDriver(nullptr);

    const Play& p = PLAY;
    ASSERT_GT(p.level, 0u) << "no level was played";
    ASSERT_GT(p.p1Before.pixels, 20);
    EXPECT_GT(p.p1After.x, p.p1Before.x + 20) << "player 1 did not fly right";
    EXPECT_GT(p.laserAfter, p.laserBefore + 10) << "player 1 did not fire";
    ASSERT_GT(p.p2Before.pixels, 20);
    // Player 2 starts near the level's left wall, which stops it within a ship's length.
    EXPECT_LT(p.p2After.x, p.p2Before.x - 12) << "player 2 did not fly left";
    EXPECT_TRUE(p.pausedByStart);
    EXPECT_TRUE(p.resumedByStart);
    EXPECT_EQ(p.rightHeldBeforeUnplug, 1);
    EXPECT_EQ(p.rightHeldAfterUnplug, 0) << "the unplugged pad still holds right";

    const std::string rec = e2e::readBytes(recording);
    for (const char* event :
         {" down 2\n", " down RIGHT\n", " down CTRL\n", " down Z\n", " down SPACE\n", " up SPACE\n", " down P\n"})
        EXPECT_NE(rec.find(event), std::string::npos) << event << " is not in\n" << rec;

    // The pad's tap within one frame: held down for exactly one frame.
    const long tapDown = recordedFrame(rec, "down", "SPACE"), tapUp = recordedFrame(rec, "up", "SPACE");
    EXPECT_GT(tapDown, 0) << rec;
    EXPECT_EQ(tapUp, tapDown + 1) << rec;

    std::vector<std::string> replay{"--headless", "--data",   SR_DATA_DIR,           "--input",
                                    recording,    "--frames", std::to_string(FRAMES)};
    for (std::uint64_t f = 0; f <= FRAMES; f += SHOT_EVERY) {
        replay.push_back("--screenshot");
        replay.push_back(std::to_string(f) + ":" + dir.file("replay" + std::to_string(f) + ".png"));
    }
    e2e::GameRun r = e2e::runGame(replay);
    ASSERT_EQ(r.status, 0) << r.err;
    for (std::uint64_t f = 0; f <= FRAMES; f += SHOT_EVERY) {
        const std::string live = dir.file("live" + std::to_string(f) + ".png");
        ASSERT_TRUE(std::filesystem::exists(live)) << live;
        EXPECT_EQ(e2e::readBytes(live), e2e::readBytes(dir.file("replay" + std::to_string(f) + ".png")))
            << "frame " << f;
    }
}
