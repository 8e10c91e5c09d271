// Reliability runs of the game binary:
//   soak script  --frames N --seed S [--play|--level]   write a key script
//   soak run     --data DIR --warp STAGE LEVEL --frames N --seed S --work DIR [--memory] [--game BIN]
//                                                       seeded games of one level under a watchdog,
//                                                       played by soak play, or by BIN without the
//                                                       rock watcher (--memory: one long program,
//                                                       game after game)
//   soak play    GAME ARGS...                           the game in this program, with the rock
//                                                       watcher on every step
//   soak drill   --game BIN --data DIR --work DIR [--shard I/N] [--cases LIST] [--intact]
//                                                       damaged and missing asset files
//   soak golden  --game BIN --data DIR --dir DIR [--update] [--scripts]
//                                                       golden replays and their hash lines
//   soak compare --data DIR --script FILE --game BIN --game BIN... [-- GAME ARGS]
//                                                       the same replay through several builds
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "autopilot/rockwatch.hpp"
#include "flow/game.hpp"
#include "flow/manifest.hpp"
#include "flow/options.hpp"
#include "flow/startup.hpp"
#include "keyscript.hpp"
#include "platform/input/keys.hpp"
#include "platform/output/output_file.hpp"
#include "runner.hpp"

namespace fs = std::filesystem;
using namespace soak;

namespace {

// ---- command line ---------------------------------------------------------------

struct Args {
    std::map<std::string, std::vector<std::string>> values;
    std::set<std::string> flags;
    std::vector<std::string> rest;  // after "--"

    bool has(const std::string& k) const { return flags.count(k) || values.count(k); }
    std::string get(const std::string& k, const std::string& fallback = "") const
    {
        auto it = values.find(k);
        return it == values.end() ? fallback : it->second.back();
    }
    std::uint64_t num(const std::string& k, std::uint64_t fallback) const
    {
        std::string v = get(k);
        return v.empty() ? fallback : std::strtoull(v.c_str(), nullptr, 10);
    }
    const std::vector<std::string>& all(const std::string& k) const
    {
        static const std::vector<std::string> none;
        auto it = values.find(k);
        return it == values.end() ? none : it->second;
    }
};

// Options that take no value; every other --name takes one (--warp takes two).
const std::set<std::string> FLAG_OPTIONS = {"--play",   "--level", "--update", "--scripts",
                                            "--intact", "--keep",  "--memory"};

Args parseArgs(int argc, char** argv, int from)
{
    Args a;
    for (int i = from; i < argc; ++i) {
        std::string k = argv[i];
        if (k == "--") {
            a.rest.assign(argv + i + 1, argv + argc);
            break;
        }
        if (FLAG_OPTIONS.count(k)) {
            a.flags.insert(k);
        } else if (k == "--warp" && i + 2 < argc) {
            a.values[k].push_back(std::string(argv[i + 1]) + " " + argv[i + 2]);
            i += 2;
        } else if (i + 1 < argc) {
            a.values[k].push_back(argv[++i]);
        } else {
            std::fprintf(stderr, "soak: option %s needs a value\n", k.c_str());
            std::exit(2);
        }
    }
    return a;
}

std::string need(const Args& a, const std::string& k)
{
    std::string v = a.get(k);
    if (v.empty()) {
        std::fprintf(stderr, "soak: %s is required\n", k.c_str());
        std::exit(2);
    }
    return v;
}

std::vector<std::string> words(const std::string& s)
{
    std::istringstream in(s);
    std::vector<std::string> w;
    for (std::string x; in >> x;) w.push_back(x);
    return w;
}

// A script, hash lines or golden file: whole or not at all (written beside
// as FILE.part, then moved over it). A failure is one line and status 2.
void writeFile(const fs::path& p, const std::string& text)
{
    const std::string error = platform::writeWholeFile(p.string(), text, "file");
    if (error.empty()) return;
    std::fprintf(stderr, "soak: %s\n", error.c_str());
    std::fflush(stdout);
    std::exit(2);
}

std::string readFile(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string commandLine(const RunPlan& plan)
{
    std::string c = shellQuote(plan.program);
    for (const std::string& a : plan.args) {
        c += ' ';
        c += shellQuote(a);
    }
    return c;
}

// Leak checks at exit always. For runs whose memory is measured, a small
// quarantine keeps resident memory level under the address sanitizer, so
// that growth means memory kept rather than freed blocks held back (blocks
// are still poisoned until a megabyte of later frees pushes them out).
std::vector<std::string> sanitizerEnv(bool measured = false)
{
    const char* asan = std::getenv("ASAN_OPTIONS");
    std::string a = asan && *asan ? std::string(asan) + ":" : "";
    a += "detect_leaks=1";
    if (measured) a += ":quarantine_size_mb=1:thread_local_quarantine_size_kb=64";
    const char* ubsan = std::getenv("UBSAN_OPTIONS");
    std::string u = ubsan && *ubsan ? std::string(ubsan) : "halt_on_error=1:print_stacktrace=1";
    return {"ASAN_OPTIONS=" + a, "UBSAN_OPTIONS=" + u};
}

// The game's own mapping of a name it opens: backslash to '/', lower case.
std::string mapName(std::string name)
{
    for (char& c : name) {
        if (c == '\\') c = '/';
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return name;
}

const std::string DISK_ERROR = "DISK ERROR LOADING ";

std::vector<std::string> reportedMissing(const RunResult& r)
{
    std::vector<std::string> names;
    for (std::size_t i = 0; i < r.out.size(); ++i)
        if (r.out[i].rfind(DISK_ERROR, 0) == 0) names.push_back(r.out[i].substr(DISK_ERROR.size()));
    return names;
}

// The data files named by the game's start-up warnings ("data file NAME is
// missing", "data file NAME differs ...").
std::vector<std::string> warnedFiles(const RunResult& r)
{
    static const std::string mark = "soulrescue: warning: data file ";
    std::vector<std::string> names;
    std::istringstream in(r.err);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind(mark, 0) != 0) continue;
        const std::string rest = line.substr(mark.size());
        names.push_back(rest.substr(0, rest.find(' ')));
    }
    return names;
}

// ---- soak script ------------------------------------------------------------

int cmdScript(const Args& a)
{
    const std::uint64_t frames = a.num("--frames", 10000);
    const std::uint64_t seed = a.num("--seed", 1);
    const unsigned gameSeed = static_cast<unsigned>(a.num("--game-seed", seed));
    Shape s = a.has("--play")    ? playShape(frames, gameSeed)
              : a.has("--level") ? levelShape(frames, gameSeed)
                                 : soakShape(frames, gameSeed);
    const std::string text = makeScript(s, seed);
    if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || std::fflush(stdout) != 0) {
        std::fprintf(stderr, "soak: cannot write the script: %s\n", std::strerror(errno));
        return 2;
    }
    return 0;
}

