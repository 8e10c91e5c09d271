// The autopilot's own failures: a golden it cannot write, a child process
// that is killed or exits early, a malformed report from one, a game binary
// whose replay fails. Each is a clear line and a status, never a silent
// success, a half-written golden or an exception ending the table.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const std::string BIN = SR_BINARY_DIR;
const std::string AUTOPILOT = BIN + "/tools/autopilot/autopilot";
const std::string DATA = BIN + "/data";
const std::string GAME = BIN + "/soulrescue";

struct Ran {
    // Stays -1 when the pipe cannot be opened, which matches no status a test expects, so the test
    // fails instead of passing.
    int status = -1;   // the exit status, or 128 + the signal
    std::string text;  // standard output and error
};

// The shell runs the line, so args may hold several words, and env, placed before the program, is
// an assignment that holds for that one command.
Ran run(const std::string& args, const std::string& env = "")
{
    Ran r;
    std::FILE* p = popen((env + " " + AUTOPILOT + " " + args + " 2>&1").c_str(), "r");
    if (!p) return r;
    char buf[4096];
    // Reads to the end of the output before pclose, as a program still writing would otherwise
    // meet a closed pipe. A short last block is appended by its count.
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) r.text.append(buf, n);
    const int status = pclose(p);
    // The shell itself reports a killed program as 128 + the signal, and the second branch gives
    // the same number when the signal ends the process that popen started: signal 9 is 137 either
    // way.
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return r;
}

// A file that is missing or cannot be opened reads as an empty string, so comparing two reads also
// holds when the file was absent both times.
std::string readText(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// With the error code, a folder that is missing or cannot be opened gives an empty list instead of
// an exception.
std::vector<std::string> partsIn(const fs::path& dir)
{
    std::vector<std::string> out;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dir, ec))
        if (e.path().extension() == ".part") out.push_back(e.path().filename().string());
    return out;
}

class ToolErrors : public ::testing::Test {
  protected:
    void SetUp() override
    {
        root = fs::path(::testing::TempDir()) / ("autopilot-tool-errors-" + std::to_string(getpid()));
        fs::remove_all(root);
        fs::create_directories(root);
    }
    void TearDown() override
    {
        std::error_code ec;
        // Comes before the removal, since entries cannot be deleted from a folder without write
        // permission, which the read-only case leaves behind. In tests that made no such folder
        // this only sets ec.
        fs::permissions(root / "goldens", fs::perms::owner_all, ec);
        fs::remove_all(root, ec);
    }
    std::string work(const std::string& name) const { return " --work " + (root / ("work-" + name)).string(); }
    fs::path root;
};

