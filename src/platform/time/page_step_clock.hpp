// The page's pacing: the game advances in exact steps of 1/70 s of the
// browser's time, counted from the first refresh, whatever the monitor's
// refresh rate. After a stall (a hidden tab, a slow machine) only a few
// steps are caught up; the rest are dropped rather than run in a burst.
#pragma once

#include <cstdint>

namespace platform {

class PageStepClock {
  public:
    static constexpr int STEPS_PER_SECOND = 70;
    static constexpr std::int64_t MAX_CATCH_UP = 4;

    // At each display refresh, with the browser's time in milliseconds.
    void refresh(double nowMs);
    // Takes one step that is due; false when the game is ahead of time.
    bool takeStep();

    // When the step last taken fell due, in the browser's milliseconds: its
    // sound is timed from there, however late the refresh that ran it.
    double lastStepDueMs() const;

    std::int64_t stepsTaken() const { return taken_; }
    std::int64_t stepsDropped() const { return dropped_; }

  private:
    bool started_ = false;
    double epochMs_ = 0;
    std::int64_t due_ = 0;  // steps due since the epoch, the dropped ones not counted
    std::int64_t taken_ = 0;
    std::int64_t dropped_ = 0;
};

}  // namespace platform
