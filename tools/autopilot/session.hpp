// One autopilot run: the whole program in this process (title screen, link
// screen, the level, then F10), flown by the pilot through an input script
// fed frame by frame, and the script it wrote; or a whole game, from the
// title through every level of a stage and back to the title. Runs are made
// in child processes, so the game's globals start afresh each time and runs
// can go side by side. The rock watcher looks at every step of every run and
// replay: a ship whose picture meets rock fails it.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "flow/gamestate.hpp"
#include "flow/options.hpp"
#include "pilot.hpp"

class Game;
class Level;

namespace pilot {

// The title screen takes the player count at this frame.
constexpr std::uint64_t TITLE_PRESS = 10;

// Key events for the frames to come, handed to the platform's script player
// (the same path a replay takes) and kept for the script. Loading a batch
// replaces what the player still had to deliver, so each batch carries the
// events of earlier ones that are not due yet.
class Recorder {
  public:
    explicit Recorder(unsigned seed) : text("seed " + std::to_string(seed) + "\n") {}
    void add(std::uint64_t frame, bool down, const char* key);
    void flush();
    const std::string& script() const { return text; }

  private:
    std::string text;
    std::vector<std::pair<std::uint64_t, std::string>> pending;
    bool fresh = false;
};

// The keys of the title screen: S first for the hard stage (a game from the
// title), then 1 or 2.
void pressStart(Recorder& rec, int players, bool changeStage = false);

// A headless run of the whole program with this seed and data, ended after
// `frames` frames unless it ends sooner; with the stage and level to start at,
// for runs of one level.
CommandLine headlessRun(unsigned seed, const std::string& data, std::uint64_t frames);
CommandLine headlessRun(unsigned seed, const std::string& data, std::uint64_t frames, bool easy, int level);

// The keys each ship holds from the next frame on: pressed and released in
// the script where they change.
void pressKeys(Recorder& rec, std::array<Keys, 2>& now, const std::array<Keys, 2>& want);

struct RunPlan {
    bool easy = true;
    int level = 1;    // 1-based in its stage
    int players = 1;  // 1 or 2
    unsigned seed = 1;
    bool helped = false;          // restore the ships' energy every frame
    std::uint64_t hashEvery = 0;  // hash lines of the run into hashFile
    std::string hashFile;
    std::string data;                                                // the game's data directory
    std::vector<std::pair<std::uint64_t, std::string>> screenshots;  // frame, PNG file
};

struct RunOutcome {
    bool ran = false;            // the child finished and reported
    bool completed = false;      // every ship through the gate, within the clock
    int outcome = -1;            // TertiaryGameState of the level; -1 if it never ended
    int framesTaken = 0;         // simulation steps from the level's first to its outcome
    int clockFrames = 0;         // steps the level's clock allows (the finale: 0, no limit)
    std::uint64_t endFrame = 0;  // presented frames of the whole run
    int energyGiven = 0;         // energy the help restored
    std::string script;          // the run's input script: seed line and events
    std::string why;             // for a run that did not complete
};

// The course of one level, one call of step per game step (the game's
// onAnimate): the steps taken, the ships at the step its outcome shows and,
// for a helped run, the help: every ship alive gets its energy back at each
// step up to and including that one, then no more. The runs and their
// replays share it, so a helped replay gets the very help its run had.
class LevelCourse {
  public:
    explicit LevelCourse(bool helped) : helped_(helped) {}
    // False once the outcome showed at an earlier step: nothing more to do.
    bool step(Game& game);
    // The outcome showed at the step just taken.
    bool decidedNow() const { return decidedNow_; }
    int steps() const { return steps_; }
    int energyGiven() const { return given_; }
    // At the level's end (the game's onLevelEnd): whether every one of
    // `players` ships (0: the ships the game has) flew through the gate in
    // time, and if not, why not.
    bool completed(GameState end, int players, std::string* why) const;

