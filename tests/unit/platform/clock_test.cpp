// The two clocks a realisation runs on answer the same operations the same
// way: one period per presentation, a retrace wait that ends at a period's
// start, and no extra period for the frame shown right after such a wait.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/time/clocks.hpp"
#include "platform/time/game_time.hpp"

namespace {

constexpr std::uint32_t PERIOD_MS = 1000 / platform::RETRACE_HZ;  // 14 (of 14.29)

struct PacedReal {
    static std::unique_ptr<platform::Clock> make() { return std::make_unique<platform::RealClock>(true); }
};
struct Virtual {
    static std::unique_ptr<platform::Clock> make() { return std::make_unique<platform::VirtualClock>(); }
};

template <typename Kind>
class EveryClock : public ::testing::Test {
  protected:
    std::unique_ptr<platform::Clock> made = Kind::make();
    platform::Clock& clock = *made;

    // Polls as the game's retrace wait does; false if it never ends.
    bool waitForRetrace()
    {
        int polls = 0;
        while (clock.pollRetrace())
            if (++polls > 1000000) return false;
        while (!clock.pollRetrace())
            if (++polls > 1000000) return false;
        return true;
    }
};

using Clocks = ::testing::Types<PacedReal, Virtual>;
TYPED_TEST_SUITE(EveryClock, Clocks);

TYPED_TEST(EveryClock, EachPresentationTakesThePeriodAfterThePrevious)
{
    // Fourteen periods less the part of the first one already gone. A late
    // frame is shown at once, so a test descheduled around its first one sees
    // the next few come sooner: one of three tries is enough.
    std::uint32_t longest = 0;
    for (int attempt = 0; attempt < 3 && longest < 13 * PERIOD_MS; ++attempt) {
        this->clock.present();
        const std::uint32_t start = this->clock.milliseconds();
        for (int i = 0; i < 14; ++i) this->clock.present();
        longest = std::max(longest, this->clock.milliseconds() - start);
    }
    EXPECT_GE(longest, 13 * PERIOD_MS);
}

TYPED_TEST(EveryClock, TheFrameAfterARetraceWaitIsShownInThatPeriod)
{
    // A busy machine may be descheduled between the wait and the frame: one
    // of three tries is enough.
    std::uint32_t best = ~0u;
    for (int attempt = 0; attempt < 3 && best > PERIOD_MS / 2; ++attempt) {
        this->clock.present();
        ASSERT_TRUE(this->waitForRetrace());
        const std::uint32_t before = this->clock.milliseconds();
        this->clock.present();
        best = std::min(best, this->clock.milliseconds() - before);
    }
    EXPECT_LE(best, PERIOD_MS / 2);
}

TYPED_TEST(EveryClock, TheRetraceIsTheFirstPartOfAPeriodOnly)
{
    // Waiting for the retrace to end and then to begin again takes one period.
    // A busy machine may be descheduled between a wait and the reading of the
    // clock after it, either way: one of three tries is enough.
    std::string seen;
    bool onePeriod = false;
    for (int attempt = 0; attempt < 3 && !onePeriod; ++attempt) {
        ASSERT_TRUE(this->waitForRetrace());
        const std::uint32_t start = this->clock.milliseconds();
        ASSERT_TRUE(this->waitForRetrace());
        const std::uint32_t elapsed = this->clock.milliseconds() - start;
        onePeriod = elapsed >= PERIOD_MS - 2 && elapsed <= 3 * PERIOD_MS;
        seen += std::to_string(elapsed) + " ms ";
    }
    EXPECT_TRUE(onePeriod) << seen;
}

TEST(RealClock, UnpacedPresentationsNeverWait)
{
    platform::RealClock clock(false);
    for (int i = 0; i < 70; ++i) clock.present();
    // Paced, these would take a second.
    EXPECT_LT(clock.milliseconds(), 500u);
}

}  // namespace
