// The golden files the soak writes (--scripts, --update): a folder it cannot
// write or a full disk is one line and status 2, and leaves no half-written
// golden behind.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "soak/runner.hpp"

namespace fs = std::filesystem;

namespace {

bool anyPart(const fs::path& dir)
{
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dir, ec))
        if (e.path().extension() == ".part") return true;
    return false;
}

TEST(GoldenWrites, AGoldenScriptThatCannotBeWrittenIsOneLineAndStatus2)
{
    const fs::path dir = fs::path(::testing::TempDir()) / ("soak-golden-writes-" + std::to_string(getpid()));
    struct Case {
        const char* name;
        void (*setup)(const fs::path& dir);  // the folder given to --dir
        std::string given;
        const char* says;                  // the one line on standard error
        rlim_t sizeLimit = RLIM_INFINITY;  // of any file the soak writes
    };
    const Case cases[] = {
        {"a folder under a device", [](const fs::path&) {}, "/dev/full/goldens",
         "soak: cannot write the file /dev/full/goldens/title.script: Not a directory\n"},
        // The first script is written; the second meets a full disk.
        {"a full disk",
         [](const fs::path& d) {
             fs::create_directories(d);
             fs::create_symlink("/dev/full", d / "easy1.script");
         },
         dir.string(), "soak: cannot write the file /dev/full: No space left on device\n"},
        // A regular file cut short as it is written (a full disk in effect):
        // its temporary is begun, then must go.
        {"a file size limit", [](const fs::path& d) { fs::create_directories(d); }, dir.string(), "", 64},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir);
        c.setup(dir);
        soak::RunPlan plan;
        plan.program = SR_SOAK;
        plan.args = {"golden", "--scripts",    "--update", "--game", "/nonexistent",
                     "--data", "/nonexistent", "--dir",    c.given};
        // Both are inherited by the soak: a write past the limit fails
        // (instead of the signal ending the writer).
        rlimit was{};
        getrlimit(RLIMIT_FSIZE, &was);
        rlimit limit = was;
        limit.rlim_cur = c.sizeLimit;
        const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        setrlimit(RLIMIT_FSIZE, &limit);
        const soak::RunResult r = soak::runWatched(plan);
        setrlimit(RLIMIT_FSIZE, &was);
        std::signal(SIGXFSZ, oldHandler);
        EXPECT_EQ(r.exitStatus, 2) << r.err;
        if (*c.says)
            EXPECT_EQ(r.err, c.says);
        else
            EXPECT_EQ(r.err, "soak: cannot write the file " + (dir / "title.script").string() + ": File too large\n");
        EXPECT_FALSE(anyPart(dir));
        // The script before the one that failed is there whole; the one cut short is not there at all.
        std::ifstream title(dir / "title.script");
        std::ostringstream text;
        text << title.rdbuf();
        if (c.given == dir.string() && c.sizeLimit == RLIM_INFINITY)
            EXPECT_EQ(text.str().rfind("# golden replay title\n", 0), 0u);
        else
            EXPECT_EQ(text.str(), "");
    }
    fs::remove_all(dir);
}

}  // namespace
