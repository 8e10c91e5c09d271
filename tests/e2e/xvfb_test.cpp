// The game in a real window under an Xvfb of the test's own, played with
// real key presses; its recording then replays headless to the same pictures.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "e2e_support.hpp"
#include "terminal_game.hpp"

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

// The games of these tests print a hash line every few frames (HASHES), and
// the test waits for the game's own frames instead of the clock's seconds:
// a busy machine plays them slower, never fewer.
const std::vector<std::string> HASHES{"--hash-every", "5"};

std::vector<std::string> withHashes(std::vector<std::string> args)
{
    args.insert(args.end(), HASHES.begin(), HASHES.end());
    return args;
}

// Lets the game whose output is in log play on for this many frames.
void playFrames(const std::string& log, int frames)
{
    const long long from = std::max(0LL, lastHashFrame(log));
    EXPECT_TRUE(waitForFrame(log, from + frames, 60 + frames / 35.0))
        << "the game stopped at frame " << lastHashFrame(log) << ":\n"
        << readBytes(log).substr(0, 2000);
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
        // -fbdir: the screen as the server holds it, in a file the test reads.
        fbdir = dir.file("fb");
        std::filesystem::create_directories(fbdir);
        server = spawn({xvfb, display, "-screen", "0", "1600x1200x24", "-nolisten", "tcp", "-noreset", "-fbdir", fbdir},
                       {}, dir.file("xvfb.log"));
        const std::string socket = "/tmp/.X11-unix/X" + std::to_string(number);
        waitUntil(60, [&] { return std::filesystem::exists(socket); });
        // The window remembers its state in the settings: never in the tester's own.
        env = {"DISPLAY=" + display, "SDL_VIDEODRIVER=x11", "XDG_CONFIG_HOME=" + dir.path.string()};
        return std::filesystem::exists(socket);
    }
    ~PrivateDisplay() { server.kill(); }

    // The game's window id, once it has appeared ("" if it does not).
    std::string gameWindow()
    {
        std::string window;
        waitUntil(60, [&] {
            command({xdotool, "search", "--name", "Soul Rescue"}, env, &window);
            return !window.empty();
        });
        window = window.substr(0, window.find('\n'));
        if (!window.empty()) command({xdotool, "windowfocus", "--sync", window}, env, nullptr);
        return window;
    }
    void key(const char* name) { command({xdotool, "key", "--delay", "60", name}, env, nullptr); }

    // Where the window is on the screen.
    bool geometry(const std::string& window, int* x, int* y, int* w, int* h)
    {
        std::string out;
        command({xdotool, "getwindowgeometry", "--shell", window}, env, &out);
        std::istringstream in(out);
        int found = 0;
        for (std::string line; std::getline(in, line);) {
            const std::size_t eq = line.find('=');
            if (eq == std::string::npos) continue;
            const std::string name = line.substr(0, eq);
            const int v = std::atoi(line.c_str() + eq + 1);
            int* into = name == "X" ? x : name == "Y" ? y : name == "WIDTH" ? w : name == "HEIGHT" ? h : nullptr;
            if (into) *into = v, ++found;
        }
        return found == 4;
    }

    // The same from the server's own answer, right under a window manager's
    // frame too (xdotool's position is off by the frame there).
    bool serverGeometry(const std::string& window, int* x, int* y, int* w, int* h)
    {
        std::string out;
        command({findProgram("xwininfo"), "-id", window}, env, &out);
        int found = 0;
        for (const auto& [label, into] : std::vector<std::pair<std::string, int*>>{
                 {"Absolute upper-left X:", x}, {"Absolute upper-left Y:", y}, {"Width:", w}, {"Height:", h}}) {
            const std::size_t at = out.find(label);
            if (at != std::string::npos) *into = std::atoi(out.c_str() + at + label.size()), ++found;
        }
        return found == 4;
    }

    std::string xvfb, xdotool, fbdir;
    Process server;
    std::vector<std::string> env;
};

