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

namespace platform {

enum class PacingMode { Auto, Vsync, Exact };
// How the pictures reach the display once auto has measured it.
enum class PresentPath {
    InStep,  // every step presented with vertical sync (70 Hz or variable refresh)
    Latest,  // steps on their own clock; at each refresh the latest picture, vsynced
    Own,     // steps and presents on the own clock, no vertical sync
};

const char* pacingModeName(PacingMode mode);
bool parsePacingMode(const std::string& text, PacingMode* mode);
const char* presentPathName(PresentPath path);

class TimeSource {
  public:
    virtual ~TimeSource() = default;
    virtual std::uint64_t nowMicros() = 0;
    virtual void sleepUntilMicros(std::uint64_t micros) = 0;
};

// Step n is due n / 70 s after the first step, computed from the step number
// (never by adding rounded periods), so the rate cannot drift. A step that
// starts late runs at once, so a short hiccup is caught up; after a long
// stall (a dragged window, a suspended machine) the schedule starts afresh
// from now instead of replaying a burst of missed steps.
class StepClock {
  public:
    static constexpr int HZ = 70;
    // Steps further behind than this are given up, not caught up.
    static constexpr std::int64_t MAX_CATCH_UP = 4;

    explicit StepClock(TimeSource& time) : time_(time) {}
    // Period 0 begins now, if no step or retrace poll has begun it yet.
    void start();
    // Sleeps until the next step is due. Returns true if the step is late.
    bool awaitStep();
    // The period (of 1/70 s, counted from the first step) that holds this time.
    std::int64_t periodAt(std::uint64_t micros) const;
    std::uint64_t periodStart(std::int64_t period) const;
    // When the step after the last awaited one is due.
    std::uint64_t nextDue() const { return periodStart(next_); }
    std::uint64_t stepsTaken() const { return taken_; }
    bool started() const { return started_; }
    TimeSource& time() { return time_; }

  private:
    TimeSource& time_;
    bool started_ = false;
    std::uint64_t origin_ = 0;  // when period 0 began
    std::int64_t next_ = 0;     // the period of the next step
    std::uint64_t taken_ = 0;
};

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
    explicit Pacer(TimeSource& time) : clock_(time) {}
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
    StepClock& clock() { return clock_; }

  private:
    void decide();
    void countSecond(std::uint64_t now);
    std::uint64_t nextRefreshAfter(std::uint64_t t) const;

    StepClock clock_;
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
