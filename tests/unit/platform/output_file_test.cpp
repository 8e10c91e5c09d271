/*
 * Checks that output files appear whole or not at all. An OutputFile is opened, written line by
 * line into a neighbour named .part, and then either committed, which puts it in place of the
 * target, or abandoned. The fixture gives each test a target with old text, so an early or
 * unwanted replacement shows up. Failures are provoked with bad paths, a full device and a
 * file-size limit, and the same promises are checked for writeWholeFile and writePng.
 */
#include "platform/output/output_file.hpp"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <vector>

#include "platform/platform.hpp"
#include "platform/replay/inspection.hpp"
#include "support/files.hpp"

namespace fs = std::filesystem;

namespace {

void writeText(const fs::path& path, const std::string& text)
{
    // The temporary stream closes at the end of the statement, so the text is in the file before
    // the caller goes on.
    std::ofstream(path, std::ios::binary) << text;
}

// A disk that fills up during a write: the file-size limit stands in for it.
void underASizeLimit(rlim_t bytes, const std::function<void()>& write)
{
    // The limit and the signal setting belong to the whole process, so both are saved here and put
    // back below. The callback must return normally: an exception would skip the restoring.
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    // By default this signal ends the process when a write passes the limit. Ignored, it lets the
    // write fail with an error that the code under test can report.
    auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // Only the soft limit is lowered, because an ordinary process may raise that again up to the
    // hard one.
    small.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &small);
    write();
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);
}

class Outputs : public ::testing::Test {
  protected:
    void SetUp() override
    {
        dir = fs::temp_directory_path() / ("sr_output_" + std::to_string(getpid()));
        fs::create_directories(dir);
        target = dir / "out.script";
        // Tests look for this text to see that the target was left alone.
        writeText(target, "old\n");
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir, target;
};

}  // namespace

// Follows the normal path of open, writeLine and commit, looking at both files before and after
// the commit.
TEST_F(Outputs, TheTargetIsReplacedOnlyWhenTheFileIsComplete)
{
    platform::OutputFile file;
    ASSERT_TRUE(file.open(target.string(), "record file")) << file.error();
    ASSERT_TRUE(file.writeLine("seed 1"));
    ASSERT_TRUE(file.writeLine("5 down S"));
    // Handed to the system line by line: a crash now keeps both lines.
    EXPECT_EQ(support::fileText(target.string() + ".part"), "seed 1\n5 down S\n");
    EXPECT_EQ(support::fileText(target), "old\n");
    ASSERT_TRUE(file.commit()) << file.error();
    EXPECT_EQ(support::fileText(target), "seed 1\n5 down S\n");
    EXPECT_FALSE(fs::exists(target.string() + ".part"));
}

TEST_F(Outputs, AnAbandonedFileLeavesTheTargetAsItWas)
{
    for (bool keep : {false, true}) {
        platform::OutputFile file;
        ASSERT_TRUE(file.open(target.string(), "screenshot"));
        file.writeLine("half");
        file.abandon(keep);
        EXPECT_EQ(support::fileText(target), "old\n");
        // The argument decides only about the .part; the target keeps its old text either way.
        EXPECT_EQ(fs::exists(target.string() + ".part"), keep);
    }
}

// A file that did not exist before: given up half-written, nothing is left
// under its name (the .part only when asked to keep it); an old file beside
// it is untouched. Going out of scope without a commit keeps the .part.
TEST_F(Outputs, ANewFileAbandonedHalfWrittenLeavesNothingUnderItsName)
{
    const fs::path fresh = dir / "new.script";
    // Way 0 abandons and removes the .part, way 1 abandons and keeps it, and way 2 only lets the
    // object go out of scope.
    for (int way = 0; way < 3; ++way) {
        SCOPED_TRACE(way == 0 ? "abandoned" : way == 1 ? "abandoned, kept" : "dropped");
        // Clears what the way before left, so the check below speaks for this way alone.
        fs::remove(fresh.string() + ".part");
        {
            // The inner block makes the destructor run before the files are checked.
            platform::OutputFile file;
            ASSERT_TRUE(file.open(fresh.string(), "record file")) << file.error();
            ASSERT_TRUE(file.writeLine("seed 1"));
            if (way < 2) file.abandon(way == 1);
        }
        EXPECT_FALSE(fs::exists(fresh));
        EXPECT_EQ(fs::exists(fresh.string() + ".part"), way > 0);
        EXPECT_EQ(support::fileText(target), "old\n");
    }
    // The next write of the same name goes through, over the .part left.
    platform::OutputFile again;
    // The last way left a .part holding "seed 1". The result below is "seed 2" alone, so opening
    // must discard the old content instead of appending to it.
    ASSERT_TRUE(again.open(fresh.string(), "record file")) << again.error();
    ASSERT_TRUE(again.writeLine("seed 2"));
    ASSERT_TRUE(again.commit()) << again.error();
    EXPECT_EQ(support::fileText(fresh), "seed 2\n");
    EXPECT_FALSE(fs::exists(fresh.string() + ".part"));
}

// writeWholeFile, failing half-way, leaves neither a new file nor its .part.
TEST_F(Outputs, AWholeFileThatCannotBeFinishedLeavesNothing)
{
    const fs::path fresh = dir / "shot.bin";
    std::string error;
    // 65536 bytes against a limit of 4096, so the file opens and the failure comes during the
    // write.
    underASizeLimit(4096,
                    [&] { error = platform::writeWholeFile(fresh.string(), std::string(65536, 'x'), "screenshot"); });
    // rfind with position 0 matches only at the start, so this checks how the message begins; the
    // system's reason follows.
    EXPECT_EQ(error.rfind("cannot write the screenshot " + fresh.string() + ": ", 0), 0u) << error;
    EXPECT_FALSE(fs::exists(fresh));
    EXPECT_FALSE(fs::exists(fresh.string() + ".part"));
}