// The screen of the X server as it is now, read from the XWD file that Xvfb
// keeps in its -fbdir: 0xRRGGBB pixels of the given rectangle.
bool screenPixels(const std::string& fbdir, int x0, int y0, int w, int h, Picture* out)
{
    const std::string f = readBytes(fbdir + "/Xvfb_screen0");
    if (f.size() < 100) return false;
    // The header is 25 words; the file's own byte order is found from its
    // version word (7).
    const bool big = static_cast<unsigned char>(f[7]) == 7;
    auto word = [&](std::size_t i) {
        const auto* b = reinterpret_cast<const unsigned char*>(f.data()) + 4 * i;
        return big ? (std::uint32_t(b[0]) << 24 | b[1] << 16 | b[2] << 8 | b[3])
                   : (std::uint32_t(b[3]) << 24 | b[2] << 16 | b[1] << 8 | b[0]);
    };
    const std::uint32_t headerSize = word(0), width = word(4), height = word(5), pixelOrder = word(7), bpp = word(11),
                        stride = word(12), ncolors = word(19);
    const std::uint32_t redMask = word(14), greenMask = word(15), blueMask = word(16);
    if (bpp != 32 || redMask == 0) return false;
    const std::size_t start = headerSize + 12u * ncolors;
    if (x0 < 0 || y0 < 0 || x0 + w > static_cast<int>(width) || y0 + h > static_cast<int>(height)) return false;
    if (f.size() < start + std::size_t(stride) * height) return false;
    auto channel = [](std::uint32_t v, std::uint32_t mask) {
        int shift = 0;
        while (!((mask >> shift) & 1)) ++shift;
        return ((v & mask) >> shift) & 0xFF;
    };
    out->width = w;
    out->height = h;
    out->rgb.assign(std::size_t(w) * h, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const auto* b = reinterpret_cast<const unsigned char*>(f.data()) + start + std::size_t(y0 + y) * stride +
                            std::size_t(x0 + x) * 4;
            const std::uint32_t v = pixelOrder ? (std::uint32_t(b[0]) << 24 | b[1] << 16 | b[2] << 8 | b[3])
                                               : (std::uint32_t(b[3]) << 24 | b[2] << 16 | b[1] << 8 | b[0]);
            out->rgb[std::size_t(y) * w + x] =
                channel(v, redMask) << 16 | channel(v, greenMask) << 8 | channel(v, blueMask);
        }
    return true;
}

// The colours of palette entries [first, first + count) of a palette file
// (6-bit DAC values), as the window shows them.
std::set<std::uint32_t> paletteColours(const std::string& file, int first, int count)
{
    const std::string pal = readBytes(file);
    std::set<std::uint32_t> colours;
    auto widen = [](unsigned char v) { return std::uint32_t(((v & 63) << 2) | ((v & 63) >> 4)); };
    for (int i = first; i < first + count && pal.size() >= 768; ++i)
        colours.insert(widen(pal[i * 3]) << 16 | widen(pal[i * 3 + 1]) << 8 | widen(pal[i * 3 + 2]));
    return colours;
}

// Pixels of a colour set in the playfield band of the window (its interface
// rows along the top and bottom left out): how many, and their middle.
struct Blob {
    int pixels = 0;
    double x = 0, y = 0;
};

Blob blobOf(const Picture& p, const std::set<std::uint32_t>& colours, double fromY = 0.1, double toY = 0.88)
{
    Blob b;
    for (int y = static_cast<int>(p.height * fromY); y < static_cast<int>(p.height * toY); ++y)
        for (int x = 0; x < p.width; ++x)
            if (colours.count(p.at(x, y))) {
                ++b.pixels;
                b.x += x;
                b.y += y;
            }
    if (b.pixels) {
        b.x /= b.pixels;
        b.y /= b.pixels;
    }
    return b;
}

