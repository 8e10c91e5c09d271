// time/: clocks, the game's time, pacing, its meter, the page's step clock.
//
// The two clocks a realisation can run on. Both answer the same operations:
// the wait for the period a frame is shown in, the retrace poll and the
// milliseconds since start.
#pragma once

#include <chrono>
#include <cstdint>

#include "platform/time/pacing.hpp"

namespace platform {

class Clock {
  public:
    virtual ~Clock() = default;
    // Each frame is shown in the period after the previous one, or in the
    // current one if a retrace wait already moved time past that.
    virtual void present() = 0;
    // True during the first 1.4 ms of each 1/70 s period.
    virtual bool pollRetrace() = 0;
    virtual std::uint32_t milliseconds() const = 0;
};

// The machine's steady clock in microseconds from the clock's creation.
class SteadyTime final : public TimeSource {
  public:
    std::uint64_t nowMicros() override;
    void sleepUntilMicros(std::uint64_t micros) override;

  private:
    using Steady = std::chrono::steady_clock;
    Steady::time_point epoch_ = Steady::now();
};

// Time of the machine, counted from the clock's creation. Paced, a
// presentation sleeps until its step is due (the pacer says how the picture
// then reaches the display); unpaced it never waits.
class RealClock final : public Clock {
  public:
    explicit RealClock(bool paced);
    void present() override;
    // Sleeps towards the next retrace rather than spinning.
    bool pollRetrace() override;
    std::uint32_t milliseconds() const override;
    Pacer& pacer() { return pacer_; }

  private:
    bool paced_;
    mutable SteadyTime time_;
    Pacer pacer_{time_};
};

// Virtual time that moves only when a frame is presented or the retrace is
// polled, so runs are fast and repeatable.
class VirtualClock final : public Clock {
  public:
    // Time is counted in ticks of 1/70000 s, so a retrace period is exactly
    // 1000 ticks and a millisecond exactly 70.
    static constexpr std::uint64_t TICKS_PER_PERIOD = 1000;
    static constexpr std::uint64_t TICKS_PER_MS = 70;
    static constexpr std::uint64_t RETRACE_TICKS = 98;  // 1.4 ms
    // How far one poll of the retrace moves time; a wait for the next
    // retrace therefore ends after at most a period's worth of polls.
    static constexpr std::uint64_t TICKS_PER_POLL = 7;  // 0.1 ms

    void present() override;
    bool pollRetrace() override;
    std::uint32_t milliseconds() const override { return static_cast<std::uint32_t>(ticks_ / TICKS_PER_MS); }

  private:
    std::uint64_t ticks_ = 0;
    std::int64_t lastPeriod_ = -1;
};

}  // namespace platform
