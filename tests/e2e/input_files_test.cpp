// Files the game reads that are no files to read (a device, a FIFO, a
// folder, one too large): one warning each, and the game starts at once.
// Each run is a child with a time limit, so a read that blocks fails the test
// instead of hanging the suite.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "e2e_support.hpp"

using namespace e2e;
namespace fs = std::filesystem;

namespace {

GameRun boundedRun(const std::vector<std::string>& args, const std::vector<std::string>& env = {})
{
    TempDir dir;
    std::vector<std::string> argv{SR_GAME};
    argv.insert(argv.end(), args.begin(), args.end());
    Process game = spawn(argv, env, dir.file("log"));
    GameRun r;
    r.status = game.waitFor(60);
    r.err = readBytes(dir.file("log"));
    return r;
}

int lines(const std::string& text)
{
    int n = 0;
    for (char c : text) n += c == '\n';
    return n;
}

}  // namespace

TEST(SettingsInput, ASettingsFileThatIsNoSmallRegularFileIsOneWarning)
{
    TempDir dir;
    const std::string fifo = dir.file("fifo.ini"), folder = dir.file("folder.ini"), large = dir.file("large.ini");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    fs::create_directories(folder);
    {
        std::ofstream out(large);
        out << "[window]\nscale = 3\n" << std::string(2 << 20, ';') << "\n";
    }
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"/dev/zero", "not a regular file"},
        {fifo, "not a regular file"},
        {folder, "a directory"},
        {large, "larger than 1 MB"},
    };
    for (const auto& [path, reason] : cases) {
        SCOPED_TRACE(path);
        GameRun r = boundedRun({"--headless", "--data", SR_DATA_DIR, "--frames", "3", "--config", path});
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(lines(r.err), 1) << r.err;
        EXPECT_NE(r.err.find(path + ": cannot read the settings: " + reason), std::string::npos) << r.err;
    }
    EXPECT_TRUE(fs::is_fifo(fifo));
    EXPECT_EQ(fs::file_size(large), 19u + (2u << 20) + 1u);
}

// The file's bytes reach the terminal escaped: an escape sequence in a value
// is shown, not obeyed.
TEST(SettingsInput, AControlSequenceInAValueIsEscapedInTheWarning)
{
    TempDir dir;
    const std::string ini = dir.file("my.ini");
    writeText(ini, "[window]\nscale = \x1b[2J\x07\xc3\xa9\n[\x1b[51m]\nbell\x07 = 1\n");
    GameRun r = boundedRun({"--headless", "--data", SR_DATA_DIR, "--frames", "3", "--config", ini});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("window.scale wants a whole number from 0 to 64, not '\\x1b[2J\\x07\\xc3\\xa9'"),
              std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("unknown setting '\\x1b[51m.bell\\x07'"), std::string::npos) << r.err;
    for (char c : r.err) EXPECT_TRUE(c == '\n' || (c >= 0x20 && c < 0x7f)) << static_cast<int>(c) << "\n" << r.err;
}

// A data file that is a FIFO, a folder or too large is the game's own report
// of a file it cannot load (the game plays on without it), never a wait.
TEST(DataInput, ADataFileThatIsNoSmallRegularFileIsReportedAndTheGamePlaysOn)
{
    TempDir dir;
    const fs::path data = dir.path / "data";
    fs::copy(SR_DATA_DIR, data, fs::copy_options::recursive);
    const fs::path font = data / "resource" / "squash.fnt";
    struct Case {
        const char* name;
        std::function<void()> make;
    };
    const Case cases[] = {
        {"a FIFO", [&] { ASSERT_EQ(mkfifo(font.c_str(), 0600), 0); }},
        {"a folder", [&] { fs::create_directory(font); }},
        {"over 16 MB",
         [&] {
             std::ofstream(font) << "x";
             fs::resize_file(font, (16u << 20) + 1);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(font);
        c.make();
        GameRun r = boundedRun({"--headless", "--data", data.string(), "--frames", "3"});
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_NE(r.err.find("DISK ERROR LOADING"), std::string::npos) << r.err;
    }
}

// A quit signal during the start-up check of the data ends the program at
// once, with the signal's status: here the check would hash 8 GB.
namespace {

// True while the process has this file open.
bool readsFile(int pid, const fs::path& file)
{
    std::error_code ec;
    const fs::path wanted = fs::canonical(file, ec);
    for (const auto& fd : fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", ec))
        if (fs::read_symlink(fd.path(), ec) == wanted) return true;
    return false;
}

}  // namespace

TEST(DataInput, ASignalDuringTheDataCheckEndsTheProgramAtOnce)
{
    TempDir dir;
    const fs::path data = dir.path / "data", bin = dir.path / "bin";
    fs::copy(SR_DATA_DIR, data, fs::copy_options::recursive);
    fs::create_directories(bin);
    fs::copy_file(SR_GAME, bin / "soulrescue");
    const fs::path huge = data / "palettes" / "huge.pal";
    std::ofstream(huge) << "x";
    fs::resize_file(huge, 8ull << 30);  // sparse: no time or space to write
    writeText((bin / "data.manifest").string(), readBytes(std::string(SR_BINARY_DIR) + "/data.manifest") +
                                                    "8589934592 0123456789abcdef palettes/huge.pal\n");
    Process game = spawn({(bin / "soulrescue").string(), "--headless", "--data", data.string(), "--frames", "3"}, {},
                         dir.file("log"));
    // Signalled once it is reading the huge file: in the check, not before it.
    ASSERT_TRUE(waitUntil(60, [&] { return readsFile(game.pid, huge); })) << readBytes(dir.file("log"));
    game.signal(SIGTERM);
    EXPECT_EQ(game.waitFor(5), 143) << readBytes(dir.file("log"));  // the whole check takes 25 s
}