// The game with a pseudo-terminal of its own as its controlling terminal, so
// that a missing-file report waits for a key; what it writes there is kept.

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
    const std::string log = dir.file("game.log");
    Process game = spawn(withHashes(args), env, log);
    ASSERT_FALSE(x.gameWindow().empty()) << "no game window appeared";

    auto key = [&](const char* name) { x.key(name); };
    playFrames(log, 175);  // the title fades in
    key("1");
    playFrames(log, 315);  // red fade, link screen, the level fades in
    command({xdotool, "keydown", "Right"}, env, nullptr);
    playFrames(log, 42);
    command({xdotool, "keyup", "Right"}, env, nullptr);
    playFrames(log, 56);
    key("Escape");  // back to the title screen
    playFrames(log, 210);
    key("Escape");  // and out
    const int status = game.waitFor(30);
    // The screenshots planned past the end are the only outputs not written.
    ASSERT_EQ(status, 3) << readBytes(dir.file("game.log"));
    const std::string last = std::to_string((shotCount - 1) * shotEvery);
    ASSERT_NE(readBytes(dir.file("game.log")).find("live" + last + ".png: its frame " + last + " was never shown"),
              std::string::npos)
        << readBytes(dir.file("game.log"));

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
    ASSERT_EQ(r.status, 3) << r.err;
    ASSERT_TRUE(onlyUnshownScreenshots(r.err)) << r.err;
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
    const std::string log = dir.file("game.log");
    Process game =
        spawn(withHashes({SR_GAME, "--data", SR_DATA_DIR, "--record", recording, "--scale", "1"}), x.env, log);
    ASSERT_FALSE(x.gameWindow().empty()) << "no game window appeared";
    playFrames(log, 70);
    x.key("s");  // the stage choice on the title screen
    playFrames(log, 35);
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

// F12 belongs to the window: two pictures where the user keeps pictures,
// one line saying where, and the game never hears of the key. The window
// carries the game's icon.
TEST_F(XvfbGame, F12SavesTheWindowsPictureAndTheGameNeverSeesTheKey)
{
    const std::string recording = dir.file("recording.txt");
    const std::filesystem::path pictures = dir.path / "pictures";
    std::vector<std::string> env = x.env;
    env.push_back("XDG_PICTURES_DIR=" + pictures.string());
    Process game = spawn(withHashes({SR_GAME, "--data", SR_DATA_DIR, "--record", recording, "--scale", "2"}), env,
                         dir.file("game.log"));
    const std::string window = x.gameWindow();
    ASSERT_FALSE(window.empty()) << "no game window appeared";
    playFrames(dir.file("game.log"), 175);  // the title fades in
    x.key("F12");
    x.key("F12");  // within the same second, most likely: the name must not be reused
    playFrames(dir.file("game.log"), 35);
    const std::string xprop = findProgram("xprop");
    std::string icon;
    EXPECT_FALSE(xprop.empty()) << "xprop is missing: tools/install-deps.sh installs it";
    if (!xprop.empty()) command({xprop, "-id", window, "_NET_WM_ICON"}, env, &icon);
    x.key("Escape");
    ASSERT_EQ(game.waitFor(30), 0) << readBytes(dir.file("game.log"));

    const std::string log = readBytes(dir.file("game.log"));
    std::vector<std::filesystem::path> plain, scaled;
    for (const auto& e : std::filesystem::directory_iterator(pictures / "soulrescue")) {
        const std::string name = e.path().filename().string();
        EXPECT_EQ(name.rfind("soulrescue-", 0), 0u) << name;
        EXPECT_NE(log.find(e.path().string()), std::string::npos) << name << " is not named in " << log;
        (name.find("-2x.png") != std::string::npos ? scaled : plain).push_back(e.path());
    }
    ASSERT_EQ(plain.size(), 2u) << log;
    ASSERT_EQ(scaled.size(), 2u) << log;
    std::sort(plain.begin(), plain.end());
    std::sort(scaled.begin(), scaled.end());
    for (std::size_t i = 0; i < 2; ++i) {
        Picture one, two;
        ASSERT_TRUE(readPng(plain[i].string(), &one));
        ASSERT_TRUE(readPng(scaled[i].string(), &two));
        EXPECT_EQ(one.width, 320);
        EXPECT_EQ(one.height, 200);
        EXPECT_EQ(two.width, 640);
        EXPECT_EQ(two.height, 480);
        EXPECT_GT(colourCount(one), 3) << "the title, not a blank screen";
        // The window's picture: each pixel twice as wide, each row 2.4 times as tall.
        int mismatches = 0;
        for (int y = 0; y < 480; y += 7)
            for (int xx = 0; xx < 640; xx += 5)
                if (two.at(xx, y) != one.at(xx / 2, (2 * y + 1) * 200 / 960)) ++mismatches;
        EXPECT_EQ(mismatches, 0);
    }
    EXPECT_EQ(readBytes(recording).find("F12"), std::string::npos) << readBytes(recording);
    EXPECT_NE(icon.find("Icon (64 x 64)"), std::string::npos) << icon;
}

