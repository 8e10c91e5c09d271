// The autopilot: plays levels of the real game by pressing the ships' keys.
//   autopilot run    --data DIR --stage easy|hard --level N --players 1|2 [--seed S] [--helped] [--script FILE]
//                    [--shots F,F,...]   (pictures of those frames: shot-F.png)
//   autopilot table  --data DIR [--goldens DIR] [--jobs N] [--only NAME,...]
//                    every level of both stages with one and two players;
//                    unhelped first, helped where that fails; the table
//   autopilot verify --data DIR --game BIN [--stage ... --level ... --players ... --seed S]
//                    one run, replayed by the game binary: the same hash lines
//   autopilot record --data DIR --game BIN --goldens DIR [--seeds K] [--jobs N] [--only NAME,...]
//                    golden replays of unhelped completed runs, seeds searched,
//                    and of helped ones (pilot-helped-*) for the runs with no unhelped one
//   autopilot replay --data DIR --script FILE [--helped] [--hash-every N] [--expect HASHES]
//                    a recorded script, played in this process (with the help of a helped run);
//                    the hash lines, or their first difference from the expected ones
//   autopilot survey --data DIR [--seeds K] [--jobs N] [--only NAME,...] [--helped]
//                    how often each run completes (without help, or with it: how much), seeds 1..K
//   autopilot game   --data DIR --stage easy|hard --players 1|2 [--seed S | --goldens DIR] [--seeds K]
//                    [--helped] [--script FILE] [--game BIN] [--shots F,F,...]
//                    a whole game from the title (the seed: --seed, else its golden replay's, else 1;
//                    with --seeds K the next ones until one completes); with --game, replayed by
//                    the binary too
//   autopilot games  --data DIR --game BIN --goldens DIR [--seeds K] [--jobs N] [--only game-easy-1p,...]
//                    golden replays of the four whole games (game-*), seeds searched
//   autopilot pushes --data DIR [--jobs N] [--only NAME,...]
//                    every level, one and two players: each ship pushed against the rock
//                    along every wall and into every corner, turning there each way, under
//                    the rock watcher
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "flow/game.hpp"
#include "levels/levelsetupseasy.hpp"
#include "levels/levelsetupshard.hpp"
#include "platform/output/output_file.hpp"
#include "session.hpp"

namespace fs = std::filesystem;
using namespace pilot;

namespace {

constexpr std::uint64_t GOLDEN_EVERY = 10;
constexpr const char* GOLDEN_PREFIX = "pilot-";
constexpr const char* GAME_PREFIX = "game-";
constexpr const char* HELPED_PREFIX = "pilot-helped-";
constexpr const char* HELPED_MARK = "# helped:";
constexpr int HELPED_RETRIES = 5;

struct Args {
    std::map<std::string, std::string> values;
    std::set<std::string> flags;
    std::string get(const std::string& k, const std::string& fallback = "") const
    {
        auto it = values.find(k);
        return it == values.end() ? fallback : it->second;
    }
    int num(const std::string& k, int fallback) const
    {
        const std::string v = get(k);
        return v.empty() ? fallback : std::atoi(v.c_str());
    }
};

Args parseArgs(int argc, char** argv)
{
    Args a;
    for (int i = 2; i < argc; ++i) {
        const std::string k = argv[i];
        if (k == "--helped") {
            a.flags.insert(k);
        } else if (i + 1 < argc) {
            a.values[k] = argv[++i];
        } else {
            std::fprintf(stderr, "autopilot: option %s needs a value\n", k.c_str());
            std::exit(2);
        }
    }
    return a;
}

std::string need(const Args& a, const std::string& k)
{
    const std::string v = a.get(k);
    if (v.empty()) {
        std::fprintf(stderr, "autopilot: %s is required\n", k.c_str());
        std::exit(2);
    }
    return v;
}

std::string absolute(const std::string& p)
{
    return fs::absolute(p).lexically_normal().string();
}

std::string readFile(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// A file this program writes (a script, hash lines, a golden replay): whole
// or not at all. A failure is one line and ends the command with status 2;
// a golden half written would pin pictures no run showed.
void writeFile(const fs::path& p, const std::string& text, const char* what = "file")
{
    const std::string error = platform::writeWholeFile(p.string(), text, what);
    if (error.empty()) return;
    std::fprintf(stderr, "autopilot: %s\n", error.c_str());
    std::fflush(stdout);
    std::exit(2);
}

// A golden replay: its script and its hash lines, both written in full
// before either replaces the one before, so that no script is left beside
// hash lines of another run.
void writeGolden(const fs::path& script, const std::string& scriptText, const fs::path& hashes,
                 const std::string& hashText)
{
    auto put = [](platform::OutputFile& f, const std::string& text) {
        if (std::fwrite(text.data(), 1, text.size(), f.stream()) != text.size() || std::fflush(f.stream()) != 0)
            f.markFailed(std::strerror(errno));
        return !f.failed();
    };
    platform::OutputFile a, b;
    const bool written = a.open(script.string(), "golden script") && b.open(hashes.string(), "golden hash lines") &&
                         put(a, scriptText) && put(b, hashText) && a.commit() && b.commit();
    if (written) return;
    a.abandon(false);
    b.abandon(false);
    std::fprintf(stderr, "autopilot: %s\n", (a.failed() ? a : b).error().c_str());
    std::fflush(stdout);
    std::exit(2);
}

// Every (level, players) run: easy 1-8, hard 1-9 (the finale), one and two players.
std::vector<RunPlan> everyRun(const std::string& data, const std::string& only)
{
    std::set<std::string> wanted;
    std::stringstream in(only);
    for (std::string x; std::getline(in, x, ',');)
        if (!x.empty()) wanted.insert(x);
    std::vector<RunPlan> out;
    for (int stage = 0; stage < 2; ++stage) {
        const bool easy = stage == 0;
        for (int level = 1; level <= Game::stageLength(easy ? TRUE : FALSE); ++level)
            for (int players = 1; players <= 2; ++players) {
                RunPlan s;
                s.easy = easy;
                s.level = level;
                s.players = players;
                s.data = data;
                if (wanted.empty() || wanted.count(runName(s))) out.push_back(s);
            }
    }
    return out;
}

fs::path goldenPath(const fs::path& dir, const RunPlan& s, const char* ext, bool helped = false)
{
    return dir / (std::string(helped ? HELPED_PREFIX : GOLDEN_PREFIX) + runName(s) + ext);
}

// The seed of a recorded golden replay (or of a helped one), if there is one.
bool goldenSeed(const fs::path& dir, const RunPlan& s, unsigned* seed, bool helped = false)
{
    if (dir.empty()) return false;
    std::istringstream in(readFile(goldenPath(dir, s, ".script", helped)));
    for (std::string line; std::getline(in, line);)
        if (std::sscanf(line.c_str(), "seed %u", seed) == 1) return true;
    return false;
}

// The hash lines ("hash FRAME HEX") of a text, in order.
std::vector<std::string> hashLines(const std::string& text)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("hash ", 0) == 0) out.push_back(line);
    return out;
}

