#include "platform/time/pacing.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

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
// The first second of presents tells the display's refresh.
constexpr std::uint64_t MEASURE_MICROS = MICROS_PER_SECOND;
constexpr int MEASURE_TRIES = 3;
// A guess until then, when the system does not say: the common monitor.
constexpr double GUESS_HZ = 60;
// Within this of 70 Hz every step can be shown in sync: a picture held twice
// or skipped at most every few seconds.
constexpr double SEVENTY_TOLERANCE = 0.005;
// Beyond this, vsync pacing is worth a warning.
constexpr double FAR_FROM_SEVENTY = 0.02;
// An interval between presents counts as whole refreshes within this share
// of a refresh (the system's timer and scheduler jitter).
constexpr double INTERVAL_TOLERANCE = 0.12;
constexpr double CONSISTENT_SHARE = 0.85;
constexpr std::size_t MIN_INTERVALS = 10;
constexpr double FASTEST_REFRESH_MICROS = 2000;  // 500 Hz

struct Fit {
    double sum = 0;
    long refreshes = 0;
    std::size_t good = 0;
};

Fit fitTo(const std::vector<double>& intervals, double period)
{
    Fit f;
    for (double d : intervals) {
        long k = std::lround(d / period);
        if (k < 1) continue;
        if (std::fabs(d - static_cast<double>(k) * period) > INTERVAL_TOLERANCE * period) continue;
        f.sum += d;
        f.refreshes += k;
        ++f.good;
    }
    return f;
}

bool consistent(const Fit& f, std::size_t total)
{
    return f.refreshes > 0 && static_cast<double>(f.good) >= CONSISTENT_SHARE * static_cast<double>(total);
}

}  // namespace

const char* pacingModeName(PacingMode mode)
{
    switch (mode) {
        case PacingMode::Vsync:
            return "vsync";
        case PacingMode::Exact:
            return "exact";
        case PacingMode::Auto:
            break;
    }
    return "auto";
}

bool parsePacingMode(const std::string& text, PacingMode* mode)
{
    for (PacingMode m : {PacingMode::Auto, PacingMode::Vsync, PacingMode::Exact}) {
        if (text == pacingModeName(m)) {
            *mode = m;
            return true;
        }
    }
    return false;
}

const char* presentPathName(PresentPath path)
{
    switch (path) {
        case PresentPath::InStep:
            return "every step in sync";
        case PresentPath::Latest:
            return "latest picture at each refresh";
        case PresentPath::Own:
            break;
    }
    return "own clock, no vertical sync";
}

// ---- the step clock ----

std::int64_t StepClock::periodAt(std::uint64_t micros) const
{
    if (micros < origin_) return -1;
    return static_cast<std::int64_t>((micros - origin_) * HZ / MICROS_PER_SECOND);
}

std::uint64_t StepClock::periodStart(std::int64_t period) const
{
    std::uint64_t p = static_cast<std::uint64_t>(std::max<std::int64_t>(period, 0));
    return origin_ + (p * MICROS_PER_SECOND + HZ - 1) / HZ;
}

void StepClock::start()
{
    if (started_) return;
    started_ = true;
    origin_ = time_.nowMicros();
    next_ = 0;
}

bool StepClock::awaitStep()
{
    start();
    std::uint64_t now = time_.nowMicros();
    bool late = false;
    std::uint64_t due = periodStart(next_);
    if (now < due) {
        time_.sleepUntilMicros(due);
    } else {
        std::int64_t behind = periodAt(now) - next_;
        late = behind >= 1;
        // Give up the missed steps: this one is due now.
        if (behind > MAX_CATCH_UP) origin_ = now - (periodStart(next_) - origin_);
    }
    ++next_;
    ++taken_;
    return late;
}

// ---- measuring the display ----

