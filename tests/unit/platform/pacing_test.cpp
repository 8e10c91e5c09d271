// The window's pacing on a fake clock and a fake display: steps stay at 70 a
// second whatever the refresh, a stall is caught up by a few steps only, each
// refresh shows the latest picture, and auto decides as its table says.
#include "platform/time/pacing.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using platform::PacingMode;
using platform::PresentPath;

class FakeTime : public platform::TimeSource {
  public:
    std::uint64_t nowMicros() override { return now; }
    void sleepUntilMicros(std::uint64_t micros) override { now = std::max(now, micros); }
    std::uint64_t now = 5000;
};

// A display refreshing every `period` microseconds. A vsynced present waits
// for the next refresh, where its picture appears; without vsync it shows at
// once.
struct FakeDisplay {
    double period;
    double phase = 3100;  // the first refresh, not in step with anything
    bool vsync = true;
    struct Shown {
        std::uint64_t at;
        long step;
    };
    std::vector<Shown> shown;

    std::uint64_t refreshAfter(std::uint64_t t) const
    {
        double k = std::floor((static_cast<double>(t) - phase) / period) + 1;
        auto at = [&](double n) { return static_cast<std::uint64_t>(std::llround(phase + n * period)); };
        return at(k) > t ? at(k) : at(k + 1);
    }
    void present(FakeTime& time, long step)
    {
        if (vsync) time.now = refreshAfter(time.now);
        shown.push_back({time.now, step});
    }
    // The step whose picture was on the screen at a time.
    long onScreenAt(std::uint64_t t) const
    {
        long step = -1;
        for (const Shown& s : shown) {
            if (s.at > t) break;
            step = s.step;
        }
        return step;
    }
};

// The game's loop as the window runs it: each step's picture is drawn
// (workMicros), the pacer waits for the step, then maybe presents it.
struct Loop {
    FakeTime time;
    FakeDisplay display;
    platform::Pacer pacer{time};
    std::vector<std::uint64_t> stepStarts;
    std::uint64_t workMicros = 1500;
    bool presentJitter = false;

    Loop(double refreshHz, PacingMode mode, double reportedHz = 0, bool vsync = true)
        : display{1e6 / refreshHz, 3100, true, {}}
    {
        display.vsync = vsync;
        pacer.setDisplay(mode, reportedHz, true);
    }
    void step()
    {
        pacer.awaitStep();
        stepStarts.push_back(time.now);
        if (pacer.shouldPresent()) {
            std::uint64_t submitted = time.now;
            display.present(time, static_cast<long>(stepStarts.size() - 1));
            if (presentJitter) time.now += stepStarts.size() * 7919 % 10007;
            pacer.presented(submitted);
        }
        time.now += workMicros;
    }
    void runUntil(std::uint64_t micros)
    {
        while (time.now < micros) step();
    }
    // Steps begun in [from, to).
    long stepsBetween(std::uint64_t from, std::uint64_t to) const
    {
        long n = 0;
        for (std::uint64_t t : stepStarts) n += t >= from && t < to;
        return n;
    }
};

struct RateCase {
    double hz;
    PresentPath expected;
};

class EveryRefresh : public ::testing::TestWithParam<RateCase> {};

TEST_P(EveryRefresh, SeventyStepsASecondOverMinutesAndTheRefreshIsMeasured)
{
    const RateCase c = GetParam();
    Loop run(c.hz, PacingMode::Auto);
    const std::uint64_t start = run.time.now;
    run.runUntil(start + 181000000);  // three minutes
    EXPECT_EQ(run.pacer.path(), c.expected) << c.hz << " Hz";
    EXPECT_NEAR(run.pacer.refreshHz(), c.hz, c.hz * 0.005);
    // Each minute within 0.1% of 4200 steps, the first one (measuring) too.
    for (int minute = 0; minute < 3; ++minute) {
        std::uint64_t from = start + minute * 60000000ull;
        EXPECT_NEAR(run.stepsBetween(from, from + 60000000), 4200, 4.2) << c.hz << " Hz, minute " << minute;
    }
    platform::PacingStats s = run.pacer.lastSecond();
    EXPECT_NEAR(s.steps, 70, 1);
    EXPECT_EQ(s.late, 0);
    // At most one picture per refresh; every refresh has a picture when the
    // display is no faster than the steps.
    EXPECT_LE(s.presents, static_cast<int>(std::ceil(c.hz)) + 1);
    if (c.hz <= 70) {
        EXPECT_GE(s.presents, static_cast<int>(c.hz) - 1);
    }
    EXPECT_NEAR(s.dropped, std::max(0.0, 70 - c.hz), 1.5);
    EXPECT_NEAR(s.repeated, std::max(0.0, c.hz - 70), 1.5);
}

