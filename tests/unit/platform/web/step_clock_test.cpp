#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/time/page_step_clock.hpp"

namespace {

using platform::PageStepClock;

// Refreshes at `hz` from `startMs` for `seconds`, taking every step that is
// due at each; returns the steps taken.
std::int64_t play(PageStepClock& clock, double hz, double startMs, double seconds, int* maxPerRefresh = nullptr)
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

TEST(PageStepClock, SeventyStepsASecondAtAnyRefreshRate)
{
    for (double hz : {30.0, 59.94, 60.0, 75.0, 120.0, 144.0, 240.0}) {
        PageStepClock clock;
        int most = 0;
        // Ten minutes; the first step is due at once, the last refresh at 600 s - 1/hz.
        const std::int64_t taken = play(clock, hz, 12345.678, 600, &most);
        const double lastRefreshMs = (static_cast<std::int64_t>(600 * hz) - 1) * 1000.0 / hz;
        EXPECT_EQ(taken, static_cast<std::int64_t>(lastRefreshMs * 70 / 1000) + 1) << hz << " Hz";
        EXPECT_EQ(clock.stepsDropped(), 0) << hz << " Hz";
        // As many steps as fit in one refresh, rounded up: never a burst.
        EXPECT_LE(most, static_cast<int>(70 / hz) + 1) << hz << " Hz";
    }
}

TEST(PageStepClock, AFastRefreshWaitsBetweenSteps)
{
    PageStepClock clock;
    clock.refresh(0);
    EXPECT_TRUE(clock.takeStep());
    EXPECT_FALSE(clock.takeStep());
    clock.refresh(1000.0 / 144);  // before 1/70 s
    EXPECT_FALSE(clock.takeStep());
    clock.refresh(1000.0 / 70);
    EXPECT_TRUE(clock.takeStep());
    EXPECT_FALSE(clock.takeStep());
}

TEST(PageStepClock, AfterAStallOnlyAFewStepsAreCaughtUpAndTheRateResumes)
{
    PageStepClock clock;
    play(clock, 60, 0, 10);
    const std::int64_t before = clock.stepsTaken();
    // Five seconds with no refresh (a hidden tab), then one.
    clock.refresh(15000);
    int burst = 0;
    while (clock.takeStep()) ++burst;
    EXPECT_EQ(burst, PageStepClock::MAX_CATCH_UP);
    EXPECT_GT(clock.stepsDropped(), 5 * 70 - 10);
    EXPECT_EQ(clock.stepsTaken(), before + burst);
    // Then exactly 70 a second again.
    const std::int64_t after = play(clock, 60, 15000 + 1000.0 / 60, 10);
    EXPECT_NEAR(static_cast<double>(after), 700, 1);
}

// The page times each step's sound from when the step fell due. After a
// stall the steps caught up are the last ones due before the refresh, one
// period apart, not the ones dropped (their sound would be scheduled seconds
// in the past, and the caught-up sound would pile up at once).
TEST(PageStepClock, TheSoundOfTheStepsAfterAStallIsTimedWhenEachFellDue)
{
    const double period = 1000.0 / 70;
    PageStepClock clock;
    EXPECT_EQ(clock.lastStepDueMs(), 0) << "before any step";
    play(clock, 70, 1000, 1);
    EXPECT_NEAR(clock.lastStepDueMs(), 1000 + 69 * period, 1e-6);
    // Six seconds without a refresh: step 420 falls due at 7000 ms exactly.
    clock.refresh(7000);
    std::vector<double> due;
    while (clock.takeStep()) due.push_back(clock.lastStepDueMs());
    ASSERT_EQ(due.size(), static_cast<std::size_t>(PageStepClock::MAX_CATCH_UP));
    for (std::size_t i = 0; i < due.size(); ++i)
        EXPECT_NEAR(due[i], 7000 - static_cast<double>(due.size() - 1 - i) * period, 1e-6) << "step " << i;
    // And on from there, one period a step.
    clock.refresh(7000 + period);
    ASSERT_TRUE(clock.takeStep());
    EXPECT_NEAR(clock.lastStepDueMs(), 7000 + period, 1e-6);
    EXPECT_EQ(clock.stepsTaken() + clock.stepsDropped(), 422) << "steps 0 to 421, each taken or dropped";
}

TEST(PageStepClock, TimeThatGoesBackGivesNoSteps)
{
    PageStepClock clock;
    clock.refresh(5000);
    EXPECT_TRUE(clock.takeStep());
    clock.refresh(4000);
    EXPECT_FALSE(clock.takeStep());
    clock.refresh(5000 + 1000.0 / 70);
    EXPECT_TRUE(clock.takeStep());
}

}  // namespace
