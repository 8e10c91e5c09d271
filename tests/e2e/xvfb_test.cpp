// The game in a real window under an Xvfb of the test's own, played with
// real key presses; its recording then replays headless to the same pictures.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "e2e_support.hpp"

using namespace e2e;

namespace {

std::string findProgram(const std::string& name)
{
    for (const char* dir : {"/usr/bin/", "/usr/local/bin/", "/bin/"})
        if (access((std::string(dir) + name).c_str(), X_OK) == 0) return std::string(dir) + name;
    return "";
}

void sleepSeconds(double s)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(static_cast<int>(s * 1000)));
}

// The first frame at which the recording has this key going down, or -1.
long recordedFrame(const std::string& recording, const std::string& key, int nth = 1)
{
    std::istringstream in(recording);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        long frame = 0;
        std::string dir, name;
        if (words >> frame >> dir >> name && dir == "down" && name == key && --nth == 0) return frame;
    }
    return -1;
}

constexpr int shotEvery = 20;
constexpr int shotCount = 250;

std::vector<std::string> screenshotArgs(const TempDir& dir, const std::string& prefix)
{
    std::vector<std::string> args;
    for (int i = 0; i < shotCount; ++i) {
        args.push_back("--screenshot");
        args.push_back(std::to_string(i * shotEvery) + ":" + dir.file(prefix + std::to_string(i * shotEvery) + ".png"));
    }
    return args;
}

// An X server of the test's own; killed at the end of its scope.
struct PrivateDisplay {
    bool start(const TempDir& dir)
    {
        xvfb = findProgram("Xvfb");
        xdotool = findProgram("xdotool");
        if (xvfb.empty() || xdotool.empty()) return false;
        int number = 90 + getpid() % 400;
        while (std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(number))) ++number;
        const std::string display = std::string(":").append(std::to_string(number));
        // -noreset: the helper programs connect and leave; the server must not
        // reset between them and refuse the next one.
        server = spawn({xvfb, display, "-screen", "0", "1600x1200x24", "-nolisten", "tcp", "-noreset"}, {},
                       dir.file("xvfb.log"));
        const std::string socket = "/tmp/.X11-unix/X" + std::to_string(number);
        for (int i = 0; i < 500 && !std::filesystem::exists(socket); ++i) sleepSeconds(0.02);
        // The window remembers its state in the settings: never in the tester's own.
        env = {"DISPLAY=" + display, "SDL_VIDEODRIVER=x11", "XDG_CONFIG_HOME=" + dir.path.string()};
        return std::filesystem::exists(socket);
    }
    ~PrivateDisplay() { server.kill(); }

    // The game's window id, once it has appeared ("" if it does not).
    std::string gameWindow()
    {
        std::string window;
        for (int i = 0; i < 100 && window.empty(); ++i) {
            command({xdotool, "search", "--name", "Soul Rescue"}, env, &window);
            if (window.empty()) sleepSeconds(0.1);
        }
        window = window.substr(0, window.find('\n'));
        if (!window.empty()) command({xdotool, "windowfocus", "--sync", window}, env, nullptr);
        return window;
    }
    void key(const char* name) { command({xdotool, "key", "--delay", "60", name}, env, nullptr); }

    std::string xvfb, xdotool;
    Process server;
    std::vector<std::string> env;
};

class XvfbGame : public ::testing::Test {
  protected:
    void SetUp() override
    {
        if (findProgram("Xvfb").empty() || findProgram("xdotool").empty())
            GTEST_SKIP() << "Xvfb or xdotool is not installed";
        ASSERT_TRUE(x.start(dir)) << "Xvfb did not start";
    }
    TempDir dir;
    PrivateDisplay x;
};

}  // namespace

