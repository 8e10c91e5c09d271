// The wait for a key after a missing-file report, at a real terminal (a
// pseudo-terminal of the test's own): however it ends, echo comes back.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "e2e_support.hpp"

using namespace e2e;
namespace fs = std::filesystem;

namespace {

// The game on a pseudo-terminal as its controlling terminal; the test keeps
// the terminal's own end open to read its settings after the game is gone.
class GameOnATerminal {
  public:
    explicit GameOnATerminal(const std::string& data)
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
            execl(SR_GAME, SR_GAME, "--headless", "--frames", "20", "--data", data.c_str(), nullptr);
            _exit(127);
        }
    }
    ~GameOnATerminal()
    {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (master_ >= 0) close(master_);
        if (terminal_ >= 0) close(terminal_);
    }
    bool started() const { return pid_ > 0; }

    // Reads what the game writes until it has written this text.
    bool waitForText(const std::string& text, double seconds)
    {
        for (int i = 0; i < seconds * 100 && output_.find(text) == std::string::npos; ++i) drain(10);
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
        for (int i = 0; i < seconds * 100 && echoing() != wanted; ++i) drain(10);
        return echoing() == wanted;
    }
    void type(const char* text) { (void)!write(master_, text, std::char_traits<char>::length(text)); }
    void signal(int signo) { kill(pid_, signo); }
    // The raw wait status, or -1 on a timeout.
    int waitForEnd(double seconds)
    {
        for (int i = 0; i < seconds * 100; ++i) {
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                return status;
            }
            drain(10);
        }
        return -1;
    }
    const std::string& output() const { return output_; }

  private:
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

}  // namespace

TEST(TerminalWait, EveryEndOfTheKeyWaitRestoresTheTerminal)
{
    TempDir dir;
    const fs::path data = dir.path / "data";
    fs::copy(SR_DATA_DIR, data, fs::copy_options::recursive);
    // Loaded at start: its report waits for a key.
    fs::remove(data / "resource" / "squash.fnt");

    struct Ending {
        const char* name;
        const char* typed;  // or nullptr: a signal from outside
        int signo;
        bool diesBySignal;
    };
    const Ending endings[] = {
        {"Ctrl-C", "\x03", SIGINT, false},
        {"SIGTERM", nullptr, SIGTERM, false},
        {"Ctrl-\\", "\x1c", SIGQUIT, true},
        {"a key", "k", 0, false},
    };
    for (const Ending& e : endings) {
        GameOnATerminal game(data.string());
        ASSERT_TRUE(game.started());
        ASSERT_TRUE(game.waitForText("PRESS ANY KEY", 60)) << game.output();
        ASSERT_TRUE(game.waitUntilEchoing(false, 10)) << e.name << ": the wait did not turn echo off";
        if (e.typed)
            game.type(e.typed);
        else
            game.signal(e.signo);
        const int status = game.waitForEnd(60);
        ASSERT_NE(status, -1) << e.name << ": the game did not end\n" << game.output();
        if (e.diesBySignal) {
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == e.signo) << e.name;
        } else {
            const int expected = e.signo == 0 ? 0 : 128 + e.signo;
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == expected)
                << e.name << ": wait status " << status << "\n"
                << game.output();
        }
        EXPECT_TRUE(game.echoing()) << e.name << ": the terminal was left without echo";
    }
}
