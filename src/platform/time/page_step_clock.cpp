#include "platform/time/page_step_clock.hpp"

#include <cmath>

namespace platform {

void PageStepClock::refresh(double nowMs)
{
    if (!started_) {
        started_ = true;
        epochMs_ = nowMs;
    }
    // Step n falls due at epoch + n / 70 s; step 0 at once. Counted from one
    // epoch, never summed, so the rate stays exact over any length of play.
    const double elapsed = nowMs - epochMs_;
    if (elapsed < 0) return;
    const std::int64_t elapsedSteps =
        static_cast<std::int64_t>(std::floor(elapsed * STEPS_PER_SECOND / 1000.0)) + 1 - dropped_;
    if (elapsedSteps <= due_) return;
    due_ = elapsedSteps;
    if (due_ - taken_ > MAX_CATCH_UP) {
        const std::int64_t skip = due_ - taken_ - MAX_CATCH_UP;
        dropped_ += skip;
        due_ -= skip;
    }
}

bool PageStepClock::takeStep()
{
    if (taken_ >= due_) return false;
    ++taken_;
    return true;
}

double PageStepClock::lastStepDueMs() const
{
    const std::int64_t step = taken_ > 0 ? taken_ - 1 + dropped_ : 0;
    return epochMs_ + static_cast<double>(step) * 1000.0 / STEPS_PER_SECOND;
}

}  // namespace platform