// ---- soak play --------------------------------------------------------------

// The exit status of a game in which a ship's picture met rock.
constexpr int ROCK_STATUS = 4;

// The game as its binary runs it (the same code, built into this program),
// with the rock watcher after every step: the first ship whose picture meets
// a wall, solid interior rock included, ends the run with one line naming
// the frame, level, ship and position, and status 4.
int cmdPlay(int argc, char** argv)
{
    std::vector<const char*> args = {"soulrescue"};
    for (int i = 2; i < argc; ++i) args.push_back(argv[i]);
    CommandLine line;
    std::string error;
    if (!parseCommandLine(static_cast<int>(args.size()), args.data(), &line, &error)) {
        std::fprintf(stderr, "soak play: %s\n", error.c_str());
        return 2;
    }
    std::string fault;
    Game::onCreate = [&](Game& g) {
        g.onAnimate = [&](Game& game) {
            if (!fault.empty()) return;
            fault = pilot::rockFault(game);
            if (!fault.empty()) platform::requestQuit();
        };
    };
    const int status = runGame(line);
    Game::onCreate = nullptr;
    if (fault.empty()) return status;
    std::fprintf(stderr, "soak play: %s\n", fault.c_str());
    return ROCK_STATUS;
}

// ---- soak run ---------------------------------------------------------------

