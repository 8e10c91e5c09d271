#include "session.hpp"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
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
#include "platform/replay.hpp"

namespace pilot {

namespace {

// The title screen takes the player count at this frame.
constexpr std::uint64_t TITLE_PRESS = 10;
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

const LevelInfo& infoOf(const RunPlan& plan)
{
    return plan.easy ? *EASY_LEVELS[plan.level - 1] : *HARD_LEVELS[plan.level - 1];
}

bool isFinale(const RunPlan& plan)
{
    return !plan.easy && plan.level == Game::hardLevels_;
}

int clockOf(const RunPlan& plan)
{
    if (isFinale(plan)) return 0;
    return infoOf(plan).time * TIMER_STEPS_PER_SECOND + TIMER_TAIL_STEPS;
}

std::uint64_t frameCap(const RunPlan& plan)
{
    const int c = clockOf(plan);
    return static_cast<std::uint64_t>((c > 0 ? c + GRACE_FRAMES : FINALE_FRAMES) + AROUND_FRAMES);
}

std::array<bool, 5> held(const Keys& k)
{
    return {k.y<0, k.y> 0, k.x<0, k.x> 0, k.fire};
}

// Key events for the frames to come, handed to the platform's script player
// (the same path a replay takes) and kept for the script.
class Recorder {
  public:
    explicit Recorder(unsigned seed) { text = "seed " + std::to_string(seed) + "\n"; }

    void add(std::uint64_t frame, bool down, const char* key)
    {
        const std::string line = std::to_string(frame) + (down ? " down " : " up ") + key + "\n";
        batch += line;
        text += line;
    }
    // Hands over what was added since the last call; earlier events are delivered already.
    void flush()
    {
        if (batch.empty()) return;
        platform::loadInputScriptText(batch);
        batch.clear();
    }
    const std::string& script() const { return text; }

  private:
    std::string text, batch;
};

}  // namespace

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
void blame(Game& game, const Player& p, int lost)
{
    std::string what = "other";
    float best = 40;
    for (TIterator<Object*> it(game.getLevel()->attached); it.more();) {
        const Object* o = it.next();
        const float d = std::max(std::fabs(o->xGetPos() - p.xGetPos()), std::fabs(o->yGetPos() - p.yGetPos()));
        if (const Alien* a = dynamic_cast<const Alien*>(o)) {
            if (d < (a->xGetSize() + p.xGetSize()) / 2.0f + 2 && d < best)
                best = 0, what = "alien " + std::to_string(a->getAlienType());
        } else if (const Missile* m = dynamic_cast<const Missile*>(o)) {
            if (m->getOwnerId() != p.getId() && d < best)
                best = d, what = "missile " + std::to_string(m->getMissileType());
        }
    }
    blamed[what] += lost;
}

}  // namespace

int restoreEnergy(Game& game)
{
    int given = 0;
    for (TIterator<Player*> it(game.getPlayers()); it.more();) {
        Player* p = it.next();
        if (!p->isDead() && p->getEnergy() < Player::maxEnergy_) {
            if (std::getenv("AUTOPILOT_TRACE")) blame(game, *p, Player::maxEnergy_ - p->getEnergy());
            given += Player::maxEnergy_ - p->getEnergy();
            p->fullEnergy();
        }
    }
    return given;
}