// What a program prints on standard output (its errors go to ours), run
// without a shell so that its own status is seen; *failure says how it
// ended when its exit status was none of those allowed ("" when it was).
std::string programOutput(const std::vector<std::string>& argv, std::string* failure,
                          std::initializer_list<int> allowed = {0})
{
    failure->clear();
    int out[2];
    if (pipe(out) != 0) {
        *failure = std::string("could not be started: ") + std::strerror(errno);
        return {};
    }
    std::fflush(stdout);
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(out[1], 1);
        close(out[0]);
        close(out[1]);
        std::vector<char*> av;
        for (const std::string& a : argv) av.push_back(const_cast<char*>(a.c_str()));
        av.push_back(nullptr);
        execv(av[0], av.data());
        std::fprintf(stderr, "autopilot: cannot run %s: %s\n", av[0], std::strerror(errno));
        _exit(127);
    }
    close(out[1]);
    if (pid < 0) {
        *failure = std::string("could not be started: ") + std::strerror(errno);
        close(out[0]);
        return {};
    }
    std::string text;
    char buf[4096];
    for (ssize_t n; (n = read(out[0], buf, sizeof buf)) != 0;) {
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) break;
        text.append(buf, static_cast<std::size_t>(n));
    }
    close(out[0]);
    int status = 0;
    pid_t got;
    while ((got = waitpid(pid, &status, 0)) < 0 && errno == EINTR) {
    }
    if (got < 0 || !WIFEXITED(status) ||
        std::find(allowed.begin(), allowed.end(), WEXITSTATUS(status)) == allowed.end())
        *failure = pilot::childStatus(got < 0 ? -1 : status);
    return text;
}

// Replays a script with the game binary; its hash lines.
std::vector<std::string> replayHashes(const std::string& game, const std::string& data, const fs::path& script,
                                      const std::vector<std::string>& args, std::string* failure)
{
    std::vector<std::string> argv = {game, "--headless", "--data", data, "--input", script.string()};
    argv.insert(argv.end(), args.begin(), args.end());
    return hashLines(programOutput(argv, failure));
}

// "" when equal; else where they part, from the first frame that differs.
std::string firstDifference(const std::vector<std::string>& want, const std::vector<std::string>& got,
                            const std::string& wantName = "in-process", const std::string& gotName = "replay")
{
    for (std::size_t i = 0; i < std::min(want.size(), got.size()); ++i)
        if (want[i] != got[i]) {
            const std::string frame = want[i].substr(5, want[i].find(' ', 5) - 5);
            return "first difference at frame " + frame + ": " + wantName + " '" + want[i] + "', " + gotName + " '" +
                   got[i] + "'";
        }
    if (want.size() != got.size())
        return wantName + " " + std::to_string(want.size()) + " hash lines, " + gotName + " " +
               std::to_string(got.size()) + " (the same up to the shorter)";
    if (want.empty()) return "no hash lines";
    return "";
}

// A helped script replayed in process by this program (autopilot replay
// --helped) in a child; what it printed: the hash lines and the outcome.
// It exits 1 when the replay does not complete, which the caller tells.
std::string helpedReplay(const std::string& data, const fs::path& script, std::string* failure)
{
    const std::string self = fs::read_symlink("/proc/self/exe").string();
    return programOutput({self, "replay", "--helped", "--data", data, "--script", script.string()}, failure, {0, 1});
}

std::vector<std::string> goldenArgs(const RunPlan& s, const RunOutcome& o)
{
    std::vector<std::string> args = runArgs(s, o.endFrame + 20);
    args.push_back("--hash-every");
    args.push_back(std::to_string(GOLDEN_EVERY));
    return args;
}

