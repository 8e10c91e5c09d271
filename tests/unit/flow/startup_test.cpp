/*
 * Checks what is settled before a run begins: which data folder is entered, how many frames a
 * timedemo may last, and whether an output would land on a file the run reads or the game owns.
 * The clash tests fill a CommandLine by hand, turn it into a list with runFilesOf and give that to
 * platform::fileClash, where an empty answer means no clash. All of them work in a temporary tree.
 * The working directory, the environment variables and the kept run files belong to the whole
 * process, so each test or fixture puts back what it changed.
 */
#include "flow/startup.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <random>

#include "platform/output/run_files.hpp"
#include "platform/replay/replay.hpp"

namespace {

// The base for the tests that need a folder of their own. RunFileRule below builds on it, so a
// change to this tree reaches both.
class DataDirectory : public ::testing::Test {
  protected:
    void SetUp() override
    {
        // Also serves as the expected value: a refused call must leave the process in this folder.
        start = std::filesystem::current_path();
        root = std::filesystem::temp_directory_path() / ("soulrescue-flow-" + std::to_string(std::random_device{}()));
        // The default data folder exists but is empty, so a test has to add one of the game's
        // folders before it is accepted.
        std::filesystem::create_directories(root / "bin" / "data");
        std::filesystem::create_directories(root / "other");
    }
    void TearDown() override
    {
        // Must come before the removal, as a test may have moved the process into the tree.
        std::filesystem::current_path(start);
        std::filesystem::remove_all(root);
    }
    std::filesystem::path start, root;
};

}  // namespace

TEST_F(DataDirectory, AnExplicitDirectoryIsEnteredWhenItHoldsTheGamesFolders)
{
    CommandLine line;
    // This folder exists but has none of the game's folders, which is a different refusal from the
    // missing one in the next test.
    line.data = (root / "other").string();
    std::string error;
    EXPECT_FALSE(enterDataDirectory(line, (root / "bin").string(), &error));
    EXPECT_NE(error.find("no game data in " + line.data), std::string::npos) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos);
    // A refusal leaves the working directory alone, so the caller can still report relative names
    // or try something else.
    EXPECT_EQ(std::filesystem::current_path(), start);

    // One of the game's folders, even empty, is enough to be accepted. Whether the files in it are
    // complete is the manifest check's business.
    std::filesystem::create_directories(root / "other" / "resource");
    ASSERT_TRUE(enterDataDirectory(line, (root / "bin").string(), &error)) << error;
    // Compares the folders themselves and not their names, since the temporary folder may be
    // reached through a link and then has two spellings.
    EXPECT_TRUE(std::filesystem::equivalent(std::filesystem::current_path(), root / "other"));
}

TEST_F(DataDirectory, AMissingExplicitDirectoryIsAnErrorNamingIt)
{
    CommandLine line;
    line.data = (root / "nothing").string();
    std::string error;
    EXPECT_FALSE(enterDataDirectory(line, (root / "bin").string(), &error));
    EXPECT_NE(error.find("nothing"), std::string::npos) << error;
    EXPECT_EQ(std::filesystem::current_path(), start);
}

TEST_F(DataDirectory, DefaultIsTheDataDirectoryBesideTheExecutable)
{
    // line.data stays empty in this test, and that is what selects the search beside the
    // executable.
    std::filesystem::create_directories(root / "bin" / "data" / "sprites");
    CommandLine line;
    std::string error;
    ASSERT_TRUE(enterDataDirectory(line, (root / "bin").string(), &error)) << error;
    EXPECT_TRUE(std::filesystem::equivalent(std::filesystem::current_path(), root / "bin" / "data"));
}

TEST_F(DataDirectory, WithNoDataAnywhereOneLineNamesEveryFolderTried)
{
    // Points the per-user and system-wide searches into the empty tree. Without this, a game
    // installed on the machine running the test could be found.
    setenv("XDG_DATA_HOME", (root / "home").c_str(), 1);
    setenv("XDG_DATA_DIRS", (root / "system").c_str(), 1);
    // The working directory is one of the places searched, so it too must be a folder without
    // data.
    std::filesystem::current_path(root / "other");
    CommandLine line;
    std::string error;
    EXPECT_FALSE(enterDataDirectory(line, (root / "bin").string(), &error));
    // Undone before the checks, so that later tests in the same process do not search this tree.
    unsetenv("XDG_DATA_HOME");
    unsetenv("XDG_DATA_DIRS");
    EXPECT_EQ(std::filesystem::current_path(), root / "other");
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    // bin/data and share/soulrescue follow from the executable's folder, home and system from the
    // two variables, and other is the working directory. The message has to give the paths in
    // normal form, as lexically_normal removes any ".." from the text looked for.
    for (const char* tried : {"bin/data", "home/soulrescue", "system/soulrescue", "share/soulrescue", "other"})
        EXPECT_NE(error.find((root / tried).lexically_normal().string()), std::string::npos) << tried << ": " << error;
}