bool LevelCourse::step(Game& game)
{
    decidedNow_ = false;
    if (decided_) return false;
    if (game.getLevel() != level_) {
        level_ = game.getLevel();
        steps_ = 0;
    }
    ++steps_;
    if (game.getGameState().primary() != PLAYING) {
        // The ships as the outcome finds them: what befalls them in the gate
        // while the message shows changes nothing.
        decided_ = decidedNow_ = true;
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
    if (helped_) given_ += restoreEnergy(game);
    return true;
}

bool LevelCourse::completed(GameState end, int players, std::string* why) const
{
    const bool won = end.tertiary() == LEVEL_COMPLETE || end.tertiary() == FAST_TIME;
    const int want = players > 0 ? players : inGame_;
    const bool done = won && want > 0 && inGame_ == want && through_ == want;
    if (!done) {
        *why = won ? std::to_string(through_) + " of " + std::to_string(want) + " ships through the gate"
                   : "outcome " + std::to_string(end.tertiary());
        *why += ";" + ships_;
        if (end.tertiary() == QUIT_TO_SYSTEM) *why = "not done within the frame limit";
    }
    return done;
}

RunOutcome runHere(const RunPlan& plan)
{
    RunOutcome out;
    out.clockFrames = clockOf(plan);
    Recorder rec(plan.seed);
    Pilot pilot(plan.seed * 2654435761u + static_cast<unsigned>(plan.players));
    LevelCourse course(plan.helped);
    std::array<Keys, 2> now{};

    Game::onCreate = [&](Game& g) {
        const char* count = plan.players == 2 ? "2" : "1";
        rec.add(TITLE_PRESS, true, count);
        rec.add(TITLE_PRESS + 2, false, count);
        rec.flush();
        g.onAnimate = [&](Game& game) {
            if (!course.step(game)) return;
            if (course.decidedNow()) out.framesTaken = course.steps();
            const std::uint64_t frame = platform::framesPresented();
            std::array<Keys, 2> want{};
            if (!course.decidedNow()) want = pilot.step(game);
            for (int s = 0; s < 2; ++s) {
                const std::array<bool, 5> before = held(now[s]), after = held(want[s]);
                for (int k = 0; k < 5; ++k)
                    if (before[k] != after[k]) rec.add(frame, after[k], SHIP_KEYS[s][k]);
            }
            now = want;
            rec.flush();
        };
        g.onLevelEnd = [&](Game&, GameState s) {
            out.outcome = s.tertiary();
            out.completed = course.completed(s, plan.players, &out.why);
            // Quit: at the link screen that follows, or at the title after a
            // stage's end screen (which ignores the first press).
            const std::uint64_t f = platform::framesPresented();
            for (std::uint64_t i = 0; i < 2; ++i) {
                rec.add(f + 4 * i, true, "F10");
                rec.add(f + 4 * i + 2, false, "F10");
            }
            rec.flush();
            out.endFrame = f + 8;
        };
    };

    CommandLine line;
    line.headless = true;
    line.frames = frameCap(plan);
    line.hashEvery = plan.hashEvery;
    line.hasSeed = true;
    line.seed = plan.seed;
    line.data = plan.data;
    line.warp = true;
    line.warpEasy = plan.easy;
    line.warpLevel = plan.level;
    line.screenshots = plan.screenshots;
    const int status = runGame(line);
    for (const auto& [what, n] : blamed) std::fprintf(stderr, "energy lost to %s: %d\n", what.c_str(), n);
    Game::onCreate = nullptr;
    out.energyGiven = course.energyGiven();
    out.ran = status == 0;
    if (!out.ran && out.why.empty()) out.why = "the game failed to start";
    if (out.outcome < 0 && out.why.empty()) out.why = "the level never ended";
    out.script = rec.script();
    return out;
}

bool scriptArgs(const std::string& text, std::vector<std::string>* args)
{
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("# args:", 0) != 0) continue;
        std::istringstream words(line.substr(7));
        args->clear();
        for (std::string w; words >> w;) args->push_back(w);
        return true;
    }
    return false;
}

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
    std::vector<const char*> argv;
    for (const std::string& w : words) argv.push_back(w.c_str());
    CommandLine line;
    std::string error;
    if (!parseCommandLine(static_cast<int>(argv.size()), argv.data(), &line, &error)) {
        out.why = "the script's arguments: " + error;
        return out;
    }
    if (plan.hashEvery > 0) line.hashEvery = plan.hashEvery;

    LevelCourse course(plan.helped);
    bool ended = false;
    Game::onCreate = [&](Game& g) {
        g.onAnimate = [&](Game& game) {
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
    if (!ended && out.why.empty()) out.why = "the level never ended";
    return out;
}

// ---- child processes ----------------------------------------------------------

namespace {

void writeOutcome(const std::string& path, const RunOutcome& o)
{
    std::ofstream f(path, std::ios::binary);
    f << "ran " << o.ran << "\ncompleted " << o.completed << "\noutcome " << o.outcome << "\nframes " << o.framesTaken
      << "\nclock " << o.clockFrames << "\nend " << o.endFrame << "\ngiven " << o.energyGiven << "\nwhy " << o.why
      << "\nscript\n"
      << o.script;
}

RunOutcome readOutcome(const std::string& path)
{
    RunOutcome o;
    std::ifstream f(path, std::ios::binary);
    std::map<std::string, std::string> v;
    std::string line;
    while (std::getline(f, line) && line != "script") {
        const std::size_t sp = line.find(' ');
        v[line.substr(0, sp)] = sp == std::string::npos ? "" : line.substr(sp + 1);
    }
    std::ostringstream rest;
    rest << f.rdbuf();
    if (line != "script") {
        o.why = "the run stopped without a report";
        return o;
    }
    o.ran = v["ran"] == "1";
    o.completed = v["completed"] == "1";
    o.outcome = std::stoi(v["outcome"]);
    o.framesTaken = std::stoi(v["frames"]);
    o.clockFrames = std::stoi(v["clock"]);
    o.endFrame = std::stoull(v["end"]);
    o.energyGiven = std::stoi(v["given"]);
    o.why = v["why"];
    o.script = rest.str();
    return o;
}

}  // namespace

std::vector<RunOutcome> runAll(const std::vector<RunPlan>& plans, int jobs, const std::string& workDir)
{
    std::vector<RunOutcome> out(plans.size());
    std::map<pid_t, std::size_t> running;
    std::size_t next = 0;
    auto reportOf = [&](std::size_t i) { return workDir + "/run-" + std::to_string(i) + ".report"; };
    std::fflush(stdout);
    while (next < plans.size() || !running.empty()) {
        while (next < plans.size() && static_cast<int>(running.size()) < std::max(1, jobs)) {
            std::remove(reportOf(next).c_str());
            const pid_t pid = fork();
            if (pid == 0) {
                if (!plans[next].hashFile.empty() && !std::freopen(plans[next].hashFile.c_str(), "w", stdout)) _exit(3);
                const RunOutcome o = runHere(plans[next]);
                std::fflush(stdout);
                writeOutcome(reportOf(next), o);
                _exit(0);
            }
            if (pid < 0) {
                out[next].why = "cannot start a child process";
                ++next;
                continue;
            }
            running[pid] = next++;
        }
        int status = 0;
        const pid_t done = wait(&status);
        if (done < 0) break;
        auto it = running.find(done);
        if (it == running.end()) continue;
        const std::size_t i = it->second;
        running.erase(it);
        out[i] = readOutcome(reportOf(i));
        if (!(WIFEXITED(status) && WEXITSTATUS(status) == 0) && out[i].why.empty())
            out[i].why = "the run crashed (status " + std::to_string(status) + ")";
        std::remove(reportOf(i).c_str());
    }
    return out;
}

}  // namespace pilot
