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
    int exitStatus = -1;   // -1 when it did not exit normally
    int signal = 0;        // the signal that ended it, if any
    bool hung = false;     // killed by the watchdog
    std::string hangReason;
    std::string backtrace; // of a hung program, when a debugger could take it
    std::vector<std::string> out;  // standard output, line by line
    std::string err;       // standard error (its first megabyte)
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

// Resident memory: the highest sample taken before `frame`, and the last one.
long rssBefore(const RunResult& r, std::uint64_t frame);
long rssLast(const RunResult& r);

bool haveProgram(const std::string& name);
std::string shellQuote(const std::string& s);
// One "hash FRAME HEX" line of the game's --hash-every output.
bool parseHash(const std::string& line, std::uint64_t* frame, std::uint64_t* hash);

}  // namespace soak