int cmdRun(const Args& a)
{
    const std::string game = a.get("--game");
    const std::string data = need(a, "--data");
    const fs::path work = need(a, "--work");
    const std::vector<std::string> warp = words(need(a, "--warp"));
    const std::uint64_t frames = a.num("--frames", 10000);
    const std::uint64_t seed = a.num("--seed", 1);
    const std::uint64_t every = a.num("--hash-every", 100);
    const double stall = static_cast<double>(a.num("--stall", 60));
    fs::create_directories(work);
    const std::string name =
        std::string(a.has("--memory") ? "memory-" : "soak-") + warp.at(0) + warp.at(1) + "-" + std::to_string(seed);

    // A level run is one game of the level: when it ends, the program does,
    // and the next run warps there again. A game lasts no longer than the
    // level's clock, too short to show a slow leak: a memory run plays game
    // after game in one long program instead (the later ones from the title,
    // at the stage's first level, all alike). A run that ends within its first 300
    // frames is a fault, so this many runs are always enough.
    const bool memoryRun = a.has("--memory");
    const int maxRuns = static_cast<int>(frames / 300) + 2;
    std::uint64_t done = 0;
    int runs = 0, early = 0;
    MemoryRun longest;
    std::vector<std::string> faults;
    double seconds = 0;
    while (done < frames && runs < maxRuns) {
        const std::uint64_t left = frames - done;
        const std::uint64_t scriptSeed = seed * 1000 + static_cast<std::uint64_t>(runs);
        const fs::path script = work / (name + "-" + std::to_string(runs) + ".script");
        const Shape shape = memoryRun ? memoryShape(left, static_cast<unsigned>(scriptSeed))
                                      : levelShape(left, static_cast<unsigned>(scriptSeed));
        writeFile(script, makeScript(shape, scriptSeed));
        // The game in this program, so that the rock watcher sees every step,
        // unless another program is named.
        RunPlan plan;
        plan.program = game.empty() ? fs::read_symlink("/proc/self/exe").string() : game;
        plan.args = {"--headless",
                     "--data",
                     data,
                     "--input",
                     script.string(),
                     "--frames",
                     std::to_string(left),
                     "--hash-every",
                     std::to_string(every),
                     "--warp",
                     warp.at(0),
                     warp.at(1)};
        if (game.empty()) plan.args.insert(plan.args.begin(), "play");
        plan.env = sanitizerEnv(true);
        plan.stallSeconds = stall;
        RunResult r = runWatched(plan);
        ++runs;
        seconds += r.seconds;
        std::string fault = runFault(r);
        const std::uint64_t reached = r.anyFrame ? r.lastFrame + 1 : 0;
        const bool endedEarly = reached + every < left;
        if (fault.empty() && endedEarly) {
            // The game ended (its clock, a game over, or Escape) and the
            // program with it, or an Escape reached the title screen of a
            // memory run. Anything that ends it in its first frames is no
            // such accident.
            ++early;
            if (reached < 300)
                fault =
                    "the program ended after " + std::to_string(reached) + " of " + std::to_string(left) + " frames";
        }
        if (!fault.empty()) {
            faults.push_back(fault + "\n  replay: " + commandLine(plan));
            break;
        }
        done += endedEarly ? reached : left;
        // Memory is judged in memory runs only: a single game under the
        // address sanitizer is all warm-up, still meeting its first of each
        // explosion and message when the level's clock ends it.
        const MemoryRun m = measureMemory(r, reached);
        if (m.measured()) {
            if (m.frames > longest.frames) longest = m;
            const std::string grew = memoryFault(m);
            if (memoryRun && !grew.empty()) faults.push_back(grew + "\n  replay: " + commandLine(plan));
        }
        if (faults.empty()) fs::remove(script);
    }
    std::printf(
        "soak %s %s%s: %llu frames in %d runs (%d ended early), %.1f s; memory of the longest run "
        "(%llu frames): %ld kB after the warm-up, %ld kB at the end\n",
        warp.at(0).c_str(), warp.at(1).c_str(), memoryRun ? " memory" : "", static_cast<unsigned long long>(done), runs,
        early, seconds, static_cast<unsigned long long>(longest.frames), longest.baseKib, longest.lastKib);
    for (const std::string& f : faults) std::printf("FAULT: %s\n", f.c_str());
    if (faults.empty() && done < frames) {
        std::printf("FAULT: only %llu of %llu frames were played\n", static_cast<unsigned long long>(done),
                    static_cast<unsigned long long>(frames));
        return 1;
    }
    return faults.empty() ? 0 : 1;
}

// ---- soak drill -------------------------------------------------------------

// The two runs of each case: the first level of each stage.
struct StageRun {
    const char* label;
    std::vector<std::string> warp;
};
const StageRun STAGE_RUNS[] = {{"easy 1", {}}, {"hard 1", {"--warp", "hard", "1"}}};

struct Drill {
    std::string game;
    fs::path data;
    fs::path work;
    std::uint64_t playFrames = 1000;
    std::uint64_t every = 50;
    double stall = 60;

