// Runs the game as a child process under a watchdog: the frame counter (the
// hash lines it prints) must keep advancing, resident memory is sampled, and
// sanitizer reports are picked out of its error output.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace soak {

struct RunPlan {
    std::string program;
    std::vector<std::string> args;
    std::vector<std::string> env;  // extra "NAME=value" entries
    double stallSeconds = 60;      // no new frame for this long: a hang
    double totalSeconds = 3600;    // the whole run may not take longer
};

struct RssSample {
    std::uint64_t frame;  // last frame reported when it was taken
    long kib;
};

struct RunResult {
    int exitStatus = -1;  // -1 when it did not exit normally
    int signal = 0;       // the signal that ended it, if any
    bool hung = false;    // killed by the watchdog
    std::string hangReason;
    std::string backtrace;                                        // of a hung program, when a debugger could take it
    std::vector<std::string> out;                                 // standard output, line by line
    std::string err;                                              // standard error (its first megabyte)
    std::vector<std::pair<std::uint64_t, std::uint64_t>> hashes;  // frame, hash
    bool anyFrame = false;
    std::uint64_t lastFrame = 0;  // highest frame of a hash line
    std::vector<RssSample> rss;
    double seconds = 0;
};

RunResult runWatched(const RunPlan& plan);

// The first sanitizer or leak report in a run's error output ("" for none).
std::string sanitizerReport(const std::string& err);
// A one-line account of how a run ended that was not clean ("" when clean:
// exit status 0, no signal, no hang, no sanitizer report).
std::string runFault(const RunResult& r);

// Resident memory: the highest sample taken before `frame`.
long rssBefore(const RunResult& r, std::uint64_t frame);
// The highest sample taken at `frame` or later.
long rssFrom(const RunResult& r, std::uint64_t frame);

// Resident memory of one run after its warm-up (its first half, at least 500
// frames: under the address sanitizer a program that plays game after game
// takes some 15,000 frames to level out): the highest sample taken during
// the warm-up, and the highest of its last tenth.
struct MemoryRun {
    std::uint64_t frames = 0;  // frames the run reached; 0: not measured
    long baseKib = -1;
    long lastKib = -1;
    bool measured() const { return frames > 0 && baseKib > 0 && lastKib > 0; }
};
// Runs shorter than 2000 frames are not measured.
MemoryRun measureMemory(const RunResult& r, std::uint64_t reached);
// Growth after the warm-up is allowed up to 1 MB and up to 5 % of the base,
// whichever is less; "" when within, else a one-line account.
constexpr long MEMORY_SLACK_KIB = 1024;
constexpr long MEMORY_SLACK_PERCENT = 5;
std::string memoryFault(const MemoryRun& m);

bool haveProgram(const std::string& name);
std::string shellQuote(const std::string& s);
// One "hash FRAME HEX" line of the game's --hash-every output.
bool parseHash(const std::string& line, std::uint64_t* frame, std::uint64_t* hash);

}  // namespace soak