TEST(TimedemoLimit, IsTheLastEventAndATailUpToTheLastFrameARunMayReach)
{
    constexpr std::uint64_t top = platform::MAX_FRAME;
    // The tail is 1000 frames: a last event at 900 gives 1900, and one at top - 1000 ends exactly
    // on the last frame allowed.
    const std::pair<std::uint64_t, std::uint64_t> ends[] = {{0, 1000}, {900, 1900}, {top - 1000, top}};
    for (const auto& [last, end] : ends) {
        std::uint64_t limit = 0;
        EXPECT_TRUE(timedemoFrameLimit(last, &limit)) << last;
        EXPECT_EQ(limit, end) << last;
    }
    // From top - 999 on, the tail would pass the last frame. The largest 64-bit value is the hard
    // case: adding 1000 would wrap round to 999, which looks like a fine limit, so the sum cannot
    // simply be compared with top.
    for (std::uint64_t last : {top - 999, top, std::numeric_limits<std::uint64_t>::max()}) {
        // A mark that must survive, as a refused call leaves the caller's value as it was.
        std::uint64_t limit = 7;
        EXPECT_FALSE(timedemoFrameLimit(last, &limit)) << last;
        EXPECT_EQ(limit, 7u);
    }
}

namespace {

// The files of the cases below: a script with a hard link and a symbolic link
// to it, a settings file, a data folder, a program with its manifest.
class RunFileRule : public DataDirectory {
  protected:
    void SetUp() override
    {
        // Comes first because it makes root, which everything below builds on.
        DataDirectory::SetUp();
        namespace fs = std::filesystem;
        fs::create_directories(root / "data" / "palettes");
        // Only the folder is made and not the settings file in it, so most clashes with that file
        // have to be found by its path.
        fs::create_directories(root / "config" / "soulrescue");
        for (const char* name : {"keys.script", "taken.part", "my.ini", "bin/game", "bin/data.manifest",
                                 "data/data.manifest", "data/palettes/intro.pal"})
            std::ofstream(root / name) << name << "\n";
        // The hard link shares the script's inode but has no link to follow, while the symbolic
        // one resolves to another path. The two need different ways of being recognised.
        fs::create_hard_link(root / "keys.script", root / "linked.script");
        fs::create_symlink(root / "keys.script", root / "sym.script");
        fs::create_symlink(root / "data", root / "into");
        ::mkfifo((root / "pipe").c_str(), 0600);
        // The three places of the game that no option names. They are handed to runFilesOf beside
        // the command line.
        places.dataFolder = (root / "data").string();
        places.executable = (root / "bin" / "game").string();
        places.manifest = (root / "bin" / "data.manifest").string();
        // Moves the player's default settings file into the tree, so the tests neither depend on
        // the real one nor touch it.
        setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
    }
    void TearDown() override
    {
        unsetenv("XDG_CONFIG_HOME");
        // Comes last, since it deletes the tree the steps above refer to.
        DataDirectory::TearDown();
    }
    std::string at(const std::string& name) const { return (root / name).string(); }
    // The path the default settings file gets from the variable set in SetUp. The file need not
    // exist.
    std::string settings() const { return at("config/soulrescue/soulrescue.ini"); }
    RunPlaces places;
};

}  // namespace