std::string workDir(const Args& a)
{
    const std::string w =
        absolute(a.get("--work", (fs::temp_directory_path() / ("autopilot-" + std::to_string(getpid()))).string()));
    std::error_code ec;
    fs::create_directories(w, ec);
    if (ec) {
        std::fprintf(stderr, "autopilot: cannot make the work folder %s: %s\n", w.c_str(), ec.message().c_str());
        std::exit(2);
    }
    return w;
}

std::string label(const RunPlan& s)
{
    return std::string(s.easy ? "easy " : "hard ") + std::to_string(s.level);
}

// --shots F,F,...: pictures of these frames, as PNG files shot-F.png in the
// current directory.
std::vector<std::pair<std::uint64_t, std::string>> shotsOf(const Args& a)
{
    std::vector<std::pair<std::uint64_t, std::string>> out;
    std::stringstream shots(a.get("--shots"));
    for (std::string f; std::getline(shots, f, ',');)
        if (!f.empty()) out.push_back({std::stoull(f), absolute("shot-" + f + ".png")});
    return out;
}

// ---- commands ------------------------------------------------------------------

int cmdRun(const Args& a)
{
    RunPlan s;
    s.data = absolute(need(a, "--data"));
    s.easy = a.get("--stage", "easy") == "easy";
    s.level = a.num("--level", 1);
    s.players = a.num("--players", 1);
    s.seed = static_cast<unsigned>(a.num("--seed", 1));
    s.helped = a.flags.count("--helped") > 0;
    s.screenshots = shotsOf(a);
    if (s.level < 1 || s.level > Game::stageLength(s.easy ? TRUE : FALSE) || s.players < 1 || s.players > 2) {
        std::fprintf(stderr, "autopilot: no such level or player count\n");
        return 2;
    }
    const RunOutcome o = runAll({s}, 1, workDir(a)).front();
    std::printf("%s seed %u%s: %s, %d frames of %d; %s\n", runName(s).c_str(), s.seed, s.helped ? " helped" : "",
                o.completed ? "completed" : "not completed", o.framesTaken, o.clockFrames, o.why.c_str());
    if (!a.get("--script").empty()) writeFile(a.get("--script"), o.script);
    return o.completed ? 0 : 1;
}

int cmdTable(const Args& a)
{
    const std::string data = absolute(need(a, "--data"));
    const fs::path goldens = a.get("--goldens");
    const int jobs = a.num("--jobs", 2);
    const std::string work = workDir(a);
    std::vector<RunPlan> runs = everyRun(data, a.get("--only"));
    for (RunPlan& s : runs) {
        unsigned seed = 1;
        if (goldenSeed(goldens, s, &seed)) s.seed = seed;
    }
    std::vector<RunOutcome> plain = runAll(runs, jobs, work);
    std::vector<RunPlan> again;
    std::vector<std::size_t> againIndex;
    for (std::size_t i = 0; i < runs.size(); ++i)
        if (!plain[i].completed) {
            RunPlan h = runs[i];
            h.helped = true;
            again.push_back(h);
            againIndex.push_back(i);
        }
    std::vector<RunOutcome> helped = runAll(again, jobs, work);
    // A helped run that still fails gets more seeds.
    for (int retry = 1; retry <= HELPED_RETRIES; ++retry) {
        std::vector<RunPlan> more;
        std::vector<std::size_t> moreIndex;
        for (std::size_t k = 0; k < again.size(); ++k)
            if (!helped[k].completed) {
                RunPlan h = again[k];
                h.seed += static_cast<unsigned>(retry);
                more.push_back(h);
                moreIndex.push_back(k);
            }
        const std::vector<RunOutcome> got = runAll(more, jobs, work);
        for (std::size_t m = 0; m < more.size(); ++m)
            if (got[m].completed) {
                helped[moreIndex[m]] = got[m];
                again[moreIndex[m]].seed = more[m].seed;
            }
    }
    std::vector<const RunOutcome*> final(runs.size());
    std::vector<unsigned> seedUsed(runs.size());
    for (std::size_t i = 0; i < runs.size(); ++i) final[i] = &plain[i], seedUsed[i] = runs[i].seed;
    for (std::size_t k = 0; k < again.size(); ++k)
        final[againIndex[k]] = &helped[k], seedUsed[againIndex[k]] = again[k].seed;

    int done = 0, unhelped = 0;
    std::printf("%-8s %-7s %-5s %-9s %-9s %7s %7s %9s  %s\n", "level", "players", "seed", "completed", "unhelped",
                "frames", "clock", "time x 70", "note");
    for (std::size_t i = 0; i < runs.size(); ++i) {
        const RunOutcome& o = *final[i];
        done += o.completed;
        unhelped += plain[i].completed;
        const std::string clock = o.clockFrames > 0 ? std::to_string(o.clockFrames) : "none";
        std::string note = o.completed ? (plain[i].completed ? "" : "unhelped: " + plain[i].why) : o.why;
        if (o.energyGiven > 0) note += "; help gave " + std::to_string(o.energyGiven) + " energy";
        const int time = runs[i].easy ? EASY_LEVELS[runs[i].level - 1]->time : HARD_LEVELS[runs[i].level - 1]->time;
        const std::string seventy = o.clockFrames > 0 ? std::to_string(time * 70) : "none";
        std::printf("%-8s %-7d %-5u %-9s %-9s %7d %7s %9s  %s\n", label(runs[i]).c_str(), runs[i].players, seedUsed[i],
                    o.completed ? "yes" : "NO", plain[i].completed ? "yes" : "no", o.framesTaken, clock.c_str(),
                    seventy.c_str(), note.c_str());
    }
    std::printf("autopilot: %d of %zu runs completed (help where needed), %d of %zu without help\n", done, runs.size(),
                unhelped, runs.size());
    fs::remove_all(work);
    return done == static_cast<int>(runs.size()) ? 0 : 1;
}

