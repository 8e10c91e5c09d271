// The step clock as the page uses it: at each of the browser's refreshes,
// every step that is due is taken.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/time/pacing.hpp"

namespace {

// The clock, and the browser's time of the last refresh.
class StepClock : public platform::StepClock {
  public:
    void refresh(double ms) { now_ = static_cast<std::uint64_t>(std::llround(ms * 1000.0)); }
    bool takeStep()
    {
        if (!due(now_)) return false;
        take(now_);
        return true;
    }
    double lastStepDueMs() const { return static_cast<double>(lastDue()) / 1000.0; }

  private:
    std::uint64_t now_ = 0;
};

// Refreshes at `hz` from `startMs` for `seconds`, taking every step that is
// due at each; returns the steps taken.
std::int64_t play(StepClock& clock, double hz, double startMs, double seconds, int* maxPerRefresh = nullptr)
{
    std::int64_t taken = 0;
    const auto refreshes = static_cast<std::int64_t>(seconds * hz);
    for (std::int64_t r = 0; r < refreshes; ++r) {
        clock.refresh(startMs + r * 1000.0 / hz);
        int now = 0;
        while (clock.takeStep()) ++now;
        taken += now;
        if (maxPerRefresh && now > *maxPerRefresh) *maxPerRefresh = now;
    }
    return taken;
}

TEST(StepClock, SeventyStepsASecondAtAnyRefreshRate)
{
    for (double hz : {30.0, 59.94, 60.0, 75.0, 120.0, 144.0, 240.0}) {
        StepClock clock;
        int most = 0;
        // Ten minutes; the first step is due at once, the last refresh at 600 s - 1/hz.
        const std::int64_t taken = play(clock, hz, 12345.678, 600, &most);
        const double lastRefreshMs = (static_cast<std::int64_t>(600 * hz) - 1) * 1000.0 / hz;
        EXPECT_EQ(taken, static_cast<std::int64_t>(lastRefreshMs * 70 / 1000) + 1) << hz << " Hz";
        EXPECT_EQ(clock.stepsDropped(), 0u) << hz << " Hz";
        // As many steps as fit in one refresh, rounded up: never a burst.
        EXPECT_LE(most, static_cast<int>(70 / hz) + 1) << hz << " Hz";
    }
}

TEST(StepClock, AFastRefreshWaitsBetweenSteps)
{
    StepClock clock;
    clock.refresh(0);
    EXPECT_TRUE(clock.takeStep());
    EXPECT_FALSE(clock.takeStep());
    clock.refresh(1000.0 / 144);  // before 1/70 s
    EXPECT_FALSE(clock.takeStep());
    clock.refresh(1000.0 / 70);
    EXPECT_TRUE(clock.takeStep());
    EXPECT_FALSE(clock.takeStep());
}

TEST(StepClock, AfterAStallOnlyAFewStepsAreCaughtUpAndTheRateResumes)
{
    StepClock clock;
    play(clock, 60, 0, 10);
    const std::uint64_t before = clock.stepsTaken();
    // Five seconds with no refresh (a hidden tab), then one.
    clock.refresh(15000);
    int burst = 0;
    while (clock.takeStep()) ++burst;
    EXPECT_EQ(burst, StepClock::MAX_CATCH_UP);
    EXPECT_GT(clock.stepsDropped(), 5u * 70 - 10);
    EXPECT_EQ(clock.stepsTaken(), before + burst);
    // Then exactly 70 a second again.
    const std::int64_t after = play(clock, 60, 15000 + 1000.0 / 60, 10);
    EXPECT_NEAR(static_cast<double>(after), 700, 1);
}

// The steps caught up after a stall are timed (their sound) by when each fell
// due on the one schedule, the dropped ones left out: one period apart, the
// last in the period of the refresh that ran them.
TEST(StepClock, TheStepsCaughtUpAfterAStallAreDueOnePeriodApart)
{
    StepClock clock;
    play(clock, 60, 0, 2);
    clock.refresh(7000);
    std::vector<double> due;
    while (clock.takeStep()) due.push_back(clock.lastStepDueMs());
    ASSERT_EQ(due.size(), static_cast<std::size_t>(StepClock::MAX_CATCH_UP));
    for (std::size_t i = 1; i < due.size(); ++i) EXPECT_NEAR(due[i] - due[i - 1], 1000.0 / 70, 0.002) << i;
    EXPECT_LE(due.back(), 7000.0);
    EXPECT_GT(due.back(), 7000.0 - 1000.0 / 70);
    // The time the first of them is due is the step's, not the refresh's.
    EXPECT_NEAR(due.front(), due.back() - 3 * 1000.0 / 70, 0.003);
}

// A step begun a period or more after it fell due is late; one begun in its
// own period is not.
TEST(StepClock, AStepIsLateOnceAWholePeriodHasPassed)
{
    platform::StepClock clock;
    EXPECT_FALSE(clock.take(1000000));
    EXPECT_FALSE(clock.take(1000000 + 14285 + 14000)) << "step 1, in its own period";
    EXPECT_TRUE(clock.take(1000000 + 3 * 14286)) << "step 2, a period behind";
    EXPECT_EQ(clock.nextDue(), 1000000u + 42858u);
}

TEST(StepClock, TimeThatGoesBackGivesNoSteps)
{
    StepClock clock;
    clock.refresh(5000);
    EXPECT_TRUE(clock.takeStep());
    clock.refresh(4000);
    EXPECT_FALSE(clock.takeStep());
    clock.refresh(5000 + 1000.0 / 70);
    EXPECT_TRUE(clock.takeStep());
}

}  // namespace