INSTANTIATE_TEST_SUITE_P(Rates, EveryRefresh,
                         ::testing::Values(RateCase{60, PresentPath::Latest}, RateCase{70, PresentPath::InStep},
                                           RateCase{75, PresentPath::Latest}, RateCase{120, PresentPath::Latest},
                                           RateCase{144, PresentPath::Latest}, RateCase{59.94, PresentPath::Latest},
                                           RateCase{70.2, PresentPath::InStep}));

TEST(Pacing, EachRefreshShowsTheLatestPictureOnceMeasured)
{
    for (double hz : {60.0, 75.0, 144.0}) {
        Loop run(hz, PacingMode::Auto);
        const std::uint64_t start = run.time.now;
        run.runUntil(start + 10000000);
        int checked = 0, wrong = 0;
        for (std::uint64_t t = run.display.refreshAfter(start + 2000000); t < start + 9900000;
             t = run.display.refreshAfter(t)) {
            // The latest step begun by this refresh.
            long latest = -1;
            for (std::size_t i = 0; i < run.stepStarts.size() && run.stepStarts[i] < t; ++i)
                latest = static_cast<long>(i);
            wrong += run.display.onScreenAt(t) != latest;
            ++checked;
        }
        EXPECT_GT(checked, static_cast<int>(hz * 7));
        EXPECT_EQ(wrong, 0) << hz << " Hz";
    }
}

TEST(Pacing, VsyncModeKeepsSeventyStepsOnASixtyHertzDisplayAndWarns)
{
    Loop run(60, PacingMode::Vsync);
    const std::uint64_t start = run.time.now;
    run.runUntil(start + 61000000);
    EXPECT_EQ(run.pacer.path(), PresentPath::InStep);
    EXPECT_NEAR(run.stepsBetween(start + 1000000, start + 61000000), 4200, 4.2);
    EXPECT_NE(run.pacer.takeWarning().find("60.0 Hz"), std::string::npos);
    EXPECT_EQ(run.pacer.takeWarning(), "") << "warned once";
    // Every picture shown waits for a refresh: never more than 60 a second.
    EXPECT_LE(run.pacer.lastSecond().presents, 61);
}

TEST(Pacing, ExactPacesOnItsOwnClockAndPresentsEveryStep)
{
    Loop run(60, PacingMode::Exact, 0, false);
    const std::uint64_t start = run.time.now;
    run.runUntil(start + 60000000);
    EXPECT_EQ(run.pacer.path(), PresentPath::Own);
    EXPECT_NEAR(run.stepsBetween(start, start + 60000000), 4200, 4.2);
    EXPECT_EQ(run.pacer.presentsMade(), run.stepStarts.size());
}

TEST(Pacing, AutoWithoutARefreshToFollowFallsBackToTheOwnClock)
{
    // Presents that wait for no refresh and take any time up to 10 ms (a
    // software renderer on a busy machine): no refresh shows in them, in
    // three tries, so the own clock paces; the steps keep 70 a second.
    Loop run(60, PacingMode::Auto, 0, false);
    run.presentJitter = true;
    const std::uint64_t start = run.time.now;
    run.runUntil(start + 2500000);
    EXPECT_NE(run.pacer.path(), PresentPath::Own) << "decided after one second";
    run.runUntil(start + 30000000);
    EXPECT_EQ(run.pacer.path(), PresentPath::Own);
    EXPECT_NEAR(run.stepsBetween(start, start + 30000000), 2100, 2.1);
}

TEST(Pacing, AStallIsCaughtUpByAFewStepsNeverABurst)
{
    Loop run(60, PacingMode::Auto);
    const std::uint64_t start = run.time.now;
    run.runUntil(start + 5000000);
    // A dragged window: two seconds without a step.
    run.time.now += 2000000;
    const std::uint64_t resumed = run.time.now;
    run.runUntil(resumed + 5000000);
    // 140 steps were missed; at most a few run back to back, then the
    // schedule goes on from the stall's end.
    EXPECT_LE(run.stepsBetween(resumed, resumed + 20000), platform::StepClock::MAX_CATCH_UP + 2);
    EXPECT_NEAR(run.stepsBetween(resumed, resumed + 5000000), 350, 6);
    EXPECT_NEAR(run.stepsBetween(resumed + 1000000, resumed + 2000000), 70, 1);
}

