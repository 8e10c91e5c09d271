// The manifest of the data files and the start-up check against it.
#include "flow/manifest.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

namespace fs = std::filesystem;

namespace {

// The parent folders are made first because an ofstream creates none. The stream is a temporary,
// so it is flushed and closed when the statement ends. Writing to an existing name truncates it,
// and the tests use that to change a file.
void writeFile(const fs::path& p, const std::string& bytes)
{
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << bytes;
}

// A small game tree (and the tools' pool beside it) and a directory for the
// executable, in a fresh temporary folder.
class DataTree : public ::testing::Test {
  protected:
    void SetUp() override
    {
        // The working directory belongs to the whole process, so it is kept here and put back in
        // TearDown.
        start = fs::current_path();
        root = fs::temp_directory_path() / ("soulrescue-manifest-" + std::to_string(std::random_device{}()));
        tree = root / "data";
        writeFile(tree / "palettes" / "game1.pal", std::string(768, '\x05'));
        writeFile(tree / "resource" / "squash.fnt", "font");
        writeFile(tree / "sprites" / "sprfiles" / "title.spr", "picture");
        // This file is there only to be left out: it lies beside the game's folders, and the scan
        // must still give three entries.
        writeFile(tree / "sprpool" / "sprfiles" / "alien1.spr", "pool");
        fs::create_directories(root / "bin");
    }
    void TearDown() override
    {
        // A test may end inside the temporary tree. Without leaving it first, the removal would
        // take away the working directory and the next SetUp could not ask for it.
        fs::current_path(start);
        fs::remove_all(root);
    }
    // The manifest records the tree as it is at the moment of the call, so a test calls this
    // before it changes any file.
    void writeManifest() { writeFile(root / "bin" / MANIFEST_FILE, formatManifest(scanDataTree(tree.string()))); }
    fs::path start, root, tree;
};

}  // namespace

TEST_F(DataTree, TheManifestListsTheGamesFoldersSortedAndReadsBack)
{
    const std::vector<ManifestEntry> scanned = scanDataTree(tree.string());
    ASSERT_EQ(scanned.size(), 3u);  // not the pool
    EXPECT_EQ(scanned[0].name, "palettes/game1.pal");
    EXPECT_EQ(scanned[0].size, 768u);
    EXPECT_EQ(scanned[2].name, "sprites/sprfiles/title.spr");

    std::vector<ManifestEntry> read;
    std::string error;
    ASSERT_TRUE(parseManifest(formatManifest(scanned), &read, &error)) << error;
    ASSERT_EQ(read.size(), scanned.size());
    for (std::size_t i = 0; i < read.size(); ++i) {
        EXPECT_EQ(read[i].name, scanned[i].name);
        EXPECT_EQ(read[i].size, scanned[i].size);
        EXPECT_EQ(read[i].hash, scanned[i].hash);
    }
}

TEST(Manifest, TextThatIsNoManifestIsRefused)
{
    const std::string heading = formatManifest({});
    const char* const bad[] = {
        "",
        "768 0123456789abcdef palettes/game1.pal\n",  // no heading
        "# another file\n",
        "x 0123456789abcdef name\n",   // size
        "768 0123456789abcde name\n",  // a short hash
        "768 0123456789abcdef\n",      // no name
    };
    for (std::size_t i = 0; i < std::size(bad); ++i) {
        // The first three texts go in as they are. The others get a valid heading in front, so
        // that only their entry line can be the reason for the refusal.
        const std::string text = i < 3 ? bad[i] : heading + bad[i];
        std::vector<ManifestEntry> entries;
        std::string error;
        EXPECT_FALSE(parseManifest(text, &entries, &error)) << text;
        EXPECT_FALSE(error.empty());
    }
}

TEST(Manifest, TheHashIsThatOfTheBytes)
{
    const fs::path p = fs::temp_directory_path() / ("soulrescue-hash-" + std::to_string(std::random_device{}()));
    writeFile(p, "a");
    std::uint64_t size = 0, hash = 0;
    ASSERT_TRUE(hashFile(p.string(), &size, &hash));
    EXPECT_EQ(size, 1u);
    EXPECT_EQ(hash, 0xaf63dc4c8601ec8cull);  // FNV-1a of "a"
    // A name that is gone and a name that is a directory must both fail, not give the hash of no
    // bytes.
    fs::remove(p);
    EXPECT_FALSE(hashFile(p.string(), &size, &hash));
    EXPECT_FALSE(hashFile(fs::temp_directory_path().string(), &size, &hash));
}

TEST_F(DataTree, MissingAndChangedFilesAreToldApart)
{
    // The scan comes before the changes below and serves as the record to compare with.
    const std::vector<ManifestEntry> manifest = scanDataTree(tree.string());
    fs::remove(tree / "resource" / "squash.fnt");
    writeFile(tree / "palettes" / "game1.pal", std::string(100, '\x05'));  // cut
    // "picture" and "PICTURE" are both 7 bytes long, so only the hash can tell them apart.
    writeFile(tree / "sprites" / "sprfiles" / "title.spr", "PICTURE");     // same size
    const DataComparison c = compareDataTree(manifest, tree.string());
    // A changed file still counts as present: three entries less the one removed gives 2.
    EXPECT_EQ(c.present, 2u);
    ASSERT_EQ(c.missing.size(), 1u);
    EXPECT_EQ(c.missing[0], "resource/squash.fnt");
    ASSERT_EQ(c.differing.size(), 2u);
    EXPECT_EQ(c.differing[0].name, "palettes/game1.pal");
    EXPECT_EQ(c.differing[0].how, "100 bytes, not 768");
    EXPECT_EQ(c.differing[1].name, "sprites/sprfiles/title.spr");

    EXPECT_EQ(compareDataTree(manifest, (root / "bin").string()).present, 0u);
}

TEST_F(DataTree, TheStartUpCheckWarnsPerFileAndRefusesAFolderWithoutTheGamesFiles)
{
    writeManifest();
    std::string error;

    // The check looks for the data in the working directory; its argument is the folder that holds
    // the manifest.
    fs::current_path(tree);
    ::testing::internal::CaptureStderr();
    EXPECT_TRUE(checkGameData((root / "bin").string(), &error));
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");

    fs::remove(tree / "resource" / "squash.fnt");
    writeFile(tree / "palettes" / "game1.pal", "cut");
    ::testing::internal::CaptureStderr();
    // Missing or changed files cost a warning each, but the check still passes as long as some of
    // the listed files are there.
    EXPECT_TRUE(checkGameData((root / "bin").string(), &error));
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "soulrescue: warning: data file resource/squash.fnt is missing\n"
              "soulrescue: warning: data file palettes/game1.pal differs from the one built: 3 bytes, not 768\n");

    // The manifest is found here, but none of the files it lists. This is refused, and the reason
    // comes back in the error text with nothing printed.
    fs::current_path(root / "bin");
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(checkGameData((root / "bin").string(), &error));
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_NE(error.find("no game data in " + fs::current_path().string()), std::string::npos) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos);
}

TEST_F(DataTree, WithoutAReadableManifestNothingIsChecked)
{
    // This folder holds no game data either. The check passes all the same, since without a
    // manifest there is no list to compare with.
    fs::current_path(root / "bin");
    std::string error;
    EXPECT_TRUE(checkGameData((root / "bin").string(), &error));

    writeFile(root / "bin" / MANIFEST_FILE, "not a manifest\n");
    ::testing::internal::CaptureStderr();
    EXPECT_TRUE(checkGameData((root / "bin").string(), &error));
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("the data is not checked"), std::string::npos);
}
