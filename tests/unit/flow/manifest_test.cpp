// The manifest of the data files and the start-up check against it.
#include "flow/manifest.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>

#include "platform/startup.hpp"

namespace fs = std::filesystem;

namespace {

// Creates the folders above the file first, so a test can name a path in a folder that does not
// exist yet. The stream is a temporary that closes at the end of its statement, so the bytes are
// on disk before the next line reads them. A file already there is replaced whole, which the tests
// use to cut or change one.
void writeFile(const fs::path& p, const std::string& bytes)
{
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << bytes;
}

// A small game tree (and the tools' pool beside it) and a directory for the
// executable, in a fresh temporary folder.
class DataTree : public ::testing::Test {
  protected:
    // Every path hangs under one root, so a single remove_all clears what a test made. The random
    // number in its name keeps two runs at the same time out of each other's files.
    void SetUp() override
    {
        // Kept because the tests below move the process into the tree, and the working directory
        // belongs to the whole test program.
        start = fs::current_path();
        root = fs::temp_directory_path() / ("soulrescue-manifest-" + std::to_string(std::random_device{}()));
        tree = root / "data";
        // 768 bytes is the size the later tests count on, as in "100 bytes, not 768".
        writeFile(tree / "palettes" / "game1.pal", std::string(768, '\x05'));
        writeFile(tree / "resource" / "squash.fnt", "font");
        writeFile(tree / "sprites" / "sprfiles" / "title.spr", "picture");
        writeFile(tree / "sprpool" / "sprfiles" / "alien1.spr", "pool");
        // Holds no data file. It stands for the executable's folder, where the manifest goes, and
        // also for a folder without the game's files.
        fs::create_directories(root / "bin");
    }
    // Leaves the tree before deleting it. In the other order the process would stand in a removed
    // folder, and the next SetUp could not ask for its current path.
    void TearDown() override
    {
        fs::current_path(start);
        fs::remove_all(root);
    }
    // Records the tree as it is at the moment of the call, so a test calls it first and damages
    // files afterwards. The difference between the two is what the check has to find.
    void writeManifest() { writeFile(root / "bin" / MANIFEST_FILE, formatManifest(scanDataTree(tree.string()))); }
    fs::path start, root, tree;
};

}  // namespace

TEST_F(DataTree, TheManifestListsTheGamesFoldersSortedAndReadsBack)
{
    const std::vector<ManifestEntry> scanned = scanDataTree(tree.string());
    // Stops the test on a wrong count, since the lines below index up to scanned[2].
    ASSERT_EQ(scanned.size(), 3u);  // not the pool
    EXPECT_EQ(scanned[0].name, "palettes/game1.pal");
    EXPECT_EQ(scanned[0].size, 768u);
    EXPECT_EQ(scanned[2].name, "sprites/sprfiles/title.spr");

    std::vector<ManifestEntry> read;
    std::string error;
    // The order, sizes and hashes must survive being written as text and read again, as the check
    // compares files with the parsed entries and not with the scan.
    ASSERT_TRUE(parseManifest(formatManifest(scanned), &read, &error)) << error;
    ASSERT_EQ(read.size(), scanned.size());
    for (std::size_t i = 0; i < read.size(); ++i) {
        EXPECT_EQ(read[i].name, scanned[i].name);
        EXPECT_EQ(read[i].size, scanned[i].size);
        EXPECT_EQ(read[i].hash, scanned[i].hash);
    }
}

TEST(Manifest, TextWithoutTheHeadingIsRefused)
{
    // Three ways to lack the heading: no text at all, a well-formed entry as the first line, and a
    // comment line with other words. The second shows that good entries alone do not make a
    // manifest.
    for (const char* text : {"", "768 0123456789abcdef palettes/game1.pal\n", "# another file\n"}) {
        std::vector<ManifestEntry> entries;
        std::string error;
        EXPECT_FALSE(parseManifest(text, &entries, &error)) << text;
        EXPECT_FALSE(error.empty());
    }
}

