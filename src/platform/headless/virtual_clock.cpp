/*
 * Moves one tick count forward, by frame or by retrace poll, never back.
 */
#include "platform/headless/virtual_clock.hpp"

#include <algorithm>

namespace platform::headless {

void VirtualClock::present()
{
    std::int64_t current = static_cast<std::int64_t>(ticks_ / TICKS_PER_PERIOD);
    // With lastPeriod_ 4 and ticks_ 7300, period is 7 and ticks_ stays 7300.
    std::int64_t period = std::max(lastPeriod_ + 1, current);
    ticks_ = std::max(ticks_, static_cast<std::uint64_t>(period) * TICKS_PER_PERIOD);
    lastPeriod_ = period;
}

bool VirtualClock::pollRetrace()
{
    bool inRetrace = ticks_ % TICKS_PER_PERIOD < RETRACE_TICKS;
    ticks_ += TICKS_PER_POLL;
    return inRetrace;
}

}  // namespace platform::headless