// How often the autopilot completes each run without help, over seeds 1..K.
int cmdSurvey(const Args& a)
{
    const std::string data = absolute(need(a, "--data"));
    const int seeds = a.num("--seeds", 6);
    const std::vector<RunPlan> runs = everyRun(data, a.get("--only"));
    std::vector<RunPlan> all;
    for (const RunPlan& r : runs)
        for (int k = 1; k <= seeds; ++k) {
            RunPlan s = r;
            s.seed = static_cast<unsigned>(k);
            s.helped = a.flags.count("--helped") > 0;
            all.push_back(s);
        }
    const std::string work = workDir(a);
    const std::vector<RunOutcome> got = runAll(all, a.num("--jobs", 2), work);
    int total = 0;
    for (std::size_t i = 0; i < runs.size(); ++i) {
        std::string marks;
        int n = 0;
        long given = 0;
        for (int k = 0; k < seeds; ++k) {
            const RunOutcome& o = got[i * static_cast<std::size_t>(seeds) + static_cast<std::size_t>(k)];
            n += o.completed;
            given += o.energyGiven;
            marks += o.completed ? '+' : '.';
        }
        total += n;
        std::printf("%-10s %2d of %d  %s  help gave %ld energy a run\n", runName(runs[i]).c_str(), n, seeds,
                    marks.c_str(), given / seeds);
    }
    std::printf("autopilot survey: %d of %zu runs completed%s\n", total, all.size(),
                a.flags.count("--helped") ? " with help" : " without help");
    fs::remove_all(work);
    return 0;
}

// One unhelped run with hash lines, replayed by the binary: "" when the
// replay presents the same pictures, else why not.
// A helped run cannot replay in the binary (its ships would meet what the
// help took away), so it replays here, with the same help.
std::string checkReplay(const RunPlan& s, const RunOutcome& o, const std::string& game, const fs::path& script,
                        const std::string& hashFile, std::vector<std::string>* hashes)
{
    const std::vector<std::string> inProcess = hashLines(readFile(hashFile));
    std::string failure;
    if (!s.helped) {
        *hashes = replayHashes(game, s.data, script, goldenArgs(s, o), &failure);
        if (!failure.empty()) return "the game binary's replay " + failure;
        return firstDifference(inProcess, *hashes);
    }
    const std::string text = helpedReplay(s.data, script, &failure);
    if (!failure.empty()) return "the helped replay " + failure;
    *hashes = hashLines(text);
    const std::string diff = firstDifference(inProcess, *hashes);
    if (!diff.empty()) return diff;
    if (text.find("\nreplay: completed") == std::string::npos) return "the helped replay did not complete the level";
    return "";
}

std::string goldenScript(const RunPlan& s, const RunOutcome& o)
{
    const std::string name = std::string(s.helped ? HELPED_PREFIX : GOLDEN_PREFIX) + runName(s);
    std::string head = "# golden replay " + name + ": the autopilot's" + (s.helped ? " helped" : "") +
                       " run (tools/autopilot/record-golden.sh)\n";
    if (s.helped)
        head += std::string(HELPED_MARK) +
                " needs the ships' energy restored every frame, as when it was recorded; replays with"
                " autopilot replay --helped, not in the game binary\n";
    head += "# args:";
    for (const std::string& x : goldenArgs(s, o)) head += " " + x;
    return head + "\n" + o.script;
}

int cmdVerify(const Args& a)
{
    RunPlan s;
    s.data = absolute(need(a, "--data"));
    const std::string game = absolute(need(a, "--game"));
    s.easy = a.get("--stage", "easy") == "easy";
    s.level = a.num("--level", 1);
    s.players = a.num("--players", 1);
    s.seed = static_cast<unsigned>(a.num("--seed", 1));
    const std::string work = workDir(a);
    s.hashEvery = GOLDEN_EVERY;
    s.hashFile = work + "/verify.hashes";
    const RunOutcome o = runAll({s}, 1, work).front();
    const fs::path script = fs::path(work) / "verify.script";
    writeFile(script, o.script);
    std::vector<std::string> replay;
    const std::string diff = checkReplay(s, o, game, script, s.hashFile, &replay);
    std::printf("%s seed %u: %s in %d frames; replay: %s (%zu hash lines)\n", runName(s).c_str(), s.seed,
                o.completed ? "completed" : ("not completed: " + o.why).c_str(), o.framesTaken,
                diff.empty() ? "the same pictures" : diff.c_str(), replay.size());
    fs::remove_all(work);
    return o.completed && diff.empty() ? 0 : 1;
}