    // Title, fade, link screen and fade-in come before the play.
    std::uint64_t frames() const { return playFrames + 400; }

    RunResult play(const fs::path& dir, const StageRun& stage, const fs::path& script, RunPlan* planOut) const
    {
        // The game in this program, so that the rock watcher sees every step,
        // unless another program is named.
        RunPlan plan;
        plan.program = game.empty() ? fs::read_symlink("/proc/self/exe").string() : game;
        plan.args = {"--headless",
                     "--data",
                     dir.string(),
                     "--input",
                     script.string(),
                     "--frames",
                     std::to_string(frames()),
                     "--hash-every",
                     std::to_string(every)};
        plan.args.insert(plan.args.end(), stage.warp.begin(), stage.warp.end());
        plan.env = sanitizerEnv();
        plan.stallSeconds = stall;
        *planOut = plan;
        return runWatched(plan);
    }

    fs::path script() const
    {
        fs::path p = work / "drill.script";
        if (!fs::exists(p)) writeFile(p, makeScript(playShape(frames(), 7), 7));
        return p;
    }

    // The game's tree, linked file by file, so that one file can be replaced.
    void linkTree(const fs::path& to) const
    {
        fs::remove_all(to);
        fs::create_directories(to);
        for (const auto& e : fs::recursive_directory_iterator(data)) {
            const fs::path rel = fs::relative(e.path(), data);
            if (e.is_directory()) {
                fs::create_directories(to / rel);
            } else if (e.is_regular_file()) {
                std::error_code ec;
                fs::create_hard_link(e.path(), to / rel, ec);
                if (ec) fs::copy_file(e.path(), to / rel);
            }
        }
    }

    // The game's files, as the build listed them beside the game.
    std::vector<std::string> builtFiles(std::vector<std::string>* problems) const
    {
        const fs::path path = fs::path(game).parent_path() / MANIFEST_FILE;
        std::vector<ManifestEntry> entries;
        std::string why;
        if (!parseManifest(readFile(path), &entries, &why)) {
            problems->push_back("no manifest of the data beside the game (" + path.string() + "): " + why);
            return {};
        }
        std::vector<std::string> names;
        for (const ManifestEntry& e : entries) names.push_back(e.name);
        return names;
    }

    // Every file the game opens: what it reports missing from a tree that
    // holds one of its files (with none at all it refuses to start), once
    // with the first file and once with the last, so that each is seen
    // missing once.
    std::set<std::string> openedFiles(const std::vector<std::string>& built, std::vector<std::string>* problems) const
    {
        std::set<std::string> names;
        if (built.size() < 2) return names;
        const fs::path tree = work / "one-file";
        for (const std::string& kept : {built.front(), built.back()}) {
            fs::remove_all(tree);
            fs::create_directories((tree / kept).parent_path());
            fs::copy_file(data / kept, tree / kept);
            for (const StageRun& stage : STAGE_RUNS) {
                RunPlan plan;
                RunResult r = play(tree, stage, script(), &plan);
                std::string fault = runFault(r);
                if (!fault.empty())
                    problems->push_back("with only " + kept + " (" + stage.label + "): " + fault +
                                        "\n  replay: " + commandLine(plan));
                for (const std::string& n : reportedMissing(r)) names.insert(mapName(n));
            }
        }
        return names;
    }

    // With no file at all: one line naming the folder, status 1, no report.
    std::string emptyTreeFault() const
    {
        const fs::path empty = work / "empty";
        fs::remove_all(empty);
        fs::create_directories(empty);
        RunPlan plan;
        RunResult r = play(empty, STAGE_RUNS[0], script(), &plan);
        const std::string err = r.err.substr(0, r.err.find_last_not_of('\n') + 1);
        std::string why;
        if (r.exitStatus != 1)
            why = "exit status " + std::to_string(r.exitStatus) + ", not 1";
        else if (err.find('\n') != std::string::npos || err.find("no game data in") == std::string::npos)
            why = "not one line naming the folder on standard error: " + err;
        else if (!reportedMissing(r).empty())
            why = "a missing-file report";
        return why.empty() ? "" : "an empty data folder: " + why + "\n  replay: " + commandLine(plan);
    }
};

struct Case {
    std::string file;  // relative to the data tree, as the game maps it
    std::string kind;  // delete, half, one, random, huge, flat
};

bool hasExtension(const std::string& f, const char* ext)
{
    const std::size_t n = std::char_traits<char>::length(ext);
    return f.size() > n && f.compare(f.size() - n, n, ext) == 0;
}