TEST(StepClock, AShortHiccupIsCaughtUpSoNoStepIsLost)
{
    FakeTime time;
    platform::StepClock clock(time);
    const std::uint64_t start = time.now;
    for (int i = 0; i < 700; ++i) {
        clock.awaitStep();
        // Every hundredth step takes three periods to draw.
        time.now += i % 100 == 50 ? 43000 : 2000;
    }
    // The last step began on time, 699 periods after the first: nothing was
    // dropped and nothing drifted.
    EXPECT_NEAR(static_cast<double>(time.now - 2000 - start), 699 * 1e6 / 70, 1);
}

// How late a step starts, in periods of its own schedule: late from a whole
// period on; caught up while at most MAX_CATCH_UP behind, the schedule
// started afresh beyond.
TEST(StepClock, AStepIsLateFromOneWholePeriodAndCaughtUpToTheLimit)
{
    struct Case {
        const char* what;
        std::int64_t periodsBehind;  // the step starts at the start of period 1 + this
        std::int64_t micros;         // and this much after it
        bool late;
        bool scheduleKept;
    };
    const std::int64_t limit = platform::StepClock::MAX_CATCH_UP;
    const Case cases[] = {
        {"on time", 0, 0, false, true},
        {"within its own period", 0, 14000, false, true},
        {"exactly one period late", 1, 0, true, true},
        {"at the limit", limit, 0, true, true},
        {"one period beyond the limit", limit + 1, 0, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeTime time;
        platform::StepClock clock(time);
        clock.awaitStep();
        const std::uint64_t nextOnSchedule = clock.periodStart(2);
        time.now = clock.periodStart(1 + c.periodsBehind) + static_cast<std::uint64_t>(c.micros);
        const std::uint64_t started = time.now;
        EXPECT_EQ(clock.awaitStep(), c.late);
        EXPECT_EQ(time.now, started) << "a step due already does not wait";
        if (c.scheduleKept)
            EXPECT_EQ(clock.nextDue(), nextOnSchedule);
        else
            EXPECT_NEAR(static_cast<double>(clock.nextDue() - started), 1e6 / 70, 1);
    }
}

// The meter's counts over the first second, every step presented at once on
// the own clock: one step exactly a period late is one late step, one a
// microsecond short of it none; no picture was dropped.
TEST(Pacing, TheMeterCountsAStepExactlyOnePeriodLate)
{
    for (const std::uint64_t short_ : {0, 1}) {
        SCOPED_TRACE(short_);
        FakeTime time;
        platform::Pacer pacer(time);
        platform::StepClock& clock = pacer.clock();
        auto step = [&pacer, &time] {
            pacer.awaitStep();
            ASSERT_TRUE(pacer.shouldPresent());
            pacer.presented(time.now);
        };
        for (int i = 0; i < 10; ++i) step();
        // Step 10 is due at the start of period 10.
        time.now = clock.periodStart(11) - short_;
        step();
        while (time.now < clock.periodStart(0) + 1100000) step();
        const platform::PacingStats s = pacer.lastSecond();
        EXPECT_EQ(s.late, short_ == 0 ? 1 : 0);
        EXPECT_EQ(s.steps, 70);
        EXPECT_EQ(s.presents, 70);
        EXPECT_EQ(s.dropped, 0);
    }
}

TEST(StepClock, RetracePollsEndAtAPeriodStartOfTheSteps)
{
    FakeTime time;
    platform::Pacer pacer(time);
    pacer.awaitStep();
    const std::uint64_t origin = time.now;
    time.now += 3000;
    int polls = 0;
    while (pacer.pollRetrace()) ++polls;
    while (!pacer.pollRetrace()) ++polls;
    const std::uint64_t since = time.now - origin;
    EXPECT_GE(since, 14285u);
    EXPECT_LT(since, 14285u + 1400u);
    EXPECT_LT(polls, 50) << "a wait sleeps, it does not spin";
}

// ---- the estimate and the decision ----

std::vector<double> quantised(double periodMicros, const std::vector<int>& refreshes, double jitter)
{
    std::vector<double> out;
    for (std::size_t i = 0; i < 60; ++i) {
        int k = refreshes[i % refreshes.size()];
        double wobble = jitter * (static_cast<int>(i * 7919 % 11) - 5) / 5.0;
        out.push_back(k * periodMicros + wobble);
    }
    return out;
}

TEST(RefreshEstimate, ReadsTheRefreshFromWholeNumbersOfIt)
{
    struct Case {
        const char* what;
        std::vector<double> intervals;
        double reportedHz;
        double expectHz;  // 0: no refresh
    };
    const Case cases[] = {
        {"60 Hz, every refresh, 1 ms of jitter", quantised(16667, {1}, 1000), 0, 60},
        {"60 Hz, some refreshes skipped", quantised(16667, {1, 1, 2}, 300), 0, 60},
        {"144 Hz, two or three refreshes per present", quantised(6944, {2, 3, 2}, 200), 0, 144},
        {"75 Hz, reported", quantised(13333, {1, 2, 1, 1}, 200), 75, 75},
        {"70 Hz", quantised(14286, {1}, 200), 0, 70},
        {"reported 60 but measured 75", quantised(13333, {1}, 100), 60, 75},
        {"no refresh: presents at random",
         {3000, 9100, 4700, 12000, 5300, 7700, 2600, 11100, 8300, 6900, 3900, 10400},
         0,
         0},
        {"too few presents", {16667, 16667, 16667}, 60, 0},
    };
    for (const Case& c : cases) {
        double period = platform::estimateRefreshMicros(c.intervals, c.reportedHz);
        if (c.expectHz == 0) {
            EXPECT_EQ(period, 0) << c.what;
        } else {
            ASSERT_GT(period, 0) << c.what;
            EXPECT_NEAR(1e6 / period, c.expectHz, c.expectHz * 0.003) << c.what;
        }
    }
}

TEST(PacingDecision, FollowsTheTable)
{
    struct Case {
        PacingMode mode;
        double hz;
        bool vsyncWorks, variable, vsyncPossible;
        PresentPath expected;
        bool warns;
    };
    const Case cases[] = {
        {PacingMode::Auto, 70.0, true, false, true, PresentPath::InStep, false},
        {PacingMode::Auto, 69.7, true, false, true, PresentPath::InStep, false},
        {PacingMode::Auto, 70.34, true, false, true, PresentPath::InStep, false},
        {PacingMode::Auto, 70.4, true, false, true, PresentPath::Latest, false},
        {PacingMode::Auto, 69.6, true, false, true, PresentPath::Latest, false},
        {PacingMode::Auto, 60.0, true, false, true, PresentPath::Latest, false},
        {PacingMode::Auto, 59.94, true, false, true, PresentPath::Latest, false},
        {PacingMode::Auto, 75.0, true, false, true, PresentPath::Latest, false},
        {PacingMode::Auto, 144.0, true, false, true, PresentPath::Latest, false},
        {PacingMode::Auto, 144.0, true, true, true, PresentPath::InStep, false},
        {PacingMode::Auto, 0, false, false, true, PresentPath::Own, false},
        {PacingMode::Auto, 60.0, false, false, false, PresentPath::Own, false},
        {PacingMode::Vsync, 70.0, true, false, true, PresentPath::InStep, false},
        {PacingMode::Vsync, 60.0, true, false, true, PresentPath::InStep, true},
        {PacingMode::Vsync, 144.0, true, true, true, PresentPath::InStep, false},
        {PacingMode::Vsync, 0, false, false, true, PresentPath::InStep, true},
        {PacingMode::Vsync, 60.0, false, false, false, PresentPath::Own, true},
        {PacingMode::Exact, 70.0, true, false, true, PresentPath::Own, false},
    };
    for (const Case& c : cases) {
        platform::DisplayFacts f;
        f.refreshHz = c.hz;
        f.vsyncWorks = c.vsyncWorks;
        f.variableRefresh = c.variable;
        f.vsyncPossible = c.vsyncPossible;
        std::string warning;
        EXPECT_EQ(platform::decidePath(c.mode, f, &warning), c.expected)
            << platform::pacingModeName(c.mode) << " at " << c.hz << " Hz";
        EXPECT_EQ(!warning.empty(), c.warns)
            << platform::pacingModeName(c.mode) << " at " << c.hz << " Hz: " << warning;
    }
}

TEST(PacingMode, NamesParseBackAndOthersAreRefused)
{
    for (PacingMode m : {PacingMode::Auto, PacingMode::Vsync, PacingMode::Exact}) {
        PacingMode parsed = PacingMode::Exact;
        ASSERT_TRUE(platform::parsePacingMode(platform::pacingModeName(m), &parsed));
        EXPECT_EQ(parsed, m);
    }
    PacingMode m = PacingMode::Auto;
    EXPECT_FALSE(platform::parsePacingMode("VSYNC", &m));
    EXPECT_FALSE(platform::parsePacingMode("", &m));
}

}  // namespace