int cmdRecord(const Args& a)
{
    const std::string data = absolute(need(a, "--data"));
    const std::string game = absolute(need(a, "--game"));
    const fs::path goldens = absolute(need(a, "--goldens"));
    const int seeds = a.num("--seeds", 64);
    const int jobs = a.num("--jobs", 2);
    const std::string work = workDir(a);
    std::vector<RunPlan> runs = everyRun(data, a.get("--only"));
    // Seeds to try per run: the one recorded before, then 1, 2, ...
    std::vector<std::vector<unsigned>> tries(runs.size());
    for (std::size_t i = 0; i < runs.size(); ++i) {
        unsigned seed = 0;
        if (goldenSeed(goldens, runs[i], &seed)) tries[i].push_back(seed);
        for (unsigned k = 1; k <= static_cast<unsigned>(seeds); ++k)
            if (std::find(tries[i].begin(), tries[i].end(), k) == tries[i].end()) tries[i].push_back(k);
    }
    std::vector<std::string> failed(runs.size(), "no seed tried");
    std::vector<bool> recorded(runs.size(), false), helped(runs.size(), false);
    // Tries the seeds of each run not yet recorded, a round at a time; records
    // the first completed run whose replay agrees.
    auto search = [&](bool help, const std::vector<std::vector<unsigned>>& seedsOf) {
        for (std::size_t round = 0;; ++round) {
            std::vector<RunPlan> batch;
            std::vector<std::size_t> index;
            for (std::size_t i = 0; i < runs.size(); ++i) {
                if (recorded[i] || round >= seedsOf[i].size()) continue;
                RunPlan s = runs[i];
                s.seed = seedsOf[i][round];
                s.helped = help;
                s.hashEvery = GOLDEN_EVERY;
                s.hashFile = work + "/" + runName(s) + ".hashes";
                batch.push_back(s);
                index.push_back(i);
            }
            if (batch.empty()) break;
            const std::vector<RunOutcome> got = runAll(batch, jobs, work);
            for (std::size_t k = 0; k < batch.size(); ++k) {
                const RunPlan& s = batch[k];
                const RunOutcome& o = got[k];
                const std::size_t i = index[k];
                if (!o.completed) {
                    failed[i] = "seeds up to " + std::to_string(s.seed) + " not completed" +
                                (help ? " even with help" : " without help") + " (last: " + o.why + ")";
                    continue;
                }
                const fs::path script = fs::path(work) / (runName(s) + ".script");
                writeFile(script, goldenScript(s, o));
                std::vector<std::string> hashes;
                const std::string diff = checkReplay(s, o, game, script, s.hashFile, &hashes);
                if (!diff.empty()) {
                    failed[i] = "seed " + std::to_string(s.seed) + ": the replay differs: " + diff;
                    continue;
                }
                std::string hashText;
                for (const std::string& h : hashes) hashText += h + "\n";
                writeGolden(goldenPath(goldens, s, ".script", help), readFile(script),
                            goldenPath(goldens, s, ".hashes", help), hashText);
                recorded[i] = true;
                helped[i] = help;
                std::printf("recorded %s%s: seed %u, %d frames, %zu hash lines%s\n",
                            help ? HELPED_PREFIX : GOLDEN_PREFIX, runName(s).c_str(), s.seed, o.framesTaken,
                            hashes.size(),
                            help ? (", help gave " + std::to_string(o.energyGiven) + " energy").c_str() : "");
                std::fflush(stdout);
            }
        }
    };
    search(false, tries);
    // A run with no unhelped golden gets a helped one: its seed recorded before, then 1, 2, ...
    std::vector<std::vector<unsigned>> helpedTries(runs.size());
    for (std::size_t i = 0; i < runs.size(); ++i) {
        if (recorded[i]) continue;
        // A replay of an older run would pin pictures of a run that no longer completes.
        std::error_code ec;
        if (fs::remove(goldenPath(goldens, runs[i], ".script"), ec))
            std::printf("removed %s%s: no unhelped run completes (%s)\n", GOLDEN_PREFIX, runName(runs[i]).c_str(),
                        failed[i].c_str());
        fs::remove(goldenPath(goldens, runs[i], ".hashes"), ec);
        unsigned seed = 0;
        if (goldenSeed(goldens, runs[i], &seed, true)) helpedTries[i].push_back(seed);
        for (unsigned k = 1; k <= static_cast<unsigned>(HELPED_RETRIES + 1); ++k)
            if (std::find(helpedTries[i].begin(), helpedTries[i].end(), k) == helpedTries[i].end())
                helpedTries[i].push_back(k);
    }
    search(true, helpedTries);
    int bad = 0, withHelp = 0;
    for (std::size_t i = 0; i < runs.size(); ++i) {
        std::error_code ec;
        if (recorded[i] && !helped[i]) {
            // The unhelped golden supersedes a helped one.
            if (fs::remove(goldenPath(goldens, runs[i], ".script", true), ec))
                std::printf("removed %s%s: an unhelped run completes\n", HELPED_PREFIX, runName(runs[i]).c_str());
            fs::remove(goldenPath(goldens, runs[i], ".hashes", true), ec);
            continue;
        }
        if (recorded[i]) {
            ++withHelp;
            continue;
        }
        ++bad;
        const bool stale = fs::remove(goldenPath(goldens, runs[i], ".script", true), ec);
        fs::remove(goldenPath(goldens, runs[i], ".hashes", true), ec);
        std::printf("FAILED %s: %s%s\n", runName(runs[i]).c_str(), failed[i].c_str(),
                    stale ? " (its old helped replay was removed)" : "");
    }
    std::printf("autopilot record: %zu runs, %zu golden replays without help, %d with help, %d failed\n", runs.size(),
                runs.size() - static_cast<std::size_t>(bad + withHelp), withHelp, bad);
    fs::remove_all(work);
    return bad == 0 ? 0 : 1;
}