// Where the first sprite record (width, height, pixels) of a file begins:
// a sprite file is one record, a sprite set has a count before its records,
// an animation a frame script and a count, an animation set a count and then
// animations. -1 when the file has none.
long firstSpriteRecord(const std::string& file, const std::string& bytes)
{
    auto at = [&](std::size_t i) { return i < bytes.size() ? static_cast<unsigned char>(bytes[i]) : 0; };
    long offset = -1;
    if (hasExtension(file, ".spr")) offset = 0;
    if (hasExtension(file, ".sst")) offset = 1;
    if (hasExtension(file, ".anm")) offset = 1 + 2 * at(0) + 1 + 1;
    if (hasExtension(file, ".ast")) offset = 1 + 1 + 2 * at(1) + 1 + 1;
    return offset >= 0 && static_cast<std::size_t>(offset) + 4 <= bytes.size() ? offset : -1;
}

// Writes the damaged file of a case into a linked tree (never through the link).
void damage(const fs::path& tree, const Case& c, std::uint64_t seed)
{
    const fs::path p = tree / c.file;
    const std::string original = readFile(p);
    fs::remove(p);
    if (c.kind == "delete") return;
    std::string bytes;
    if (c.kind == "half") bytes = original.substr(0, original.size() / 2);
    if (c.kind == "one") bytes = original.substr(0, 1);
    if (c.kind == "random") {
        Rng rng(seed);
        bytes.resize(original.size());
        for (char& b : bytes) b = static_cast<char>(rng.next() & 0xFF);
    }
    if (c.kind == "huge" || c.kind == "flat") {
        bytes = original;
        const std::size_t at = static_cast<std::size_t>(firstSpriteRecord(c.file, bytes));
        const unsigned w = c.kind == "huge" ? 65535 : 0, h = c.kind == "huge" ? 65535 : 5;
        bytes[at] = static_cast<char>(w & 0xFF);
        bytes[at + 1] = static_cast<char>(w >> 8);
        bytes[at + 2] = static_cast<char>(h & 0xFF);
        bytes[at + 3] = static_cast<char>(h >> 8);
    }
    writeFile(p, bytes);
}

std::set<std::string> splitList(const std::string& s)
{
    std::set<std::string> out;
    std::stringstream in(s);
    for (std::string x; std::getline(in, x, ',');)
        if (!x.empty()) out.insert(x);
    return out;
}

