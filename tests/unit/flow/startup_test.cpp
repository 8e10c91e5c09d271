/*
 * Checks the steps between the command line and the running game: finding the data directory and
 * making it the working directory, setting the frame limit of a timed replay, and refusing output
 * files that would overwrite something needed. The directory tests work in a temporary tree from
 * the DataDirectory fixture and judge enterDataDirectory by its result, its error text and the
 * working directory it leaves. A refused directory must leave the working directory as it was.
 */
#include "flow/startup.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <random>

namespace {

// Gives each test a fresh tree with two empty folders, bin/data and other. Neither counts as game
// data until a test adds one of the game's folders. TearDown goes back to the starting directory
// before it removes the tree, because a test may have moved into it.
class DataDirectory : public ::testing::Test {
  protected:
    void SetUp() override
    {
        start = std::filesystem::current_path();
        root = std::filesystem::temp_directory_path() / ("soulrescue-flow-" + std::to_string(std::random_device{}()));
        std::filesystem::create_directories(root / "bin" / "data");
        std::filesystem::create_directories(root / "other");
    }
    void TearDown() override
    {
        std::filesystem::current_path(start);
        std::filesystem::remove_all(root);
    }
    std::filesystem::path start, root;
};

}  // namespace

TEST_F(DataDirectory, AnExplicitDirectoryIsEnteredWhenItHoldsTheGamesFolders)
{
    CommandLine line;
    line.data = (root / "other").string();
    std::string error;
    EXPECT_FALSE(enterDataDirectory(line, (root / "bin").string(), &error));
    EXPECT_NE(error.find("no game data in " + line.data), std::string::npos) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos);
    EXPECT_EQ(std::filesystem::current_path(), start);

    // One of the game's folders is enough for the directory to be accepted: resource here, sprites
    // in the default case below.
    std::filesystem::create_directories(root / "other" / "resource");
    ASSERT_TRUE(enterDataDirectory(line, (root / "bin").string(), &error)) << error;
    // The comparison asks whether both paths lead to the same directory, as the spelling may
    // differ when the temporary folder is reached through a symbolic link.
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
    std::filesystem::create_directories(root / "bin" / "data" / "sprites");
    CommandLine line;
    std::string error;
    ASSERT_TRUE(enterDataDirectory(line, (root / "bin").string(), &error)) << error;
    EXPECT_TRUE(std::filesystem::equivalent(std::filesystem::current_path(), root / "bin" / "data"));
}

TEST_F(DataDirectory, WithNoDataAnywhereOneLineNamesEveryFolderTried)
{
    // Both variables point into the empty tree, so that a copy of the game installed on this
    // machine is not found.
    setenv("XDG_DATA_HOME", (root / "home").c_str(), 1);
    setenv("XDG_DATA_DIRS", (root / "system").c_str(), 1);
    std::filesystem::current_path(root / "other");
    CommandLine line;
    std::string error;
    EXPECT_FALSE(enterDataDirectory(line, (root / "bin").string(), &error));
    // The variables are cleared right after the call, since later tests in the same process would
    // see them.
    unsetenv("XDG_DATA_HOME");
    unsetenv("XDG_DATA_DIRS");
    EXPECT_EQ(std::filesystem::current_path(), root / "other");
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    // The share folder sits beside bin. The paths are normalized first, because the message shows
    // them without "..".
    for (const char* tried : {"bin/data", "home/soulrescue", "system/soulrescue", "share/soulrescue", "other"})
        EXPECT_NE(error.find((root / tried).lexically_normal().string()), std::string::npos) << tried << ": " << error;
}

TEST(TimedemoLimit, IsTheLastEventAndATailSaturatingAtTheTop)
{
    constexpr std::uint64_t top = std::numeric_limits<std::uint64_t>::max();
    // The limit is the last event plus 1000. top - 1000 still reaches top exactly, but top - 999
    // would wrap round to 0 and end the replay at once, so from there on the limit stays at top.
    const std::pair<std::uint64_t, std::uint64_t> cases[] = {
        {0, 1000}, {900, 1900}, {top - 1000, top}, {top - 999, top}, {top - 1, top}, {top, top},
    };
    for (const auto& [last, limit] : cases) EXPECT_EQ(timedemoFrameLimit(last), limit) << last;
}

TEST_F(DataDirectory, OutputsOverTheInputOrIntoTheAssetFoldersAreRefused)
{
    std::filesystem::create_directories(root / "other" / "palettes");
    std::filesystem::current_path(root / "other");
    const std::string keys = (root / "keys.script").string();
    std::ofstream(keys) << "seed 1\n";
    // A hard link is a second name for the same file. Comparing paths cannot reveal it, only the
    // identity of the file can.
    std::filesystem::create_hard_link(keys, root / "linked.script");

    struct Case {
        std::string record, screenshot;
        bool accepted;
        // Comes last and has a default, so that rows without a sound file can leave it out.
        std::string wav = "";
    };
    // The ".." rows show that a path is judged by where it leads: bin/../keys.script is the input
    // itself, while palettes/../../shot.png ends outside the asset folders and is fine. The data
    // directory itself may take outputs. Using out.script for both the record and the sound is
    // refused although that file does not exist yet.
    const Case cases[] = {
        {(root / "out.script").string(), (root / "shot.png").string(), true},
        {keys, "", false},
        {(root / "bin" / ".." / "keys.script").string(), "", false},
        {(root / "linked.script").string(), "", false},
        {"", (root / "other" / "palettes" / "intro.pal").string(), false},
        {"", (root / "other" / "palettes" / ".." / ".." / "shot.png").string(), true},
        {(root / "other" / "palettes" / "rec.script").string(), "", false},
        {"", (root / "other" / "shot.png").string(), true},
        {"", "", true, (root / "other" / "run.wav").string()},
        {"", "", false, keys},
        {"", "", false, (root / "linked.script").string()},
        {(root / "out.script").string(), "", false, (root / "out.script").string()},
        {"", "", false, (root / "other" / "palettes" / "run.wav").string()},
    };
    for (const Case& c : cases) {
        CommandLine line;
        line.input = keys;
        line.record = c.record;
        line.wav = c.wav;
        if (!c.screenshot.empty()) line.screenshots.emplace_back(1, c.screenshot);
        std::string error;
        EXPECT_EQ(checkOutputs(line, &error), c.accepted) << c.record << " " << c.screenshot << " " << c.wav;
        // An error text must be there exactly when the outputs are refused.
        EXPECT_EQ(error.empty(), c.accepted) << error;
    }
}