TEST_F(XvfbGame, RealKeysPlayTheGameAndTheRecordingReplaysIt)
{
    const std::vector<std::string>& env = x.env;
    const std::string& xdotool = x.xdotool;

    const std::string recording = dir.file("recording.txt");
    std::vector<std::string> args{SR_GAME,   "--data", SR_DATA_DIR, "--record", recording,
                                  "--scale", "2",      "--frames",  "6000"};
    for (const std::string& a : screenshotArgs(dir, "live")) args.push_back(a);
    Process game = spawn(args, env, dir.file("game.log"));
    ASSERT_FALSE(x.gameWindow().empty()) << "no game window appeared";

    auto key = [&](const char* name) { x.key(name); };
    sleepSeconds(2.5);  // the title fades in
    key("1");
    sleepSeconds(4.5);  // red fade, link screen, the level fades in
    command({xdotool, "keydown", "Right"}, env, nullptr);
    sleepSeconds(0.6);
    command({xdotool, "keyup", "Right"}, env, nullptr);
    sleepSeconds(0.8);
    key("Escape");  // back to the title screen
    sleepSeconds(3.0);
    key("Escape");  // and out
    const int status = game.waitFor(30);
    ASSERT_EQ(status, 0) << readBytes(dir.file("game.log"));

    const std::string rec = readBytes(recording);
    const long one = recordedFrame(rec, "1"), esc1 = recordedFrame(rec, "ESC", 1), esc2 = recordedFrame(rec, "ESC", 2);
    ASSERT_GT(one, 0) << rec;
    ASSERT_GT(esc1, one) << rec;
    ASSERT_GT(esc2, esc1) << rec;
    EXPECT_EQ(rec.rfind("seed ", 0), 0u) << "the recording starts with its seed";

    auto live = [&](long frame) {
        Picture p;
        const long f = frame / shotEvery * shotEvery;
        EXPECT_TRUE(readPng(dir.file("live" + std::to_string(f) + ".png"), &p)) << "frame " << f;
        return p;
    };
    Picture title = live(one - 1), link = live(one + 150), level = live(esc1 - 1);
    EXPECT_GT(colourCount(title), 3);
    EXPECT_GT(blackShare(link), 0.80);
    EXPECT_LT(blackShare(level), 0.5);
    EXPECT_GT(differingPixels(level, link), 64000 / 2);

    // The recording, replayed headless, presents the very same pictures.
    std::vector<std::string> replay{"--headless", "--data", SR_DATA_DIR, "--input", recording, "--frames", "6000"};
    for (const std::string& a : screenshotArgs(dir, "replay")) replay.push_back(a);
    GameRun r = runGame(replay);
    ASSERT_EQ(r.status, 0) << r.err;
    int compared = 0;
    for (int i = 0; i < shotCount; ++i) {
        const std::string a = dir.file("live" + std::to_string(i * shotEvery) + ".png");
        const std::string b = dir.file("replay" + std::to_string(i * shotEvery) + ".png");
        ASSERT_EQ(std::filesystem::exists(a), std::filesystem::exists(b)) << "frame " << i * shotEvery;
        if (!std::filesystem::exists(a)) continue;
        EXPECT_EQ(readBytes(a), readBytes(b)) << "frame " << i * shotEvery;
        ++compared;
    }
    EXPECT_GT(compared, (esc2 - 1) / shotEvery);
}

// SIGTERM ends a windowed game as closing the window would: the keys pressed
// so far are a complete script in place of the old file.
TEST_F(XvfbGame, SigtermCompletesTheRecording)
{
    const std::string recording = dir.file("recording.txt");
    writeText(recording, "old\n");
    Process game =
        spawn({SR_GAME, "--data", SR_DATA_DIR, "--record", recording, "--scale", "1"}, x.env, dir.file("game.log"));
    ASSERT_FALSE(x.gameWindow().empty()) << "no game window appeared";
    sleepSeconds(1.0);
    x.key("s");  // the stage choice on the title screen
    sleepSeconds(0.5);
    EXPECT_EQ(readBytes(recording), "old\n") << "replaced before the end";
    game.signal(SIGTERM);
    EXPECT_EQ(game.waitFor(30), 143) << readBytes(dir.file("game.log"));

    EXPECT_FALSE(std::filesystem::exists(recording + ".part"));
    const std::string rec = readBytes(recording);
    EXPECT_EQ(rec.rfind("seed ", 0), 0u) << rec;
    const long down = recordedFrame(rec, "S");
    EXPECT_GT(down, 0) << rec;
    EXPECT_NE(rec.find(" up S\n"), std::string::npos) << rec;
}