int cmdDrill(const Args& a)
{
    Drill d;
    d.game = need(a, "--game");
    d.data = fs::absolute(need(a, "--data"));
    d.work = fs::absolute(need(a, "--work"));
    d.playFrames = a.num("--frames", 1000);
    d.stall = static_cast<double>(a.num("--stall", 60));
    fs::create_directories(d.work);
    if (!fs::is_directory(d.data)) {
        std::printf("FAULT: no game tree at %s\n", d.data.c_str());
        return 1;
    }

    std::vector<std::string> faults;
    const std::vector<std::string> built = d.builtFiles(&faults);
    const std::set<std::string> opened = d.openedFiles(built, &faults);
    if (opened.empty()) faults.push_back("the game reported no file missing from a tree of one file");

    if (a.has("--intact")) {
        // The whole tree as the build made it: nothing missing, no warning,
        // every run clean; and no tree at all is refused.
        const std::set<std::string> made(built.begin(), built.end());
        for (const std::string& f : opened)
            if (!made.count(f)) faults.push_back("the game loads " + f + ", which the build did not make");
        for (const StageRun& stage : STAGE_RUNS) {
            RunPlan plan;
            RunResult r = d.play(d.data, stage, d.script(), &plan);
            std::string fault = runFault(r);
            if (!fault.empty()) faults.push_back(std::string(stage.label) + ": " + fault);
            for (const std::string& n : reportedMissing(r))
                faults.push_back(std::string(stage.label) + ": DISK ERROR LOADING " + n + " from the intact tree");
            for (const std::string& n : warnedFiles(r))
                faults.push_back(std::string(stage.label) + ": a warning about " + n + " from the intact tree");
            if (fault.empty() && r.lastFrame + d.every < d.frames())
                faults.push_back(std::string(stage.label) + ": ended after " + std::to_string(r.lastFrame) + " frames");
        }
        const std::string empty = d.emptyTreeFault();
        if (!empty.empty()) faults.push_back(empty);
        std::printf("drill intact: %zu files built, %zu of them loaded, %zu faults\n", built.size(), opened.size(),
                    faults.size());
        for (const std::string& f : faults) std::printf("FAULT: %s\n", f.c_str());
        return faults.empty() ? 0 : 1;
    }

    std::set<std::string> kinds = splitList(a.get("--cases", "delete,half,one,random,huge,flat"));
    std::vector<Case> cases;
    for (const std::string& f : built) {
        if (!fs::exists(d.data / f)) continue;  // the game's own check reports it
        for (const char* k : {"delete", "half", "one", "random", "huge", "flat"}) {
            const std::string kind = k;
            if (!kinds.count(kind)) continue;
            if ((kind == "huge" || kind == "flat") && firstSpriteRecord(f, readFile(d.data / f)) < 0) continue;
            cases.push_back({f, kind});
        }
    }
    unsigned shard = 0, shards = 1;
    if (!a.get("--shard").empty()) std::sscanf(a.get("--shard").c_str(), "%u/%u", &shard, &shards);
    if (shards == 0 || shard >= shards) shards = 1, shard = 0;

    int ran = 0, runs = 0;
    for (std::size_t i = shard; i < cases.size(); i += shards) {
        const Case& c = cases[i];
        const fs::path tree = d.work / ("case-" + std::to_string(i));
        d.linkTree(tree);
        damage(tree, c, 1000 + i);
        bool ok = true;
        for (const StageRun& stage : STAGE_RUNS) {
            RunPlan plan;
            RunResult r = d.play(tree, stage, d.script(), &plan);
            ++runs;
            std::string why = runFault(r);
            if (why.empty() && r.lastFrame + d.every < d.frames())
                why =
                    "the game stopped after frame " + std::to_string(r.lastFrame) + " of " + std::to_string(d.frames());
            const std::vector<std::string> missing = reportedMissing(r);
            // The start-up check names the damaged file, and no other.
            const std::vector<std::string> warned = warnedFiles(r);
            if (why.empty() && (warned.size() != 1 || warned[0] != c.file))
                why = "the start-up warnings name " + (warned.empty() ? std::string("no file") : warned[0]) +
                      (warned.size() > 1 ? " and " + std::to_string(warned.size() - 1) + " more" : "") + ", not just " +
                      c.file;
            // A file the game never opens is reported by that check alone.
            if (why.empty() && c.kind == "delete" && opened.count(c.file)) {
                bool named = false;
                for (std::size_t k = 0; k + 1 < r.out.size(); ++k)
                    if (r.out[k].rfind(DISK_ERROR, 0) == 0 && mapName(r.out[k].substr(DISK_ERROR.size())) == c.file &&
                        r.out[k + 1] == "PRESS ANY KEY")
                        named = true;
                if (!named) why = "no \"DISK ERROR LOADING\" / \"PRESS ANY KEY\" report names the missing file";
            }
            for (const std::string& n : missing)
                if (why.empty() && mapName(n) != c.file) why = "reports another file missing: " + n;
            if (!why.empty()) {
                ok = false;
                faults.push_back(c.kind + " " + c.file + " (" + stage.label + "): " + why +
                                 "\n  replay: " + commandLine(plan));
            }
        }
        ++ran;
        std::printf("%s %-6s %s\n", ok ? "ok  " : "FAIL", c.kind.c_str(), c.file.c_str());
        std::fflush(stdout);
        if (ok && !a.has("--keep")) fs::remove_all(tree);
    }
    std::printf("drill shard %u/%u: %d cases (%d runs of %llu frames) over %zu files (%zu loaded), %zu faults\n", shard,
                shards, ran, runs, static_cast<unsigned long long>(d.frames()), built.size(), opened.size(),
                faults.size());
    for (const std::string& f : faults) std::printf("FAULT: %s\n", f.c_str());
    return faults.empty() ? 0 : 1;
}

// ---- golden replays -----------------------------------------------------------

struct Golden {
    std::string name;
    unsigned seed;
    std::vector<std::string> args;  // besides --headless --data --input
    std::uint64_t frames;
    bool titleOnly;
};

// The recorded replays: the title screen, an easy level, a hard level with
// forts and fountains, and the finale.
const Golden GOLDENS[] = {
    {"title", 11, {}, 900, true},
    {"easy1", 12, {"--warp", "easy", "1"}, 3000, false},
    {"hard5", 13, {"--warp", "hard", "5"}, 3000, false},
    {"finale", 14, {"--warp", "hard", "9"}, 3000, false},
};
constexpr std::uint64_t GOLDEN_EVERY = 10;