double estimateRefreshMicros(const std::vector<double>& intervals, double reportedHz)
{
    std::vector<double> d;
    for (double v : intervals)
        if (v > 0) d.push_back(v);
    if (d.size() < MIN_INTERVALS) return 0;
    if (reportedHz > 0) {
        Fit f = fitTo(d, MICROS_PER_SECOND / reportedHz);
        if (consistent(f, d.size())) return f.sum / static_cast<double>(f.refreshes);
    }
    // Each interval is a whole number of refreshes, and the shortest common
    // ones are one refresh or a few. Every fraction of the true period fits
    // too, so of the periods that fit about as many intervals as the best,
    // the longest wins.
    std::vector<double> sorted = d;
    std::sort(sorted.begin(), sorted.end());
    const double shortest = sorted[sorted.size() / 10];
    Fit fits[5];
    std::size_t best = 0;
    for (int k = 1; k <= 4; ++k) {
        if (shortest / k < FASTEST_REFRESH_MICROS) break;
        fits[k] = fitTo(d, shortest / k);
        best = std::max(best, fits[k].good);
    }
    for (int k = 1; k <= 4; ++k) {
        const Fit& f = fits[k];
        if (consistent(f, d.size()) && f.good + d.size() / 50 >= best) return f.sum / static_cast<double>(f.refreshes);
    }
    return 0;
}

bool isSeventyHz(double hz)
{
    return hz > 0 && std::fabs(hz - StepClock::HZ) <= SEVENTY_TOLERANCE * StepClock::HZ;
}

PresentPath decidePath(PacingMode mode, const DisplayFacts& facts, std::string* warning)
{
    if (warning) warning->clear();
    char line[200];
    if (mode == PacingMode::Exact) return PresentPath::Own;
    if (!facts.vsyncPossible) {
        if (mode == PacingMode::Vsync && warning)
            *warning =
                "pacing vsync: the picture is drawn on the CPU, which cannot wait for the display's refresh; "
                "stepping on the game's own 70 Hz clock";
        return PresentPath::Own;
    }
    if (mode == PacingMode::Vsync) {
        if (facts.refreshHz <= 0) {
            if (warning) *warning = "pacing vsync: the display's refresh could not be measured";
        } else if (!facts.variableRefresh &&
                   std::fabs(facts.refreshHz - StepClock::HZ) > FAR_FROM_SEVENTY * StepClock::HZ) {
            std::snprintf(line, sizeof line,
                          "pacing vsync: the display refreshes at %.1f Hz, not 70, so pictures are held twice or "
                          "steps run late; pacing auto suits this display",
                          facts.refreshHz);
            if (warning) *warning = line;
        }
        return PresentPath::InStep;
    }
    if (!facts.vsyncWorks || facts.refreshHz <= 0) return PresentPath::Own;
    if (isSeventyHz(facts.refreshHz) || facts.variableRefresh) return PresentPath::InStep;
    return PresentPath::Latest;
}

// ---- the window's pacing ----

void Pacer::setDisplay(PacingMode mode, double reportedHz, bool vsyncPossible)
{
    mode_ = mode;
    reportedHz_ = reportedHz;
    vsyncPossible_ = vsyncPossible;
    haveReturn_ = false;
    intervals_.clear();
    failedMeasurements_ = 0;
    measureStart_ = 0;
    refreshMicros_ = MICROS_PER_SECOND / (reportedHz > 0 ? reportedHz : GUESS_HZ);
    if (mode == PacingMode::Exact || !vsyncPossible) {
        DisplayFacts facts;
        facts.vsyncPossible = vsyncPossible;
        path_ = decidePath(mode, facts, &warning_);
        measuring_ = false;
    } else {
        // Latest is safe on any display while it is measured; vsync measures
        // only to warn.
        path_ = mode == PacingMode::Vsync ? PresentPath::InStep : PresentPath::Latest;
        measuring_ = true;
    }
}

void Pacer::awaitStep()
{
    if (clock_.stepsTaken() > 0 && !stepPresented_) ++counting_.dropped;
    stepPresented_ = false;
    if (clock_.awaitStep()) ++counting_.late;
    ++counting_.steps;
    std::uint64_t now = clock_.time().nowMicros();
    countSecond(now);
}

bool Pacer::shouldPresent()
{
    if (path_ == PresentPath::Own) return true;
    // A display a little slower than the steps (or much slower, in vsync
    // mode) makes them late; once the next step is due already, this
    // picture is given up so the steps keep their 70 a second.
    // While the display is measured every step is offered to it, so the
    // intervals show single refreshes and not only multiples of them.
    if (path_ == PresentPath::InStep || measuring_ || !haveReturn_) return clock_.time().nowMicros() < clock_.nextDue();
    // Present if a refresh comes before the next step: that refresh then
    // shows this picture, the latest finished. Otherwise the next step's
    // picture will be the one it shows.
    return nextRefreshAfter(clock_.time().nowMicros()) < clock_.nextDue();
}