// A line that is no entry, or names no file of the data folder's own, is left
// out with one warning naming it; the lines around it are read.
TEST(Manifest, ABadLineIsLeftOutWithOneWarningAndTheOthersAreRead)
{
    // The warning is matched as a part of the message, so a case gives only as much of it as
    // matters to that case.
    struct Case {
        const char* line;
        const char* warning;
    };
    // The first group breaks the form of a line: a size, one space, sixteen lower-case hex digits,
    // one space, a name. The second group is well formed but its name is refused: absolute, with a
    // "." or ".." or empty part, outside the game's folders, or with a space, a backslash or a
    // control byte in it.
    const Case cases[] = {
        {"x 0123456789abcdef palettes/a.pal", "line 3 is not 'SIZE HASH NAME': 'x 0123"},
        {"768 0123456789abcde palettes/a.pal", "line 3 is not"},                    // a short hash
        {"768 0123456789abcdef0 palettes/a.pal", "line 3 is not"},                  // an over-long one
        {"768 0123456789ABCDEF palettes/a.pal", "line 3 is not"},                   // not lower case
        {"768 0123456789abcdef", "line 3 is not"},                                  // no name
        {"768  0123456789abcdef palettes/a.pal", "line 3 is not"},                  // two spaces
        {"99999999999999999999 0123456789abcdef palettes/a.pal", "line 3 is not"},  // past 64 bits
        {"5 0123456789abcdef /etc/shadow", "line 3 names no file of the data folder: '/etc/shadow'"},
        {"5 0123456789abcdef ../../etc/passwd", "'../../etc/passwd'"},
        {"5 0123456789abcdef palettes/../../x", "'palettes/../../x'"},
        {"5 0123456789abcdef palettes/./a.pal", "names no file"},
        {"5 0123456789abcdef palettes//a.pal", "names no file"},
        {"5 0123456789abcdef palettes/", "names no file"},
        {"5 0123456789abcdef sprpool/a.spr", "names no file"},
        {"5 0123456789abcdef data.manifest", "names no file"},
        {"5 0123456789abcdef palettes/a b.pal", "names no file"},
        {"5 0123456789abcdef palettes\\a.pal", "'palettes\\\\a.pal'"},
        {"5 0123456789abcdef palettes/\x1b[2J.pal", "'palettes/\\x1b[2J.pal'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const std::string text = formatManifest({{"palettes/game1.pal", 768, 1}}) + c.line + "\n" +
                                 "7 00000000000000ff sprites/sprfiles/title.spr\n";
        std::vector<ManifestEntry> entries;
        std::vector<std::string> bad;
        std::string error;
        // A bad line is reported through the fourth argument and does not make the parse fail,
        // unlike a missing heading.
        ASSERT_TRUE(parseManifest(text, &entries, &error, &bad)) << error;
        ASSERT_EQ(entries.size(), 2u);
        EXPECT_EQ(entries[1].name, "sprites/sprfiles/title.spr");
        // The hash column is hexadecimal: 00000000000000ff reads as 255.
        EXPECT_EQ(entries[1].hash, 255u);
        ASSERT_EQ(bad.size(), 1u);
        EXPECT_NE(bad[0].find(c.warning), std::string::npos) << bad[0];
        // The quoted line comes from the file and ends up on a terminal, so each byte of the
        // warning must be printable ASCII. The escape byte of the last case therefore shows as the
        // four characters \x1b.
        for (char ch : bad[0]) EXPECT_TRUE(ch >= 0x20 && ch < 0x7f) << bad[0];
    }
}

TEST(Manifest, TheHashIsThatOfTheBytes)
{
    const fs::path p = fs::temp_directory_path() / ("soulrescue-hash-" + std::to_string(std::random_device{}()));
    writeFile(p, "a");
    std::uint64_t size = 0, hash = 0;
    ASSERT_TRUE(hashFile(p.string(), &size, &hash));
    EXPECT_EQ(size, 1u);
    // A fixed value ties the hash to the algorithm itself. A round trip through our own code would
    // still pass if the hash changed, while manifests already written would stop matching.
    EXPECT_EQ(hash, 0xaf63dc4c8601ec8cull);  // FNV-1a of "a"
    fs::remove(p);
    // A name with no file and a folder both return false, so a caller has to look at the result
    // before it uses size or hash.
    EXPECT_FALSE(hashFile(p.string(), &size, &hash));
    EXPECT_FALSE(hashFile(fs::temp_directory_path().string(), &size, &hash));
}

TEST_F(DataTree, MissingAndChangedFilesAreToldApart)
{
    // Taken before the three changes below, so it describes the undamaged tree.
    const std::vector<ManifestEntry> manifest = scanDataTree(tree.string());
    fs::remove(tree / "resource" / "squash.fnt");
    writeFile(tree / "palettes" / "game1.pal", std::string(100, '\x05'));  // cut
    // "PICTURE" has seven bytes like "picture", so the size agrees and only the hash can tell the
    // two apart.
    writeFile(tree / "sprites" / "sprfiles" / "title.spr", "PICTURE");     // same size
    const DataComparison c = compareDataTree(manifest, tree.string());
    // Present means found, whether or not the content matches: three entries less the missing one
    // gives 2, and both of those also appear in differing.
    EXPECT_EQ(c.present, 2u);
    ASSERT_EQ(c.missing.size(), 1u);
    EXPECT_EQ(c.missing[0], "resource/squash.fnt");
    ASSERT_EQ(c.differing.size(), 2u);
    EXPECT_EQ(c.differing[0].name, "palettes/game1.pal");
    EXPECT_EQ(c.differing[0].how, "100 bytes, not 768");
    EXPECT_EQ(c.differing[1].name, "sprites/sprfiles/title.spr");

    // No entry of the manifest is found under bin, which gives a count of 0 rather than an error.
    EXPECT_EQ(compareDataTree(manifest, (root / "bin").string()).present, 0u);
}

// checkGameData gets the manifest's folder as its argument but looks for the data files in the
// working directory, so the test picks the data by changing directory.
TEST_F(DataTree, TheStartUpCheckWarnsPerFileAndRefusesAFolderWithoutTheGamesFiles)
{
    writeManifest();
    std::string error;

    fs::current_path(tree);
    ::testing::internal::CaptureStderr();
    EXPECT_TRUE(checkGameData((root / "bin").string(), &error));
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");

    fs::remove(tree / "resource" / "squash.fnt");
    writeFile(tree / "palettes" / "game1.pal", "cut");
    ::testing::internal::CaptureStderr();
    EXPECT_TRUE(checkGameData((root / "bin").string(), &error));
    // The whole text is compared, so the order counts too: missing files come before differing
    // ones, although palettes sorts before resource. Damaged data is still accepted, with one
    // warning for each file.
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "soulrescue: warning: data file resource/squash.fnt is missing\n"
              "soulrescue: warning: data file palettes/game1.pal differs from the one built: 3 bytes, not 768\n");

    fs::current_path(root / "bin");
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(checkGameData((root / "bin").string(), &error));
    // A refusal goes into the error string alone. If it were printed here as well, a caller that
    // reports the error would show it twice.
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_NE(error.find("no game data in " + fs::current_path().string()), std::string::npos) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos);
}

