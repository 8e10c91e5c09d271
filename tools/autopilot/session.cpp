/*
 * Runs the game in this process with hooks on Game, so that a Pilot chooses the keys at every step
 * and a Recorder turns them into a timed input script. In the step hook the rock watch comes
 * first, then LevelCourse, which counts steps and notes the outcome, and last the pilot; a replay
 * has no pilot and takes its keys from a script. Game::onCreate, the title watch and the blame
 * totals are process-wide, so a process plays one game at a time. Batches therefore fork a child
 * for each plan, and its outcome comes back through a text report file.
 */
#include "session.hpp"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>

#include "actors/alien.hpp"
#include "actors/missile.hpp"
#include "actors/player.hpp"
#include "flow/game.hpp"
#include "flow/gamestate.hpp"
#include "flow/options.hpp"
#include "flow/startup.hpp"
#include "foundation/titerator.hpp"
#include "levels/level.hpp"
#include "levels/levelsetupseasy.hpp"
#include "levels/levelsetupshard.hpp"
#include "pilot.hpp"
#include "platform/inspection.hpp"
#include "platform/keys.hpp"
#include "platform/replay.hpp"
#include "platform/scene.hpp"
#include "rockwatch.hpp"

namespace pilot {

namespace {

// Frames a run may go on past its level's clock before it is given up; the
// finale has no clock and gets a fixed allowance.
constexpr int GRACE_FRAMES = 1500;
constexpr int FINALE_FRAMES = 20000;
// Title, link screen, fades and the outcome message around the level.
constexpr int AROUND_FRAMES = 800;

// The game's clock: 60 steps a second, and three more seconds at 0:00.
constexpr int TIMER_STEPS_PER_SECOND = 60;
constexpr int TIMER_TAIL_STEPS = 181;

// Up, down, left, right, fire of ships 0 and 1, as the game reads them.
const char* const SHIP_KEYS[2][5] = {{"UP", "DOWN", "LEFT", "RIGHT", "CTRL"}, {"F", "C", "Z", "X", "SPACE"}};

// Levels count from 1 and the tables from 0, hence the subtraction. Nothing checks the range here,
// so plan.level must name a level of the chosen stage.
const LevelInfo& infoOf(const RunPlan& plan)
{
    return plan.easy ? *EASY_LEVELS[plan.level - 1] : *HARD_LEVELS[plan.level - 1];
}

// Only the hard stage has a finale; the last easy level is timed like the others.
bool isFinale(const RunPlan& plan)
{
    return !plan.easy && plan.level == Game::hardLevels_;
}

// Returns 0 for a level without a clock, which frameCap takes as the sign to use the fixed
// allowance. A level of 60 seconds gives 60 * 60 + 181 = 3781 steps.
int clockOf(const RunPlan& plan)
{
    if (isFinale(plan)) return 0;
    return infoOf(plan).time * TIMER_STEPS_PER_SECOND + TIMER_TAIL_STEPS;
}

// The 60-second level with its 3781 steps may take 3781 + 1500 + 800 = 6081 frames; the finale
// gets 20000 + 800 = 20800.
std::uint64_t frameCap(const RunPlan& plan)
{
    const int c = clockOf(plan);
    return static_cast<std::uint64_t>((c > 0 ? c + GRACE_FRAMES : FINALE_FRAMES) + AROUND_FRAMES);
}

// The order must match the columns of SHIP_KEYS, since pressKeys uses one index for both. Each
// axis is a single signed number, so opposite directions can't be held together.
std::array<bool, 5> held(const Keys& k)
{
    return {k.y<0, k.y> 0, k.x<0, k.x> 0, k.fire};
}

// The watch of one run: the first ship in rock ends it. AUTOPILOT_ROCK=off
// switches it off, to see what else a run would do.
struct RockWatch {
    // Empty until a ship meets rock. The first fault is kept, and the run's outcome takes it as
    // its reason.
    std::string fault;
    // Read once, when the watch is made. The variable is tested for null before a string is built
    // from it, and only the exact text "off" counts.
    bool on = !(std::getenv("AUTOPILOT_ROCK") && std::string(std::getenv("AUTOPILOT_ROCK")) == "off");
    // False once a ship met rock (now or before): the run is being ended.
    bool clear(Game& game)
    {
        if (!on) return true;
        // After the first fault the walls aren't scanned again and no second quit is requested,
        // though steps may still come in before the game stops.
        if (!fault.empty()) return false;
        fault = rockFault(game);
        if (fault.empty()) return true;
        platform::requestQuit();
        return false;
    }
};

}  // namespace

// Keeps each event twice: in `text`, the complete script of the run, and in `pending`, what the
// game may still have to be given. A line reads like "120 down F10". The game sees nothing until
// flush.
void Recorder::add(std::uint64_t frame, bool down, const char* key)
{
    const std::string line = std::to_string(frame) + (down ? " down " : " up ") + key + "\n";
    pending.emplace_back(frame, line);
    text += line;
    fresh = true;
}

// Hands the game every event still pending, not just the new ones, so a release queued for a later
// frame is sent again along with whatever was added since. Without a new event it does nothing.
void Recorder::flush()
{
    if (!fresh) return;
    fresh = false;
    // An event is delivered once the frames presented reach its frame.
    const std::uint64_t now = platform::framesPresented();
    // Events stamped with the current frame must stay: pressKeys stamps its events with this very
    // frame just before it flushes, so dropping them here would lose every ship key.
    std::erase_if(pending, [&](const auto& e) { return e.first < now; });
    std::string batch;
    for (const auto& e : pending) batch += e.second;
    platform::loadInputScriptText(batch);
}

// Queues the key taps that start a game, each held for two frames. With a stage change, S goes
// down at TITLE_PRESS and up two frames later, and the player count follows six frames after the
// S. Any count other than 2 starts a one-player game.
void pressStart(Recorder& rec, int players, bool changeStage)
{
    std::uint64_t f = TITLE_PRESS;
    if (changeStage) {
        rec.add(f, true, "S");
        rec.add(f + 2, false, "S");
        f += 6;
    }
    const char* count = players == 2 ? "2" : "1";
    rec.add(f, true, count);
    rec.add(f + 2, false, count);
    rec.flush();
}

// Sets no warp, so the game goes through its title; gameHere uses it to play a whole stage.
CommandLine headlessRun(unsigned seed, const std::string& data, std::uint64_t frames)
{
    CommandLine line;
    line.headless = true;
    line.frames = frames;
    line.hasSeed = true;
    line.seed = seed;
    line.data = data;
    return line;
}

// Adds the warp to one level, as runHere needs it.
CommandLine headlessRun(unsigned seed, const std::string& data, std::uint64_t frames, bool easy, int level)
{
    CommandLine line = headlessRun(seed, data, frames);
    line.warp = true;
    line.warpEasy = easy;
    line.warpLevel = level;
    return line;
}

// Records only the differences between the keys held and the keys wanted. Going from left to right
// gives "up LEFT" and then "down RIGHT" in the same frame. `now` has to be carried from step to
// step by the caller, or keys would be pressed twice or never released.
void pressKeys(Recorder& rec, std::array<Keys, 2>& now, const std::array<Keys, 2>& want)
{
    const std::uint64_t frame = platform::framesPresented();
    for (int s = 0; s < 2; ++s) {
        const std::array<bool, 5> before = held(now[s]), after = held(want[s]);
        for (int k = 0; k < 5; ++k)
            if (before[k] != after[k]) rec.add(frame, after[k], SHIP_KEYS[s][k]);
    }
    now = want;
    rec.flush();
}

// The third easy level with one player is "easy3-1p".
std::string runName(const RunPlan& plan)
{
    return std::string(plan.easy ? "easy" : "hard") + std::to_string(plan.level) + "-" + std::to_string(plan.players) +
           "p";
}

std::vector<std::string> runArgs(const RunPlan& plan, std::uint64_t frames)
{
    return {"--warp", plan.easy ? "easy" : "hard", std::to_string(plan.level), "--frames", std::to_string(frames)};
}

namespace {

// What took a helped ship's energy, for the trace: an alien touching it, or
// the kind of the nearest hostile shot.
std::map<std::string, int> blamed;
// Distance is the larger of the two axis distances between centres. The result is a guess from
// what is near after the loss, as nothing here records the hit itself.
void blame(Game& game, const Player& p, int lost)
{
    std::string what = "other";
    // Shots 40 pixels away or more aren't blamed, and the loss then stays under "other".
    float best = 40;
    for (TIterator<Object*> it(game.getLevel()->attached); it.more();) {
        const Object* o = it.next();
        const float d = std::max(std::fabs(o->xGetPos() - p.xGetPos()), std::fabs(o->yGetPos() - p.yGetPos()));
        // A touching alien sets the best distance to 0, and as no distance is below that, nothing
        // later in the list can take its place.
        if (const Alien* a = dynamic_cast<const Alien*>(o)) {
            if (d < (a->xGetSize() + p.xGetSize()) / 2.0f + 2 && d < best)
                best = 0, what = "alien " + std::to_string(a->getAlienType());
        } else if (const Missile* m = dynamic_cast<const Missile*>(o)) {
            // The ship's own shots are passed over by comparing the owner's id with the ship's.
            if (m->getOwnerId() != p.getId() && d < best)
                best = d, what = "missile " + std::to_string(m->getMissileType());
        }
    }
    blamed[what] += lost;
}

}  // namespace

// Fills up every living ship that is short of energy and returns the sum handed out: ships short
// by 3 and 5 give 8. Wrecked ships are left alone, so help doesn't bring one back.
int restoreEnergy(Game& game)
{
    int given = 0;
    for (TIterator<Player*> it(game.getPlayers()); it.more();) {
        Player* p = it.next();
        if (!p->isDead() && p->getEnergy() < Player::maxEnergy_) {
            // Has to come before fullEnergy, since the loss is worked out from the energy the ship
            // has left.
            if (std::getenv("AUTOPILOT_TRACE")) blame(game, *p, Player::maxEnergy_ - p->getEnergy());
            given += Player::maxEnergy_ - p->getEnergy();
            p->fullEnergy();
        }
    }
    return given;
}

// Returns true for each step up to and including the one that first finds the game out of play,
// and false afterwards. That last step has decidedNow() set, which the callers use to note the
// step count and let go of the keys.
bool LevelCourse::step(Game& game)
{
    // Cleared ahead of the early return, so that decidedNow() holds for one call only.
    decidedNow_ = false;
    if (decided_) return false;
    // A different level object starts the count afresh. The increment below makes its first step
    // number 1, and the deciding step is counted too.
    if (game.getLevel() != level_) {
        level_ = game.getLevel();
        steps_ = 0;
    }
    ++steps_;
    if (game.getGameState().primary() != PLAYING) {
        // The ships as the outcome finds them: what befalls them in the gate
        // while the message shows changes nothing.
        decided_ = decidedNow_ = true;
        // Set to zero and counted anew from the ships present. A ship counts as through only if it
        // is also alive, so one wrecked in the gate doesn't.
        through_ = inGame_ = 0;
        ships_.clear();
        for (TIterator<Player*> it(game.getPlayers()); it.more();) {
            const Player* p = it.next();
            ++inGame_;
            if (p->isThroughGate() && !p->isDead()) ++through_;
            ships_ += " ship " + std::to_string(p->getPlayerNumber()) + (p->isThroughGate() ? " through" : "") +
                      (p->isDead() ? " destroyed" : "") + (p->isEnd() ? " ended" : "");
        }
    }
    // Runs after the ships were counted, so energy given on the deciding step can't alter the
    // recorded outcome.
    if (helped_) given_ += restoreEnergy(game);
    return true;
}

// A level is done when the game reports a win and every wanted ship is in the game and alive
// through the gate. `why` is written only on failure, for example "1 of 2 ships through the gate;
// ship 0 through ship 1 destroyed". It relies on the counts that step() took when play stopped.
bool LevelCourse::completed(GameState end, int players, std::string* why) const
{
    const bool won = end.tertiary() == LEVEL_COMPLETE || end.tertiary() == FAST_TIME;
    // With players 0 the ships found in the game set the number wanted, as a replay isn't told how
    // many there should be. The check for want > 0 below keeps a course that counted no ships from
    // passing as 0 of 0.
    const int want = players > 0 ? players : inGame_;
    const bool done = won && want > 0 && inGame_ == want && through_ == want;
    if (!done) {
        *why = won ? std::to_string(through_) + " of " + std::to_string(want) + " ships through the gate"
                   : "outcome " + std::to_string(end.tertiary());
        *why += ";" + ships_;
        // Replaces the text built above, because the ship counts say little about a level that was
        // cut off.
        if (end.tertiary() == QUIT_TO_SYSTEM) *why = "not done within the frame limit";
    }
    return done;
}

// Plays one level from a warp and returns its outcome with the recorded script. The hooks hold
// references to the locals here, so these must live until runGame returns, and Game::onCreate is
// cleared afterwards.
RunOutcome runHere(const RunPlan& plan)
{
    RunOutcome out;
    out.clockFrames = clockOf(plan);
    Recorder rec(plan.seed);
    // Unsigned arithmetic wraps, so any seed will do. Adding the player count gives one- and
    // two-player runs of the same seed different pilots.
    Pilot pilot(plan.seed * 2654435761u + static_cast<unsigned>(plan.players));
    LevelCourse course(plan.helped);
    RockWatch rock;
    std::array<Keys, 2> now{};

    // Must be set before runGame, which creates the game; the other hooks can only be attached
    // once that object exists.
    Game::onCreate = [&](Game& g) {
        pressStart(rec, plan.players);
        g.onAnimate = [&](Game& game) {
            // Rock is checked before the course advances, so a step that finds a ship in rock is
            // neither counted nor given to the pilot.
            if (!rock.clear(game)) return;
            if (!course.step(game)) return;
            if (course.decidedNow()) out.framesTaken = course.steps();
            // On the deciding step `want` keeps its defaults and the pilot isn't asked, which
            // releases the keys still held.
            std::array<Keys, 2> want{};
            if (!course.decidedNow()) want = pilot.step(game);
            pressKeys(rec, now, want);
        };
        g.onLevelEnd = [&](Game&, GameState s) {
            out.outcome = s.tertiary();
            out.completed = course.completed(s, plan.players, &out.why);
            // Quit: at the link screen that follows, or at the title after a
            // stage's end screen (which ignores the first press).
            const std::uint64_t f = platform::framesPresented();
            // Two taps four frames apart: down at f and f + 4, up at f + 2 and f + 6. The end
            // frame f + 8 lies past the last release.
            for (std::uint64_t i = 0; i < 2; ++i) {
                rec.add(f + 4 * i, true, "F10");
                rec.add(f + 4 * i + 2, false, "F10");
            }
            rec.flush();
            out.endFrame = f + 8;
        };
    };

    CommandLine line = headlessRun(plan.seed, plan.data, frameCap(plan), plan.easy, plan.level);
    line.hashEvery = plan.hashEvery;
    line.screenshots = plan.screenshots;
    const int status = runGame(line);
    // Stays silent unless AUTOPILOT_TRACE is set and the run is helped, as blame is reached only
    // from restoreEnergy.
    for (const auto& [what, n] : blamed) std::fprintf(stderr, "energy lost to %s: %d\n", what.c_str(), n);
    Game::onCreate = nullptr;
    out.energyGiven = course.energyGiven();
    out.ran = status == 0;
    if (!out.ran && out.why.empty()) out.why = "the game failed to start";
    // A negative outcome is taken to mean that onLevelEnd never reported one.
    if (out.outcome < 0 && out.why.empty()) out.why = "the level never ended";
    // Comes after the other reasons and overrides them: the watch itself asked the game to quit,
    // so whatever the level's end reported follows from that.
    if (!rock.fault.empty()) out.completed = false, out.why = rock.fault;
    out.script = rec.script();
    return out;
}

// Takes the first line that starts with "# args:" and splits what follows at white space, without
// any quoting. When there is no such line it returns false and leaves `args` as it was.
bool scriptArgs(const std::string& text, std::vector<std::string>* args)
{
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("# args:", 0) != 0) continue;
        // The marker is seven characters long.
        std::istringstream words(line.substr(7));
        args->clear();
        for (std::string w; words >> w;) args->push_back(w);
        return true;
    }
    return false;
}