std::string titleScript(unsigned seed)
{
    // Wait through the fade, change the stage twice, then start and see the
    // red fade and the link screen.
    std::string s = "seed " + std::to_string(seed) + "\n";
    for (int f : {200, 300}) s += std::to_string(f) + " down S\n" + std::to_string(f + 2) + " up S\n";
    s += "500 down 1\n502 up 1\n";
    return s;
}

void writeGoldenScripts(const fs::path& dir)
{
    for (const Golden& g : GOLDENS) {
        std::string head = "# golden replay " + g.name + "\n# args:";
        for (const std::string& a : g.args) head += " " + a;
        head += " --frames " + std::to_string(g.frames) + " --hash-every " + std::to_string(GOLDEN_EVERY) + "\n";
        // No Escape: the replay stays on its level.
        Shape shape = soakShape(g.frames, g.seed);
        shape.quitOneIn = 0;
        std::string body = g.titleOnly ? titleScript(g.seed) : makeScript(shape, g.seed);
        writeFile(dir / (g.name + ".script"), head + body);
    }
}

std::vector<std::string> scriptArgs(const std::string& text)
{
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("# args:", 0) == 0) return words(line.substr(7));
    return {};
}

using HashLines = std::vector<std::pair<std::uint64_t, std::uint64_t>>;

HashLines parseHashLines(const std::string& text)
{
    HashLines h;
    std::istringstream in(text);
    std::uint64_t frame = 0, hash = 0;
    for (std::string line; std::getline(in, line);)
        if (parseHash(line, &frame, &hash)) h.emplace_back(frame, hash);
    return h;
}

std::string formatHashLines(const HashLines& h)
{
    std::string s;
    char line[64];
    for (const auto& [f, v] : h) {
        std::snprintf(line, sizeof line, "hash %llu %016llx\n", static_cast<unsigned long long>(f),
                      static_cast<unsigned long long>(v));
        s += line;
    }
    return s;
}

// "" when equal; else where the two first part.
std::string firstDifference(const HashLines& want, const HashLines& got)
{
    const std::size_t n = std::min(want.size(), got.size());
    for (std::size_t i = 0; i < n; ++i) {
        if (want[i] != got[i]) {
            char why[160];
            std::snprintf(why, sizeof why, "first difference at frame %llu (line %zu): expected %016llx, got %016llx",
                          static_cast<unsigned long long>(want[i].first), i + 1,
                          static_cast<unsigned long long>(want[i].second),
                          static_cast<unsigned long long>(got[i].second));
            return why;
        }
    }
    if (want.size() != got.size())
        return "the lines agree up to line " + std::to_string(n) + ", then one run has " + std::to_string(want.size()) +
               " lines and the other " + std::to_string(got.size());
    return "";
}

RunResult replay(const std::string& game, const std::string& data, const fs::path& script,
                 const std::vector<std::string>& extra, RunPlan* planOut)
{
    RunPlan plan;
    plan.program = game;
    plan.args = {"--headless", "--data", data, "--input", script.string()};
    plan.args.insert(plan.args.end(), extra.begin(), extra.end());
    plan.env = sanitizerEnv();
    *planOut = plan;
    return runWatched(plan);
}

// The table's replays, then the autopilot's (pilot-*.script of its levels and
// game-*.script of its whole games, written by its recorder with their own
// arguments), by name.
std::vector<std::string> goldenNames(const fs::path& dir)
{
    std::vector<std::string> names;
    for (const Golden& g : GOLDENS) names.push_back(g.name);
    std::vector<std::string> pilot;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dir, ec)) {
        const std::string f = e.path().filename().string();
        // A helped run (pilot-helped-*) replays only with its help, in the autopilot.
        const bool helped = f.rfind("pilot-helped-", 0) == 0;
        const bool autopilot = f.rfind("pilot-", 0) == 0 || f.rfind("game-", 0) == 0;
        if (autopilot && !helped && e.path().extension() == ".script") pilot.push_back(e.path().stem().string());
    }
    std::sort(pilot.begin(), pilot.end());
    names.insert(names.end(), pilot.begin(), pilot.end());
    return names;
}

