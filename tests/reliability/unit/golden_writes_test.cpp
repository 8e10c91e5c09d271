// The golden files the soak writes (--scripts, --update): a folder it cannot
// write or a full disk is one line and status 2, and leaves no half-written
// golden behind.
#include <gtest/gtest.h>
#include <unistd.h>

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
        const char* says;  // in the one line on standard error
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
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir);
        c.setup(dir);
        soak::RunPlan plan;
        plan.program = SR_SOAK;
        plan.args = {"golden", "--scripts",    "--update", "--game", "/nonexistent",
                     "--data", "/nonexistent", "--dir",    c.given};
        const soak::RunResult r = soak::runWatched(plan);
        EXPECT_EQ(r.exitStatus, 2) << r.err;
        EXPECT_EQ(r.err, c.says);
        EXPECT_FALSE(anyPart(dir));
    }
    // The full disk's case: the script before it was written whole.
    std::ifstream title(dir / "title.script");
    std::ostringstream text;
    text << title.rdbuf();
    EXPECT_EQ(text.str().rfind("# golden replay title\n", 0), 0u);
    fs::remove_all(dir);
}

}  // namespace