// A rename onto the link's own name would replace the link and leave the linked file old. Both are
// checked: the link is still a link, and its target has the new text.
TEST_F(Outputs, ThroughALinkTheLinkedFileIsReplaced)
{
    const fs::path link = dir / "link.script";
    fs::create_symlink(target, link);
    platform::OutputFile file;
    ASSERT_TRUE(file.open(link.string(), "record file"));
    file.writeLine("new");
    ASSERT_TRUE(file.commit()) << file.error();
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(support::fileText(target), "new\n");
}

TEST_F(Outputs, ALinkLeftInPlaceOfTheTemporaryIsNotFollowed)
{
    const fs::path victim = dir / "victim";
    writeText(victim, "keep\n");
    // The link waits under the name the temporary file will get. If open followed it, the new text
    // would end up in the victim.
    fs::create_symlink(victim, target.string() + ".part");
    platform::OutputFile file;
    ASSERT_TRUE(file.open(target.string(), "record file"));
    file.writeLine("new");
    ASSERT_TRUE(file.commit());
    EXPECT_EQ(support::fileText(victim), "keep\n");
    EXPECT_EQ(support::fileText(target), "new\n");
}

// As root, permission bits stop nothing; these places refuse everyone.
TEST_F(Outputs, EachFailureIsOneLineNamingTheFileAndTheReason)
{
    struct Case {
        std::string path;
        const char* reason;
    };
    // The target is an ordinary file, so using it as a directory fails. An empty reason matches
    // any message, because find returns 0 for it.
    const Case cases[] = {
        {(dir).string(), "Is a directory"},
        {(target / "below.png").string(), "Not a directory"},
        {"/proc/sr-output-test.png", ""},
        {(dir / "no" / "such" / "dir.png").string(), "No such file"},
    };
    for (const Case& c : cases) {
        platform::OutputFile file;
        EXPECT_FALSE(file.open(c.path, "screenshot")) << c.path;
        EXPECT_EQ(file.error().rfind("cannot write the screenshot " + c.path + ": ", 0), 0u) << file.error();
        EXPECT_NE(file.error().find(c.reason), std::string::npos) << file.error();
        EXPECT_EQ(file.error().find('\n'), std::string::npos);
    }
    // One case used the target as part of its path, which must not have changed it.
    EXPECT_EQ(support::fileText(target), "old\n");
}

TEST_F(Outputs, ADeviceIsWrittenDirectlyAndAFullOneFails)
{
    platform::OutputFile null;
    ASSERT_TRUE(null.open("/dev/null", "record file"));
    EXPECT_TRUE(null.writeLine("seed 1"));
    EXPECT_TRUE(null.commit());
    // A device has to be written in place: a rename over its name would leave an ordinary file
    // there.
    EXPECT_TRUE(fs::is_character_file("/dev/null"));

    platform::OutputFile full;
    ASSERT_TRUE(full.open("/dev/full", "record file"));
    // The error shows at the first line, not at commit, because each line is handed to the system
    // at once.
    EXPECT_FALSE(full.writeLine("seed 1"));
    EXPECT_NE(full.error().find("/dev/full: No space left on device"), std::string::npos) << full.error();
    // After a failed write the commit must fail too, so a caller that checks only the commit still
    // learns of it.
    EXPECT_FALSE(full.commit());
    EXPECT_TRUE(fs::is_character_file("/dev/full"));
}

// A disk that fills up during the write: the file-size limit stands in for it.
TEST_F(Outputs, AScreenshotThatDoesNotFitLeavesTheOldFileAndNoPart)
{
    const std::string png = (dir / "shot.png").string();
    writeText(png, "old picture");
    // Noise through a palette of many colours: far more than the limit below.
    std::uint32_t x = 12345;
    // Unsigned arithmetic wraps at 32 bits, and the top byte is taken because the low bits of such
    // a generator repeat quickly. The fixed start gives the same noise on each run.
    auto next = [&x] { return static_cast<unsigned char>((x = x * 1103515245u + 12345u) >> 24); };
    // 768 is 256 entries of three parts.
    std::vector<unsigned char> dac(768), noise(platform::PICTURE_BYTES);
    for (unsigned char& v : dac) v = next();
    for (unsigned char& v : noise) v = next();
    platform::writeDacEntries(0, 256, dac.data());
    platform::presentPicture(noise.data());

    std::string error;
    bool written = true;
    // Only the write runs under the limit; the checks wait until it is lifted, so test output is
    // not cut off by it.
    underASizeLimit(4096, [&] { written = platform::writePng(png, &error); });

    EXPECT_FALSE(written);
    EXPECT_EQ(error.rfind("cannot write the screenshot " + png + ": ", 0), 0u) << error;
    EXPECT_EQ(support::fileText(png), "old picture");
    EXPECT_FALSE(fs::exists(png + ".part"));
    // The same picture goes through without the limit, and its size above 4096 bytes shows that
    // the limit was really reached before.
    ASSERT_TRUE(platform::writePng(png, &error)) << error;
    EXPECT_GT(fs::file_size(png), 4096u);
}