// The window's sound is the headless run's, sample for sample, whether a
// device opens or not; without one the game says so in one line and plays on.
TEST_F(XvfbGame, TheWindowSoundsAsTheHeadlessRunAndPlaysOnWithoutADevice)
{
    writeText(dir.file("fire.txt"), "seed 7\n10 down 1\n12 up 1\n300 down CTRL\n420 up CTRL\n");
    const std::vector<std::string> run{"--no-config",        "--data",   SR_DATA_DIR, "--input",
                                       dir.file("fire.txt"), "--frames", "360"};
    auto withWav = [&](std::vector<std::string> args, const std::string& wav) {
        args.push_back("--wav");
        args.push_back(dir.file(wav));
        return args;
    };
    std::vector<std::string> headless = withWav(run, "headless.wav");
    headless.insert(headless.begin(), "--headless");
    ASSERT_EQ(runGame(headless).status, 0);
    const std::string expected = readBytes(dir.file("headless.wav"));
    ASSERT_GT(expected.size(), 44u);
    for (const char* driver : {"none", "dummy"}) {
        SCOPED_TRACE(driver);
        std::vector<std::string> env = x.env;
        env.push_back(std::string("SDL_AUDIODRIVER=") + driver);
        const GameRun r = runGame(withWav(run, std::string(driver) + ".wav"), env);
        ASSERT_EQ(r.status, 0) << r.err;
        if (std::string(driver) == "none")
            EXPECT_EQ(r.err.rfind("sound: off (", 0), 0u) << r.err;
        else
            EXPECT_EQ(r.err.find("sound: off"), std::string::npos) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), std::string(driver) == "none" ? 1 : 0) << r.err;
        EXPECT_EQ(readBytes(dir.file(std::string(driver) + ".wav")), expected);
    }
}

// M mutes on the window's side: the game's key handler, and so the
// recording, never sees it.
TEST_F(XvfbGame, MIsNeverAKeyOfTheGame)
{
    const std::string recording = dir.file("recording.txt");
    Process game =
        spawn(withHashes({SR_GAME, "--data", SR_DATA_DIR, "--record", recording, "--scale", "1", "--frames", "3000"}),
              x.env, dir.file("game.log"));
    ASSERT_FALSE(x.gameWindow().empty()) << "no game window appeared";
    playFrames(dir.file("game.log"), 70);
    x.key("m");
    x.key("s");
    x.key("m");
    playFrames(dir.file("game.log"), 21);
    x.key("Escape");
    ASSERT_EQ(game.waitFor(30), 0) << readBytes(dir.file("game.log"));
    const std::string rec = readBytes(recording);
    EXPECT_GT(recordedFrame(rec, "S"), 0) << rec;
    EXPECT_GT(recordedFrame(rec, "ESC"), 0) << rec;
    EXPECT_EQ(rec.find(" M\n"), std::string::npos) << rec;
}

