// The clocks: the machine's time for the window, virtual time for headless
// runs, and the game's two questions of whichever one runs.
#include "platform/clock.hpp"

#include <algorithm>
#include <thread>

#include "platform/clocks.hpp"
#include "platform/realisation.hpp"

namespace platform {
namespace {

constexpr std::uint64_t MICROS_PER_SECOND = 1000000;
constexpr std::uint64_t RETRACE_MICROS = 1400;
// Waits sleep to this close to the retrace and then once more, so that the
// oversleep of one long sleep cannot miss the 1.4 ms window.
constexpr std::uint64_t WAKE_EARLY_MICROS = 500;
// A poll that finds the retrace still on after the previous one did waits
// this long, so waiting for the retrace to end does not spin.
constexpr std::uint64_t RETRACE_POLL_MICROS = 100;

std::int64_t periodAt(std::uint64_t micros)
{
    return static_cast<std::int64_t>(micros * RETRACE_HZ / MICROS_PER_SECOND);
}

std::uint64_t periodStart(std::int64_t period)
{
    std::uint64_t p = static_cast<std::uint64_t>(period);
    return (p * MICROS_PER_SECOND + RETRACE_HZ - 1) / RETRACE_HZ;
}

}  // namespace

bool inVerticalRetrace()
{
    return realisation().clock().pollRetrace();
}

std::uint32_t millisecondClock()
{
    return realisation().clock().milliseconds();
}

// ---- real time ----

RealClock::RealClock(bool paced) : paced_(paced) {}

std::uint64_t RealClock::nowMicros() const
{
    auto d = Steady::now() - epoch_;
    return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::microseconds>(d).count());
}

void RealClock::sleepUntilMicros(std::uint64_t micros) const
{
    std::this_thread::sleep_until(epoch_ + std::chrono::microseconds(micros));
}

void RealClock::present()
{
    std::int64_t current = periodAt(nowMicros());
    std::int64_t target = std::max(lastPeriod_ + 1, current);
    if (target > current && paced_) sleepUntilMicros(periodStart(target));
    lastPeriod_ = target;
}

bool RealClock::pollRetrace()
{
    std::uint64_t now = nowMicros();
    std::int64_t period = periodAt(now);
    bool inRetrace = now - periodStart(period) < RETRACE_MICROS;
    if (inRetrace) {
        if (lastPollInRetrace_) std::this_thread::sleep_for(std::chrono::microseconds(RETRACE_POLL_MICROS));
    } else {
        std::uint64_t next = periodStart(period + 1);
        sleepUntilMicros(next - now > 2 * WAKE_EARLY_MICROS ? next - WAKE_EARLY_MICROS : next);
    }
    lastPollInRetrace_ = inRetrace;
    return inRetrace;
}

std::uint32_t RealClock::milliseconds() const
{
    return static_cast<std::uint32_t>(nowMicros() / 1000);
}

// ---- virtual time ----

void VirtualClock::present()
{
    std::int64_t current = static_cast<std::int64_t>(ticks_ / TICKS_PER_PERIOD);
    // The first call gives period 0, since lastPeriod_ starts at -1; a second with no polls
    // between gives period 1 and ticks_ 1000.
    std::int64_t period = std::max(lastPeriod_ + 1, current);
    // Polls may have carried time past the period's start: at 2500 ticks after period 1, period is
    // 2 and starts at 2000, so the larger value keeps time from running backwards.
    ticks_ = std::max(ticks_, static_cast<std::uint64_t>(period) * TICKS_PER_PERIOD);
    lastPeriod_ = period;
}

bool VirtualClock::pollRetrace()
{
    bool inRetrace = ticks_ % TICKS_PER_PERIOD < RETRACE_TICKS;
    // Moved after the test, so the answer is for the time before this poll: from tick 0, 14 polls
    // return true and the next, at tick 98, false.
    ticks_ += TICKS_PER_POLL;
    return inRetrace;
}

}  // namespace platform