// Plays a recorded script back and judges it with the same course and rock watch as a live run.
// The options come from the script's own "# args:" line, so it needs no plan of the level.
ReplayOutcome replayHere(const ReplayPlan& plan)
{
    ReplayOutcome out;
    std::ifstream in(plan.script, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    std::vector<std::string> args;
    if (!in || !scriptArgs(text.str(), &args)) {
        out.why = "cannot read an \"# args:\" line from " + plan.script;
        return out;
    }
    std::vector<std::string> words = {"soulrescue", "--headless", "--data", plan.data, "--input", plan.script};
    words.insert(words.end(), args.begin(), args.end());
    // These pointers lead into the strings of `words`, which must stay unchanged until the command
    // line has been parsed.
    std::vector<const char*> argv;
    for (const std::string& w : words) argv.push_back(w.c_str());
    CommandLine line;
    std::string error;
    if (!parseCommandLine(static_cast<int>(argv.size()), argv.data(), &line, &error)) {
        out.why = "the script's arguments: " + error;
        return out;
    }
    // Only a positive value replaces what the script's arguments asked for.
    if (plan.hashEvery > 0) line.hashEvery = plan.hashEvery;

    LevelCourse course(plan.helped);
    RockWatch rock;
    bool ended = false;
    Game::onCreate = [&](Game& g) {
        // No keys are pressed here, as they come from the script named by --input. The hook only
        // watches and counts.
        g.onAnimate = [&](Game& game) {
            if (!rock.clear(game)) return;
            if (course.step(game) && course.decidedNow()) out.framesTaken = course.steps();
        };
        g.onLevelEnd = [&](Game&, GameState s) {
            // The first level's end is the run's outcome; a script that plays on is not an autopilot run.
            if (ended) return;
            ended = true;
            out.completed = course.completed(s, 0, &out.why);
        };
    };
    const int status = runGame(line);
    Game::onCreate = nullptr;
    out.energyGiven = course.energyGiven();
    out.ran = status == 0;
    if (!out.ran && out.why.empty()) out.why = "the game failed (status " + std::to_string(status) + ")";
    // A run in which onLevelEnd was never called has no reason yet, even if the game itself exited
    // normally.
    if (!ended && out.why.empty()) out.why = "the level never ended";
    if (!rock.fault.empty()) out.completed = false, out.why = rock.fault;
    return out;
}

// ---- whole games ---------------------------------------------------------------

namespace {

// Frames the title shows after a game before F10 ends the run: through its
// fade from white to the full picture.
constexpr std::uint64_t TITLE_SHOW = 140;

// Frames a whole game may take: every level of the stage twice over (lost
// levels are played again), then the end screen and the title.
std::uint64_t gameCap(const GamePlan& plan)
{
    std::uint64_t sum = 0;
    // frameCap looks only at the stage and the level, so the other fields of the plan can keep
    // their defaults.
    for (int level = 1; level <= Game::stageLength(plan.easy ? TRUE : FALSE); ++level) {
        RunPlan r;
        r.easy = plan.easy;
        r.level = level;
        sum += frameCap(r);
    }
    // A stage of two 60-second levels, 6081 frames each, would get 2 * 12162 + 140 + 800 = 25264
    // frames.
    return 2 * sum + TITLE_SHOW + AROUND_FRAMES;
}

// The table is indexed by the outcome number itself, so its order has to follow the game's values.
// Numbers outside it, such as a negative one for an attempt that never ended, give "no outcome".
const char* outcomeName(int tertiary)
{
    static const char* const NAMES[] = {"level complete", "fast time",     "out of time, survivors",
                                        "out of time",    "game over",     "escape pressed",
                                        "quit",           "mission failed"};
    return tertiary >= 0 && tertiary < 8 ? NAMES[tertiary] : "no outcome";
}

// The title has no observer of its own: the presented frames tell when the
// game is over and the title shows again. A plain function, so the game in
// play reaches it through this.
struct TitleWatch {
    // Set when the first level is announced. Until then the title on screen is the one before the
    // game, which must not be taken for the return to it.
    bool gameBegun = false;
    std::uint64_t seen = 0;  // the title's first frame after the game
    std::uint64_t last = 0;  // the last frame presented
    Recorder* rec = nullptr;
};
// Null except while gameHere is running a game.
TitleWatch* titleWatch = nullptr;

void watchTitle(std::uint64_t frame, const unsigned char*)
{
    TitleWatch* w = titleWatch;
    // Noted before the early return, so that a game which never comes back to the title still has
    // a last frame to report.
    if (w) w->last = frame;
    // A `seen` of 0 means not yet, which lets the F10 tap be queued just once.
    if (!w || !w->gameBegun || w->seen || platform::currentScene() != platform::Scene::Title) return;
    w->seen = frame;
    // If the title returns at frame 9000, F10 goes down at 9140 and up at 9142, and gameHere
    // reports 9144 as the end frame.
    w->rec->add(frame + TITLE_SHOW, true, "F10");
    w->rec->add(frame + TITLE_SHOW + 2, false, "F10");
    w->rec->flush();
}

}  // namespace

// The hyphen before the player count stands where runName has a level number: "easy-1p" against
// "easy3-1p".
std::string gameName(const GamePlan& plan)
{
    return std::string(plan.easy ? "easy" : "hard") + "-" + std::to_string(plan.players) + "p";
}

std::vector<std::string> gameArgs(std::uint64_t frames)
{
    return {"--frames", std::to_string(frames)};
}

// Plays a stage from the title to its end screen and back to the title. Each announced level opens
// an attempt with its own pilot and course, and the level's end fills in the attempt and drops
// both. Between levels there is no course, so the step hook does nothing beyond the rock check.
GameOutcome gameHere(const GamePlan& plan)
{
    GameOutcome out;
    Recorder rec(plan.seed);
    std::unique_ptr<Pilot> pilot;
    std::unique_ptr<LevelCourse> course;
    RockWatch rock;
    std::array<Keys, 2> now{};
    // Stays at -1 until a ship has ended a level, so the first level has nothing to compare its
    // starting score with.
    int lastScore[2] = {-1, -1};  // each ship's score as its last level ended
    bool stageEnd = false;
    std::string broken;  // a score the game did not carry
    TitleWatch title;
    title.rec = &rec;

    Game::onCreate = [&](Game& g) {
        pressStart(rec, plan.players, !plan.easy);
        g.onLink = [&](const String& name, const String&, int retries, Bool) {
            // The stage's end screen arrives through the same hook as a level and is told apart by
            // its name, the first of the stage's completion messages. It must not open an attempt.
            const String& last = plan.easy ? Game::completedMessagesEasy_[0] : Game::completedMessagesHard_[0];
            if (name == last) {
                stageEnd = true;
                return;
            }
            // Each attempt at a level gets a pilot of its own.
            title.gameBegun = true;
            LevelAttempt a;
            a.level = g.getLevelIndex() + 1;
            a.retries = retries;
            out.attempts.push_back(a);
            // Taken after the push, so the first attempt is number 1. It enters the seed below, so
            // a level played again doesn't get the same pilot seed as the time before.
            const unsigned attempt = static_cast<unsigned>(out.attempts.size());
            pilot = std::make_unique<Pilot>(plan.seed * 2654435761u + static_cast<unsigned>(plan.players) +
                                            attempt * 40503u);
            course = std::make_unique<LevelCourse>(plan.helped);
        };
        g.onAnimate = [&](Game& game) {
            if (!rock.clear(game) || !course) return;
            // The scores each ship brings into the level, as its first step finds them.
            if (course->steps() == 0) {
                // Runs once in an attempt, because the step count leaves 0 in the course->step
                // call further down.
                LevelAttempt& a = out.attempts.back();
                for (TIterator<Player*> it(game.getPlayers()); it.more();) {
                    const Player* p = it.next();
                    // Keeps the index inside the two-element score arrays whatever number the ship
                    // has.
                    const int n = std::min(p->getPlayerNumber(), 1);
                    a.scoreBefore[n] = p->getScore();
                    // Only the first mismatch is kept. Scores have to carry over from one attempt
                    // to the next, including when a lost level is played again.
                    if (lastScore[n] >= 0 && p->getScore() != lastScore[n] && broken.empty())
                        broken = "ship " + std::to_string(n + 1) + " began level " + std::to_string(a.level) +
                                 " with a score of " + std::to_string(p->getScore()) + ", not the " +
                                 std::to_string(lastScore[n]) + " it had";
                }
            }
            if (!course->step(game)) return;
            if (course->decidedNow()) out.attempts.back().framesTaken = course->steps();
            std::array<Keys, 2> want{};
            if (!course->decidedNow()) want = pilot->step(game);
            pressKeys(rec, now, want);
        };
        g.onLevelEnd = [&](Game& game, GameState s) {
            if (out.attempts.empty()) return;
            LevelAttempt& a = out.attempts.back();
            a.outcome = s.tertiary();
            for (TIterator<Player*> it(game.getPlayers()); it.more();) {
                const Player* p = it.next();
                const int n = std::min(p->getPlayerNumber(), 1);
                // The same value serves the check at the next level's start and, after the last
                // level, the final score.
                a.scoreAfter[n] = lastScore[n] = p->getScore();
            }
            // The total has to be read before the course is dropped on the next line.
            if (course) out.energyGiven += course->energyGiven();
            course.reset();
            pilot.reset();
        };
    };
    // The pointer is set before the observer is installed and cleared only after it has been
    // removed, so the observer never finds a watch that is gone.
    titleWatch = &title;
    platform::setPresentObserver(watchTitle);

    CommandLine line = headlessRun(plan.seed, plan.data, gameCap(plan));
    line.hashEvery = plan.hashEvery;
    line.screenshots = plan.screenshots;
    const int status = runGame(line);
    platform::setPresentObserver(nullptr);
    titleWatch = nullptr;
    Game::onCreate = nullptr;

    out.ran = status == 0;
    out.titleFrame = title.seen;
    // A game that did not come back to the title ends where it was stopped.
    out.endFrame = title.seen > 0 ? title.seen + TITLE_SHOW + 4 : title.last;
    for (int n = 0; n < 2; ++n) out.finalScore[n] = lastScore[n];
    out.script = rec.script();
    // All of these must hold: a normal exit, the stage's end screen, the return to the title, no
    // ship in rock and scores that carried over.
    out.completed = out.ran && stageEnd && title.seen > 0 && rock.fault.empty() && broken.empty();
    // The causes found during play come before the symptoms. A ship in rock stops the game early,
    // so the end screen and the title would be missing as well, and naming those would hide the
    // reason.
    if (!rock.fault.empty()) {
        out.why = rock.fault;
    } else if (!broken.empty()) {
        out.why = broken;
    } else if (!out.ran) {
        out.why = "the game failed (status " + std::to_string(status) + ")";
    } else if (!stageEnd) {
        const LevelAttempt* a = out.attempts.empty() ? nullptr : &out.attempts.back();
        out.why = a ? std::string("the game ended at level ") + std::to_string(a->level) + " (attempt " +
                          std::to_string(out.attempts.size()) + "): " + outcomeName(a->outcome)
                    : "no level was played";
        if (title.seen == 0) out.why += "; not done within the frame limit";
    } else if (title.seen == 0) {
        out.why = "the title did not show after the stage's end screen";
    }
    return out;
}

// ---- child processes ----------------------------------------------------------

std::string childStatus(int status)
{
    // The value -1 comes from forkEach, not from wait, so it is dealt with before the wait macros
    // look at the number.
    if (status == -1) return "was lost (no status)";
    if (WIFSIGNALED(status))
        return "was killed by signal " + std::to_string(WTERMSIG(status)) + " (" + strsignal(WTERMSIG(status)) + ")";
    if (WIFEXITED(status)) return "exited with status " + std::to_string(WEXITSTATUS(status));
    return "ended with wait status " + std::to_string(status);
}

namespace {

// Runs child(i, report) for each i < count in a child process, at most `jobs`
// at once, then collect(i, report, status) in this one; the child writes its
// outcome into the report file.
void forkEach(std::size_t count, int jobs, const std::string& workDir,
              const std::function<void(std::size_t, const std::string&)>& child,
              const std::function<void(std::size_t, const std::string&, int)>& collect)
{
    // Maps each live child to the index of its plan, since children may finish in any order.
    std::map<pid_t, std::size_t> running;
    std::size_t next = 0;
    auto reportOf = [&](std::size_t i) { return workDir + "/run-" + std::to_string(i) + ".report"; };
    // Text still buffered at the fork would be copied into the child and printed a second time.
    std::fflush(stdout);
    while (next < count || !running.empty()) {
        // A job count of 0 or less still runs one child at a time; otherwise the loop would never
        // start any.
        while (next < count && static_cast<int>(running.size()) < std::max(1, jobs)) {
            // A report left from an earlier run must not be read as this child's.
            std::remove(reportOf(next).c_str());
            const pid_t pid = fork();
            if (pid == 0) {
                child(next, reportOf(next));
                // _exit doesn't flush stdio, so that is done by hand. It also keeps the child from
                // running the exit handlers and destructors it inherited from the parent.
                std::fflush(stdout);
                _exit(0);
            }
            if (pid < 0) {
                // The made-up status -2 marks a child that could not be started. The plan is given
                // up, and the loop moves on to the next.
                collect(next, "", -2);
                ++next;
                continue;
            }
            running[pid] = next++;
        }
        int status = 0;
        const pid_t done = wait(&status);
        // The wait was interrupted by a signal and no child was collected, so it is simply tried
        // again.
        if (done < 0 && errno == EINTR) continue;
        if (done < 0) {
            // No child left to wait for: those not collected cannot be trusted.
            for (const auto& [pid, i] : running) collect(i, "", -1);
            break;
        }
        auto it = running.find(done);
        // A child that wasn't started here is none of this loop's business.
        if (it == running.end()) continue;
        const std::size_t i = it->second;
        running.erase(it);
        // The report is deleted only after collect has read it.
        collect(i, reportOf(i), status);
        std::remove(reportOf(i).c_str());
    }
}

bool cleanExit(int status)
{
    // The made-up statuses -1 and -2 are ruled out before the wait macros are applied.
    return status >= 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A test makes the child of the first plan fail: SR_AUTOPILOT_CHILD_FAULT=
// kill (killed by a signal), exit (exits 5 without a report) or report (a
// report with a malformed number).
void childFault(std::size_t i, const std::string& report)
{
    const char* fault = std::getenv("SR_AUTOPILOT_CHILD_FAULT");
    if (!fault || i != 0) return;
    const std::string f = fault;
    if (f == "kill") raise(SIGKILL);
    if (f == "exit") _exit(5);
    if (f == "report") {
        // The exit status is 0, so the parent goes on to read the report. For a single-level run
        // the first bad field is then outcome, and the reason becomes "a malformed report from the
        // run: outcome 'x7'".
        std::ofstream(report, std::ios::binary) << "ran 1\ncompleted 1\noutcome x7\nframes 1\nscript\n";
        std::fflush(stdout);
        _exit(0);
    }
}

// Key-value lines up to "script", then the script.
bool readReport(const std::string& path, std::map<std::string, std::string>* v, std::vector<std::string>* attempts,
                std::string* script)
{
    std::ifstream f(path, std::ios::binary);
    std::string line;
    while (std::getline(f, line) && line != "script") {
        // Splits at the first space only, so a value may hold spaces itself. A line without a
        // space is a key with an empty value, as "skippedat" is when no place was skipped.
        const std::size_t sp = line.find(' ');
        const std::string key = line.substr(0, sp), value = sp == std::string::npos ? "" : line.substr(sp + 1);
        if (key == "attempt")
            attempts->push_back(value);
        else
            (*v)[key] = value;
    }
    std::ostringstream rest;
    rest << f.rdbuf();
    *script = rest.str();
    // True only if the "script" marker was reached, so a report cut short before it counts as
    // none.
    return line == "script";
}

// The numbers of a report, each checked: the first field that is missing
// or not a whole number is kept in `bad`.
struct Fields {
    // Only a reference, so the map must outlive this object.
    std::map<std::string, std::string>& v;
    std::string bad;

    template <class T>
    T num(const std::string& key)
    {
        // A missing key yields an empty text here, which the conversion rejects like any other bad
        // number.
        const std::string& text = v[key];
        T n{};
        // The whole text has to be used up: "12x" is refused although it starts with a number.
        // Callers must look at `bad` before they rely on the values, because a refused field can
        // come back as 0.
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
        if ((ec != std::errc() || end != text.data() + text.size()) && bad.empty())
            bad = "a malformed report from the run: " + key + " '" + text + "'";
        return n;
    }
};

// The child's report, written whole or the child fails.
bool finishReport(std::ofstream& f, const std::string& path)
{
    // Closing before the check lets an error in the last write, such as a full disk, show in the
    // stream's state.
    f.flush();
    f.close();
    if (f) return true;
    std::fprintf(stderr, "autopilot: cannot write the report %s\n", path.c_str());
    return false;
}

// The script has to come last, since readReport takes everything after the marker as it stands.
// The flags are written as 0 or 1, and the reader compares them with "1".
bool writeOutcome(const std::string& path, const RunOutcome& o)
{
    std::ofstream f(path, std::ios::binary);
    f << "ran " << o.ran << "\ncompleted " << o.completed << "\noutcome " << o.outcome << "\nframes " << o.framesTaken
      << "\nclock " << o.clockFrames << "\nend " << o.endFrame << "\ngiven " << o.energyGiven << "\nwhy " << o.why
      << "\nscript\n"
      << o.script;
    return finishReport(f, path);
}

RunOutcome readOutcome(const std::string& path)
{
    RunOutcome o;
    std::map<std::string, std::string> v;
    std::vector<std::string> attempts;
    if (!readReport(path, &v, &attempts, &o.script)) {
        o.why = "the run stopped without a report";
        return o;
    }
    Fields n{v, {}};
    o.ran = v["ran"] == "1";
    o.completed = v["completed"] == "1";
    o.outcome = n.num<int>("outcome");
    o.framesTaken = n.num<int>("frames");
    o.clockFrames = n.num<int>("clock");
    o.endFrame = n.num<std::uint64_t>("end");
    o.energyGiven = n.num<int>("given");
    o.why = v["why"];
    if (!n.bad.empty()) {
        // One bad number discards the whole outcome, script included, so no half-read result can
        // pass for a run.
        o = RunOutcome{};
        o.why = n.bad;
    }
    return o;
}

// Attempts use a repeated key, which readReport collects into a list in order instead of
// overwriting. The eight numbers of an attempt must stay in the order in which readGame takes
// them.
bool writeGame(const std::string& path, const GameOutcome& o)
{
    std::ofstream f(path, std::ios::binary);
    f << "ran " << o.ran << "\ncompleted " << o.completed << "\ntitle " << o.titleFrame << "\nend " << o.endFrame
      << "\ngiven " << o.energyGiven << "\nfinal " << o.finalScore[0] << " " << o.finalScore[1] << "\nwhy " << o.why
      << "\n";
    for (const LevelAttempt& a : o.attempts)
        f << "attempt " << a.level << " " << a.outcome << " " << a.framesTaken << " " << a.retries << " "
          << a.scoreBefore[0] << " " << a.scoreBefore[1] << " " << a.scoreAfter[0] << " " << a.scoreAfter[1] << "\n";
    f << "script\n" << o.script;
    return finishReport(f, path);
}

GameOutcome readGame(const std::string& path)
{
    GameOutcome o;
    std::map<std::string, std::string> v;
    std::vector<std::string> attempts;
    if (!readReport(path, &v, &attempts, &o.script)) {
        o.why = "the game stopped without a report";
        return o;
    }
    Fields n{v, {}};
    o.ran = v["ran"] == "1";
    o.completed = v["completed"] == "1";
    o.titleFrame = n.num<std::uint64_t>("title");
    o.endFrame = n.num<std::uint64_t>("end");
    o.energyGiven = n.num<int>("given");
    // Two numbers share this line, so it is read as a stream and not through num(), which accepts
    // just one.
    if (!(std::istringstream(v["final"]) >> o.finalScore[0] >> o.finalScore[1]) && n.bad.empty())
        n.bad = "a malformed report from the game: final '" + v["final"] + "'";
    o.why = v["why"];
    for (const std::string& line : attempts) {
        LevelAttempt a;
        if (!(std::istringstream(line) >> a.level >> a.outcome >> a.framesTaken >> a.retries >> a.scoreBefore[0] >>
              a.scoreBefore[1] >> a.scoreAfter[0] >> a.scoreAfter[1]) &&
            n.bad.empty())
            n.bad = "a malformed report from the game: attempt '" + line + "'";
        o.attempts.push_back(a);
    }
    if (!n.bad.empty()) {
        o = GameOutcome{};
        o.why = n.bad;
    }
    return o;
}

// The fault lines travel in the place of the script, as they may run over many lines.
bool writePushes(const std::string& path, const PushOutcome& o)
{
    std::ofstream f(path, std::ios::binary);
    f << "ran " << o.ran << "\nplaces " << o.places << "\npushed " << o.pushed << "\nskipped " << o.skipped
      << "\nunturned " << o.unturned << "\ncut " << o.cut << "\nskippedat";
    for (int i : o.skippedPlaces) f << " " << i;
    f << "\nrock " << o.intoRock << "\nframes " << o.frames << "\nwhy " << o.why << "\nscript\n" << o.faults;
    return finishReport(f, path);
}

PushOutcome readPushes(const std::string& path)
{
    PushOutcome o;
    std::map<std::string, std::string> v;
    std::vector<std::string> unused;
    if (!readReport(path, &v, &unused, &o.faults)) {
        o.why = "the pushes stopped without a report";
        return o;
    }
    Fields n{v, {}};
    o.ran = v["ran"] == "1";
    o.places = n.num<int>("places");
    o.pushed = n.num<int>("pushed");
    o.skipped = n.num<int>("skipped");
    o.unturned = n.num<int>("unturned");
    o.cut = n.num<int>("cut");
    std::istringstream at(v["skippedat"]);
    for (int i; at >> i;) o.skippedPlaces.push_back(i);
    // The loop above ends at the end of the text or at a word that isn't a number. Only the first
    // leaves the stream at its end, so anything else marks the report as malformed.
    if (!at.eof() && n.bad.empty()) n.bad = "a malformed report from the pushes: skippedat '" + v["skippedat"] + "'";
    o.intoRock = n.num<int>("rock");
    o.frames = n.num<long>("frames");
    o.why = v["why"];
    if (!n.bad.empty()) {
        o = PushOutcome{};
        o.why = n.bad;
    }
    return o;
}

// Each plan run by `here` in a child process, its outcome handed back
// through the report file.
template <class Plan, class Outcome>
std::vector<Outcome> runEach(const std::vector<Plan>& plans, int jobs, const std::string& workDir,
                             Outcome (*here)(const Plan&), bool (*write)(const std::string&, const Outcome&),
                             Outcome (*read)(const std::string&))
{
    // Sized in advance, so each outcome lands at its plan's index whatever the order in which the
    // children finish.
    std::vector<Outcome> out(plans.size());
    forkEach(
        plans.size(), jobs, workDir,
        [&](std::size_t i, const std::string& report) {
            childFault(i, report);
            const std::string& hashes = plans[i].hashFile;
            // Sends the child's standard output to the plan's own file. This happens after the
            // fork, so the parent's output isn't affected.
            if (!hashes.empty() && !std::freopen(hashes.c_str(), "w", stdout)) {
                std::fprintf(stderr, "autopilot: cannot write the hash lines %s\n", hashes.c_str());
                _exit(3);
            }
            const Outcome o = here(plans[i]);
            // Checked before the report is written, so that lost hash lines make the run fail.
            // Exit status 3 stands for the hash lines and 4 for the report.
            if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
                std::fprintf(stderr, "autopilot: cannot write the hash lines %s\n",
                             hashes.empty() ? "to standard output" : hashes.c_str());
                _exit(3);
            }
            if (!write(report, o)) _exit(4);
        },
        [&](std::size_t i, const std::string& report, int status) {
            // A child that did not exit cleanly is a failed run, whatever it reported.
            if (cleanExit(status)) {
                out[i] = read(report);
                return;
            }
            // Starts from an empty outcome and gives only the reason, which for a child killed by
            // a signal begins "the run was killed by signal".
            out[i] = Outcome{};
            out[i].why = status == -2 ? "cannot start a child process" : "the run " + childStatus(status);
        });
    return out;
}

}  // namespace

std::vector<RunOutcome> runAll(const std::vector<RunPlan>& plans, int jobs, const std::string& workDir)
{
    return runEach(plans, jobs, workDir, runHere, writeOutcome, readOutcome);
}

std::vector<GameOutcome> runGames(const std::vector<GamePlan>& plans, int jobs, const std::string& workDir)
{
    return runEach(plans, jobs, workDir, gameHere, writeGame, readGame);
}

// Runs every plan once, then repeats the skipped places alone until none are left or `rounds`
// passes have been made, the first included. Plans that ended with a reason in `why` aren't
// repeated.
std::vector<PushOutcome> runPushes(const std::vector<PushPlan>& plans, int jobs, const std::string& workDir, int rounds)
{
    std::vector<PushOutcome> out = runEach(plans, jobs, workDir, pushesHere, writePushes, readPushes);
    for (int round = 1; round < rounds; ++round) {
        std::vector<PushPlan> again;
        std::vector<std::size_t> index;
        for (std::size_t i = 0; i < plans.size(); ++i)
            if (out[i].why.empty() && !out[i].skippedPlaces.empty()) {
                PushPlan p = plans[i];
                p.only = out[i].skippedPlaces;
                std::sort(p.only.begin(), p.only.end());
                // `p` is a fresh copy of the plan, so the seed is the plan's own plus the round
                // number and doesn't build up over the rounds.
                p.seed += static_cast<unsigned>(round);
                again.push_back(p);
                // Remembers which plan each repeat belongs to, as the repeated list is shorter
                // than the full one.
                index.push_back(i);
            }
        if (again.empty()) break;
        const std::vector<PushOutcome> more = runEach(again, jobs, workDir, pushesHere, writePushes, readPushes);
        for (std::size_t k = 0; k < again.size(); ++k) {
            PushOutcome& o = out[index[k]];
            const PushOutcome& m = more[k];
            o.ran = o.ran && m.ran;
            // Work done adds up, while what is still open is replaced by the latest round. After
            // 90 pushed and 10 skipped, a round with 7 pushed and 3 skipped leaves 97 and 3.
            // `places` keeps the first round's number.
            o.pushed += m.pushed;
            o.skipped = m.skipped;
            o.skippedPlaces = m.skippedPlaces;
            o.unturned += m.unturned;
            o.cut = m.cut;
            o.intoRock += m.intoRock;
            o.frames += m.frames;
            o.faults += m.faults;
            o.why = m.why;
        }
    }
    return out;
}

}  // namespace pilot