// Both players' real keys, seen in the window's own pixels as the X server
// holds them: each ship flies and fires.
TEST_F(XvfbGame, BothPlayersKeysMoveAndFireTheirShipsInTheWindow)
{
    const std::string log = dir.file("game.log");
    Process game = spawn(
        withHashes({SR_GAME, "--data", SR_DATA_DIR, "--scale", "2", "--seed", "3", "--frames", "5000"}), x.env, log);
    const std::string window = x.gameWindow();
    ASSERT_FALSE(window.empty()) << "no game window appeared";
    int wx = 0, wy = 0, ww = 0, wh = 0;
    ASSERT_TRUE(x.geometry(window, &wx, &wy, &ww, &wh));
    const std::string palette = std::string(SR_DATA_DIR) + "/palettes/game1.pal";
    const std::set<std::uint32_t> ship1 = paletteColours(palette, 120, 7), ship2 = paletteColours(palette, 152, 7),
                                  laser = paletteColours(palette, 96, 8);
    auto look = [&] {
        Picture p;
        EXPECT_TRUE(screenPixels(x.fbdir, wx, wy, ww, wh, &p)) << "cannot read the screen";
        return p;
    };
    // The laser pixels beside one ship's row.
    auto laserNear = [&](const Picture& p, const Blob& ship) {
        const double band = 12.0 * 2.4 / p.height;  // 12 rows of the game's picture
        return blobOf(p, laser, ship.y / p.height - band, ship.y / p.height + band).pixels;
    };
    auto hold = [&](const char* key, int frames, const std::function<void()>& during = {}) {
        command({x.xdotool, "keydown", key}, x.env, nullptr);
        playFrames(log, frames);
        if (during) during();
        command({x.xdotool, "keyup", key}, x.env, nullptr);
        playFrames(log, 14);
    };

    playFrames(log, 175);  // the title fades in
    x.key("2");
    playFrames(log, 315);  // red fade, link screen, the level fades in
    // The window may show the picture a moment after the game presents it:
    // the ships show in their own colours once the fade-in is over.
    Picture start;
    Blob one, two;
    for (int tries = 0; tries < 20; ++tries) {
        start = look();
        one = blobOf(start, ship1);
        two = blobOf(start, ship2);
        if (one.pixels > 50 && two.pixels > 50) break;
        playFrames(log, 35);
    }
    ASSERT_GT(one.pixels, 50) << "player 1's ship is not in the window";
    ASSERT_GT(two.pixels, 50) << "player 2's ship is not in the window";

    // Fire first, while both ships face right into the open cave.
    const int quiet1 = laserNear(start, one), quiet2 = laserNear(start, two);
    int firing1 = 0, firing2 = 0;
    hold("ctrl", 28, [&] { firing1 = laserNear(look(), one); });
    playFrames(log, 56);  // the shots fly off
    hold("space", 28, [&] { firing2 = laserNear(look(), two); });
    EXPECT_GT(firing1, quiet1 + 20) << "player 1 did not fire";
    EXPECT_GT(firing2, quiet2 + 20) << "player 2 did not fire";
    playFrames(log, 56);

    // Not for long: further on, an alien crosses player 1's row, and a ship
    // that a busy machine let fly on into it was thrown back.
    hold("Right", 28);
    const Picture movedOne = look();
    EXPECT_GT(blobOf(movedOne, ship1).x, one.x + 30) << "player 1 did not fly right";
    EXPECT_NEAR(blobOf(movedOne, ship2).x, two.x, 4) << "player 2 moved with player 1's key";

    hold("z", 56);
    const Picture movedTwo = look();
    EXPECT_LT(blobOf(movedTwo, ship2).x, two.x - 30) << "player 2 did not fly left";
    EXPECT_NEAR(blobOf(movedTwo, ship1).x, blobOf(movedOne, ship1).x, 4) << "player 1 moved with player 2's key";

    x.key("Escape");
    playFrames(log, 140);
    x.key("Escape");
    EXPECT_EQ(game.waitFor(30), 0) << readBytes(log);
}

// A normal end remembers the window's state in the settings file, changing
// only its line; a run ended by a signal writes nothing.
TEST_F(XvfbGame, ANormalEndRemembersFullscreenInTheSettings)
{
    const std::string ini = dir.file("soulrescue/soulrescue.ini");
    std::filesystem::create_directories(dir.file("soulrescue"));
    writeText(ini, "; mine\n[keys]\np2_up = W\n");
    Process game = spawn(withHashes({SR_GAME, "--data", SR_DATA_DIR, "--scale", "1"}), x.env, dir.file("game.log"));
    ASSERT_FALSE(x.gameWindow().empty()) << "no game window appeared";
    playFrames(dir.file("game.log"), 70);
    x.key("alt+Return");
    playFrames(dir.file("game.log"), 35);
    x.key("Escape");
    ASSERT_EQ(game.waitFor(30), 0) << readBytes(dir.file("game.log"));
    EXPECT_EQ(readBytes(ini), "; mine\n[keys]\np2_up = W\n\n[window]\nfullscreen = true\n");
    EXPECT_FALSE(std::filesystem::exists(ini + ".part"));

    Process again = spawn(withHashes({SR_GAME, "--data", SR_DATA_DIR}), x.env, dir.file("again.log"));
    ASSERT_FALSE(x.gameWindow().empty()) << "no game window appeared";
    playFrames(dir.file("again.log"), 70);
    x.key("alt+Return");  // back to a window, but then a signal ends it
    playFrames(dir.file("again.log"), 35);
    again.signal(SIGTERM);
    EXPECT_EQ(again.waitFor(30), 143);
    EXPECT_EQ(readBytes(ini), "; mine\n[keys]\np2_up = W\n\n[window]\nfullscreen = true\n");
}