TEST_F(ToolErrors, AGoldenThatCannotBeWrittenIsOneLineAndStatus2AndLeavesNoHalfOfIt)
{
    struct Case {
        const char* name;
        // Prepares the golden folder; returns the folder to pass, or "" to skip.
        std::string (*setup)(const fs::path& dir);
        int status;
        // Searching for "" succeeds in any output, so the clean record is judged by its status and
        // files alone.
        const char* says;  // in the output; "" for a clean record
    };
    const Case cases[] = {
        {"a writable folder",
         [](const fs::path& d) {
             fs::create_directories(d);
             return d.string();
         },
         0, ""},
        {"a folder under a device (not a directory)", [](const fs::path&) { return std::string("/dev/full/goldens"); },
         2, "autopilot: cannot write the golden script /dev/full/goldens/pilot-easy1-1p.script: Not a directory"},
        {"a full disk under the hash lines",
         [](const fs::path& d) {
             fs::create_directories(d);
             // An earlier script makes the comparison after the run meaningful: these bytes must
             // still be there once the record has failed.
             std::ofstream(d / "pilot-easy1-1p.script") << "# old\nseed 1\n";
             // Opening /dev/full works but writing to it fails for lack of space. The expected
             // message names the link's target, not the link.
             fs::create_symlink("/dev/full", d / "pilot-easy1-1p.hashes");
             return d.string();
         },
         2, "autopilot: cannot write the golden hash lines /dev/full: No space left on device"},
        {"a read-only folder",
         [](const fs::path& d) {
             // The superuser writes into any folder: nothing to show there.
             if (geteuid() == 0) return std::string();
             fs::create_directories(d);
             // The folder can still be listed and entered, so partsIn() sees its contents, but no
             // file can be created in it.
             fs::permissions(d, fs::perms::owner_read | fs::perms::owner_exec);
             return d.string();
         },
         2, "autopilot: cannot write the golden script "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path dir = root / "goldens";
        std::error_code ec;
        // Write permission comes first so that the removal can empty the folder. The emptying
        // matters: hash lines left by the first case would make create_symlink throw in the third.
        fs::permissions(dir, fs::perms::owner_all, ec);
        fs::remove_all(dir);
        const std::string goldens = c.setup(dir);
        if (goldens.empty()) continue;
        const std::string before = readText(dir / "pilot-easy1-1p.script");
        const Ran r = run("record --data " + DATA + " --game " + GAME + " --goldens " + goldens +
                          " --only easy1-1p --seeds 1 --jobs 1" + work("record"));
        EXPECT_EQ(r.status, c.status) << r.text;
        EXPECT_NE(r.text.find(c.says), std::string::npos) << r.text;
        EXPECT_TRUE(partsIn(dir).empty()) << r.text;
        if (c.status == 0) {
            EXPECT_NE(readText(dir / "pilot-easy1-1p.script").find("# args:"), std::string::npos);
            EXPECT_NE(readText(dir / "pilot-easy1-1p.hashes").find("hash "), std::string::npos);
        } else {
            EXPECT_EQ(readText(dir / "pilot-easy1-1p.script"), before);
        }
    }
}

TEST_F(ToolErrors, AnOutputOfARunThatCannotBeWrittenIsOneLineAndStatus2)
{
    struct Case {
        std::string args;
        const char* says;
    };
    const std::string runOf = "run --data " + DATA + " --stage easy --level 1 --players 1";
    // In the first case only the script's target refuses data; in the second the work folder would
    // lie under a device, so it cannot be made.
    const Case cases[] = {
        {runOf + " --script /dev/full" + work("run"),
         "autopilot: cannot write the file /dev/full: No space left on device"},
        {runOf + " --work /dev/full/work", "autopilot: cannot make the work folder /dev/full/work: Not a directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        const Ran r = run(c.args);
        EXPECT_EQ(r.status, 2) << r.text;
        EXPECT_NE(r.text.find(c.says), std::string::npos) << r.text;
    }
}

// The first run's child fails; the second still runs and is reported.
TEST_F(ToolErrors, AChildThatFailsIsThatRunsFailureAndTheTableGoesOn)
{
    struct Case {
        const char* fault;
        const char* says;
    };
    const Case cases[] = {
        {"kill", "the run was killed by signal 9 (Killed)"},
        {"exit", "the run exited with status 5"},
        {"report", "a malformed report from the run: outcome 'x7'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        const Ran r = run("table --data " + DATA + " --only easy1-1p,easy1-2p --jobs 2" + work(c.fault),
                          std::string("SR_AUTOPILOT_CHILD_FAULT=") + c.fault);
        // Status 1 tells a failed run from the 2 expected when an output cannot be written.
        EXPECT_EQ(r.status, 1) << r.text;
        std::istringstream lines(r.text);
        std::string first, second;
        // Rows are found by stage, level and number of players, so their order does not matter
        // with two jobs. A row that never appears leaves its string empty and fails the checks
        // below.
        for (std::string line; std::getline(lines, line);) {
            if (line.rfind("easy 1   1 ", 0) == 0) first = line;
            if (line.rfind("easy 1   2 ", 0) == 0) second = line;
        }
        EXPECT_NE(first.find(" NO "), std::string::npos) << r.text;
        EXPECT_NE(first.find(c.says), std::string::npos) << r.text;
        EXPECT_NE(second.find(" yes "), std::string::npos) << r.text;
        EXPECT_NE(r.text.find("autopilot: 1 of 2 runs completed"), std::string::npos) << r.text;
    }
}

TEST_F(ToolErrors, AGameBinaryWhoseReplayFailsIsNamedWithHowItEnded)
{
    struct Case {
        const char* name;
        const char* script;  // the stand-in game binary
        const char* says;
    };
    const Case cases[] = {
        {"exits 1", "#!/bin/sh\nexit 1\n", "replay: the game binary's replay exited with status 1"},
        {"killed", "#!/bin/sh\nkill -9 $$\n", "replay: the game binary's replay was killed by signal 9 (Killed)"},
        // Its hash lines, then a crash: not the same as a replay that ends well.
        {"crashes after printing", "#!/bin/sh\necho 'hash 0 0000000000000000'\nkill -SEGV $$\n",
         "the game binary's replay was killed by signal 11 (Segmentation fault)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path game = root / "game.sh";
        // The unnamed stream closes at the end of this statement, before the script is run; a file
        // still open for writing may be refused execution.
        std::ofstream(game) << c.script;
        fs::permissions(game, fs::perms::owner_all);
        const Ran r = run("verify --data " + DATA + " --game " + game.string() + " --stage easy --level 1 --players 1" +
                          work("verify"));
        EXPECT_EQ(r.status, 1) << r.text;
        EXPECT_NE(r.text.find(c.says), std::string::npos) << r.text;
    }
}

}  // namespace