// One recorded script played here; with --expect, its hash lines against those.
int cmdReplay(const Args& a)
{
    ReplayPlan r;
    r.data = absolute(need(a, "--data"));
    r.script = absolute(need(a, "--script"));
    r.helped = a.flags.count("--helped") > 0;
    r.hashEvery = static_cast<std::uint64_t>(std::max(0, a.num("--hash-every", 0)));
    // The game changes into its data directory: every path is made absolute first.
    const std::string expect = a.get("--expect").empty() ? "" : absolute(a.get("--expect"));
    if (!fs::is_regular_file(r.script)) {
        std::fprintf(stderr, "autopilot: cannot read %s\n", r.script.c_str());
        return 2;
    }
    if (!expect.empty() && !fs::is_regular_file(expect)) {
        std::fprintf(stderr, "autopilot: cannot read %s\n", expect.c_str());
        return 2;
    }
    const bool marked = readFile(r.script).find(std::string("\n") + HELPED_MARK) != std::string::npos;
    if (marked && !r.helped)
        std::fprintf(stderr, "autopilot: %s was recorded with help; without --helped it plays out otherwise\n",
                     r.script.c_str());
    // With --expect the game's hash lines go to a file, to be compared.
    const std::string caught = fs::temp_directory_path() / ("autopilot-replay-" + std::to_string(getpid()) + ".out");
    int saved = -1;
    if (!expect.empty()) {
        std::fflush(stdout);
        saved = dup(1);
        if (saved < 0 || !std::freopen(caught.c_str(), "w", stdout)) {
            std::fprintf(stderr, "autopilot: cannot write %s\n", caught.c_str());
            return 2;
        }
    }
    const ReplayOutcome o = replayHere(r);
    std::string diff;
    if (!expect.empty()) {
        std::fflush(stdout);
        dup2(saved, 1);
        close(saved);
        diff = firstDifference(hashLines(readFile(expect)), hashLines(readFile(caught)), "expected", "replay");
        std::error_code ec;
        fs::remove(caught, ec);
    }
    std::printf("replay: %s in %d frames%s%s\n", o.completed ? "completed" : ("not completed: " + o.why).c_str(),
                o.framesTaken, r.helped ? (", help gave " + std::to_string(o.energyGiven) + " energy").c_str() : "",
                expect.empty() ? "" : (diff.empty() ? "; the hash lines agree" : "; " + diff).c_str());
    return o.ran && o.completed && diff.empty() ? 0 : 1;
}

// ---- whole games ---------------------------------------------------------------

std::vector<GamePlan> everyGame(const std::string& data, const std::string& only)
{
    std::set<std::string> wanted;
    std::stringstream in(only);
    for (std::string x; std::getline(in, x, ',');)
        if (!x.empty()) wanted.insert(x);
    std::vector<GamePlan> out;
    for (const bool easy : {true, false})
        for (int players = 1; players <= 2; ++players) {
            GamePlan g;
            g.easy = easy;
            g.players = players;
            g.data = data;
            if (wanted.empty() || wanted.count(GAME_PREFIX + gameName(g))) out.push_back(g);
        }
    return out;
}

fs::path gameGolden(const fs::path& dir, const GamePlan& g, const char* ext)
{
    return dir / (GAME_PREFIX + gameName(g) + ext);
}

// The seed of a game's golden replay, if it has one.
bool gameSeed(const fs::path& dir, const GamePlan& g, unsigned* seed)
{
    if (dir.empty()) return false;
    std::istringstream in(readFile(gameGolden(dir, g, ".script")));
    for (std::string line; std::getline(in, line);)
        if (std::sscanf(line.c_str(), "seed %u", seed) == 1) return true;
    return false;
}

std::vector<std::string> gameGoldenArgs(const GameOutcome& o)
{
    std::vector<std::string> args = gameArgs(o.endFrame + 20);
    args.push_back("--hash-every");
    args.push_back(std::to_string(GOLDEN_EVERY));
    return args;
}

std::string scoreText(const GameOutcome& o)
{
    std::string t;
    for (int n = 0; n < 2; ++n)
        if (o.finalScore[n] >= 0)
            t += (t.empty() ? "" : ", ") + std::string("ship ") + std::to_string(n + 1) + " " +
                 std::to_string(o.finalScore[n]);
    return t.empty() ? "none" : t;
}

// Whether every ship of the game was still in it at its last level.
bool allShipsAtEnd(const GamePlan& g, const GameOutcome& o)
{
    if (o.attempts.empty()) return false;
    for (int n = 0; n < g.players; ++n)
        if (o.attempts.back().scoreAfter[n] < 0) return false;
    return true;
}

std::string gameScript(const GamePlan& g, const GameOutcome& o)
{
    std::string head = "# golden replay " + std::string(GAME_PREFIX) + gameName(g) +
                       ": the autopilot's whole game from the title (tools/autopilot/record-golden.sh)\n";
    head += "# final score: " + scoreText(o) + "; " + std::to_string(o.attempts.size()) +
            " levels played; the title "
            "again at frame " +
            std::to_string(o.titleFrame) + "\n";
    head += "# args:";
    for (const std::string& x : gameGoldenArgs(o)) head += " " + x;
    return head + "\n" + o.script;
}