  private:
    bool helped_;
    bool decided_ = false, decidedNow_ = false;
    const Level* level_ = nullptr;
    int steps_ = 0, given_ = 0;
    int through_ = 0, inGame_ = 0;  // ships through the gate of the ships in the game, at the outcome
    std::string ships_;
};

// The help of a helped run at one step: every ship alive gets its energy
// back. Returns the energy given.
int restoreEnergy(Game& game);

// How a child process ended, from its wait status: "exited with status 5",
// "was killed by signal 9 (Killed)"; -1 for a child whose status was lost.
std::string childStatus(int status);

// "easy1-1p" and the like.
std::string runName(const RunPlan& plan);
// The game's arguments that go with the script: --warp and the frame limit.
std::vector<std::string> runArgs(const RunPlan& plan, std::uint64_t frames);
// Runs in this process; only call in a child (see runAll).
RunOutcome runHere(const RunPlan& plan);
// Runs each in a child process, at most `jobs` at once; keeps the order.
std::vector<RunOutcome> runAll(const std::vector<RunPlan>& plans, int jobs, const std::string& workDir);

// A recorded script replayed in this process: the game's own script player
// presses its keys, under the script's "# args:" line; the hash lines go to
// standard output, as the game binary prints them.
struct ReplayPlan {
    std::string data;
    std::string script;
    bool helped = false;
    std::uint64_t hashEvery = 0;  // 0: as the script's arguments say
};

struct ReplayOutcome {
    bool ran = false;
    bool completed = false;  // every ship through the gate, within the clock
    int framesTaken = 0;
    int energyGiven = 0;
    std::string why;
};

// ---- whole games -------------------------------------------------------------

// One game as a player plays it: from the title (S to change the stage for
// the hard one, then 1 or 2), every level of the stage in turn through its
// link screen, lost levels played again as the game gives them, the retries
// and the score carried by the game itself, and back to the title after the
// stage's end screen (or after the game is lost), where F10 ends the run.
struct GamePlan {
    bool easy = true;
    int players = 1;
    unsigned seed = 1;
    bool helped = false;  // restore the ships' energy every frame
    std::uint64_t hashEvery = 0;
    std::string hashFile;
    std::string data;
    std::vector<std::pair<std::uint64_t, std::string>> screenshots;  // frame, PNG file
};

// One attempt at a level.
struct LevelAttempt {
    int level = 0;     // 1-based in its stage
    int outcome = -1;  // TertiaryGameState
    int framesTaken = 0;
    int retries = 0;                // the game's retries as the level began
    int scoreBefore[2] = {-1, -1};  // by player number; -1: not in the game
    int scoreAfter[2] = {-1, -1};
};

struct GameOutcome {
    bool ran = false;
    bool completed = false;  // the stage's end screen, then the title
    std::vector<LevelAttempt> attempts;
    int finalScore[2] = {-1, -1};  // each ship's score at its last level (-1: no such ship)
    std::uint64_t titleFrame = 0;  // the title after the game
    std::uint64_t endFrame = 0;    // presented frames of the whole run
    int energyGiven = 0;
    std::string script;
    std::string why;  // for a game that did not complete, or broke a rule of the watch
};

// "easy-1p" and the like.
std::string gameName(const GamePlan& plan);
// The game's arguments that go with a game's script: only the frame limit.
std::vector<std::string> gameArgs(std::uint64_t frames);
// Runs in this process; only call in a child (see runGames).
GameOutcome gameHere(const GamePlan& plan);
std::vector<GameOutcome> runGames(const std::vector<GamePlan>& plans, int jobs, const std::string& workDir);

// ---- pushes against the rock -------------------------------------------------

// One ship of a level pushed against the rock everywhere it can reach: from
// each wall face it comes near (one place every PUSH_SPACING pixels of the
// face, for each of the eight directions that meet it there: along the
// walls and into the corners) it is put a few pixels off the rock, flies
// into it, turns at it each way and presses on, with the rock watcher on
// every step. In a run for two players the second ship pushes and the first
// waits nearby. The ships' energy is kept full and the level's clock
// wound back, so that nothing but the rock decides; no push starts or goes
// on within a few steps of the open gate, through which a ship would leave.
struct PushPlan {
    bool easy = true;
    int level = 1;
    int players = 1;
    unsigned seed = 1;
    std::string data;
    std::string hashFile;   // unused: no hash lines
    std::vector<int> only;  // the places to push from, by number; empty: all
};

struct PushOutcome {
    bool ran = false;
    int places = 0;                  // places to push from
    int pushed = 0;                  // of those, pushed through
    int skipped = 0;                 // passed over: too near the open gate
    int cut = 0;                     // ended early: about to touch the open gate
    std::vector<int> skippedPlaces;  // the numbers of both, for another run
    int unturned = 0;                // pushes in which the ship did not turn each way
    int intoRock = 0;                // pushes that put a ship's picture into rock
    long frames = 0;                 // steps taken
    std::string faults;              // the first few, one line each
    std::string why;                 // a run that could not push everywhere
};

constexpr int PUSH_SPACING = 2;

PushOutcome pushesHere(const PushPlan& plan);
// Each plan, then the places each passed over near the open gate in another
// run (of another seed: the souls, and so the gate, fall otherwise), up to
// `rounds` runs in all; the outcomes added up.
std::vector<PushOutcome> runPushes(const std::vector<PushPlan>& plans, int jobs, const std::string& workDir,
                                   int rounds = 3);

// The arguments on a script's "# args:" line; false if it has none.
bool scriptArgs(const std::string& text, std::vector<std::string>* args);
// Runs in this process, once: the game's globals are set up by this run.
ReplayOutcome replayHere(const ReplayPlan& plan);

}  // namespace pilot
