// When the game steps and when its pictures reach the monitor. The game steps
// at exactly 70 Hz whatever the monitor; the window either presents every
// step in sync with the display, or the latest finished picture at each of
// the display's refreshes, or on its own clock without vertical sync. Plain
// logic over a time source, so it runs the same on a fake clock in tests.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "platform/settings/enum_names.hpp"

namespace platform {

enum class PacingMode { Auto, Vsync, Exact };
// How the pictures reach the display once auto has measured it.
enum class PresentPath {
    InStep,  // every step presented with vertical sync (70 Hz or variable refresh)
    Latest,  // steps on their own clock; at each refresh the latest picture, vsynced
    Own,     // steps and presents on the own clock, no vertical sync
};

// The words of the setting and the option, the first the default.
inline constexpr Named<PacingMode> PACING_MODES[] = {
    {PacingMode::Auto, "auto"}, {PacingMode::Vsync, "vsync"}, {PacingMode::Exact, "exact"}};
// As the pacing report names them.
inline constexpr Named<PresentPath> PRESENT_PATHS[] = {{PresentPath::Own, "own clock, no vertical sync"},
                                                       {PresentPath::InStep, "every step in sync"},
                                                       {PresentPath::Latest, "latest picture at each refresh"}};

class TimeSource {
  public:
    virtual ~TimeSource() = default;
    virtual std::uint64_t nowMicros() = 0;
    virtual void sleepUntilMicros(std::uint64_t micros) = 0;
};

// Step n falls due n / 70 s after the first, reckoned from the step number
// (never by adding rounded periods), so the rate cannot drift. A step that
// starts late runs at once, so a short hiccup is caught up; after a long
// stall (a dragged window, a hidden tab, a suspended machine) the steps
// missed beyond MAX_CATCH_UP are given up instead of replayed in a burst.
// Arithmetic over microseconds: the window's pacer sleeps towards each step
// (awaitStep), the page takes the steps due at each of the browser's
// refreshes (due, take).
class StepClock {
  public:
    static constexpr int HZ = 70;
    // Steps further behind than this are given up, not caught up.
    static constexpr std::int64_t MAX_CATCH_UP = 4;
    // What a stall longer than that does.
    enum class Stall {
        // The window: every missed step is given up and the schedule starts
        // afresh from now, so no burst follows.
        Restart,
        // The page: the last MAX_CATCH_UP steps due are caught up and the
        // rest dropped; the steps stay on their first schedule, where their
        // sound is timed.
        KeepLast,
    };

    explicit StepClock(Stall stall) : stall_(stall) {}
    // Period 0 begins at this time, if no step or retrace poll has begun it yet.
    void start(std::uint64_t micros);
    bool started() const { return started_; }
    // Whether the next step is due at this time (period 0 begins now if it
    // has not).
    bool due(std::uint64_t micros);
    // Takes the next step, due or not, after a stall as the stall rule
    // says; true if it is late: due a whole period or more before this time.
    bool take(std::uint64_t micros);
    // Sleeps until the next step is due and takes it; true if it is late.
    bool awaitStep(TimeSource& time);
    // The period (of 1/70 s, counted from the first step) that holds this
    // time, -1 before it.
    std::int64_t periodAt(std::uint64_t micros) const;
    std::uint64_t periodStart(std::int64_t period) const;
    // When the next step falls due.
    std::uint64_t nextDue() const { return periodStart(next()); }
    // When the step last taken fell due, to a fraction of a microsecond (the
    // first period's start before any): its sound is timed from there,
    // however late it ran.
    double lastDueMicros() const;
    std::uint64_t stepsTaken() const { return taken_; }
    std::uint64_t stepsDropped() const { return dropped_; }

  private:
    // The period of the next step: those taken and those dropped lie before it.
    std::int64_t next() const { return static_cast<std::int64_t>(taken_ + dropped_); }

