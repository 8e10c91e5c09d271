/*
 * Checks how settings are read from ini text, overridden, written out and changed in place, and
 * how a closed window's state gets back into the file. The first tests work on text alone:
 * readText() parses into a Settings object of its own, and withSetting() turns one text into
 * another. The SettingsFiles tests use a directory made afresh for each test, and those that load
 * a file fill the settings shared by the whole process. There the order counts: the load comes
 * before rewriteSettings() or rememberWindowState(), which judge the file against what that load
 * saw. Steps that may block or must die half way run in a forked child, and the parent judges them
 * by exit status and by the files left behind.
 */
#include "platform/settings/settings.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/platform.hpp"
#include "platform/startup.hpp"
#include "support/files.hpp"

namespace fs = std::filesystem;

namespace {

// One parse and what it complained about. It holds its own Settings, so tests built on it neither
// see nor disturb the ones behind platform::settings().
struct Read {
    platform::Settings settings;
    std::vector<std::string> warnings;
};

Read readText(const std::string& text)
{
    Read r;
    // No file is opened here: "my.ini" is just the label that the warnings carry in front of the
    // line number, as in "my.ini:2:".
    r.settings.read(text, "my.ini", &r.warnings);
    return r;
}

// Gives each test an empty directory and a path in it. The file itself is not created, so a test
// that needs one writes it first, and a test about a missing file can use the path as it is.
class SettingsFiles : public ::testing::Test {
  protected:
    void SetUp() override
    {
        // The process id keeps test processes running at the same time out of each other's
        // directory. Ids come round again, so a directory left by a run that died is removed
        // before the new one is made.
        dir = fs::temp_directory_path() / ("sr_settings_" + std::to_string(getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        file = dir / "soulrescue.ini";
    }
    void TearDown() override
    {
        // loadSettings() fills settings that outlive the test; without this reset the next test in
        // the same process would start with this one's values.
        platform::resetSettings();
        fs::remove_all(dir);
    }
    fs::path dir, file;
};

}  // namespace

TEST(Settings, DefaultsComeFromTheTable)
{
    platform::Settings s;
    EXPECT_FALSE(s.flag("window.fullscreen"));
    EXPECT_EQ(s.number("window.scale"), 0);
    EXPECT_EQ(s.number("pad.deadzone"), 25);
    EXPECT_EQ(s.word("keys.p2_fire"), "SPACE");
    EXPECT_EQ(s.line("window.scale"), 0);
    // A key that is not in the table throws instead of giving some default, so a misspelt key in
    // the program shows at its first use.
    EXPECT_THROW(s.flag("window.nothing"), std::out_of_range);
}

// Each line of a file, good or bad: the warning it gives (file:line) and the
// value that results.
TEST(Settings, EachLineGivesItsValueOrOneWarningAndTheDefault)
{
    struct Case {
        const char* text;
        const char* key;
        const char* value;    // as word() gives it
        const char* warning;  // "" for none; else a part of the one warning
    };
    // The line is 308 characters, 8 for "scale = " and 300 digits. The number is out of range as
    // well, but the one warning expected is about the length, so the length is judged first.
    const std::string longLine = "[window]\nscale = " + std::string(300, '1') + "\n";
    // "scale = 3 ;ccc..." of exactly n characters: 198 is the longest the reader takes.
    auto lineOf = [](std::size_t n) { return "[window]\nscale = 3 ;" + std::string(n - 11, 'c') + "\n"; };
    // The part before the filler is 11 characters, so lineOf(198) adds 187 of them. The three
    // lengths sit right at the limit: 198 is taken, 199 and 200 are not.
    const std::string line198 = lineOf(198), line199 = lineOf(199), line200 = lineOf(200);
    // 11 + 188 = 199 characters with no line end after them. It is refused like line199, so the
    // limit holds for the text of a line whether or not a line end follows.
    const std::string line199Last = "[window]\nscale = 3 ;" + std::string(188, 'c');
    // The value column is in the form word() gives, not as typed: "yes" comes back as "true", "On"
    // as "on", and "rctrl  space" as "RCTRL SPACE" with a single blank. Where a line is refused,
    // the column holds the default, such as 0 for a scale of 65.
    const Case cases[] = {
        {"[window]\nscale = 3\n", "window.scale", "3", ""},
        {"[WINDOW]\n  Scale=3 ; a comment\n", "window.scale", "3", ""},
        {"[window]\nfullscreen = yes\n", "window.fullscreen", "true", ""},
        {"[window]\nfullscreen = OFF\n", "window.fullscreen", "false", ""},
        {"[window]\npause_on_focus_loss = On\n", "window.pause_on_focus_loss", "on", ""},
        {"[keys]\np1_fire = rctrl  space\n", "keys.p1_fire", "RCTRL SPACE", ""},
        {"[keys]\npause = none\n", "keys.pause", "none", ""},
        {"# a comment\n\n; another\n[pad]\ndeadzone = 0\n", "pad.deadzone", "0", ""},
        {"[window]\nscale = 65\n", "window.scale", "0", "my.ini:2: window.scale wants a whole number from 0 to 64"},
        {"[window]\nscale = 3x\n", "window.scale", "0", "my.ini:2: window.scale wants"},
        {"[window]\nscale = -1\n", "window.scale", "0", "my.ini:2:"},
        {"[window]\nscale =\n", "window.scale", "0", "my.ini:2:"},
        {"[window]\n\nfullscreen = maybe\n", "window.fullscreen", "false", "my.ini:3: window.fullscreen wants true"},
        {"[window]\npause_on_focus_loss = often\n", "window.pause_on_focus_loss", "auto", "auto on off"},
        {"[keys]\np1_up = UP NOSUCHKEY\n", "keys.p1_up", "UP", "my.ini:2: keys.p1_up names no key 'NOSUCHKEY'"},
        {"[window]\nzoom = 2\n", "window.scale", "0", "my.ini:2: unknown setting 'window.zoom'"},
        {"scale = 2\n", "window.scale", "0", "my.ini:1: unknown setting 'scale': settings go below a [section]"},
        {"[pad]\nscale = 2\n", "window.scale", "0", "my.ini:2: unknown setting 'pad.scale'"},
        {"[window]\nscale 2\n", "window.scale", "0", "my.ini:2: not a setting"},
        {"[window]\nscale = 2\n[keys\n", "window.scale", "2", "my.ini:3: not a [section] line"},
        // The first of two wins: the later line is the mistake.
        {"[window]\nscale = 2\nscale = 3\n", "window.scale", "2", "my.ini:3: window.scale is already set on line 2"},
        // Not a continuation of the line above: a line of its own.
        {"[window]\nscale = 2\n  fullscreen = true\n", "window.fullscreen", "true", ""},
        {longLine.c_str(), "window.scale", "0", "my.ini:2: line too long"},
        {line198.c_str(), "window.scale", "3", ""},
        {line199.c_str(), "window.scale", "0", "my.ini:2: line too long"},
        {line200.c_str(), "window.scale", "0", "my.ini:2: line too long"},
        {line199Last.c_str(), "window.scale", "0", "my.ini:2: line too long"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Read r = readText(c.text);
        EXPECT_EQ(r.settings.word(c.key), c.value);
        if (*c.warning == '\0') {
            // The message after << is evaluated only when the check fails, and then there is at
            // least one warning, so the index is not used on an empty vector.
            EXPECT_TRUE(r.warnings.empty()) << r.warnings[0];
        } else {
            // ASSERT, because the next lines index the first warning. A failure here ends the
            // whole test, so the cases further down the table do not run.
            ASSERT_EQ(r.warnings.size(), 1u);
            EXPECT_NE(r.warnings[0].find(c.warning), std::string::npos) << r.warnings[0];
            // A warning stays on one line even when it quotes text from the file.
            EXPECT_EQ(r.warnings[0].find('\n'), std::string::npos);
        }
    }
}

TEST(Settings, ABadLineDoesNotStopTheLinesAfterIt)
{
    // A line too long is not read in two: the line after it is a line of its own.
    for (std::size_t n : {199, 200, 397, 398, 1000}) {
        // The setting is put at the very end of an overlong comment line. For n = 199 that is ";
        // ", 180 blanks and the 17 characters of the tail. A reader that took such a line in
        // pieces could see the last piece as a setting and turn fullscreen on.
        const std::string tail = "fullscreen = true";
        Read r = readText("[window]\n; " + std::string(n - 2 - tail.size(), ' ') + tail + "\nscale = 3\n");
        EXPECT_FALSE(r.settings.flag("window.fullscreen")) << n;
        EXPECT_EQ(r.settings.number("window.scale"), 3) << n;
        EXPECT_EQ(r.settings.line("window.scale"), 3) << n;
        ASSERT_EQ(r.warnings.size(), 1u) << n;
        EXPECT_EQ(r.warnings[0], "my.ini:2: line too long, ignored") << n;
    }

    Read r = readText("[window]\nscale = many\nbogus\nfullscreen = true\n[keys]\np2_up = W\n");
    EXPECT_EQ(r.warnings.size(), 2u);
    EXPECT_TRUE(r.settings.flag("window.fullscreen"));
    EXPECT_EQ(r.settings.line("window.fullscreen"), 4);
    EXPECT_EQ(r.settings.word("keys.p2_up"), "W");
    EXPECT_EQ(r.settings.line("keys.p2_up"), 6);
}

// The command line over the file, the file over the default.
TEST(Settings, TheCommandLineWinsOverTheFileAndTheFileOverTheDefault)
{
    Read r = readText("[window]\nscale = 3\nfullscreen = true\n");
    std::string error;
    ASSERT_TRUE(r.settings.override("window.scale", "2", &error)) << error;
    EXPECT_EQ(r.settings.number("window.scale"), 2);
    EXPECT_TRUE(r.settings.fromCommandLine("window.scale"));
    EXPECT_TRUE(r.settings.flag("window.fullscreen"));
    EXPECT_FALSE(r.settings.fromCommandLine("window.fullscreen"));
    EXPECT_EQ(r.settings.number("pad.deadzone"), 25);
    // A refused override changes nothing: the error names the key, and the earlier override of 2
    // stays in force rather than falling back to the file's 3.
    EXPECT_FALSE(r.settings.override("window.scale", "big", &error));
    EXPECT_NE(error.find("window.scale"), std::string::npos) << error;
    EXPECT_EQ(r.settings.number("window.scale"), 2);
}

TEST(Settings, TheWrittenDefaultsReadBackWithoutAWarning)
{
    const std::string text = platform::defaultSettingsText();
    Read r = readText(text);
    EXPECT_TRUE(r.warnings.empty()) << r.warnings[0];
    // Walks the table itself, so a row added later is checked without touching this test.
    for (const platform::SettingRow& s : platform::settingRows()) {
        EXPECT_EQ(r.settings.word(s.key), platform::Settings().word(s.key)) << s.key;
        // The value check alone cannot tell a written default from a missing one, as both give the
        // same word. A line number above 0 proves that the row really stands in the text.
        EXPECT_GT(r.settings.line(s.key), 0) << s.key << " is not in the written file";
    }
}

// One value changed, every other byte kept: the line the reader takes has its
// value replaced in place, else a line goes below the section's last setting,
// else a new section at the end, each with the file's own line ends.
TEST(Settings, ChangingOneSettingChangesOnlyItsBytes)
{
    using namespace std::string_literals;
    struct Case {
        // Held as std::string and not as a C string, because one case has a NUL byte inside its
        // text; the s suffix on that literal keeps the bytes after it.
        std::string text;
        const char* key;
        const char* value;
        std::string changed;
    };
    const std::string mine = "; mine\n[window]\nscale = 2 ; small\n\n[keys]\np1_up = W\n";
    // The line ends are part of what is expected. A setting added after "fullscreen = no" with no
    // final line end gets none either, while a new section is set off by a blank line and ends
    // with one. "SCALE=2" becoming "SCALE=12" shows that the value may grow and the tab and
    // comment behind it just move along.
    const Case cases[] = {
        {mine, "window.scale", "3", "; mine\n[window]\nscale = 3 ; small\n\n[keys]\np1_up = W\n"},
        {mine, "window.fullscreen", "true",
         "; mine\n[window]\nscale = 2 ; small\nfullscreen = true\n\n[keys]\np1_up = W\n"},
        {"[keys]\np1_up = W\n", "window.scale", "3", "[keys]\np1_up = W\n\n[window]\nscale = 3\n"},
        {"", "window.scale", "3", "[window]\nscale = 3\n"},
        {"[keys]\r\np1_up = W\r\n", "window.scale", "3", "[keys]\r\np1_up = W\r\n\r\n[window]\r\nscale = 3\r\n"},
        {"[Window]\r\n  SCALE=2\t;x\r\n", "window.scale", "12", "[Window]\r\n  SCALE=12\t;x\r\n"},
        {"[window]\r\nfullscreen = no\r\n", "window.scale", "3", "[window]\r\nfullscreen = no\r\nscale = 3\r\n"},
        {"[window]\nscale: 2", "window.scale", "3", "[window]\nscale: 3"},
        {"[window]\nfullscreen = no", "window.scale", "3", "[window]\nfullscreen = no\nscale = 3"},
        {"[keys]\np1_up = W", "window.scale", "3", "[keys]\np1_up = W\n\n[window]\nscale = 3\n"},
        {"; \0 kept\n[window]\nscale = 2\n"s, "window.scale", "3", "; \0 kept\n[window]\nscale = 3\n"s},
        // The line in use: the first of two, the good one after a bad one,
        // the first of a section given twice.
        {"[window]\nscale = 2\nscale = 5\n", "window.scale", "3", "[window]\nscale = 3\nscale = 5\n"},
        {"[window]\nscale = huge\nscale = 2\n", "window.scale", "3", "[window]\nscale = huge\nscale = 3\n"},
        {"[window]\nscale = 2\n[keys]\np1_up = W\n[WINDOW]\nfullscreen = on\n", "window.scale", "3",
         "[window]\nscale = 3\n[keys]\np1_up = W\n[WINDOW]\nfullscreen = on\n"},
        {"[window]\nscale = 2\n[keys]\np1_up = W\n[WINDOW]\nfullscreen = on\n", "window.pause_on_focus_loss", "off",
         "[window]\nscale = 2\n[keys]\np1_up = W\n[WINDOW]\nfullscreen = on\npause_on_focus_loss = off\n"},
        // An unknown section and a line the reader cannot use are no place for it.
        {"[mine]\nscale = 2\n[window\nscale = 4\n", "window.scale", "3",
         "[mine]\nscale = 2\n[window\nscale = 4\n\n[window]\nscale = 3\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string out;
        ASSERT_TRUE(platform::withSetting(c.text, c.key, c.value, &out));
        EXPECT_EQ(out, c.changed);
        // Reads the result back, so that the line changed is shown to be the one the reader uses.
        // With two scale lines, changing the second would leave the old value in force.
        EXPECT_EQ(readText(out).settings.word(c.key), c.value);
    }
    // A line that would pass the reader's limit is not made.
    const std::string full = "[window]\nscale = 2 ;" + std::string(198 - 11, 'c') + "\n";
    // The line is exactly 198 characters and must be readable to begin with, or the two checks
    // below would prove nothing about the limit.
    ASSERT_EQ(readText(full).settings.number("window.scale"), 2);
    std::string out;
    // Swapping "2" for "3" keeps the line at 198 characters and is allowed; "12" would make it
    // 199, which the reader would ignore, so withSetting() refuses it.
    EXPECT_TRUE(platform::withSetting(full, "window.scale", "3", &out));
    EXPECT_FALSE(platform::withSetting(full, "window.scale", "12", &out));
}

TEST_F(SettingsFiles, AMissingFileIsSilentUnlessThePlayerNamedIt)
{
    std::vector<std::string> warnings;
    // The second argument says whether the player named the file. The warnings are not cleared
    // between the two calls, so the size of 1 below counts both: none from the first, one from the
    // second.
    platform::loadSettings(file.string(), false, &warnings);
    EXPECT_TRUE(warnings.empty());
    platform::loadSettings(file.string(), true, &warnings);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find(file.string()), std::string::npos) << warnings[0];
    EXPECT_EQ(platform::settings().number("window.scale"), 0);
}

TEST_F(SettingsFiles, LoadingReplacesTheSettingsOfAnEarlierLoad)
{
    // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
    // file before loadSettings() reads it. The other tests write their files the same way.
    std::ofstream(file) << "[window]\nscale = 3\n";
    std::vector<std::string> warnings;
    platform::loadSettings(file.string(), true, &warnings);
    EXPECT_EQ(platform::settings().number("window.scale"), 3);
    EXPECT_EQ(platform::settings().file(), file.string());
    platform::loadSettings("", false, &warnings);
    // The second load starts from the defaults and not from the first load's values, so the scale
    // of 3 is gone.
    EXPECT_EQ(platform::settings().number("window.scale"), 0);
    EXPECT_TRUE(warnings.empty());
}

TEST_F(SettingsFiles, TheSettingsDirectoryFollowsXdgConfigHome)
{
    // The values are copied into strings because the pointers from getenv() may no longer hold
    // them once setenv() has run. The pointer itself is used later just to tell whether the
    // variable was set.
    const char* savedXdg = std::getenv("XDG_CONFIG_HOME");
    const std::string keepXdg = savedXdg ? savedXdg : "";
    const char* savedHome = std::getenv("HOME");
    const std::string keepHome = savedHome ? savedHome : "";
    setenv("XDG_CONFIG_HOME", "/x/conf", 1);
    setenv("HOME", "/home/pat", 1);
    EXPECT_EQ(platform::defaultSettingsFile(), "/x/conf/soulrescue/soulrescue.ini");
    setenv("XDG_CONFIG_HOME", "", 1);
    EXPECT_EQ(platform::defaultSettingsFile(), "/home/pat/.config/soulrescue/soulrescue.ini");
    unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(platform::settingsDirectory(), "/home/pat/.config/soulrescue");
    // A relative value is ignored as the XDG rules ask: the file must not
    // move with the directory the game is started in.
    for (const char* relative : {"conf", "./conf", "../conf", "~/conf"}) {
        setenv("XDG_CONFIG_HOME", relative, 1);
        EXPECT_EQ(platform::settingsDirectory(), "/home/pat/.config/soulrescue") << relative;
    }
    setenv("HOME", "home/pat", 1);
    // XDG_CONFIG_HOME still holds "~/conf" from the loop, so neither variable is an absolute path
    // here and there is nothing left to build a directory from.
    EXPECT_EQ(platform::settingsDirectory(), "") << "a relative HOME";
    setenv("XDG_CONFIG_HOME", "/x/conf", 1);
    // HOME is still relative, which does not matter once XDG_CONFIG_HOME is absolute.
    EXPECT_EQ(platform::settingsDirectory(), "/x/conf/soulrescue");
    // The environment belongs to the whole process, so it is put back for later tests. The checks
    // above are EXPECTs, which let the test go on after a failure, so this part is reached either
    // way.
    unsetenv("XDG_CONFIG_HOME");
    if (savedXdg) setenv("XDG_CONFIG_HOME", keepXdg.c_str(), 1);
    setenv("HOME", keepHome.c_str(), 1);
}

TEST_F(SettingsFiles, WriteConfigMakesTheFolderAndNeverOverwrites)
{
    // Neither "a" nor "b" exists yet, so the write has to make two levels of folders.
    const fs::path nested = dir / "a" / "b" / "soulrescue.ini";
    std::string error;
    ASSERT_TRUE(platform::writeDefaultSettings(nested.string(), &error)) << error;
    EXPECT_EQ(support::fileText(nested), platform::defaultSettingsText());
    std::ofstream(file) << "mine\n";
    EXPECT_FALSE(platform::writeDefaultSettings(file.string(), &error));
    EXPECT_NE(error.find("already exists"), std::string::npos) << error;
    EXPECT_EQ(support::fileText(file), "mine\n");
}

// A write that dies before its rename leaves the old file whole; the next
// write goes through.
TEST_F(SettingsFiles, AWriteInterruptedBeforeTheRenameLeavesTheOldFile)
{
    std::ofstream(file) << "[window]\nscale = 2\n";
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::string error;
        // The last argument is called just before the rename. It ends the child with status 7,
        // while a write that returns leads to status 0, so the parent can tell whether that point
        // was reached. _exit() skips the exit handlers and stream flushing that the child
        // inherited from the test program.
        platform::writeSettingsFile(file.string(), "[window]\nscale = 3\n", &error, [] { _exit(7); });
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 7) << "the write did not reach its rename";
    EXPECT_EQ(support::fileText(file), "[window]\nscale = 2\n");
    std::string error;
    // Whatever the dead child left in the directory must not block this write, and no ".part" file
    // may remain once it is done.
    ASSERT_TRUE(platform::writeSettingsFile(file.string(), "[window]\nscale = 3\n", &error)) << error;
    EXPECT_EQ(support::fileText(file), "[window]\nscale = 3\n");
    EXPECT_FALSE(fs::exists(file.string() + ".part"));
}

TEST_F(SettingsFiles, AFileThatCannotBeWrittenIsAnErrorNotACrash)
{
    std::string error;
    std::ofstream(file) << "a file where a folder should be\n";
    // Here a regular file stands where the path needs a folder, so the folder can be neither used
    // nor made. Unlike permission bits, this stops root as well.
    EXPECT_FALSE(platform::writeSettingsFile((file / "x.ini").string(), "x\n", &error));
    EXPECT_FALSE(error.empty());
}

// A headless run has no window: nothing to remember, nothing written.
TEST_F(SettingsFiles, AHeadlessRunRemembersNothing)
{
    platform::Options o;
    o.backend = platform::Backend::Headless;
    ASSERT_TRUE(platform::init(o));
    // Modes are set and the platform is shut down as in a real run, so the answer below is that of
    // a finished run and not of one that never began.
    ASSERT_TRUE(platform::setVideoMode(0x13));
    ASSERT_TRUE(platform::setVideoMode(3));
    platform::shutdown();
    platform::WindowState closed;
    EXPECT_FALSE(platform::closedWindowState(&closed));
    std::vector<std::string> warnings;
    // This is the order a caller follows: ask for the state first, and remember it only if there
    // is one. The check for the file then covers both calls.
    if (platform::closedWindowState(&closed)) platform::rememberWindowState(file.string(), closed, &warnings);
    EXPECT_FALSE(fs::exists(file));
    EXPECT_TRUE(warnings.empty());
}

// The closed window's state, handed in as a value: written only where it
// differs from the file read at the start; a scale of 0 (not resized) never.
TEST_F(SettingsFiles, TheClosedWindowIsRememberedOnlyWhereItDiffers)
{
    struct Case {
        const char* before;
        platform::WindowState closed;
        const char* after;
    };
    // The state is given as fullscreen, then scale. With scale = 3 in the file, {false, 2} changes
    // the line to 2, while {false, 3} and {false, 0} leave the bytes alone. {true, 0} on a file
    // without a [window] section adds just fullscreen, with no line for the scale.
    const Case cases[] = {
        {"[window]\nfullscreen = true\n", {true, 0}, "[window]\nfullscreen = true\n"},
        {"[window]\nscale = 3\n", {false, 0}, "[window]\nscale = 3\n"},
        {"[window]\nscale = 3\n", {false, 3}, "[window]\nscale = 3\n"},
        {"[window]\nscale = 3\n", {false, 2}, "[window]\nscale = 2\n"},
        {"; mine\n", {true, 0}, "; mine\n\n[window]\nfullscreen = true\n"},
    };
    for (const Case& c : cases) {
        std::ofstream(file) << c.before;
        std::vector<std::string> warnings;
        // The load has to come first in each round: it sets the values that the closed window's
        // state is compared with.
        platform::loadSettings(file.string(), true, &warnings);
        platform::rememberWindowState(file.string(), c.closed, &warnings);
        EXPECT_EQ(support::fileText(file), c.after) << c.before;
        EXPECT_TRUE(warnings.empty()) << c.before;
    }
}

namespace {

// Runs fn in a child process that SIGALRM ends after ten seconds, so that a
// read that blocks (a FIFO opened as a file) fails the test instead of
// hanging it; what fn returns comes back through a file.
std::string inChild(const fs::path& out, const std::function<std::string()>& fn)
{
    // The child works on a copy of the process, so settings that fn loads there do not reach the
    // parent or later tests.
    const pid_t child = fork();
    if (child == 0) {
        alarm(10);
        const std::string text = fn();
        // The stream is closed at the end of this statement. That matters because _exit() on the
        // next line would not flush it and the parent would read an incomplete text.
        std::ofstream(out, std::ios::binary) << text;
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    // A child ended by SIGALRM did not exit normally, so WIFEXITED is false and the check fails.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child did not end by itself";
    return support::fileText(out);
}

const std::string RICH = std::string("; my settings\r\n[window]\r\nscale = 2  ; the small one\r\n\r\n[mine]\r\n") +
                         "anything = at all\r\n; a NUL \0 byte\r\n[keys]\r\np1_up = W\r\n";

}  // namespace

// Only the value's bytes change: comments, CRLF line ends, a NUL byte, an
// unknown section, the mode and the owner stay as they were.
TEST_F(SettingsFiles, TheRewriteChangesOnlyTheValueAndKeepsModeAndOwner)
{
    std::ofstream(file, std::ios::binary) << RICH;
    // A new file gets 0644 under the usual umask of 022, so 0600 shows whether the rewrite carries
    // the old mode over.
    ASSERT_EQ(chmod(file.c_str(), 0600), 0);
    // Giving a file to another user takes root's rights, so the owner is checked in such runs
    // alone. The user and group numbers differ so that mixing them up would show.
    const bool root = geteuid() == 0;
    if (root) {
        ASSERT_EQ(chown(file.c_str(), 4321, 4322), 0);
    }
    std::vector<std::string> warnings;
    platform::loadSettings(file.string(), true, &warnings);
    ASSERT_EQ(platform::settings().number("window.scale"), 2);
    std::string warning;
    ASSERT_TRUE(platform::rewriteSettings(file.string(), {{"window.scale", "3"}}, &warning)) << warning;
    std::string expected = RICH;
    // The search finds the start of "= 2", and the digit is two characters further on. The
    // expected text is thus the original with a single byte replaced.
    expected[expected.find("= 2") + 2] = '3';
    EXPECT_EQ(support::fileText(file), expected);
    struct stat st {};
    ASSERT_EQ(stat(file.c_str(), &st), 0);
    // The mask keeps the permission and set-id bits and drops the file type that st_mode also
    // holds.
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    if (root) {
        EXPECT_EQ(st.st_uid, 4321u);
        EXPECT_EQ(st.st_gid, 4322u);
    }
    EXPECT_FALSE(fs::exists(file.string() + ".part"));
}

// A file the rewrite cannot read again, or whose value was edited during the
// game, is left as it is, with one warning that says why.
TEST_F(SettingsFiles, TheRewriteLeavesAFileItCannotFollowAlone)
{
    const std::string start = "[window]\nscale = 2\n";
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> change;  // what happens to the file during the game
        const char* why;
    };
    // In the last case the player added "fullscreen = yes" during the game. That means the same as
    // the value to be written, yet it is refused, because the file had no such line at the load.
    const Case cases[] = {
        {"removed", [](const fs::path& f) { fs::remove(f); }, "No such file or directory"},
        {"a FIFO",
         [](const fs::path& f) {
             fs::remove(f);
             mkfifo(f.c_str(), 0600);
         },
         "not a regular file"},
        {"a directory",
         [](const fs::path& f) {
             fs::remove(f);
             fs::create_directory(f);
         },
         "a directory"},
        {"over 1 MB", [](const fs::path& f) { std::ofstream(f, std::ios::app) << std::string(1 << 20, ';'); },
         "larger than 1 MB"},
        {"its value edited", [](const fs::path& f) { std::ofstream(f) << "[window]\nscale = 5\n"; },
         "window.scale was changed in the file"},
        {"its value given", [](const fs::path& f) { std::ofstream(f) << "[window]\nscale = 2\nfullscreen = yes\n"; },
         "window.fullscreen was changed in the file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The case before may have left a FIFO or a directory at this path. Opening a FIFO to
        // write would block without a reader, and a directory cannot be opened as a file.
        fs::remove_all(file);
        std::ofstream(file) << start;
        // Load, change and rewrite all happen in the child, since the rewrite needs the settings
        // of a load in its own process. Only the returned text comes back.
        const std::string warning = inChild(dir / "warning", [&] {
            std::vector<std::string> warnings;
            platform::loadSettings(file.string(), true, &warnings);
            c.change(file);
            std::string why;
            // Two values are asked for at once. If the file was changed for one of them, neither
            // is written; a rewrite that did go through returns "written", which fails the path
            // check below.
            if (platform::rewriteSettings(file.string(), {{"window.scale", "3"}, {"window.fullscreen", "true"}}, &why))
                return std::string("written");
            return why;
        });
        EXPECT_NE(warning.find(file.string() + ": "), std::string::npos) << warning;
        EXPECT_NE(warning.find(c.why), std::string::npos) << warning;
        EXPECT_EQ(warning.find('\n'), std::string::npos) << warning;
        EXPECT_FALSE(fs::exists(file.string() + ".part"));
        // The parent has no alarm, so it must not open the FIFO; reading it here would hang the
        // test.
        if (fs::is_regular_file(file)) {
            EXPECT_EQ(support::fileText(file).find("scale = 3"), std::string::npos);
        }
        // A file that was there at the load and is gone now is not made again: the player removed
        // it.
        if (std::string(c.name) == "removed") {
            EXPECT_FALSE(fs::exists(file));
        }
    }
}

// Edits elsewhere during the game are followed; a file too large to be read at
// the start is never written; none at the start nor at the end is made.
TEST_F(SettingsFiles, TheRewriteFollowsOtherEditsAndWritesOnlyWhatItRead)
{
    std::vector<std::string> warnings;
    std::string warning;
    std::ofstream(file) << "[window]\nscale = 2\n";
    platform::loadSettings(file.string(), true, &warnings);
    // The text around the setting has changed but the scale is still the 2 that was loaded, so the
    // rewrite goes ahead on the file as it now stands and keeps the added lines.
    std::ofstream(file) << "; added during the game\n[window]\nscale = 2\n[keys]\np1_up = W\n";
    ASSERT_TRUE(platform::rewriteSettings(file.string(), {{"window.scale", "3"}}, &warning)) << warning;
    EXPECT_EQ(support::fileText(file), "; added during the game\n[window]\nscale = 3\n[keys]\np1_up = W\n");

    // About 2 MB of filler follow a good setting. The scale of 0 below shows that the file is
    // refused as a whole, not read up to the limit.
    const std::string large = "[window]\nscale = 2\n" + std::string(2 << 20, ';') + "\n";
    std::ofstream(file) << large;
    warnings.clear();
    platform::loadSettings(file.string(), true, &warnings);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("larger than 1 MB"), std::string::npos) << warnings[0];
    EXPECT_EQ(platform::settings().number("window.scale"), 0);
    // With nothing read at the start there is no value to compare with, so the rewrite refuses and
    // the large file stays byte for byte.
    EXPECT_FALSE(platform::rewriteSettings(file.string(), {{"window.scale", "3"}}, &warning));
    EXPECT_NE(warning.find("not read at the start"), std::string::npos) << warning;
    EXPECT_EQ(support::fileText(file), large);

    fs::remove(file);
    platform::loadSettings(file.string(), false, &warnings);
    // No file at the load and none now counts as unchanged, so the rewrite makes one with just
    // this section and setting.
    ASSERT_TRUE(platform::rewriteSettings(file.string(), {{"window.scale", "3"}}, &warning)) << warning;
    EXPECT_EQ(support::fileText(file), "[window]\nscale = 3\n");
}