// Each output against each input, the other outputs, the data and the
// program: a clash is one line naming both files, anything else passes.
TEST_F(RunFileRule, EveryOutputOverAFileOfTheRunOrOfTheGameIsRefused)
{
    struct Case {
        const char* what;
        // Fills a fresh CommandLine directly, without the parser, so a case can hold just the
        // options it is about.
        std::function<void(CommandLine&)> set;
        std::vector<std::string> mentions;  // empty: accepted
    };
    // The frame is fixed at 5, which is why the messages below look for "--screenshot 5:".
    auto shot = [](CommandLine& l, const std::string& path) { l.screenshots.emplace_back(5, path); };
    const std::string keys = at("keys.script");
    // Each case gives the expected parts of the message, with both sides named the way the player
    // wrote them. In the data folder any output is refused, even in a sub-folder that does not
    // exist yet or when it is reached through a link. A path that only passes through the folder
    // and leaves it again with ".." is accepted.
    const Case cases[] = {
        {"separate files",
         [&](CommandLine& l) {
             l.input = keys;
             l.record = at("out.script");
             l.wav = at("run.wav");
             shot(l, at("shot.png"));
             shot(l, at("other.png"));
         },
         {}},
        {"record over the input", [&](CommandLine& l) { l.input = l.record = keys; }, {"--record " + keys, "--input"}},
        {"record over the input through ..",
         [&](CommandLine& l) {
             // The two texts differ but lead to one file, so comparing the names as written would
             // let the recording replace the script it replays.
             l.input = keys;
             l.record = at("bin/../keys.script");
         },
         {"--record", "--input " + keys}},
        {"record over a hard link of the input",
         [&](CommandLine& l) {
             // Resolving the path does not help here, as both names are real files. Only their
             // shared inode gives them away.
             l.input = keys;
             l.record = at("linked.script");
         },
         {"--record " + at("linked.script"), "--input " + keys}},
        {"screenshot over a symbolic link to the timedemo",
         [&](CommandLine& l) {
             l.timedemo = keys;
             shot(l, at("sym.script"));
         },
         {"--screenshot 5:" + at("sym.script"), "--timedemo " + keys}},
        {"record through its temporary over the input",
         [&](CommandLine& l) {
             // A recording is written to its name plus ".part" first. Recording to "taken" thus
             // goes through taken.part, which is the input here, although the two options name
             // different files.
             l.input = at("taken.part");
             l.record = at("taken");
         },
         {"--record " + at("taken"), "--input " + at("taken.part")}},
        {"wav over --config",
         [&](CommandLine& l) {
             l.headless = true;
             l.config = l.wav = at("my.ini");
         },
         {"--wav", "--config " + at("my.ini")}},
        {"screenshot over --config",
         [&](CommandLine& l) {
             l.headless = true;
             l.config = at("my.ini");
             shot(l, at("my.ini"));
         },
         {"--screenshot 5:", "--config"}},
        {"record and screenshot on one file",
         [&](CommandLine& l) {
             l.record = at("out.script");
             shot(l, at("out.script"));
         },
         {"--record " + at("out.script"), "--screenshot 5:" + at("out.script"), "one file"}},
        {"two screenshots on one file",
         [&](CommandLine& l) {
             // Neither screenshot exists yet, so there is no inode to compare and the "./" has to
             // be resolved in the path. The different frame keeps the two apart in the message.
             shot(l, at("a.png"));
             l.screenshots.emplace_back(9, at("./a.png"));
         },
         {"--screenshot 5:", "--screenshot 9:"}},
        {"wav over the record's temporary",
         [&](CommandLine& l) {
             // The same temporary from the other side: here a second output is aimed at it, and
             // the two would write into one file.
             l.record = at("rec");
             l.wav = at("rec.part");
         },
         {"--record " + at("rec"), "--wav " + at("rec.part")}},
        {"wav and record on the null device",
         [&](CommandLine& l) {
             // The null device keeps nothing, so any number of outputs may share it.
             l.record = l.wav = "/dev/null";
             shot(l, "/dev/null");
         },
         {}},
        {"wav into the pipe the settings are read from",
         [&](CommandLine& l) {
             // A pipe is not excused as the null device is: what the run writes would come back to
             // it as settings.
             l.headless = true;
             l.config = l.wav = at("pipe");
         },
         {"--wav " + at("pipe"), "--config " + at("pipe")}},
        {"screenshot at the data folder's root",
         [&](CommandLine& l) { shot(l, at("data/shot.png")); },
         {"--screenshot 5:" + at("data/shot.png"), "data folder " + at("data")}},
        {"record into a new sub-folder of the data",
         [&](CommandLine& l) { l.record = at("data/palettes/new/r.script"); },
         {"--record", "data folder"}},
        {"wav onto the data folder itself", [&](CommandLine& l) { l.wav = at("data"); }, {"--wav", "data folder"}},
        {"screenshot into the data through a link",
         [&](CommandLine& l) { shot(l, at("into/x.png")); },
         {"into/x.png", "data folder " + at("data")}},
        {"record out of the data through ..",
         [&](CommandLine& l) { l.record = at("data/palettes/../../r.script"); },
         {}},
        {"wav onto the data's own manifest",
         [&](CommandLine& l) { l.wav = at("data/data.manifest"); },
         {"data folder"}},
        {"wav onto the manifest in use",
         [&](CommandLine& l) { l.wav = at("bin/data.manifest"); },
         {"--wav", "the data manifest " + at("bin/data.manifest")}},
        {"record onto the program",
         [&](CommandLine& l) { l.record = at("bin/game"); },
         {"--record " + at("bin/game"), "running program"}},
        {"write-config over the input",
         [&](CommandLine& l) {
             // With --write-config the settings file is an output, so the message calls it by that
             // option and not by --config.
             l.writeConfig = true;
             l.config = l.input = keys;
         },
         {"--write-config " + keys, "--input"}},
        {"write-config into the data",
         [&](CommandLine& l) {
             l.writeConfig = true;
             l.config = at("data/palettes/new.ini");
         },
         {"--write-config", "data folder"}},
        {"write-config and a screenshot on one file",
         [&](CommandLine& l) {
             // No --config is given, so the file to write is the player's default one, and the
             // clash must be found against that path.
             l.writeConfig = true;
             shot(l, settings());
         },
         {"--write-config " + settings(), "--screenshot 5:"}},
        {"a windowed run rewrites its settings file", [&](CommandLine&) {}, {}},
        {"the settings rewrite over the input",
         [&](CommandLine& l) { l.input = settings(); },
         {"the settings file " + settings(), "--input"}},
        {"record over the settings file in use",
         [&](CommandLine& l) { l.record = settings(); },
         {"--record", "the settings file " + settings()}},
    };
    for (const Case& c : cases) {
        CommandLine line;
        c.set(line);
        const std::string clash = platform::fileClash(runFilesOf(line, places));
        // Checks both directions at once: an expected clash that is missed and a harmless
        // combination that is refused both fail here.
        EXPECT_EQ(clash.empty(), c.mentions.empty()) << c.what << ": " << clash;
        EXPECT_EQ(clash.find('\n'), std::string::npos) << c.what;
        for (const std::string& m : c.mentions) EXPECT_NE(clash.find(m), std::string::npos) << c.what << ": " << clash;
    }
}