int cmdGolden(const Args& a)
{
    const std::string game = need(a, "--game");
    const std::string data = need(a, "--data");
    const fs::path dir = need(a, "--dir");
    if (a.has("--scripts")) writeGoldenScripts(dir);
    int faults = 0;
    std::size_t compared = 0;
    for (const std::string& name : goldenNames(dir)) {
        const fs::path script = dir / (name + ".script");
        const fs::path expected = dir / (name + ".hashes");
        RunPlan plan;
        RunResult r = replay(game, data, script, scriptArgs(readFile(script)), &plan);
        std::string fault = runFault(r);
        if (!fault.empty()) {
            std::printf("FAULT: golden %s: %s\n  replay: %s\n", name.c_str(), fault.c_str(), commandLine(plan).c_str());
            ++faults;
            continue;
        }
        HashLines got(r.hashes.begin(), r.hashes.end());
        if (a.has("--update")) {
            writeFile(expected, formatHashLines(got));
            std::printf("golden %s: wrote %zu hash lines\n", name.c_str(), got.size());
            continue;
        }
        const HashLines want = parseHashLines(readFile(expected));
        std::string diff = want.empty() ? "no expected hash lines in " + expected.string() : firstDifference(want, got);
        compared += std::min(want.size(), got.size());
        if (diff.empty()) {
            std::printf("golden %s: %zu hash lines agree\n", name.c_str(), got.size());
        } else {
            std::printf("FAULT: golden %s: %s\n  replay: %s\n", name.c_str(), diff.c_str(), commandLine(plan).c_str());
            ++faults;
        }
    }
    if (!a.has("--update")) std::printf("golden: %zu hash lines compared, %d faults\n", compared, faults);
    return faults == 0 ? 0 : 1;
}

// ---- the same replay through several builds ---------------------------------

int cmdCompare(const Args& a)
{
    const std::string data = need(a, "--data");
    std::vector<std::string> games = a.all("--game");
    // Builds that were not made are left out; fewer than two: nothing to compare.
    for (const std::string& g : a.all("--game-if-built"))
        if (fs::exists(g)) games.push_back(g);
    if (games.size() < 2) {
        std::printf("soak compare: fewer than two builds to compare\n");
        return 77;
    }
    fs::path script = a.get("--script");
    if (script.empty()) {
        // A soak script of its own, written into the work directory.
        const fs::path work = need(a, "--work");
        fs::create_directories(work);
        const std::uint64_t seed = a.num("--seed", 21);
        script = work / ("compare-" + std::to_string(seed) + ".script");
        writeFile(script, makeScript(soakShape(a.num("--frames", 5000), static_cast<unsigned>(seed)), seed));
    }
    std::vector<std::string> extra = a.rest;
    if (extra.empty()) extra = scriptArgs(readFile(script));
    if (extra.empty()) extra = {"--frames", std::to_string(a.num("--frames", 5000)), "--hash-every", "10"};
    HashLines first;
    int faults = 0;
    for (std::size_t i = 0; i < games.size(); ++i) {
        RunPlan plan;
        RunResult r = replay(games[i], data, script, extra, &plan);
        std::string fault = runFault(r);
        if (!fault.empty()) {
            std::printf("FAULT: %s: %s\n", games[i].c_str(), fault.c_str());
            ++faults;
            continue;
        }
        HashLines got(r.hashes.begin(), r.hashes.end());
        if (got.empty()) {
            std::printf("FAULT: %s printed no hash lines\n", games[i].c_str());
            ++faults;
            continue;
        }
        if (first.empty()) {
            first = got;
            std::printf("%s: %zu hash lines\n", games[i].c_str(), got.size());
            continue;
        }
        std::string diff = firstDifference(first, got);
        if (diff.empty()) {
            std::printf("%s: the same %zu hash lines\n", games[i].c_str(), got.size());
        } else {
            std::printf("FAULT: %s against %s: %s\n  replay: %s\n", games[i].c_str(), games[0].c_str(), diff.c_str(),
                        commandLine(plan).c_str());
            ++faults;
        }
    }
    return faults == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: soak script|run|play|drill|golden|compare [options]\n");
        return 2;
    }
    const std::string cmd = argv[1];
    if (cmd == "play") return cmdPlay(argc, argv);
    const Args a = parseArgs(argc, argv, 2);
    if (cmd == "script") return cmdScript(a);
    if (cmd == "run") return cmdRun(a);
    if (cmd == "drill") return cmdDrill(a);
    if (cmd == "golden") return cmdGolden(a);
    if (cmd == "compare") return cmdCompare(a);
    std::fprintf(stderr, "soak: unknown command %s\n", cmd.c_str());
    return 2;
}