    Stall stall_;
    bool started_ = false;
    std::uint64_t origin_ = 0;  // when period 0 began
    std::uint64_t taken_ = 0;
    std::uint64_t dropped_ = 0;
};

// A time of the browser's clock (fractional milliseconds) on the step
// clock's scale: up to the next whole microsecond (a nanosecond's rounding
// aside), so a refresh at the very moment a step falls due finds it due.
std::uint64_t microsOfMillis(double ms);

// The display's refresh period in microseconds from the intervals between
// vsynced presents (each a whole number of refreshes), checked against the
// rate the system reports (0: unknown). 0 when the intervals show no
// consistent refresh, e.g. presents that never waited for one.
double estimateRefreshMicros(const std::vector<double>& intervals, double reportedHz);

struct DisplayFacts {
    double refreshHz = 0;     // measured (0: unknown)
    bool vsyncWorks = false;  // presents were seen to wait for a refresh
    bool variableRefresh = false;
    bool vsyncPossible = true;  // false on the path that writes the window directly
};
// The path a mode takes on a display; a warning line for the player when the
// choice cannot do what was asked ("" if none).
PresentPath decidePath(PacingMode mode, const DisplayFacts& facts, std::string* warning);
// Whether a refresh rate counts as 70 Hz for presenting every step in sync.
bool isSeventyHz(double hz);

// What the meter shows: counts over the last whole second.
struct PacingStats {
    int steps = 0;
    int presents = 0;
    double refreshHz = 0;
    int late = 0;      // steps that started after they were due
    int dropped = 0;   // finished pictures that no refresh showed
    int repeated = 0;  // refreshes that showed no new picture
};

// The window's pacing: the step clock, when to present, and what the meter
// counts. The caller awaits each step, asks whether to present its picture
// and reports each present.
class Pacer {
  public:
    // Until a display is set: the own clock, no vertical sync.
    explicit Pacer(TimeSource& time) : time_(time) {}
    // The display the pictures go to; measuring starts afresh, the step
    // clock runs on. reportedHz: what the system says of it (0: unknown).
    void setDisplay(PacingMode mode, double reportedHz, bool vsyncPossible);

    // Before a step's picture is shown: sleeps until the step is due.
    void awaitStep();
    // Whether this step's picture should be presented now. With vertical
    // sync that present waits for the next refresh.
    bool shouldPresent();
    // The present just returned; submitted is when it was asked for.
    void presented(std::uint64_t submittedMicros);
    // True in the first 1.4 ms of each 1/70 s period of the step clock;
    // sleeps towards the next rather than spinning.
    bool pollRetrace();

    PresentPath path() const { return path_; }
    bool measuring() const { return measuring_; }
    bool wantsVsync() const { return path_ != PresentPath::Own; }
    double refreshHz() const { return refreshMicros_ > 0 ? 1e6 / refreshMicros_ : 0; }
    // A warning from the decision after the first second, once ("" if none).
    std::string takeWarning();
    PacingStats lastSecond() const { return shown_; }
    std::uint64_t stepsTaken() const { return clock_.stepsTaken(); }
    std::uint64_t presentsMade() const { return presentsMade_; }
    TimeSource& time() { return time_; }
    StepClock& clock() { return clock_; }

  private:
    void decide();
    void countSecond(std::uint64_t now);
    std::uint64_t nextRefreshAfter(std::uint64_t t) const;

    TimeSource& time_;
    StepClock clock_{StepClock::Stall::Restart};
    PacingMode mode_ = PacingMode::Exact;
    double reportedHz_ = 0;
    bool vsyncPossible_ = false;
    PresentPath path_ = PresentPath::Own;
    bool measuring_ = false;
    std::string warning_;

    double refreshMicros_ = 0;  // estimated period of the display
    std::uint64_t lastReturn_ = 0;
    bool haveReturn_ = false;
    std::vector<double> intervals_;  // between presents, while measuring
    std::uint64_t measureStart_ = 0;
    int failedMeasurements_ = 0;

    // The running second of the meter.
    bool countingStarted_ = false;
    std::uint64_t secondStart_ = 0;
    PacingStats counting_;
    PacingStats shown_;
    bool stepPresented_ = false;
    bool lastPollInRetrace_ = false;
    std::uint64_t presentsMade_ = 0;
};

}  // namespace platform