std::uint64_t Pacer::nextRefreshAfter(std::uint64_t t) const
{
    double since = static_cast<double>(t - lastReturn_);
    double k = std::max(1.0, std::ceil(since / refreshMicros_));
    return lastReturn_ + static_cast<std::uint64_t>(k * refreshMicros_);
}

void Pacer::presented(std::uint64_t submittedMicros)
{
    (void)submittedMicros;
    std::uint64_t now = clock_.time().nowMicros();
    ++presentsMade_;
    ++counting_.presents;
    stepPresented_ = true;
    if (path_ == PresentPath::Own) return;
    if (haveReturn_) {
        double interval = static_cast<double>(now - lastReturn_);
        if (measuring_) {
            intervals_.push_back(interval);
        } else {
            // Follow a display whose rate wanders a little.
            long k = std::lround(interval / refreshMicros_);
            if (k >= 1 &&
                std::fabs(interval - static_cast<double>(k) * refreshMicros_) < INTERVAL_TOLERANCE * refreshMicros_)
                refreshMicros_ = 0.98 * refreshMicros_ + 0.02 * interval / static_cast<double>(k);
        }
    }
    if (!haveReturn_) measureStart_ = now;
    lastReturn_ = now;
    haveReturn_ = true;
    if (measuring_ && now - measureStart_ >= MEASURE_MICROS) decide();
}

void Pacer::decide()
{
    DisplayFacts facts;
    double period = estimateRefreshMicros(intervals_, reportedHz_);
    intervals_.clear();
    // A busy machine can blur a second's presents: look again before
    // deciding that the display has no refresh to follow.
    if (period <= 0 && ++failedMeasurements_ < MEASURE_TRIES) {
        measureStart_ = lastReturn_;
        return;
    }
    measuring_ = false;
    facts.refreshHz = period > 0 ? MICROS_PER_SECOND / period : 0;
    facts.vsyncWorks = period > 0;
    facts.vsyncPossible = vsyncPossible_;
    path_ = decidePath(mode_, facts, &warning_);
    if (period > 0) refreshMicros_ = period;
}

std::string Pacer::takeWarning()
{
    std::string w;
    w.swap(warning_);
    return w;
}

void Pacer::countSecond(std::uint64_t now)
{
    if (!countingStarted_) {
        countingStarted_ = true;
        secondStart_ = now;
    }
    if (now - secondStart_ < MICROS_PER_SECOND) return;
    PacingStats s = counting_;
    double hz = path_ == PresentPath::Own ? reportedHz_ : refreshHz();
    s.refreshHz = hz;
    // The step just begun belongs to the next second.
    --s.steps;
    int refreshes = static_cast<int>(std::lround(hz));
    if (refreshes > 0) {
        s.repeated = std::max(0, refreshes - s.presents);
        s.dropped += std::max(0, s.presents - refreshes);
    }
    shown_ = s;
    counting_ = PacingStats();
    counting_.steps = 1;
    // A long stall starts the count afresh rather than reporting empty seconds.
    secondStart_ = now - secondStart_ < 2 * MICROS_PER_SECOND ? secondStart_ + MICROS_PER_SECOND : now;
}

bool Pacer::pollRetrace()
{
    TimeSource& time = clock_.time();
    clock_.start();
    std::uint64_t now = time.nowMicros();
    std::int64_t period = clock_.periodAt(now);
    bool inRetrace = now - clock_.periodStart(period) < RETRACE_MICROS;
    if (inRetrace) {
        if (lastPollInRetrace_) time.sleepUntilMicros(now + RETRACE_POLL_MICROS);
    } else {
        std::uint64_t next = clock_.periodStart(period + 1);
        time.sleepUntilMicros(next - now > 2 * WAKE_EARLY_MICROS ? next - WAKE_EARLY_MICROS : next);
    }
    lastPollInRetrace_ = inRetrace;
    return inRetrace;
}

}  // namespace platform
