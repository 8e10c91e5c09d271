/*
 * Checks where the game's data is looked for: the ordered list of candidate folders built from a
 * DataSearch, the choice of the first one that holds game data, and the filling of a DataSearch
 * from the environment. The candidate test compares strings and needs no folders on disk. The
 * lookup tests build a throwaway tree, and their fixture points the search at folders inside it.
 */
#include "platform/files/data_dirs.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

namespace fs = std::filesystem;
using platform::DataSearch;

namespace {

using Dirs = std::vector<std::string>;

TEST(DataCandidates, FollowTheOrderOfTheLookupForEachEnvironment)
{
    struct Case {
        const char* what;
        DataSearch search;
        Dirs expected;
    };
    // Each search lists the program's folder, the home, XDG_DATA_HOME, XDG_DATA_DIRS and the start
    // folder. With /usr/bin, the share folder beside bin is /usr/share/soulrescue, which the
    // default system folders already gave, so it appears once; the empty home there adds no
    // candidate.
    const Case cases[] = {
        {"nothing set: the XDG defaults",
         {"/opt/sr/bin", "/home/p", "", "", "/home/p/games"},
         {"/opt/sr/bin/data", "/home/p/.local/share/soulrescue", "/usr/local/share/soulrescue", "/usr/share/soulrescue",
          "/opt/sr/share/soulrescue", "/home/p/games"}},
        {"both XDG variables set",
         {"/opt/sr/bin", "/home/p", "/xdg/home", "/a:/b/c/", "/w"},
         {"/opt/sr/bin/data", "/xdg/home/soulrescue", "/a/soulrescue", "/b/c/soulrescue", "/opt/sr/share/soulrescue",
          "/w"}},
        {"relative and empty entries are ignored",
         {"/opt/sr/bin", "/home/p", "rel/home", "rel::/ok", "/w"},
         {"/opt/sr/bin/data", "/home/p/.local/share/soulrescue", "/ok/soulrescue", "/opt/sr/share/soulrescue", "/w"}},
        {"an install under /usr is not listed twice",
         {"/usr/bin", "", "", "", "/"},
         {"/usr/bin/data", "/usr/local/share/soulrescue", "/usr/share/soulrescue", "/"}},
        {"the program's place unknown",
         {"", "/home/p", "", "/s", "/w"},
         {"/home/p/.local/share/soulrescue", "/s/soulrescue", "/w"}},
    };
    for (const Case& c : cases) EXPECT_EQ(platform::dataCandidates(c.search), c.expected) << c.what;
}

class DataLookup : public ::testing::Test {
  protected:
    void SetUp() override
    {
        // The random suffix keeps test processes running at the same time out of each other's
        // tree.
        root = fs::temp_directory_path() / ("soulrescue-lookup-" + std::to_string(std::random_device{}()));
        for (const char* d : {"prefix/bin", "home", "sys1", "sys2", "start"}) fs::create_directories(root / d);
        // XDG_DATA_HOME is left empty, so the home's candidate is home/.local/share/soulrescue;
        // sys1 comes before sys2.
        search = {path("prefix/bin"), path("home"), "", path("sys1") + ":" + path("sys2"), path("start")};
    }
    void TearDown() override { fs::remove_all(root); }
    std::string path(const std::string& rel) const { return (root / rel).string(); }
    void plant(const std::string& dir, const char* folder = "sprites") const
    {
        fs::create_directories(root / dir / folder);
    }
    fs::path root;
    DataSearch search;
};

TEST_F(DataLookup, TheFirstFolderHoldingAnyOfTheGamesFoldersWins)
{
    EXPECT_EQ(platform::findDataDirectory(search), "");
    // Planted from the last candidate to the first: each new one takes over.
    const std::pair<const char*, const char*> steps[] = {
        {"start", "palettes"},          {"prefix/share/soulrescue", "sprites"},       {"sys2/soulrescue", "resource"},
        {"sys1/soulrescue", "sprites"}, {"home/.local/share/soulrescue", "palettes"}, {"prefix/bin/data", "sprites"},
    };
    // Folders planted earlier stay in place, so each step also shows that the new candidate beats
    // those after it. sys1/soulrescue, for example, is found while sys2/soulrescue still holds
    // resource.
    for (const auto& [dir, folder] : steps) {
        plant(dir, folder);
        EXPECT_EQ(platform::findDataDirectory(search), fs::path(path(dir)).lexically_normal().string()) << dir;
    }
}

TEST_F(DataLookup, AFolderWithoutTheGamesFoldersIsPassedOver)
{
    fs::create_directories(root / "prefix/bin/data/other");
    // This candidate exists but is empty, so existing is not enough to be chosen.
    fs::create_directories(root / "home/.local/share/soulrescue");
    plant("sys2/soulrescue");
    EXPECT_FALSE(platform::holdsGameData(path("prefix/bin/data")));
    EXPECT_EQ(platform::findDataDirectory(search), path("sys2/soulrescue"));
}

// Plain files named like the game's folders (or a link to one) are no data;
// a link to a folder is.
TEST_F(DataLookup, APlainFileNamedLikeADataFolderIsPassedOver)
{
    fs::create_directories(root / "prefix/bin/data");
    for (const char* folder : platform::GAME_DATA_FOLDERS) std::ofstream(root / "prefix/bin/data" / folder) << "x";
    fs::create_directories(root / "home/.local/share/soulrescue");
    fs::create_symlink(root / "prefix/bin/data/sprites", root / "home/.local/share/soulrescue/sprites");
    plant("sys2/soulrescue");
    EXPECT_FALSE(platform::holdsGameData(path("prefix/bin/data")));
    EXPECT_FALSE(platform::holdsGameData(path("home/.local/share/soulrescue")));
    EXPECT_EQ(platform::findDataDirectory(search), path("sys2/soulrescue"));
    fs::create_directories(root / "sys1/real");
    // The link's own name, resource, is what counts; its target is called sprites.
    fs::create_directory_symlink(root / "sys2/soulrescue/sprites", root / "sys1/real/resource");
    EXPECT_TRUE(platform::holdsGameData(path("sys1/real")));
}

// A relative XDG_DATA_HOME is ignored for the home's own folder, as the XDG
// rules ask: the data must not move with the directory the game starts in.
TEST_F(DataLookup, ARelativeXdgDataHomeFallsBackToTheHomeFolder)
{
    plant("home/.local/share/soulrescue");
    // Taken from the start folder, rel and ./rel would lead to this data, so a lookup that
    // followed them would give another result.
    fs::create_directories(root / "start/rel/soulrescue/sprites");
    for (const char* relative : {"rel", "./rel", "start/rel"}) {
        DataSearch s = search;
        s.xdgDataHome = relative;
        EXPECT_EQ(platform::findDataDirectory(s), path("home/.local/share/soulrescue")) << relative;
    }
}

TEST_F(DataLookup, TheEnvironmentIsReadAsGiven)
{
    setenv("XDG_DATA_HOME", path("home").c_str(), 1);
    // An unset variable must arrive as an empty string, the same value the candidate list takes as
    // not set.
    unsetenv("XDG_DATA_DIRS");
    const DataSearch s = platform::dataSearchFromEnvironment("/x/bin", "/w");
    EXPECT_EQ(s.xdgDataHome, path("home"));
    EXPECT_EQ(s.xdgDataDirs, "");
    EXPECT_EQ(s.executableDir, "/x/bin");
    EXPECT_EQ(s.startDir, "/w");
    unsetenv("XDG_DATA_HOME");
}

}  // namespace
