// The clocks: the machine's time for the window, virtual time for headless
// runs, and the game's two questions of whichever one runs.
#include "platform/time/clocks.hpp"

#include <algorithm>
#include <thread>

#include "platform/realisation.hpp"
#include "platform/time/game_time.hpp"

namespace platform {

bool inVerticalRetrace()
{
    return realisation().clock().pollRetrace();
}

std::uint32_t millisecondClock()
{
    return realisation().clock().milliseconds();
}

// ---- real time ----

std::uint64_t SteadyTime::nowMicros()
{
    auto d = Steady::now() - epoch_;
    return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::microseconds>(d).count());
}

void SteadyTime::sleepUntilMicros(std::uint64_t micros)
{
    std::this_thread::sleep_until(epoch_ + std::chrono::microseconds(micros));
}

RealClock::RealClock(bool paced) : paced_(paced) {}

void RealClock::present()
{
    if (paced_) pacer_.awaitStep();
}

bool RealClock::pollRetrace()
{
    return pacer_.pollRetrace();
}

std::uint32_t RealClock::milliseconds() const
{
    // The cast wraps round to 0 after 2^32 milliseconds, a little under 50 days.
    return static_cast<std::uint32_t>(time_.nowMicros() / 1000);
}

// ---- virtual time ----

void VirtualClock::present()
{
    std::int64_t current = static_cast<std::int64_t>(ticks_ / TICKS_PER_PERIOD);
    // One period after the last, or the current one if polls have moved further. The first call
    // gives period 0 and the next period 1, at tick 1000; had polls reached tick 2500, it would be
    // period 2, and the max below keeps time at 2500 instead of moving it back.
    std::int64_t period = std::max(lastPeriod_ + 1, current);
    ticks_ = std::max(ticks_, static_cast<std::uint64_t>(period) * TICKS_PER_PERIOD);
    lastPeriod_ = period;
}

bool VirtualClock::pollRetrace()
{
    // Judged before time moves: from tick 1000, fourteen polls of 7 ticks answer true and the one
    // at 1098 answers false.
    bool inRetrace = ticks_ % TICKS_PER_PERIOD < RETRACE_TICKS;
    ticks_ += TICKS_PER_POLL;
    return inRetrace;
}

}  // namespace platform
