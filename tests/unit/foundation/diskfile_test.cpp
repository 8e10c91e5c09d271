/*
 * Checks the byte-level file class: how numbers are laid out on disk, what a failed read leaves in
 * its target, how open reports errors, how names are mapped, and how withFile wraps opening and
 * closing. The fixture gives each test its own directory and reads and writes raw bytes with the
 * standard streams, so the class is compared with the actual file contents and not only with
 * itself. A file is closed before its bytes are examined, since what was written may not have
 * reached the disk until then.
 */
#include "foundation/diskfile.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "support/stdin.hpp"

namespace fs = std::filesystem;

namespace {

// A private temporary directory; standard input is /dev/null meanwhile, so a
// failed open never waits for a key even when run from a terminal.
class DiskFileTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        std::random_device rd;
        dir = fs::temp_directory_path() / ("sr-diskfile-" + std::to_string(::getpid()) + "-" + std::to_string(rd()));
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    std::string path(const std::string& name) const { return (dir / name).string(); }

    void writeBytes(const std::string& name, const std::vector<unsigned char>& bytes) const
    {
        std::ofstream out(path(name), std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    // Reads with a standard stream, so that a mistake made the same way in writing and reading
    // cannot cancel out. The empty braces stand for the end-of-stream iterator.
    std::vector<unsigned char> readBytes(const std::string& name) const
    {
        std::ifstream in(path(name), std::ios::binary);
        return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
    }

    fs::path dir;
    support::ScopedStdin noKeys;
};

TEST_F(DiskFileTest, IntEncodingCarriesSixteenBitsAndTheirSign)
{
    DiskFile f;
    ASSERT_TRUE(f.open(String(path("ints.bin").c_str()), accessWrite));
    EXPECT_TRUE(f.writeInt(0x8001));
    EXPECT_TRUE(f.writeInt(0x1234));
    EXPECT_TRUE(f.writeInt(0xFFFF));
    EXPECT_TRUE(f.writeInt(0x7FFF));
    f.close();
    // An int takes four bytes, low byte first, and the upper two repeat bit 15. 0x8001 has it set
    // and becomes 01 80 FF FF, while 0x1234 becomes 34 12 00 00.
    EXPECT_EQ(readBytes("ints.bin"), (std::vector<unsigned char>{0x01, 0x80, 0xFF, 0xFF, 0x34, 0x12, 0x00, 0x00, 0xFF,
                                                                 0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 0x00, 0x00}));

    ASSERT_TRUE(f.open(String(path("ints.bin").c_str()), accessRead));
    const unsigned expected[] = {0x8001, 0x1234, 0xFFFF, 0x7FFF};
    for (unsigned e : expected) {
        unsigned v = 0;
        EXPECT_TRUE(f.readInt(v));
        // The sign bytes are not carried back: 0x8001 is read as 0x8001 and not as 0xFFFF8001.
        EXPECT_EQ(v, e);
    }
}

TEST_F(DiskFileTest, ReadIntIgnoresTheUpperBytes)
{
    // The last two bytes are neither a sign nor zero, and the read must still succeed with the
    // value from the first two.
    writeBytes("in.bin", {0x34, 0x12, 0xAB, 0xCD});
    DiskFile f;
    ASSERT_TRUE(f.open(String(path("in.bin").c_str()), accessRead));
    unsigned v = 0;
    EXPECT_TRUE(f.readInt(v));
    EXPECT_EQ(v, 0x1234u);
}

TEST_F(DiskFileTest, ShortIsLowByteFirst)
{
    DiskFile f;
    ASSERT_TRUE(f.open(String(path("s.bin").c_str()), accessWrite));
    EXPECT_TRUE(f.writeShort(0xABCD));
    EXPECT_TRUE(f.write(0x42));
    f.close();
    // The single byte follows the short directly, with no padding between them.
    EXPECT_EQ(readBytes("s.bin"), (std::vector<unsigned char>{0xCD, 0xAB, 0x42}));
    ASSERT_TRUE(f.open(String(path("s.bin").c_str()), accessRead));
    unsigned short s = 0;
    unsigned char b = 0;
    EXPECT_TRUE(f.readShort(s));
    EXPECT_TRUE(f.read(b));
    EXPECT_EQ(s, 0xABCD);
    EXPECT_EQ(b, 0x42);
}

TEST_F(DiskFileTest, FirstReadPastTheEndStores255LaterOnesLeaveTheTarget)
{
    writeBytes("two.bin", {1, 2});
    DiskFile f;
    ASSERT_TRUE(f.open(String(path("two.bin").c_str()), accessRead));
    unsigned char b = 0;
    EXPECT_TRUE(f.read(b));
    EXPECT_EQ(b, 1);
    EXPECT_TRUE(f.read(b));
    EXPECT_EQ(b, 2);
    // The first read past the end fails but still stores 255, so the result has to be checked and
    // not the value.
    EXPECT_FALSE(f.read(b));
    EXPECT_EQ(b, 255);
    // A new value is set so that the next failure can be seen to leave the target alone, where the
    // first one stored 255.
    b = 9;
    EXPECT_FALSE(f.read(b));
    EXPECT_EQ(b, 9);
}

TEST_F(DiskFileTest, ShortReadOfAOneByteFileKeepsTheTargets)
{
    writeBytes("one.bin", {7});
    DiskFile f;
    ASSERT_TRUE(f.open(String(path("one.bin").c_str()), accessRead));
    unsigned short s = 0x1111;
    // The only byte is used up in the attempt, and the half-read number is not stored.
    EXPECT_FALSE(f.readShort(s));
    EXPECT_EQ(s, 0x1111);
    unsigned char b = 3;
    // This would be the first single read past the end, yet 3 stays and does not become 255: the
    // failed short has already run into the end.
    EXPECT_FALSE(f.read(b));
    EXPECT_EQ(b, 3);
    unsigned v = 77;
    EXPECT_FALSE(f.readInt(v));
    EXPECT_EQ(v, 77u);
}

TEST_F(DiskFileTest, MissingFileIsReportedAndFailsWithoutWaiting)
{
    DiskFile f;
    const std::string name = path("no-such-file.spr");
    testing::internal::CaptureStdout();
    Bool ok = f.open(String(name.c_str()), accessRead);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_FALSE(ok);
    // The report goes to standard output, and so does the request for a key. With standard input
    // at /dev/null the call returns without one.
    EXPECT_EQ(out, "DISK ERROR LOADING " + name + "\nPRESS ANY KEY\n");
    unsigned char b = 5;
    // Reading through a file that never opened fails in the same way and does not touch the
    // target.
    EXPECT_FALSE(f.read(b));
    EXPECT_EQ(b, 5);
}

TEST_F(DiskFileTest, ReportShowsTheNameAsGiven)
{
    DiskFile f;
    testing::internal::CaptureStdout();
    Bool ok = f.open(String("no-such-dir-sr\\SPRfiles\\Ship.spr"), accessRead);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_FALSE(ok);
    // The backslashes and capitals are still there, so the report uses the caller's name and not
    // the mapped one.
    EXPECT_EQ(out, "DISK ERROR LOADING no-such-dir-sr\\SPRfiles\\Ship.spr\nPRESS ANY KEY\n");
}

TEST_F(DiskFileTest, OpeningAnOpenFileFails)
{
    DiskFile f;
    ASSERT_TRUE(f.open(String(path("a.bin").c_str()), accessWrite));
    testing::internal::CaptureStdout();
    EXPECT_FALSE(f.open(String(path("a.bin").c_str()), accessWrite));
    EXPECT_NE(testing::internal::GetCapturedStdout().find("DISK ERROR LOADING "), std::string::npos);
    // The second open fails without disturbing the first, so the file still takes a write.
    EXPECT_TRUE(f.write(1));
}

TEST_F(DiskFileTest, WriteCreatesAndTruncates)
{
    writeBytes("old.bin", {1, 2, 3, 4, 5, 6});
    {
        // The block ends the life of the file object before the bytes are read. Only two of the
        // six old bytes' places are filled afterwards, because opening for writing empties the
        // file.
        DiskFile f;
        ASSERT_TRUE(f.open(String(path("old.bin").c_str()), accessWrite));
        EXPECT_TRUE(f.writeShort(0x0102));
    }  // closed by the destructor
    EXPECT_EQ(readBytes("old.bin"), (std::vector<unsigned char>{2, 1}));
    DiskFile g;
    ASSERT_TRUE(g.open(String(path("new.bin").c_str()), accessWrite));
    // Nothing was written, but opening alone must have created the file.
    g.close();
    EXPECT_TRUE(fs::exists(dir / "new.bin"));
}

TEST_F(DiskFileTest, ReadWriteCreatesWithoutTruncating)
{
    writeBytes("rw.bin", {1, 2, 3});
    DiskFile f;
    ASSERT_TRUE(f.open(String(path("rw.bin").c_str()), accessReadWrite));
    unsigned char b = 0;
    EXPECT_TRUE(f.read(b));
    EXPECT_EQ(b, 1);
    f.close();
    // The old content survives: all three bytes are still there after opening, one read and
    // closing.
    EXPECT_EQ(readBytes("rw.bin").size(), 3u);
    ASSERT_TRUE(f.open(String(path("fresh.bin").c_str()), accessReadWrite));
    EXPECT_TRUE(f.write(9));
    f.close();
    EXPECT_EQ(readBytes("fresh.bin"), (std::vector<unsigned char>{9}));
}

TEST_F(DiskFileTest, BackslashNamesAreMappedAndRelativeOnesFolded)
{
    // A relative name gets forward slashes and lower case. An absolute one gets only the slashes,
    // since its directories belong to the system and may contain capitals.
    EXPECT_EQ(DiskFile::mapPath("sprites\\SPRfiles\\weapBox.spr"), "sprites/sprfiles/weapbox.spr");
    EXPECT_EQ(DiskFile::mapPath("/Tmp/Some\\Dir\\X.SPR"), "/Tmp/Some/Dir/X.SPR");

    fs::create_directories(dir / "sub");
    writeBytes("sub/weapbox.spr", {0x5A});
    const std::string cwd = fs::current_path().string();
    fs::current_path(dir);
    DiskFile f;
    // The name on disk is sub/weapbox.spr, so on a file system that tells case apart the open
    // succeeds only through the mapping.
    Bool ok = f.open(String("SUB\\weapBox.spr"), accessRead);
    unsigned char b = 0;
    // The results are kept and checked only after the working directory has been put back, as
    // TearDown removes the directory the test is standing in.
    Bool readOk = ok ? f.read(b) : FALSE;
    f.close();
    fs::current_path(cwd);
    EXPECT_TRUE(ok);
    EXPECT_TRUE(readOk);
    EXPECT_EQ(b, 0x5A);
}

TEST_F(DiskFileTest, WithFileOnAMissingFileReportsAndNeverRunsTheBody)
{
    const std::string name = path("missing.sst");
    bool ran = false;
    testing::internal::CaptureStdout();
    // The body runs only after a successful open, so it never has to ask whether the file is
    // usable.
    const Bool ok = DiskFile::withFile(String(name.c_str()), accessRead, [&](DiskFile&) {
        ran = true;
        return TRUE;
    });
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_FALSE(ok);
    EXPECT_FALSE(ran);
    EXPECT_EQ(out, "DISK ERROR LOADING " + name + "\nPRESS ANY KEY\n");
}

TEST_F(DiskFileTest, WithFileReturnsWhatTheBodyFindsInATruncatedFile)
{
    writeBytes("short.spr", {7});
    const String name(path("short.spr").c_str());
    unsigned short value = 99;
    testing::internal::CaptureStdout();
    // The open succeeds and the body's own result is passed on, so a file that is too short comes
    // back as a failure.
    const Bool shortRead = DiskFile::withFile(name, accessRead, [&](DiskFile& f) { return f.readShort(value); });
    unsigned char first = 0;
    unsigned char past = 0;
    const Bool voidBody = DiskFile::withFile(name, accessRead, [&](DiskFile& f) {
        f.read(first);
        f.read(past);
    });
    // Only a failed open is reported; running out of bytes inside the body prints nothing.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_FALSE(shortRead);
    EXPECT_EQ(value, 99);
    // A body that returns nothing counts as done: the open was the test.
    EXPECT_TRUE(voidBody);
    EXPECT_EQ(first, 7);
    EXPECT_EQ(past, 255);
}

TEST_F(DiskFileTest, WithFileHasWrittenEverythingWhenItReturns)
{
    const Bool ok = DiskFile::withFile(String(path("out.bin").c_str()), accessWrite,
                                       [](DiskFile& f) { return f.writeShort(0x0201); });
    EXPECT_TRUE(ok);
    // The bytes can be read here without a close in the test, because withFile has closed the file
    // before it returns.
    EXPECT_EQ(readBytes("out.bin"), (std::vector<unsigned char>{1, 2}));
}

TEST_F(DiskFileTest, WritesOnAClosedFileFail)
{
    // The object was never opened; each kind of write must return false.
    DiskFile f;
    EXPECT_FALSE(f.write(1));
    EXPECT_FALSE(f.writeShort(1));
    EXPECT_FALSE(f.writeInt(1));
}

}  // namespace
