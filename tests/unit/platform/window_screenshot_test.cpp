/*
 * Checks where screenshots go, how the picture is scaled, what the files are called and how a pair
 * of them is saved. The folder and saving tests work on real files in a temporary tree that the
 * fixture makes and removes for each test. Saving is tried on a folder that has to be made, on
 * names already taken, on a folder that cannot be made and on one inside the game's data.
 */
#include "platform/output/window_screenshot.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <regex>
#include <sstream>

#include "platform/output/run_files.hpp"
#include "platform/picture/display.hpp"

namespace fs = std::filesystem;

namespace {

class ScreenshotFolder : public ::testing::Test {
  protected:
    void SetUp() override
    {
        // The random number keeps test processes running at the same time out of each other's
        // tree, which TearDown deletes whole.
        root = fs::temp_directory_path() / ("soulrescue-shots-" + std::to_string(std::random_device{}()));
        fs::create_directories(root / "home" / ".config");
        fs::create_directories(root / "config");
    }
    void TearDown() override { fs::remove_all(root); }
    // Opening the stream truncates the file, so a second call for the same folder replaces the
    // earlier text. The temporary stream closes at the end of the statement, before the file is
    // read.
    void userDirs(const fs::path& config, const std::string& text) { std::ofstream(config / "user-dirs.dirs") << text; }
    std::string home() const { return (root / "home").string(); }
    fs::path root;
};

TEST_F(ScreenshotFolder, TheVariableThenTheUserDirsFileThenPicturesInTheHome)
{
    EXPECT_EQ(platform::screenshotFolder(home(), "/srv/pics", ""), "/srv/pics/soulrescue");
    EXPECT_EQ(platform::screenshotFolder(home(), "", ""), home() + "/Pictures/soulrescue");
    // A relative path in the variable is passed over as if it were empty.
    EXPECT_EQ(platform::screenshotFolder(home(), "relative/pics", ""), home() + "/Pictures/soulrescue");
    // Without a home there is nothing to build a default on, and the result is empty. Saving to an
    // empty folder name is refused in a later test.
    EXPECT_EQ(platform::screenshotFolder("", "", ""), "");

    userDirs(root / "home" / ".config", "# written by the desktop\nXDG_PICTURES_DIR=\"$HOME/Bilder\"\n");
    EXPECT_EQ(platform::screenshotFolder(home(), "", ""), home() + "/Bilder/soulrescue");
    EXPECT_EQ(platform::screenshotFolder(home(), "/srv/pics", ""), "/srv/pics/soulrescue");
    // $XDG_CONFIG_HOME holds the file when it is set.
    userDirs(root / "config", "XDG_PICTURES_DIR=\"/media/shots\"\n");
    // The file below the home still names Bilder, so this also shows that the given config folder
    // is used in its place.
    EXPECT_EQ(platform::screenshotFolder(home(), "", (root / "config").string()), "/media/shots/soulrescue");
    // A value that is neither absolute nor below $HOME is no folder.
    userDirs(root / "config", "XDG_PICTURES_DIR=\"Pictures\"\n");
    // The fallback is Pictures and not Bilder: a bad value does not send the search on to the file
    // below the home.
    EXPECT_EQ(platform::screenshotFolder(home(), "", (root / "config").string()), home() + "/Pictures/soulrescue");
}

TEST(ScreenshotPicture, IsScaledToTheWindowsShape)
{
    std::vector<std::uint32_t> picture(platform::PICTURE_BYTES);
    // Each pixel holds its own index, so an output pixel tells where it came from: value / 320 is
    // the source row and value % 320 the column.
    for (int i = 0; i < platform::PICTURE_BYTES; ++i) picture[i] = static_cast<std::uint32_t>(i);
    for (int scale : {1, 3}) {
        int w = 0, h = 0;
        const std::vector<std::uint32_t> out = platform::scalePicture(picture.data(), scale, &w, &h);
        EXPECT_EQ(w, 320 * scale);
        // The 200 source rows are stretched to 240, a factor of 1.2, while the width is only
        // multiplied by the scale.
        EXPECT_EQ(h, 240 * scale);
        ASSERT_EQ(out.size(), static_cast<std::size_t>(w) * h);
        // Corners and the middle come from the corners and the middle.
        EXPECT_EQ(out[0], 0u);
        EXPECT_EQ(out.back(), static_cast<std::uint32_t>(platform::PICTURE_BYTES - 1));
        // At scale 3 this is row 360 and column 480 of 720 by 960, which must come from row 100
        // and column 160, the value 32160.
        EXPECT_EQ(out[static_cast<std::size_t>(h / 2) * w + w / 2], 100u * 320 + 160);
        // Every source row appears, none is lost to the stretch.
        std::vector<bool> seen(200, false);
        // The first pixel of an output row is enough to name its source row. At scale 1 there are
        // 240 output rows for 200 source rows, so some repeat but none may be missing.
        for (int y = 0; y < h; ++y) seen[out[static_cast<std::size_t>(y) * w] / 320] = true;
        EXPECT_EQ(std::count(seen.begin(), seen.end(), false), 0) << scale;
    }
}

TEST(ScreenshotName, IsTheLocalDateAndTime)
{
    EXPECT_TRUE(std::regex_match(platform::screenshotName(std::time(nullptr)),
                                 std::regex("soulrescue-[0-9]{4}-[0-9]{2}-[0-9]{2}-[0-9]{2}-[0-9]{2}-[0-9]{2}")));
}

TEST_F(ScreenshotFolder, APairIsSavedAndNoFileIsEverReplaced)
{
    const std::vector<std::uint32_t> picture(platform::PICTURE_BYTES, 0xFF336699u);
    // Neither of the two levels exists yet, so saving has to make both.
    const fs::path folder = root / "made" / "soulrescue";
    std::string message;
    ASSERT_TRUE(platform::saveScreenshotPair(folder.string(), "shot", picture.data(), 2, &message)) << message;
    EXPECT_TRUE(fs::is_regular_file(folder / "shot.png"));
    EXPECT_TRUE(fs::is_regular_file(folder / "shot-2x.png"));
    EXPECT_EQ(message.find('\n'), std::string::npos);
    EXPECT_NE(message.find((folder / "shot.png").string()), std::string::npos) << message;
    EXPECT_NE(message.find((folder / "shot-2x.png").string()), std::string::npos) << message;

    // The same name again, and a name whose scaled half is taken by the user.
    std::ofstream(folder / "shot-3-2x.png") << "mine";
    // The first round finds "shot" taken and uses shot-2. The second passes over shot-2, and also
    // shot-3 because its scaled name is taken, and arrives at shot-4.
    for (const char* expected : {"shot-2", "shot-4"}) {
        ASSERT_TRUE(platform::saveScreenshotPair(folder.string(), "shot", picture.data(), 2, &message)) << message;
        EXPECT_TRUE(fs::is_regular_file(folder / (std::string(expected) + ".png"))) << expected;
        EXPECT_TRUE(fs::is_regular_file(folder / (std::string(expected) + "-2x.png"))) << expected;
    }
    // A name counts as free only when both halves are, so no single shot-3.png may be left beside
    // the user's file.
    EXPECT_FALSE(fs::exists(folder / "shot-3.png"));
    std::ifstream mine(folder / "shot-3-2x.png");
    std::stringstream text;
    text << mine.rdbuf();
    EXPECT_EQ(text.str(), "mine");
    EXPECT_GT(fs::file_size(folder / "shot-2x.png"), 0u);
}

TEST_F(ScreenshotFolder, AFolderThatCannotBeMadeIsOneLineAndNoFile)
{
    // A regular file in the place of a parent folder makes creating the folder below it fail.
    std::ofstream(root / "blocked") << "a file where the folder would be";
    const std::vector<std::uint32_t> picture(platform::PICTURE_BYTES, 0);
    std::string message;
    EXPECT_FALSE(
        platform::saveScreenshotPair((root / "blocked" / "soulrescue").string(), "shot", picture.data(), 1, &message));
    EXPECT_NE(message.find((root / "blocked").string()), std::string::npos) << message;
    EXPECT_EQ(message.find('\n'), std::string::npos);
    EXPECT_FALSE(platform::saveScreenshotPair("", "shot", picture.data(), 1, &message));
    EXPECT_FALSE(message.empty());
}

// The screenshot key never writes into the game's data, whatever the
// pictures folder is: the rule on outputs holds for it too.
TEST_F(ScreenshotFolder, APicturesFolderInsideTheDataTakesNoPicture)
{
    fs::create_directories(root / "data" / "palettes");
    platform::RunFiles files;
    files.dataFolder = (root / "data").string();
    // The data folder is kept outside this test, where saveScreenshotPair finds it without being
    // handed it.
    platform::keepRunFiles(files);
    const std::vector<std::uint32_t> picture(platform::PICTURE_BYTES, 0);
    std::string message;
    const fs::path inside = root / "data" / "soulrescue";
    EXPECT_FALSE(platform::saveScreenshotPair(inside.string(), "shot", picture.data(), 1, &message));
    EXPECT_NE(message.find("data folder " + (root / "data").string()), std::string::npos) << message;
    EXPECT_EQ(message.find('\n'), std::string::npos);
    // The refusal has to come before the folder is made, or the data would already have been
    // changed.
    EXPECT_FALSE(fs::exists(inside));
    // The same call with a folder beside the data succeeds, so it was the place that caused the
    // refusal.
    EXPECT_TRUE(platform::saveScreenshotPair((root / "pictures").string(), "shot", picture.data(), 1, &message))
        << message;
    // Resets the kept files, which would otherwise still name a deleted folder in later tests. The
    // checks above are EXPECTs, which do not leave the test early, so a failed one does not skip
    // this.
    platform::keepRunFiles({});
}

}  // namespace
