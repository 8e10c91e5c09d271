// The game run at a pseudo-terminal of its own, as from a shell: what it
// writes is read as it comes (so it never blocks on a full buffer), keys can
// be typed, and the terminal's echo seen.
#pragma once

#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace e2e {

class GameOnATerminal {
  public:
    // argv[0] is the program; env entries are added to the test's own.
    GameOnATerminal(const std::vector<std::string>& argv, const std::vector<std::string>& env = {})
    {
        if (openpty(&master_, &terminal_, nullptr, nullptr, nullptr) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            setsid();
            ioctl(terminal_, TIOCSCTTY, 0);
            dup2(terminal_, 0);
            dup2(terminal_, 1);
            dup2(terminal_, 2);
            close(master_);
            const rlimit noCore{0, 0};
            setrlimit(RLIMIT_CORE, &noCore);
            for (const std::string& e : env) putenv(strdup(e.c_str()));
            std::vector<char*> args;
            for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
            args.push_back(nullptr);
            execv(args[0], args.data());
            _exit(127);
        }
    }
    ~GameOnATerminal()
    {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (master_ >= 0) close(master_);
        if (terminal_ >= 0) close(terminal_);
    }
    GameOnATerminal(const GameOnATerminal&) = delete;
    GameOnATerminal& operator=(const GameOnATerminal&) = delete;
    bool started() const { return pid_ > 0 && master_ >= 0; }

    // Reads what the game writes until it has written this text.
    bool waitForText(const std::string& text, double seconds)
    {
        const auto end = deadline(seconds);
        while (output_.find(text) == std::string::npos && std::chrono::steady_clock::now() < end) drain(10);
        return output_.find(text) != std::string::npos;
    }
    bool echoing() const
    {
        termios t{};
        tcgetattr(terminal_, &t);
        return (t.c_lflag & ECHO) && (t.c_lflag & ICANON);
    }
    bool waitUntilEchoing(bool wanted, double seconds)
    {
        const auto end = deadline(seconds);
        while (echoing() != wanted && std::chrono::steady_clock::now() < end) drain(10);
        return echoing() == wanted;
    }
    void type(const char* text) { (void)!write(master_, text, std::char_traits<char>::length(text)); }
    void signal(int signo) { ::kill(pid_, signo); }
    // The raw wait status, or -1 when it has not ended within the time.
    int waitForEnd(double seconds)
    {
        const auto end = deadline(seconds);
        while (std::chrono::steady_clock::now() < end) {
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                return status;
            }
            drain(2);
        }
        return -1;
    }
    const std::string& output() const { return output_; }

  private:
    static std::chrono::steady_clock::time_point deadline(double seconds)
    {
        return std::chrono::steady_clock::now() +
               std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(seconds));
    }
    // The terminal's buffer must not fill, or the game would block writing.
    void drain(int milliseconds)
    {
        pollfd p{master_, POLLIN, 0};
        if (poll(&p, 1, milliseconds) <= 0) return;
        char buffer[4096];
        const ssize_t got = read(master_, buffer, sizeof buffer);
        if (got > 0) output_.append(buffer, static_cast<std::size_t>(got));
    }

    int master_ = -1, terminal_ = -1, pid_ = -1;
    std::string output_;
};

}  // namespace e2e
