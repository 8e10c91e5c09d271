/*
 * Runs a program as a watched child and judges how it went. Child starts it with both outputs on
 * pipes and reads them in a loop, sampling resident memory on the way. Hash lines on standard
 * output are the sign of progress: when their frames stop rising, or the total time runs out, it
 * takes a backtrace if it can and kills the process. Either way the child is then reaped. From the
 * filled RunResult, runFault tells how the run ended, while measureMemory and then memoryFault
 * look for growth during play.
 */
#include "runner.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

extern char** environ;

namespace soak {
namespace {

using Clock = std::chrono::steady_clock;

constexpr std::size_t ERR_LIMIT = 1 << 20;
// Often enough for a few samples of a run of a few thousand frames.
constexpr int RSS_EVERY_MS = 10;

double since(Clock::time_point t)
{
    return std::chrono::duration<double>(Clock::now() - t).count();
}

long readRss(int pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(in, line)) {
        // The number starts after the six characters of the label; strtol skips the padding and
        // stops at the unit. A process without this line gives -1, which run does not record.
        if (line.rfind("VmRSS:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
    }
    return -1;
}

class Child {
  public:
    explicit Child(const RunPlan& plan) : plan(plan) {}

    RunResult run()
    {
        start = Clock::now();
        if (!spawn()) {
            result.hangReason = "cannot start " + plan.program;
            return result;
        }
        lastAdvance = start;
        // An hour back, so that the first pass takes a sample at once.
        auto lastRss = start - std::chrono::hours(1);
        while (outFd >= 0 || errFd >= 0) {
            pump(RSS_EVERY_MS);
            if (std::chrono::duration<double, std::milli>(Clock::now() - lastRss).count() >= RSS_EVERY_MS) {
                long kib = readRss(pid);
                if (kib > 0) result.rss.push_back({result.lastFrame, kib});
                lastRss = Clock::now();
            }
            // Only a hash line with a higher frame resets this clock. A run that prints other text
            // but no hashes counts as stalled, so the plan's arguments must ask for them often
            // enough.
            if (since(lastAdvance) > plan.stallSeconds) {
                hang("no new frame for " + std::to_string(static_cast<int>(plan.stallSeconds)) + " s after frame " +
                     std::to_string(result.lastFrame));
                break;
            }
            if (since(start) > plan.totalSeconds) {
                hang("still running after " + std::to_string(static_cast<int>(plan.totalSeconds)) + " s");
                break;
            }
        }
        reap();
        result.seconds = since(start);
        return result;
    }

  private:
    bool spawn()
    {
        int out[2], err[2];
        if (pipe(out) != 0) return false;
        if (pipe(err) != 0) return false;
        std::vector<std::string> argv{plan.program};
        argv.insert(argv.end(), plan.args.begin(), plan.args.end());
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e) env.push_back(*e);
        // Each entry must be NAME=VALUE. The comparison includes the equals sign, so LANG=C
        // replaces an inherited LANG but leaves LANGUAGE alone; of two entries with one name the
        // later wins.
        for (const std::string& add : plan.env) {
            const std::string name = add.substr(0, add.find('=') + 1);
            std::erase_if(env, [&](const std::string& e) { return e.rfind(name, 0) == 0; });
            env.push_back(add);
        }
        // These arrays point into the strings of argv and env, which must not change from here on.
        // They are built before the fork, so the child need not allocate before execve.
        std::vector<char*> av, ev;
        for (std::string& a : argv) av.push_back(a.data());
        av.push_back(nullptr);
        for (std::string& e : env) ev.push_back(e.data());
        ev.push_back(nullptr);
        pid = fork();
        if (pid < 0) return false;
        if (pid == 0) {
            // No terminal on standard input: the file-error report must not wait.
            int devnull = open("/dev/null", O_RDONLY);
            dup2(devnull, 0);
            dup2(out[1], 1);
            dup2(err[1], 2);
            close(out[0]);
            close(err[0]);
            // execve does not search PATH, so the program must be given as a path. If it fails,
            // the message goes down the error pipe and runFault shows it with exit status 127.
            execve(av[0], av.data(), ev.data());
            std::fprintf(stderr, "cannot run %s: %s\n", av[0], std::strerror(errno));
            _exit(127);
        }
        // With our copies of the write ends open, the pipes would never report end of file and the
        // loop in run would last until a limit.
        close(out[1]);
        close(err[1]);
        outFd = out[0];
        errFd = err[0];
        return true;
    }

    void pump(int timeoutMs)
    {
        pollfd fds[2];
        int n = 0;
        if (outFd >= 0) fds[n++] = {outFd, POLLIN, 0};
        if (errFd >= 0) fds[n++] = {errFd, POLLIN, 0};
        if (n == 0) return;
        if (poll(fds, static_cast<nfds_t>(n), timeoutMs) <= 0) return;
        for (int i = 0; i < n; ++i) {
            if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            char buf[65536];
            ssize_t got = read(fds[i].fd, buf, sizeof buf);
            const bool isOut = fds[i].fd == outFd;
            if (got <= 0) {
                close(fds[i].fd);
                (isOut ? outFd : errFd) = -1;
                continue;
            }
            // Error text over the limit is still read and then dropped, because a child facing a
            // full pipe would block and look hung.
            if (isOut)
                takeOut(buf, static_cast<std::size_t>(got));
            else if (result.err.size() < ERR_LIMIT)
                result.err.append(buf, static_cast<std::size_t>(got));
        }
    }

    void takeOut(const char* buf, std::size_t n)
    {
        // A read can end in mid-line. After "hash 10 ab\nhash 2" the rest, "hash 2", waits here
        // until "0 cd\n" makes it frame 20.
        partial.append(buf, n);
        std::size_t from = 0;
        for (std::size_t nl; (nl = partial.find('\n', from)) != std::string::npos; from = nl + 1) {
            std::string line = partial.substr(from, nl - from);
            std::uint64_t frame, hash;
            if (parseHash(line, &frame, &hash)) {
                result.hashes.emplace_back(frame, hash);
                // A repeated or lower frame is recorded but is no progress. anyFrame lets the
                // first hash count whatever its frame, even 0.
                if (!result.anyFrame || frame > result.lastFrame) {
                    result.lastFrame = frame;
                    lastAdvance = Clock::now();
                }
                result.anyFrame = true;
            }
            result.out.push_back(std::move(line));
        }
        partial.erase(0, from);
    }

    void hang(const std::string& why)
    {
        result.hung = true;
        result.hangReason = why;
        // The stacks can only be read while the process lives, so this comes before the kill; the
        // timeout keeps a stuck debugger from holding up the run.
        if (haveProgram("gdb")) {
            std::string cmd = "timeout 30 gdb -p " + std::to_string(pid) +
                              " -batch -nx -ex 'thread apply all bt 30' 2>&1 | grep -E '^(#|Thread)' | head -n 80";
            if (FILE* p = popen(cmd.c_str(), "r")) {
                char line[512];
                while (std::fgets(line, sizeof line, p)) result.backtrace += line;
                pclose(p);
            }
        }
        kill(pid, SIGKILL);
    }

    void reap()
    {
        if (outFd >= 0) close(outFd);
        if (errFd >= 0) close(errFd);
        outFd = errFd = -1;
        // A last line without a newline is kept as text but not parsed as a hash.
        if (!partial.empty()) result.out.push_back(partial);
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        if (WIFEXITED(status)) result.exitStatus = WEXITSTATUS(status);
        if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
    }

    const RunPlan& plan;
    RunResult result;
    Clock::time_point start, lastAdvance;
    int pid = -1;
    int outFd = -1, errFd = -1;
    std::string partial;
};

}  // namespace

// "hash FRAME HEX"
bool parseHash(const std::string& line, std::uint64_t* frame, std::uint64_t* hash)
{
    if (line.rfind("hash ", 0) != 0) return false;
    // For "hash 120 ff", end stops at the blank after 120 and the second number is 255. The
    // outputs are written only once both numbers have been found.
    char* end = nullptr;
    const char* p = line.c_str() + 5;
    unsigned long long f = std::strtoull(p, &end, 10);
    if (end == p || *end != ' ') return false;
    const char* h = end + 1;
    unsigned long long v = std::strtoull(h, &end, 16);
    if (end == h) return false;
    *frame = f;
    *hash = v;
    return true;
}

RunResult runWatched(const RunPlan& plan)
{
    return Child(plan).run();
}

std::string sanitizerReport(const std::string& err)
{
    static const char* const marks[] = {"ERROR: AddressSanitizer",    "ERROR: LeakSanitizer", "runtime error:",
                                        "UndefinedBehaviorSanitizer", "ThreadSanitizer",      "MemorySanitizer"};
    std::size_t first = std::string::npos;
    // npos is the largest size_t, so a missing mark never wins and the earliest one found does.
    for (const char* m : marks) first = std::min(first, err.find(m));
    if (first == std::string::npos) return "";
    std::size_t lineStart = err.rfind('\n', first);
    lineStart = lineStart == std::string::npos ? 0 : lineStart + 1;
    // The report line and the top of its stack.
    std::size_t end = lineStart;
    for (int lines = 0; lines < 24 && end != std::string::npos; ++lines) end = err.find('\n', end + 1);
    return err.substr(lineStart, end == std::string::npos ? std::string::npos : end - lineStart);
}

std::string runFault(const RunResult& r)
{
    // The order matters: a hung run was also killed by our own signal, and a sanitizer's report
    // says more than the signal or exit status that follows it. An empty string means no fault.
    if (r.hung) return "hang: " + r.hangReason + (r.backtrace.empty() ? "" : "\n" + r.backtrace);
    std::string report = sanitizerReport(r.err);
    if (!report.empty()) return "sanitizer report:\n" + report;
    if (r.signal != 0) return "killed by signal " + std::to_string(r.signal) + " (" + strsignal(r.signal) + ")";
    if (r.exitStatus != 0) {
        std::string tail = r.err.size() > 2000 ? r.err.substr(r.err.size() - 2000) : r.err;
        return "exit status " + std::to_string(r.exitStatus) + (tail.empty() ? "" : ": " + tail);
    }
    return "";
}

long rssBefore(const RunResult& r, std::uint64_t frame)
{
    long best = -1;
    for (const RssSample& s : r.rss)
        if (s.frame < frame) best = std::max(best, s.kib);
    return best;
}

long rssFrom(const RunResult& r, std::uint64_t frame)
{
    long best = -1;
    for (const RssSample& s : r.rss)
        if (s.frame >= frame) best = std::max(best, s.kib);
    return best;
}

MemoryRun measureMemory(const RunResult& r, std::uint64_t reached)
{
    MemoryRun m;
    if (reached < 2000) return m;
    m.frames = reached;
    // For 10000 frames the base is the highest sample before frame 5000 and the end the highest
    // from 9000 on.
    m.baseKib = rssBefore(r, std::max<std::uint64_t>(500, reached / 2));
    // The end of the play, not of the program: what it frees on its way out
    // must not hide what it kept while it played.
    m.lastKib = rssFrom(r, reached - reached / 10);
    return m;
}

std::string memoryFault(const MemoryRun& m)
{
    if (!m.measured()) return "";
    // The stricter of the two limits applies. Multiplying before dividing keeps the whole-number
    // percentage from being cut to zero.
    const long allowed = std::min(MEMORY_SLACK_KIB, m.baseKib * MEMORY_SLACK_PERCENT / 100);
    if (m.lastKib - m.baseKib <= allowed) return "";
    return "resident memory grew from " + std::to_string(m.baseKib) + " kB after the warm-up to " +
           std::to_string(m.lastKib) + " kB at frame " + std::to_string(m.frames) + " (more than " +
           std::to_string(allowed) + " kB)";
}

bool haveProgram(const std::string& name)
{
    // The name enters the shell command unquoted, so it must be a plain program name.
    return std::system(("command -v " + name + " >/dev/null 2>&1").c_str()) == 0;
}

std::string shellQuote(const std::string& s)
{
    std::string q = "'";
    // A quote inside closes the string, adds an escaped quote and opens it again: it's becomes
    // 'it'\''s'.
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

}  // namespace soak
