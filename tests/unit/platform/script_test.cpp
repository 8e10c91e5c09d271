/*
 * Tests the input scripts that replay key presses at given frames. The parser tests turn text into
 * events and check the exact wording of each refusal. The delivery tests start a headless
 * platform, install a handler that stores bytes in a shared list, load a script, and then present
 * pictures or pump events to move the script along. The frame counter advances by presenting, so
 * the number and order of those calls decide which bytes have arrived at each check.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "platform/platform.hpp"
#include "platform/replay/replay.hpp"
#include "platform/startup.hpp"
#include "support/headless.hpp"

namespace {

using platform::InputScript;
using platform::KeyCode;

TEST(InputScriptParser, ReadsSeedEventsCommentsAndBlankLines)
{
    // Directions and key names are read without regard to case, and extra spaces are skipped. In
    // the frame 5 line the second word is the direction and the third the key, so "UP up" releases
    // the cursor key.
    const std::string text =
        "# a replay\n"
        "seed 1234\n"
        "\n"
        "0 down ESC\n"
        "  5   UP   up   # trailing comment: the key is the cursor key\n"
        "7 Down ctrl\n";
    InputScript s;
    std::string error;
    ASSERT_TRUE(platform::parseInputScript(text, &s, &error)) << error;
    EXPECT_TRUE(s.hasSeed);
    EXPECT_EQ(s.seed, 1234u);
    ASSERT_EQ(s.events.size(), 3u);
    EXPECT_EQ(s.events[0].frame, 0u);
    EXPECT_TRUE(s.events[0].down);
    // A KeyCode is the key's code followed by its prefix byte, 0 for none. ESC is plain 1, while
    // the cursor key below is 72 behind the prefix 224.
    EXPECT_EQ(s.events[0].key, (KeyCode{1, 0}));
    EXPECT_EQ(s.events[1].frame, 5u);
    EXPECT_FALSE(s.events[1].down);
    EXPECT_EQ(s.events[1].key, (KeyCode{72, 224}));
    EXPECT_EQ(s.events[2].key, (KeyCode{29, 0}));
}

// "up" is both a direction and a key name; its place in the line decides which. "3 up UP" is
// therefore a release of the key that "3 down UP" pressed.
TEST(InputScriptParser, UpAsAKeyNameIsTheCursorKey)
{
    InputScript s;
    std::string error;
    ASSERT_TRUE(platform::parseInputScript("3 down UP\n3 up UP\n", &s, &error)) << error;
    ASSERT_EQ(s.events.size(), 2u);
    EXPECT_EQ(s.events[0].key, (KeyCode{72, 224}));
    EXPECT_TRUE(s.events[0].down);
    EXPECT_FALSE(s.events[1].down);
}

TEST(InputScriptParser, WithoutSeedLineHasNoSeed)
{
    InputScript s;
    // The text may end without a newline, and a caller that does not want the message may pass
    // null for it.
    ASSERT_TRUE(platform::parseInputScript("1 down SPACE", &s, nullptr));
    EXPECT_FALSE(s.hasSeed);
    ASSERT_EQ(s.events.size(), 1u);
}

// Sorting by frame has to be stable. Here 9, 2, 2 becomes 2, 2, 9 with B's press still ahead of
// its release; swapped, the key would stay down.
TEST(InputScriptParser, UnsortedFramesAreOrderedKeepingSameFrameOrder)
{
    InputScript s;
    ASSERT_TRUE(platform::parseInputScript("9 down A\n2 down B\n2 up B\n", &s, nullptr));
    ASSERT_EQ(s.events.size(), 3u);
    EXPECT_EQ(s.events[0].frame, 2u);
    EXPECT_TRUE(s.events[0].down);
    EXPECT_FALSE(s.events[1].down);
    EXPECT_EQ(s.events[2].frame, 9u);
}

TEST(InputScriptParser, MalformedLinesNameTheirLine)
{
    struct Case {
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"0 down ESC\n1 down FOO\n", "line 2: unknown key 'FOO'"},
        {"x down ESC\n", "line 1: bad frame number 'x'"},
        {"-1 down ESC\n", "line 1: bad frame number '-1'"},
        {"99999999999999999999999 down ESC\n", "line 1: bad frame number"},
        {"4294967296 down ESC\n4294967297 up ESC\n", "line 2: frame 4294967297 is past the last frame"},
        {"000018446744073709551615 down ESC\n", "line 1: frame 18446744073709551615 is past"},
        {"\n\n4 press ESC\n", "line 3: expected 'down' or 'up', got 'press'"},
        {"4 down\n", "line 1: expected 'FRAME down|up KEY'"},
        {"4 down ESC extra\n", "line 1: expected 'FRAME down|up KEY'"},
        {"0 down ESC\nseed 5\n", "line 2: 'seed' must be the first line"},
        {"seed\n", "line 1: expected 'seed S'"},
        {"seed abc\n", "line 1: expected 'seed S'"},
    };
    for (const Case& c : cases) {
        InputScript s;
        std::string error;
        EXPECT_FALSE(platform::parseInputScript(c.text, &s, &error)) << c.text;
        // rfind from position 0 matches at the start only, so a case may give just the beginning
        // of its message.
        EXPECT_EQ(error.rfind(c.message, 0), 0u) << "got: " << error;
    }
}

TEST(InputScriptParser, QuotedTextIsShortEscapedAndOneLine)
{
    // The tail goes after the closing quote, so the dots that mark a cut cannot be taken for part
    // of the text.
    auto quoted = [](const std::string& inner, const char* tail = "") {
        std::string out(1, '\'');
        out += inner;
        out += '\'';
        return out + tail;
    };
    // The limit of 60 counts characters before escaping: 60 newlines become 240 characters of
    // output. Tab and carriage return have short escapes, but a newline is written as \x0a.
    std::string newlines;
    for (int i = 0; i < 60; ++i) newlines += "\\x0a";
    const std::pair<std::string, std::string> cases[] = {
        {"FOO", quoted("FOO")},
        {"", quoted("")},
        {"a\tb\rc\nd", quoted("a\\tb\\rc\\x0ad")},
        {"\x1b[2J\x07\x7f\xff", quoted("\\x1b[2J\\x07\\x7f\\xff")},
        {"it's \\", quoted("it\\'s \\\\")},
        {std::string(60, 'x'), quoted(std::string(60, 'x'))},
        {std::string(61, 'x'), quoted(std::string(60, 'x'), "...")},
        {std::string(5000, '\n'), quoted(newlines, "...")},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(platform::quotedText(text), expected);
}

TEST(InputScriptParser, ABadLineIsQuotedAtMostSixtyCharacters)
{
    std::string error;
    EXPECT_FALSE(platform::parseInputScript("0 down " + std::string(1000, 'Q') + "\n", nullptr, &error));
    EXPECT_EQ(error, "line 1: unknown key '" + std::string(60, 'Q') + "'...");
    // The string is built with its length, so the zero bytes really reach the parser instead of
    // ending the text.
    EXPECT_FALSE(platform::parseInputScript(std::string(100, '\0') + "\n", nullptr, &error));
    // Sixty quoted characters at four each make 240, and 80 more leave room for the words around
    // them.
    EXPECT_LT(error.size(), 60u * 4 + 80u) << error;
    EXPECT_EQ(error.find('\0'), std::string::npos);
}

// The formatter's output must be valid parser input. A prefixed key is used so that losing the 224
// on the way would show.
TEST(InputScriptParser, FormatIsReadBack)
{
    platform::ScriptEvent e{42, false, KeyCode{77, 224}};
    std::string line = platform::formatScriptEvent(e);
    EXPECT_EQ(line, "42 up RIGHT");
    InputScript s;
    ASSERT_TRUE(platform::parseInputScript(line, &s, nullptr));
    ASSERT_EQ(s.events.size(), 1u);
    EXPECT_EQ(s.events[0].frame, 42u);
    EXPECT_FALSE(s.events[0].down);
    EXPECT_EQ(s.events[0].key, e.key);
}

// Collects the bytes a script delivers.
std::vector<int> received;
void collect(unsigned char b)
{
    received.push_back(b);
}

// The platform is started anew for each test and ended in TearDown, so neither a script nor a
// frame count carries over. The received bytes are global because the handler is a plain function,
// and so are cleared here.
class ScriptDelivery : public ::testing::Test {
  protected:
    void SetUp() override
    {
        // A failed assertion in SetUp keeps the test body from running, so the tests can rely on a
        // started platform.
        ASSERT_TRUE(headless.emplace().started());
        received.clear();
        platform::installKeyHandler(collect);
    }
    void TearDown() override { headless.reset(); }
    void present()
    {
        // The picture's contents do not matter here; presenting it is what moves the script to the
        // next frame.
        static const std::vector<unsigned char> picture(platform::PICTURE_BYTES, 0);
        platform::presentPicture(picture.data());
    }

    std::optional<support::ScopedHeadless> headless;
};

TEST_F(ScriptDelivery, EventsArriveJustBeforeTheFrameTheyName)
{
    ASSERT_TRUE(platform::loadInputScriptText("0 down ESC\n2 down LEFT\n2 up LEFT\n"));
    present();  // frame 0
    EXPECT_EQ(received, (std::vector<int>{1}));
    present();  // frame 1
    EXPECT_EQ(received.size(), 1u);
    present();  // frame 2
    // LEFT sends two bytes each way: 224 and 75 for the press, then 224 and 75 + 128 = 203 for the
    // release.
    EXPECT_EQ(received, (std::vector<int>{1, 224, 75, 224, 203}));
}

TEST_F(ScriptDelivery, AWaitLoopPumpGetsTheEventsOfTheNextFrame)
{
    // After frame 0 is shown, frame 1 is the one being prepared.
    ASSERT_TRUE(platform::loadInputScriptText("1 down P\n3 down ESC\n"));
    present();
    EXPECT_TRUE(received.empty());
    platform::pumpEvents();
    EXPECT_EQ(received, (std::vector<int>{25}));
    // A second pump within the same frame must not deliver P again, nor may presenting frame 1
    // afterwards. ESC waits for frame 3, which is not reached.
    platform::pumpEvents();
    present();
    EXPECT_EQ(received, (std::vector<int>{25}));
}

TEST_F(ScriptDelivery, APumpBeforeTheFirstFrameDeliversFrameZero)
{
    ASSERT_TRUE(platform::loadInputScriptText("0 down S\n1 up S\n"));
    platform::pumpEvents();
    EXPECT_EQ(received, (std::vector<int>{31}));
}

TEST_F(ScriptDelivery, SeedIsOfferedToTheGame)
{
    unsigned seed = 0;
    EXPECT_FALSE(platform::scriptSeed(&seed));
    ASSERT_TRUE(platform::loadInputScriptText("seed 77\n"));
    ASSERT_TRUE(platform::scriptSeed(&seed));
    EXPECT_EQ(seed, 77u);
}

TEST_F(ScriptDelivery, BadScriptKeepsTheOldOneAndExplains)
{
    ASSERT_TRUE(platform::loadInputScriptText("0 down P\n"));
    std::string error;
    EXPECT_FALSE(platform::loadInputScriptText("0 down P\nnonsense\n", &error));
    EXPECT_EQ(error.rfind("line 2:", 0), 0u) << error;
    present();
    EXPECT_EQ(received, (std::vector<int>{25}));
}

TEST_F(ScriptDelivery, ScriptFileFromInitAndMissingFile)
{
    auto dir = std::filesystem::temp_directory_path() / ("sr_script_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    auto path = dir / "keys.txt";
    {
        // The stream closes at the end of this block, so the file is complete before init reads
        // it.
        std::ofstream out(path);
        out << "seed 9\n0 down F10\n";
    }
    platform::Options o;
    o.backend = platform::Backend::Headless;
    o.inputScript = path.string();
    ASSERT_TRUE(platform::init(o)) << platform::lastError();
    // The handler is installed again because init has just run a second time, on top of the
    // fixture's own start.
    platform::installKeyHandler(collect);
    unsigned seed = 0;
    EXPECT_TRUE(platform::scriptSeed(&seed));
    EXPECT_EQ(seed, 9u);
    present();
    EXPECT_EQ(received, (std::vector<int>{68}));

    o.inputScript = (dir / "missing.txt").string();
    EXPECT_FALSE(platform::init(o));
    EXPECT_NE(platform::lastError().find("missing.txt"), std::string::npos);
    EXPECT_EQ(platform::lastError().find('\n'), std::string::npos);
    std::filesystem::remove_all(dir);
}

// Anything but a regular file of at most 64 MB is refused at once, with the
// reason, and the old script stays.
TEST_F(ScriptDelivery, OnlyARegularFileOfAtMostTheLimitIsRead)
{
    auto dir = std::filesystem::temp_directory_path() / ("sr_bounds_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir / "folder");
    const auto large = dir / "large.script";
    {
        std::ofstream(large) << "0 down P\n";
    }
    // The file starts with a valid line and is one byte over the limit, so its size is the reason
    // for refusal.
    std::filesystem::resize_file(large, platform::MAX_SCRIPT_BYTES + 1);
    const auto pipe = dir / "pipe";
    // Opening a pipe for reading normally waits for a writer, and none ever comes here; a loader
    // that did so would hang instead of failing.
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    const std::pair<std::string, const char*> cases[] = {
        {"/dev/zero", "not a regular file"},   {"/dev/urandom", "not a regular file"},
        {pipe.string(), "not a regular file"}, {(dir / "folder").string(), "a directory, not a script"},
        {large.string(), "larger than 64 MB"}, {(dir / "missing").string(), "No such file or directory"},
    };
    ASSERT_TRUE(platform::loadInputScriptText("0 down P\n"));
    for (const auto& [path, reason] : cases) {
        std::string error;
        EXPECT_FALSE(platform::loadInputScript(path, &error)) << path;
        EXPECT_EQ(error, "cannot read the input script " + path + ": " + reason) << error;
    }
    present();
    EXPECT_EQ(received, (std::vector<int>{25}));
    std::filesystem::remove_all(dir);
}

// Loading works without a handler; the event's frame simply passes with nobody to receive its
// byte.
TEST_F(ScriptDelivery, NoHandlerNoDelivery)
{
    platform::removeKeyHandler();
    ASSERT_TRUE(platform::loadInputScriptText("0 down P\n"));
    present();
    EXPECT_TRUE(received.empty());
}

}  // namespace