TEST_F(DataTree, WithoutAReadableManifestNothingIsChecked)
{
    // No manifest has been written at this point and bin has no data files either. The check still
    // passes, because there is no list to hold the folder against.
    fs::current_path(root / "bin");
    std::string error;
    EXPECT_TRUE(checkGameData((root / "bin").string(), &error));

    // Here a manifest exists but lacks the heading. The result is the same pass, now with a
    // warning that says the data went unchecked.
    writeFile(root / "bin" / MANIFEST_FILE, "not a manifest\n");
    ::testing::internal::CaptureStderr();
    EXPECT_TRUE(checkGameData((root / "bin").string(), &error));
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("the data is not checked"), std::string::npos);
}

namespace {

// Runs checkGameData in a child that SIGALRM ends after ten seconds (a FIFO
// opened would block it), standard error into a file; true when it passed.
bool checkInAChild(const fs::path& exeDir, const fs::path& cwd, const fs::path& errFile, bool* ended)
{
    // A child process keeps a blocked open from hanging the whole test program, and its change of
    // directory and redirected standard error do not reach the parent.
    const pid_t child = fork();
    if (child == 0) {
        // SIGALRM keeps its default action, which kills the child. WIFEXITED is then false, and
        // that is how the parent tells a hang from a refusal.
        alarm(10);
        const int err = ::open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(err, 2);
        fs::current_path(cwd);
        std::string error;
        const bool ok = checkGameData(exeDir.string(), &error);
        // A refusal's text goes to the same file as the warnings, so a test that compares the file
        // sees both. Standard error is unbuffered, so the _exit below loses none of it.
        std::fprintf(stderr, "%s", error.c_str());
        // _exit skips the exit handlers and the flushing of buffers copied from the parent, which
        // would otherwise run or print a second time in the child.
        _exit(ok ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    *ended = WIFEXITED(status);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

// An absolute name, one that goes up, and a link that leads out of the
// folder: each one warning, and the file outside never opened (a FIFO there
// would block an open, and inotify sees any). A link inside is followed.
TEST_F(DataTree, NamesOutsideTheDataFolderAreNeverOpened)
{
    const fs::path secret = root / "secret";
    ASSERT_EQ(mkfifo(secret.c_str(), 0600), 0);
    // The target is read from the link's own folder: data/palettes/../../secret is the FIFO in the
    // root. The name in the manifest looks harmless, so only following the link shows where it
    // goes.
    fs::create_symlink("../../secret", tree / "palettes" / "link.pal");
    fs::create_symlink("game1.pal", tree / "palettes" / "alias.pal");
    std::vector<ManifestEntry> entries = scanDataTree(tree.string());
    // A copy, since the erase below moves the entries about. Its size and hash are used again for
    // the alias, which must match the same file.
    const ManifestEntry game1 = entries[0];
    ASSERT_EQ(game1.name, "palettes/game1.pal");
    // Keeps only game1.pal from the scan, whatever the scan made of the two links, so the entries
    // and their line numbers are known exactly.
    entries.erase(std::remove_if(entries.begin(), entries.end(),
                                 [](const ManifestEntry& e) { return e.name.find("game1") == std::string::npos; }),
                  entries.end());
    entries.push_back({"palettes/link.pal", 5, 1});
    entries.push_back({"palettes/alias.pal", game1.size, game1.hash});
    std::string text = formatManifest(entries);
    const std::string absolute = std::to_string(entries.size() + 2), up = std::to_string(entries.size() + 3);
    text += "5 0123456789abcdef " + secret.string() + "\n";
    text += "5 0123456789abcdef ../secret\n";
    writeFile(root / "bin" / MANIFEST_FILE, text);

    // Non-blocking, so that the read below returns -1 at once when no event is waiting. That is
    // the result the test wants.
    const int watch = inotify_init1(IN_NONBLOCK);
    ASSERT_GE(watch, 0);
    // The watch starts before the child does and sees opens by any process, so an open in the
    // child counts even if it gave up without waiting.
    ASSERT_GE(inotify_add_watch(watch, secret.c_str(), IN_OPEN | IN_ACCESS), 0);
    bool ended = false;
    EXPECT_TRUE(checkInAChild(root / "bin", tree, root / "err", &ended));
    EXPECT_TRUE(ended) << "the check did not end by itself";
    char events[4096];
    EXPECT_LT(read(watch, events, sizeof events), 0) << "the file outside the data folder was opened";
    close(watch);
    std::ifstream in(root / "err");
    const std::string err((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(err.find("line " + absolute + " names no file of the data folder: '" + secret.string() + "'"),
              std::string::npos)
        << err;
    EXPECT_NE(err.find("line " + up + " names no file of the data folder: '../secret'"), std::string::npos) << err;
    EXPECT_NE(err.find("data file palettes/link.pal leads out of the data folder"), std::string::npos) << err;
    // The alias resolves to game1.pal inside the folder and its size and hash agree, so it gives
    // no warning.
    EXPECT_EQ(err.find("alias"), std::string::npos) << err;
    int lines = 0;
    for (char c : err) lines += c == '\n';
    // One warning for each of the two refused names and one for the link that leads out.
    EXPECT_EQ(lines, 3) << err;
}

// A FIFO inside the tree is no file to hash, and its check does not block.
TEST_F(DataTree, AFifoInTheTreeDiffersAndDoesNotBlock)
{
    writeManifest();
    // The FIFO takes the place of a file the manifest lists. Opening it for reading with no writer
    // would wait until the alarm ended the child.
    fs::remove(tree / "resource" / "squash.fnt");
    ASSERT_EQ(mkfifo((tree / "resource" / "squash.fnt").c_str(), 0600), 0);
    bool ended = false;
    EXPECT_TRUE(checkInAChild(root / "bin", tree, root / "err", &ended));
    EXPECT_TRUE(ended) << "the check did not end by itself";
    std::ifstream in(root / "err");
    const std::string err((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(err,
              "soulrescue: warning: data file resource/squash.fnt differs from the one built: it cannot be "
              "read as a file\n");
}

// A quit signal during the check ends it at once, as it ends everything else.
TEST_F(DataTree, AQuitSignalEndsTheCheckAtOnce)
{
    writeManifest();
    fs::current_path(tree);
    // Has to come before the raise: with the default action, SIGTERM would end the test program
    // itself.
    platform::catchQuitSignals();
    std::raise(SIGTERM);
    // A value that must be gone afterwards. An empty error beside a false result is what sets a
    // quit apart from a refused folder, which explains itself in the error.
    std::string error = "unset";
    std::uint64_t size = 0, hash = 0;
    // The file is whole and readable, so the false comes from the pending signal alone.
    EXPECT_FALSE(hashFile((tree / "resource" / "squash.fnt").string(), &size, &hash));
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(checkGameData((root / "bin").string(), &error));
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(error, "");
    // After the release the same check on the same tree passes, so a quit that was caught does not
    // stay in force.
    platform::releaseQuitSignals();
    EXPECT_TRUE(checkGameData((root / "bin").string(), &error)) << error;
}

// A manifest that is a FIFO, a folder or over 1 MB is one warning, and the data
// goes unchecked.
TEST_F(DataTree, AManifestThatIsNoSmallRegularFileIsOneWarning)
{
    const fs::path manifest = root / "bin" / MANIFEST_FILE;
    struct Case {
        const char* name;
        // A function and not a ready-made file, because all the cases use the same path and each
        // must be made only when its turn comes.
        std::function<void()> make;
        const char* why;
    };
    // The 2 MB file starts with a proper heading, so its size is the only thing wrong with it: 2
    // << 20 is 2,097,152 bytes, twice the limit.
    const Case cases[] = {
        {"a FIFO", [&] { ASSERT_EQ(mkfifo(manifest.c_str(), 0600), 0); }, "not a regular file"},
        {"a folder", [&] { fs::create_directory(manifest); }, "a directory, not a data manifest"},
        {"2 MB", [&] { writeFile(manifest, formatManifest({}) + std::string(2 << 20, '#')); }, "larger than 1 MB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what the case before left, which may be a FIFO or a folder. The first time round
        // there is nothing to remove, and that is no error.
        fs::remove_all(manifest);
        c.make();
        bool ended = false;
        // The game may still start: an unusable manifest is a warning and not a refusal.
        EXPECT_TRUE(checkInAChild(root / "bin", tree, root / "err", &ended));
        EXPECT_TRUE(ended) << "the check did not end by itself";
        std::ifstream in(root / "err");
        const std::string err((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(err, "soulrescue: warning: the data is not checked: " + manifest.string() + ": " + c.why + "\n");
    }
}