void printGame(const GamePlan& g, const GameOutcome& o)
{
    std::printf("game %s seed %u%s: %s; final score %s; the title again at frame %llu\n", gameName(g).c_str(), g.seed,
                g.helped ? " helped" : "", o.completed ? "completed" : ("not completed: " + o.why).c_str(),
                scoreText(o).c_str(), static_cast<unsigned long long>(o.titleFrame));
    std::printf("  %-8s %-22s %6s %7s %13s %13s\n", "level", "outcome", "frames", "retries", "score before",
                "score after");
    static const char* const OUTCOMES[] = {"level complete", "fast time",     "out of time, survivors",
                                           "out of time",    "game over",     "escape",
                                           "quit",           "mission failed"};
    auto scores = [](const int(&s)[2]) {
        std::string t;
        for (int n = 0; n < 2; ++n)
            if (s[n] >= 0) t += (t.empty() ? "" : " / ") + std::to_string(s[n]);
        return t.empty() ? std::string("-") : t;
    };
    for (const LevelAttempt& a : o.attempts)
        std::printf("  %-8s %-22s %6d %7d %13s %13s\n",
                    (std::string(g.easy ? "easy " : "hard ") + std::to_string(a.level)).c_str(),
                    a.outcome >= 0 && a.outcome < 8 ? OUTCOMES[a.outcome] : "-", a.framesTaken, a.retries,
                    scores(a.scoreBefore).c_str(), scores(a.scoreAfter).c_str());
    if (g.helped) std::printf("  help gave %d energy\n", o.energyGiven);
}

// The in-process hash lines of a game against the binary's replay of its script.
std::string checkGameReplay(const GamePlan& g, const GameOutcome& o, const std::string& game, const fs::path& script,
                            std::vector<std::string>* hashes)
{
    std::string failure;
    *hashes = replayHashes(game, g.data, script, gameGoldenArgs(o), &failure);
    if (!failure.empty()) return "the game binary's replay " + failure;
    return firstDifference(hashLines(readFile(g.hashFile)), *hashes);
}

int cmdGame(const Args& a)
{
    GamePlan g;
    g.data = absolute(need(a, "--data"));
    g.easy = a.get("--stage", "easy") == "easy";
    g.players = a.num("--players", 1);
    g.seed = static_cast<unsigned>(a.num("--seed", 1));
    // Without --seed, the seed of the game's golden replay in --goldens, if any.
    if (a.get("--seed").empty()) gameSeed(a.get("--goldens"), g, &g.seed);
    g.helped = a.flags.count("--helped") > 0;
    g.screenshots = shotsOf(a);
    // --seeds K: the next seeds in turn until a game completes, K in all.
    const int seeds = std::max(1, a.num("--seeds", 1));
    if (g.players < 1 || g.players > 2) {
        std::fprintf(stderr, "autopilot: a game is for 1 or 2 players\n");
        return 2;
    }
    const std::string work = workDir(a);
    const std::string binary = a.get("--game").empty() ? "" : absolute(a.get("--game"));
    if (!binary.empty()) {
        g.hashEvery = GOLDEN_EVERY;
        g.hashFile = work + "/game.hashes";
    }
    GameOutcome o;
    for (int k = 0; k < seeds; ++k, ++g.seed) {
        o = runGames({g}, 1, work).front();
        printGame(g, o);
        if (o.completed) break;
    }
    const std::string text = gameScript(g, o);
    if (!a.get("--script").empty()) writeFile(a.get("--script"), text);
    bool same = true;
    if (!binary.empty()) {
        const fs::path script = fs::path(work) / "game.script";
        writeFile(script, text);
        std::vector<std::string> hashes;
        const std::string diff =
            g.helped ? "a helped game does not replay in the binary" : checkGameReplay(g, o, binary, script, &hashes);
        std::printf("replay: %s (%zu hash lines)\n", diff.empty() ? "the same pictures" : diff.c_str(), hashes.size());
        same = diff.empty();
    }
    fs::remove_all(work);
    return o.completed && same ? 0 : 1;
}

