// One autopilot run: the whole program in this process (title screen, link
// screen, the level, then F10), flown by the pilot through an input script
// fed frame by frame, and the script it wrote. Runs are made in child
// processes, so the game's globals start afresh each time and runs can go
// side by side.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace pilot {

struct RunSpec {
    bool easy = true;
    int level = 1;    // 1-based in its stage
    int players = 1;  // 1 or 2
    unsigned seed = 1;
    bool helped = false;            // restore the ships' energy every frame
    std::uint64_t hashEvery = 0;    // hash lines of the run into hashFile
    std::string hashFile;
    std::string data;               // the game's data directory
    std::vector<std::pair<std::uint64_t, std::string>> screenshots;  // frame, PNG file
};

struct RunOutcome {
    bool ran = false;         // the child finished and reported
    bool completed = false;   // every ship through the gate, within the clock
    int outcome = -1;         // TertiaryGameState of the level; -1 if it never ended
    int framesTaken = 0;      // simulation steps from the level's first to its outcome
    int clockFrames = 0;      // steps the level's clock allows (the finale: 0, no limit)
    std::uint64_t endFrame = 0;  // presented frames of the whole run
    int energyGiven = 0;      // energy the help restored
    std::string script;       // the run's input script: seed line and events
    std::string why;          // for a run that did not complete
};

// "easy1-1p" and the like.
std::string runName(const RunSpec& spec);
// The game's arguments that go with the script: --warp and the frame limit.
std::vector<std::string> runArgs(const RunSpec& spec, std::uint64_t frames);
// Runs in this process; only call in a child (see runAll).
RunOutcome runHere(const RunSpec& spec);
// Runs each in a child process, at most `jobs` at once; keeps the order.
std::vector<RunOutcome> runAll(const std::vector<RunSpec>& specs, int jobs, const std::string& workDir);

}  // namespace pilot
