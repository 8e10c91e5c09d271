// For the window tests: a virtual X server of their own when no display is
// set, and whether the leak checker runs.
#pragma once

#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

// The window library and the desktop libraries it loads keep a few caches
// for the life of the process; they are not ours to free.
#if defined(__SANITIZE_ADDRESS__)
#define SR_LEAK_CHECKS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SR_LEAK_CHECKS 1
#endif
#endif
#ifdef SR_LEAK_CHECKS
#include <sanitizer/lsan_interface.h>
#endif

namespace xtest {

// Calls step() (it pumps or presents, then says whether what the test waits
// for has come) until it returns true or the seconds are up: a bound for a
// busy machine, never a time to wait through.
template <typename Step>
bool until(double seconds, Step step)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!step())
        if (std::chrono::steady_clock::now() >= end) return false;
    return true;
}

inline bool onPath(const char* program)
{
    const char* path = std::getenv("PATH");
    std::string all = path ? path : "/usr/bin:/bin";
    std::size_t start = 0;
    while (start <= all.size()) {
        std::size_t end = all.find(':', start);
        if (end == std::string::npos) end = all.size();
        std::filesystem::path candidate = std::filesystem::path(all.substr(start, end - start)) / program;
        if (access(candidate.c_str(), X_OK) == 0) return true;
        start = end + 1;
    }
    return false;
}

// A virtual X server of our own; it picks a free display number itself.
class PrivateXServer {
  public:
    bool start(std::string* why)
    {
        int fds[2];
        if (pipe(fds) != 0) return fail(why, "pipe failed");
        pid_ = fork();
        if (pid_ < 0) return fail(why, "fork failed");
        if (pid_ == 0) {
            // The server goes with the test even if the test dies.
            prctl(PR_SET_PDEATHSIG, SIGTERM);
            close(fds[0]);
            std::string fd = std::to_string(fds[1]);
            // -noreset: each test closes its window and opens a new one; a
            // server that resets when its last client leaves refuses the next
            // connection for a moment, and under load the test fails on it.
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1600x1200x24", "-nolisten", "tcp",
                   "-noreset", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        std::string number;
        pollfd p{fds[0], POLLIN, 0};
        // The server writes its display number once it accepts clients.
        while (number.find('\n') == std::string::npos && poll(&p, 1, 10000) > 0) {
            char buf[16];
            ssize_t n = read(fds[0], buf, sizeof buf);
            if (n <= 0) break;
            number.append(buf, static_cast<std::size_t>(n));
        }
        close(fds[0]);
        while (!number.empty() && (number.back() == '\n' || number.back() == '\r')) number.pop_back();
        if (number.empty()) {
            stop();
            return fail(why, "Xvfb did not start");
        }
        display_ = ":" + number;
        return true;
    }
    void stop()
    {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
        pid_ = -1;
    }
    const std::string& display() const { return display_; }

  private:
    static bool fail(std::string* why, const char* what)
    {
        *why = what;
        return false;
    }
    pid_t pid_ = -1;
    std::string display_;
};

}  // namespace xtest
