// The headless display's clock: virtual time that moves only when a frame is
// presented or the retrace is polled, so runs are fast and repeatable.
#pragma once

#include <cstdint>

namespace platform::headless {

class VirtualClock {
public:
    // Time is counted in ticks of 1/70000 s, so a retrace period is exactly
    // 1000 ticks and a millisecond exactly 70.
    static constexpr std::uint64_t TICKS_PER_PERIOD = 1000;
    static constexpr std::uint64_t TICKS_PER_MS = 70;
    static constexpr std::uint64_t RETRACE_TICKS = 98;   // 1.4 ms
    // How far one poll of the retrace moves time; a wait for the next
    // retrace therefore ends after at most a period's worth of polls.
    static constexpr std::uint64_t TICKS_PER_POLL = 7;   // 0.1 ms

    // Each frame is shown in the period after the previous one, or in the
    // current one if a retrace wait already moved time past that.
    void present();
    bool pollRetrace();
    std::uint32_t milliseconds() const { return static_cast<std::uint32_t>(ticks_ / TICKS_PER_MS); }

private:
    std::uint64_t ticks_ = 0;
    std::int64_t lastPeriod_ = -1;
};

}  // namespace platform::headless