// A window waiting for a key after a missing-file report, its sound thread
// running, ends within a second of a SIGTERM, whenever in the wait it comes.
TEST_F(XvfbGame, SigtermEndsTheMissingFileWaitEveryTime)
{
    const std::filesystem::path data = dir.path / "data";
    std::filesystem::copy(SR_DATA_DIR, data, std::filesystem::copy_options::recursive);
    // Loaded once the window is open.
    std::filesystem::remove(data / "sprites" / "sstfiles" / "font.sst");
    std::vector<std::string> env = x.env;
    env.push_back("SDL_AUDIODRIVER=dummy");
    std::mt19937 random(static_cast<unsigned>(getpid()));
    std::uniform_int_distribution<int> moment(0, 150);
    const auto began = std::chrono::steady_clock::now();
    for (int run = 0; run < 50; ++run) {
        e2e::GameOnATerminal game({SR_GAME, "--data", data.string()}, env);
        ASSERT_TRUE(game.started());
        ASSERT_TRUE(game.waitForText("PRESS ANY KEY", 30)) << "run " << run << "\n" << game.output();
        game.waitForText("never written", moment(random) / 1000.0);
        game.signal(SIGTERM);
        const auto sent = std::chrono::steady_clock::now();
        const int status = game.waitForEnd(10);
        const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - sent).count();
        ASSERT_NE(status, -1) << "run " << run << ": the game did not end\n" << game.output();
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 143)
            << "run " << run << ": wait status " << status << "\n"
            << game.output();
        EXPECT_LT(took, 1.0) << "run " << run;
        EXPECT_EQ(game.output().find("sound: off"), std::string::npos) << game.output();
    }
    std::printf("50 runs in %.1f s\n", std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count());
}

