// The soak runner against a stand-in game that hangs, crashes, reports,
// quits early or grows.
#include "soak/runner.hpp"

#include <gtest/gtest.h>

#include <csignal>
#include <string>

namespace {

soak::RunResult runFake(const std::string& mode, unsigned frames = 1000, double stall = 5)
{
    soak::RunPlan plan;
    plan.program = SR_FAKE_GAME;
    plan.args = {"--frames", std::to_string(frames), "--hash-every", "100"};
    plan.env = {"FAKE_MODE=" + mode};
    plan.stallSeconds = stall;
    return soak::runWatched(plan);
}

soak::RunResult runSoak(const std::string& mode, unsigned frames, bool memoryRun = false)
{
    soak::RunPlan plan;
    plan.program = SR_SOAK;
    plan.args = {"run",
                 "--game",
                 SR_FAKE_GAME,
                 "--data",
                 "/nonexistent",
                 "--work",
                 ::testing::TempDir() + "soak-runner-test",
                 "--warp",
                 "easy",
                 "1",
                 "--frames",
                 std::to_string(frames)};
    if (memoryRun) plan.args.push_back("--memory");
    plan.env = {"FAKE_MODE=" + mode};
    return soak::runWatched(plan);
}

// Looks for the text anywhere within a single output line; text split over two lines is not found.
bool says(const soak::RunResult& r, const std::string& text)
{
    for (const std::string& line : r.out)
        if (line.find(text) != std::string::npos) return true;
    return false;
}

}  // namespace

TEST(Runner, CleanRunReachesItsLastFrame)
{
    soak::RunResult r = runFake("ok");
    EXPECT_EQ(soak::runFault(r), "");
    EXPECT_TRUE(r.anyFrame);
    EXPECT_EQ(r.lastFrame, 1000u);
    // Frames 0 to 1000 inclusive, one line per 100: 1000 / 100 + 1 = 11.
    EXPECT_EQ(r.hashes.size(), 11u);
}

TEST(Runner, AStalledFrameCounterIsAHang)
{
    soak::RunResult r = runFake("hang", 1000, 1);
    EXPECT_TRUE(r.hung);
    EXPECT_EQ(r.lastFrame, 500u);
    // rfind with position 0 matches only at the start of the string, so this is a prefix test.
    EXPECT_EQ(soak::runFault(r).rfind("hang: no new frame", 0), 0u) << soak::runFault(r);
}

TEST(Runner, CrashAndSanitizerReportAreFaults)
{
    soak::RunResult crash = runFake("crash");
    EXPECT_EQ(crash.signal, SIGABRT);
    EXPECT_NE(soak::runFault(crash).find("signal"), std::string::npos);

    // This mode also exits with status 1, yet the fault has to name the report rather than the
    // status.
    soak::RunResult asan = runFake("sanitizer");
    const std::string fault = soak::runFault(asan);
    EXPECT_EQ(fault.rfind("sanitizer report:", 0), 0u) << fault;
    EXPECT_NE(fault.find("heap-buffer-overflow"), std::string::npos);
}

TEST(Runner, SanitizerReportIsFoundAmongOtherLines)
{
    EXPECT_EQ(soak::sanitizerReport("all well\n"), "");
    // The report has to begin at the line holding the error, leaving out the "x" line before it.
    const std::string r = soak::sanitizerReport("x\ny.cpp:3:5: runtime error: signed integer overflow\n#0 f\n");
    EXPECT_EQ(r.rfind("y.cpp:3:5: runtime error", 0), 0u) << r;
}

TEST(Runner, SoakFailsOnGrowingMemory)
{
    soak::RunResult r = runSoak("grow", 5000, true);
    EXPECT_EQ(r.exitStatus, 1);
    EXPECT_TRUE(says(r, "FAULT: resident memory grew")) << (r.out.empty() ? "" : r.out[0]);
}

// 100 bytes a frame is 3 MB over 30,000 frames; the same run without the leak
// passes.
TEST(Runner, SoakFailsOnASmallLeakAndPassesWithout)
{
    soak::RunResult leak = runSoak("leak", 30000, true);
    EXPECT_EQ(leak.exitStatus, 1);
    EXPECT_TRUE(says(leak, "FAULT: resident memory grew")) << (leak.out.empty() ? "" : leak.out[0]);

    // The control run sleeps at the same pace as the leaking one but keeps no blocks, so the leak
    // is what separates the two results.
    soak::RunResult level = runSoak("level", 30000, true);
    EXPECT_EQ(level.exitStatus, 0) << (level.out.empty() ? "" : level.out.back());
    EXPECT_TRUE(says(level, "30000 frames in 1 runs")) << (level.out.empty() ? "" : level.out[0]);
    // A run without measurements raises no memory fault either, so the pass above counts only if
    // samples were taken.
    EXPECT_FALSE(says(level, "(0 frames)")) << "the run's memory was not measured";
}

// The limit is the smaller of 1024 kB and 5 % of the base. For 100000 kB, 5 % is 5000, so 1024
// applies; for 10000 kB it is 500. Growth of exactly the limit still passes.
TEST(Runner, MemoryMayGrowByOneMegabyteOrFivePercentWhicheverIsLess)
{
    struct Case {
        long base, last;
        bool fault;
    };
    const Case cases[] = {
        {100000, 101024, false},                         // 1 MB on a large process
        {100000, 101025, true},  {10000, 10500, false},  // 5 % of a small one
        {10000, 10501, true},    {10000, 9000, false},   // shrinking is fine
    };
    for (const Case& c : cases) {
        soak::MemoryRun m;
        m.frames = 30000;
        m.baseKib = c.base;
        m.lastKib = c.last;
        EXPECT_EQ(!soak::memoryFault(m).empty(), c.fault) << c.base << " kB to " << c.last << " kB";
    }
    // A default MemoryRun gives no fault, so an empty answer alone does not show that memory
    // stayed level.
    soak::MemoryRun unmeasured;
    EXPECT_EQ(soak::memoryFault(unmeasured), "");
}

TEST(Runner, SoakRestartsAfterAQuitFromTheTitle)
{
    soak::RunResult quit = runSoak("quit", 6000);
    EXPECT_EQ(quit.exitStatus, 0) << (quit.out.empty() ? "" : quit.out.back());
    EXPECT_TRUE(says(quit, "6000 frames in")) << (quit.out.empty() ? "" : quit.out[0]);
    EXPECT_FALSE(says(quit, "(0 ended early"));
}

TEST(Runner, SoakFailsWhenTheGameEndsAtOnce)
{
    soak::RunResult r = runSoak("quit-at-once", 5000);
    EXPECT_EQ(r.exitStatus, 1);
    EXPECT_TRUE(says(r, "FAULT: the program ended after"));
}