// The settings file rewritten at exit is one file with the manifest when it
// is a link to it: the same inode, whatever the names.
TEST_F(RunFileRule, TheSettingsRewriteOverALinkToTheManifestIsRefused)
{
    // The settings path now exists as a link, so writing through it would replace the manifest
    // that the start-up check relies on.
    std::filesystem::create_symlink(places.manifest, settings());
    // An empty CommandLine is a windowed run, which rewrites its settings at exit without any
    // option asking for it.
    const std::string clash = platform::fileClash(runFilesOf(CommandLine(), places));
    EXPECT_NE(clash.find("the settings file " + settings()), std::string::npos) << clash;
    EXPECT_NE(clash.find("the data manifest"), std::string::npos) << clash;
    CommandLine headless;
    headless.headless = true;
    headless.frames = 3;
    // The link is still there, but a headless run has no settings file to rewrite, so nothing is
    // left to clash.
    EXPECT_EQ(platform::fileClash(runFilesOf(headless, places)), "");
}

// An output decided during the run (the window's screenshot key) is held to
// the rule with the files the run was started with.
TEST_F(RunFileRule, AnOutputDecidedLaterMeetsTheSameRule)
{
    CommandLine line;
    line.input = at("keys.script");
    line.record = at("out.script");
    // Stores the list for the whole process, as code that picks an output during the run has no
    // CommandLine at hand.
    platform::keepRunFiles(runFilesOf(line, places));
    // This folder does not exist yet and lies outside the data, so it passes. The next line
    // differs only in lying inside the data.
    EXPECT_EQ(platform::laterOutputClash({"the screenshot folder", at("shots"), ""}), "");
    EXPECT_NE(platform::laterOutputClash({"the screenshot folder", at("data/shots"), ""}).find("data folder"),
              std::string::npos);
    // The hard link shows that a later output is compared by file as well as by name. The line
    // after it holds the output against another output, not an input.
    EXPECT_NE(platform::laterOutputClash({"a recording", at("linked.script"), ""}).find("--input"), std::string::npos);
    EXPECT_NE(platform::laterOutputClash({"a recording", at("out.script"), ""}).find("--record"), std::string::npos);
    // An empty list takes the rule away again, for the tests that follow. The same linked.script
    // now passes, which shows that the refusal above came from the kept list.
    platform::keepRunFiles({});
    EXPECT_EQ(platform::laterOutputClash({"a recording", at("linked.script"), ""}), "");
}