// A window resized to another scale remembers it at a normal end: of the
// whole file only that value's bytes change (comments, CRLF line ends, a NUL
// byte and an unknown section stay), and so do its mode and owner.
TEST_F(XvfbGame, AResizedWindowRemembersItsScaleChangingOnlyThatValue)
{
    const std::string ini = dir.file("soulrescue/soulrescue.ini");
    std::filesystem::create_directories(dir.file("soulrescue"));
    const std::string mine = std::string("; my settings\r\n[window]\r\nscale = 1 ; as it opens\r\n\r\n[mine]\r\n") +
                             "anything = at all\r\n; a NUL \0 byte\r\n[keys]\r\np2_up = W\r\n";
    writeText(ini, mine);
    ASSERT_EQ(chmod(ini.c_str(), 0600), 0);
    Process game = spawn(withHashes({SR_GAME, "--data", SR_DATA_DIR}), x.env, dir.file("game.log"));
    const std::string window = x.gameWindow();
    ASSERT_FALSE(window.empty()) << "no game window appeared";
    playFrames(dir.file("game.log"), 70);
    command({x.xdotool, "windowsize", window, "640", "480"}, x.env, nullptr);
    playFrames(dir.file("game.log"), 35);
    x.key("Escape");
    ASSERT_EQ(game.waitFor(30), 0) << readBytes(dir.file("game.log"));
    std::string expected = mine;
    expected[expected.find("= 1") + 2] = '2';
    EXPECT_EQ(readBytes(ini), expected);
    struct stat st {};
    ASSERT_EQ(stat(ini.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    EXPECT_EQ(st.st_uid, geteuid());
}

// A pad mapping file that is a FIFO (which would block a plain open for ever)
// or over 1 MB is one warning, and the window opens and plays.
TEST_F(XvfbGame, APadMappingFileThatIsAFifoOrTooLargeIsOneWarning)
{
    const std::string pads = dir.file("soulrescue/gamecontrollerdb.txt");
    std::filesystem::create_directories(dir.file("soulrescue"));
    struct Case {
        const char* name;
        std::function<void()> make;
        const char* why;
    };
    const Case cases[] = {
        {"a FIFO", [&] { ASSERT_EQ(mkfifo(pads.c_str(), 0600), 0); }, "not a regular file"},
        {"2 MB", [&] { writeText(pads, std::string(2 << 20, '#')); }, "larger than 1 MB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(pads);
        c.make();
        Process game =
            spawn({SR_GAME, "--data", SR_DATA_DIR, "--frames", "70", "--no-sound"}, x.env, dir.file("game.log"));
        EXPECT_EQ(game.waitFor(30), 0) << readBytes(dir.file("game.log"));
        const std::string log = readBytes(dir.file("game.log"));
        EXPECT_NE(log.find(pads + ": the pad mappings are not read: " + c.why), std::string::npos) << log;
        EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
    }
}

// Alt+Enter into fullscreen and back, and a resize from outside: after each
// change the picture fills the window as the X server has it, for both ways
// of drawing it, with no window manager (the game goes fullscreen by its own
// hand) and with one when it is installed.
TEST_F(XvfbGame, AltEnterTwiceLeavesThePictureFillingTheWindow)
{
    // The title once it has faded in: the picture every window pixel is made of.
    const std::string title = dir.file("title.png");
    GameRun r = runGame({"--headless", "--data", SR_DATA_DIR, "--frames", "200", "--screenshot", "199:" + title});
    ASSERT_EQ(r.status, 0) << r.err;
    Picture picture;
    ASSERT_TRUE(readPng(title, &picture));
    // The window's size, and its pixels that are not the picture's pixel
    // under them at 4:3 (whole-number scaling, centred).
    auto mismatches = [&](const std::string& window, int* w, int* h) {
        int wx = 0, wy = 0;
        EXPECT_TRUE(x.serverGeometry(window, &wx, &wy, w, h))
            << "xwininfo is missing: tools/install-deps.sh installs it";
        Picture shown;
        if (!screenPixels(x.fbdir, wx, wy, *w, *h, &shown)) return -1;
        const int scale = std::max(1, std::min(*w / 320, *h / 240));
        const int left = (*w - 320 * scale) / 2, top = (*h - 240 * scale) / 2;
        int bad = 0;
        for (int y = 0; y < 240 * scale; y += 7)
            for (int xx = 0; xx < 320 * scale; xx += 5)
                if (shown.at(left + xx, top + y) != picture.at(xx / scale, (2 * y + 1) * 200 / (480 * scale))) ++bad;
        return bad;
    };
    const std::string openbox = findProgram("openbox");
    for (const bool managed : {false, true}) {
        if (managed && openbox.empty()) {
            ADD_FAILURE() << "openbox is missing: tools/install-deps.sh installs it";
            continue;
        }
        Process manager;
        if (managed) {
            manager = spawn({openbox, "--sm-disable"}, x.env, dir.file("openbox.log"));
            // A window mapped before the manager runs is taken over later,
            // and its focus with it: wait for the manager to announce itself.
            const std::string xprop = findProgram("xprop");
            ASSERT_FALSE(xprop.empty()) << "xprop is missing: tools/install-deps.sh installs it";
            std::string announced;
            waitUntil(60, [&] {
                announced.clear();
                command({xprop, "-root", "_NET_SUPPORTING_WM_CHECK"}, x.env, &announced);
                return announced.find("window id") != std::string::npos;
            });
            ASSERT_NE(announced.find("window id"), std::string::npos) << "the window manager never started";
        }
        for (const char* renderer : {"cpu", "gpu"}) {
            SCOPED_TRACE(std::string(renderer) + (managed ? ", with a window manager" : ", no window manager"));
            const std::string log = dir.file(std::string(renderer) + (managed ? "-wm" : "") + ".log");
            Process game =
                spawn({SR_GAME, "--data", SR_DATA_DIR, "--scale", "2", "--renderer", renderer, "--frames", "5000"},
                      x.env, log);
            const std::string window = x.gameWindow();
            ASSERT_FALSE(window.empty()) << "no game window appeared";
            // The pointer in the corner that no window of the test covers but fullscreen.
            command({x.xdotool, "mousemove", "1599", "1199"}, x.env, nullptr);
            // Each change is waited for, up to a bound, rather than slept
            // through: a busy machine takes longer to fade in, to go
            // fullscreen and back, and to redraw after a resize.
            int w = 0, h = 0;
            auto settles = [&](int wantW, int wantH) {
                const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
                int bad = -1;
                do {
                    sleepSeconds(0.2);
                    bad = mismatches(window, &w, &h);
                    if (bad == 0 && (wantW == 0 || (w == wantW && h == wantH))) return 0;
                } while (std::chrono::steady_clock::now() < end);
                return bad == 0 ? -2 : bad;  // -2: the picture fills a window of the wrong size
            };
            EXPECT_EQ(settles(0, 0), 0) << "at first";
            auto toggle = [&] {
                command({x.xdotool, "windowfocus", "--sync", window}, x.env, nullptr);
                x.key("alt+Return");
            };
            toggle();
            EXPECT_EQ(settles(1600, 1200), 0) << "in fullscreen: " << w << " x " << h;
            toggle();
            EXPECT_EQ(settles(640, 480), 0) << "back in the window: " << w << " x " << h;
            command({x.xdotool, "windowsize", window, "960", "720"}, x.env, nullptr);
            EXPECT_EQ(settles(960, 720), 0) << "resized: " << w << " x " << h;
            x.key("Escape");
            EXPECT_EQ(game.waitFor(30), 0) << readBytes(log);
        }
        if (managed) manager.kill();
    }
}

// Keys moved in the settings file are the keys the title's legend names:
// player 1's line alone changes, the rest of the title is as with the defaults.
TEST_F(XvfbGame, TheTitleNamesTheKeysOfTheSettingsFile)
{
    const std::string title = dir.file("title.png");
    GameRun r = runGame({"--headless", "--data", SR_DATA_DIR, "--frames", "200", "--screenshot", "199:" + title});
    ASSERT_EQ(r.status, 0) << r.err;
    Picture defaults;
    ASSERT_TRUE(readPng(title, &defaults));

    std::filesystem::create_directories(dir.file("soulrescue"));
    writeText(dir.file("soulrescue/soulrescue.ini"),
              "[keys]\np1_up = I\np1_down = K\np1_left = J\np1_right = L\np1_fire = RSHIFT\n");
    const std::filesystem::path pictures = dir.path / "pictures";
    std::vector<std::string> env = x.env;
    env.push_back("XDG_PICTURES_DIR=" + pictures.string());
    Process game = spawn(withHashes({SR_GAME, "--data", SR_DATA_DIR, "--scale", "1"}), env, dir.file("game.log"));
    ASSERT_FALSE(x.gameWindow().empty()) << "no game window appeared";
    playFrames(dir.file("game.log"), 175);  // the title fades in
    x.key("F12");
    playFrames(dir.file("game.log"), 35);
    x.key("Escape");
    ASSERT_EQ(game.waitFor(30), 0) << readBytes(dir.file("game.log"));
    std::string shot;
    for (const auto& e : std::filesystem::directory_iterator(pictures / "soulrescue"))
        if (e.path().string().find("-1x.png") == std::string::npos) shot = e.path().string();
    Picture shown;
    ASSERT_TRUE(readPng(shot, &shown)) << "no picture saved: " << readBytes(dir.file("game.log"));
    ASSERT_EQ(shown.width, 320);
    int changed = 0;
    for (int y = 0; y < 200; ++y)
        for (int xx = 0; xx < 320; ++xx)
            if (shown.at(xx, y) != defaults.at(xx, y)) {
                ++changed;
                EXPECT_TRUE(y >= 47 && y <= 54 && xx >= 65 && xx < 232) << "changed at " << xx << "," << y;
            }
    EXPECT_GT(changed, 100) << "the legend still shows the default keys";
}