// Golden replays of the whole games: for each, the first seed (the one
// recorded before, then 1, 2, ...) whose game completes without help, with
// every ship still in it at the last level (else the first that completes at
// all), and replays in the binary to the same pictures. A game no seed completes loses
// its old replay, which would pin a game that no longer reaches the end.
int cmdGames(const Args& a)
{
    const std::string data = absolute(need(a, "--data"));
    const std::string game = absolute(need(a, "--game"));
    const fs::path goldens = absolute(need(a, "--goldens"));
    const int seeds = a.num("--seeds", 32);
    const int jobs = a.num("--jobs", 2);
    const std::string work = workDir(a);
    const std::vector<GamePlan> games = everyGame(data, a.get("--only"));
    auto pathOf = [&](const GamePlan& g, const char* ext) { return gameGolden(goldens, g, ext); };
    std::vector<std::vector<unsigned>> tries(games.size());
    for (std::size_t i = 0; i < games.size(); ++i) {
        unsigned seed = 0;
        if (gameSeed(goldens, games[i], &seed)) tries[i].push_back(seed);
        for (unsigned k = 1; k <= static_cast<unsigned>(seeds); ++k)
            if (std::find(tries[i].begin(), tries[i].end(), k) == tries[i].end()) tries[i].push_back(k);
    }
    std::vector<bool> recorded(games.size(), false);
    std::vector<std::string> failed(games.size(), "no seed tried");
    // A completed game that lost a ship on the way is kept, in case no seed
    // brings every ship to the end.
    struct Kept {
        std::string script, hashes, note;
    };
    std::vector<Kept> kept(games.size());
    auto record = [&](std::size_t i, const Kept& k) {
        writeGolden(pathOf(games[i], ".script"), k.script, pathOf(games[i], ".hashes"), k.hashes);
        recorded[i] = true;
        std::printf("recorded %s%s: %s\n", GAME_PREFIX, gameName(games[i]).c_str(), k.note.c_str());
        std::fflush(stdout);
    };
    for (std::size_t round = 0;; ++round) {
        std::vector<GamePlan> batch;
        std::vector<std::size_t> index;
        for (std::size_t i = 0; i < games.size(); ++i) {
            if (recorded[i] || round >= tries[i].size()) continue;
            GamePlan g = games[i];
            g.seed = tries[i][round];
            g.hashEvery = GOLDEN_EVERY;
            g.hashFile = work + "/" + gameName(g) + ".hashes";
            batch.push_back(g);
            index.push_back(i);
        }
        if (batch.empty()) break;
        const std::vector<GameOutcome> got = runGames(batch, jobs, work);
        for (std::size_t k = 0; k < batch.size(); ++k) {
            const GamePlan& g = batch[k];
            const GameOutcome& o = got[k];
            const std::size_t i = index[k];
            printGame(g, o);
            if (!o.completed) {
                failed[i] = "seeds up to " + std::to_string(g.seed) + " not completed (last: " + o.why + ")";
                continue;
            }
            const fs::path script = fs::path(work) / (gameName(g) + ".script");
            writeFile(script, gameScript(g, o));
            std::vector<std::string> hashes;
            const std::string diff = checkGameReplay(g, o, game, script, &hashes);
            if (!diff.empty()) {
                failed[i] = "seed " + std::to_string(g.seed) + ": the replay differs: " + diff;
                continue;
            }
            Kept made;
            made.script = readFile(script);
            for (const std::string& h : hashes) made.hashes += h + "\n";
            const bool everyShip = allShipsAtEnd(g, o);
            made.note = "seed " + std::to_string(g.seed) + ", " + std::to_string(o.endFrame) + " frames, " +
                        std::to_string(hashes.size()) + " hash lines, final score " + scoreText(o) +
                        (everyShip ? "" : " (a ship was lost on the way: no seed tried brought every ship to the end)");
            if (everyShip)
                record(i, made);
            else if (kept[i].script.empty())
                kept[i] = made;
        }
    }
    int bad = 0;
    for (std::size_t i = 0; i < games.size(); ++i) {
        if (!recorded[i] && !kept[i].script.empty()) record(i, kept[i]);
        if (recorded[i]) continue;
        ++bad;
        std::error_code ec;
        const bool stale = fs::remove(pathOf(games[i], ".script"), ec);
        fs::remove(pathOf(games[i], ".hashes"), ec);
        std::printf("FAILED %s%s: %s%s\n", GAME_PREFIX, gameName(games[i]).c_str(), failed[i].c_str(),
                    stale ? " (its old replay was removed)" : "");
    }
    std::printf("autopilot games: %zu games, %zu recorded, %d failed\n", games.size(),
                games.size() - static_cast<std::size_t>(bad), bad);
    fs::remove_all(work);
    return bad == 0 ? 0 : 1;
}

// ---- pushes against the rock ------------------------------------------------

int cmdPushes(const Args& a)
{
    const std::string data = absolute(need(a, "--data"));
    std::vector<PushPlan> plans;
    for (const RunPlan& r : everyRun(data, a.get("--only"))) {
        PushPlan p;
        p.easy = r.easy;
        p.level = r.level;
        p.players = r.players;
        p.data = data;
        plans.push_back(p);
    }
    const std::string work = workDir(a);
    const std::vector<PushOutcome> got = runPushes(plans, a.num("--jobs", 2), work);
    int bad = 0;
    long frames = 0, pushes = 0, intoRock = 0;
    std::printf("%-8s %-7s %7s %7s %4s %8s %9s %10s %8s  %s\n", "level", "players", "places", "pushed", "cut",
                "skipped", "unturned", "into rock", "frames", "note");
    for (std::size_t i = 0; i < plans.size(); ++i) {
        const PushOutcome& o = got[i];
        RunPlan r;
        r.easy = plans[i].easy;
        r.level = plans[i].level;
        const bool good =
            o.ran && o.why.empty() && o.intoRock == 0 && o.unturned == 0 && o.pushed + o.skipped == o.places;
        bad += !good;
        frames += o.frames;
        pushes += o.pushed;
        intoRock += o.intoRock;
        std::printf("%-8s %-7d %7d %7d %4d %8d %9d %10d %8ld  %s\n", label(r).c_str(), plans[i].players, o.places,
                    o.pushed, o.cut, o.skipped, o.unturned, o.intoRock, o.frames, o.why.c_str());
    }
    for (const PushOutcome& o : got)
        if (!o.faults.empty()) std::printf("%s", o.faults.c_str());
    std::printf("autopilot pushes: %ld pushes over %zu runs in %ld frames, %ld into rock; %d runs failed\n", pushes,
                plans.size(), frames, intoRock, bad);
    fs::remove_all(work);
    return bad == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: autopilot run|table|verify|record|replay|survey|game|games|pushes [options]\n");
        return 2;
    }
    const std::string cmd = argv[1];
    const Args a = parseArgs(argc, argv);
    if (cmd == "run") return cmdRun(a);
    if (cmd == "table") return cmdTable(a);
    if (cmd == "verify") return cmdVerify(a);
    if (cmd == "record") return cmdRecord(a);
    if (cmd == "survey") return cmdSurvey(a);
    if (cmd == "replay") return cmdReplay(a);
    if (cmd == "game") return cmdGame(a);
    if (cmd == "games") return cmdGames(a);
    if (cmd == "pushes") return cmdPushes(a);
    std::fprintf(stderr, "autopilot: unknown command %s\n", cmd.c_str());
    return 2;
}
