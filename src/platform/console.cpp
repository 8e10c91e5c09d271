// The text console: lines on standard output and one key without echo; the
// signals that end the game, and the terminal settings they must not lose.
#include "platform/console.hpp"

#include <poll.h>
#include <pthread.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>

#include "platform/keys.hpp"
#include "platform/startup.hpp"

namespace platform {
namespace {

volatile std::sig_atomic_t caughtSignal = 0;
// The signals that ask the game to quit.
constexpr int QUIT_SIGNALS[] = {SIGINT, SIGTERM};

void noteQuitSignal(int signo)
{
    caughtSignal = signo;
}

// While the terminal is without echo, the signals that would end the
// program at once put its settings back first.
termios savedTerminal{};
volatile std::sig_atomic_t terminalChanged = 0;
constexpr int FATAL_DURING_WAIT[] = {SIGHUP, SIGQUIT};

void restoreTerminalAndDie(int signo)
{
    if (terminalChanged) tcsetattr(STDIN_FILENO, TCSANOW, &savedTerminal);
    std::signal(signo, SIG_DFL);
    std::raise(signo);
}

class TerminalWithoutEcho {
  public:
    TerminalWithoutEcho()
    {
        if (tcgetattr(STDIN_FILENO, &savedTerminal) != 0) return;
        struct sigaction restoring {};
        restoring.sa_handler = restoreTerminalAndDie;
        sigemptyset(&restoring.sa_mask);
        for (std::size_t i = 0; i < std::size(FATAL_DURING_WAIT); ++i)
            sigaction(FATAL_DURING_WAIT[i], &restoring, &previous_[i]);
        termios raw = savedTerminal;
        raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
        raw.c_cc[VMIN] = 1;
        raw.c_cc[VTIME] = 0;
        terminalChanged = 1;
        active_ = tcsetattr(STDIN_FILENO, TCSANOW, &raw) == 0;
        if (!active_) restore();
    }
    ~TerminalWithoutEcho()
    {
        if (active_) restore();
    }
    TerminalWithoutEcho(const TerminalWithoutEcho&) = delete;
    TerminalWithoutEcho& operator=(const TerminalWithoutEcho&) = delete;
    bool active() const { return active_; }

  private:
    void restore()
    {
        tcsetattr(STDIN_FILENO, TCSANOW, &savedTerminal);
        terminalChanged = 0;
        for (std::size_t i = 0; i < std::size(FATAL_DURING_WAIT); ++i)
            sigaction(FATAL_DURING_WAIT[i], &previous_[i], nullptr);
    }

    struct sigaction previous_[std::size(FATAL_DURING_WAIT)]{};
    bool active_ = false;
};

// Reads one key, the quit signals let in only while waiting for it.
void waitForOneKey(const sigset_t& held)
{
#ifdef __EMSCRIPTEN__
    // The browser's C library has no ppoll, and no signal reaches a page.
    (void)held;
    unsigned char c = 0;
    while (read(STDIN_FILENO, &c, 1) < 0 && errno == EINTR && !quitRequested()) {
    }
#else
    sigset_t waiting = held;
    for (int signo : QUIT_SIGNALS) sigdelset(&waiting, signo);
    while (!quitRequested()) {
        pollfd key{STDIN_FILENO, POLLIN, 0};
        const int ready = ppoll(&key, 1, nullptr, &waiting);
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0 || !(key.revents & POLLIN)) return;  // hung up, or no terminal left
        unsigned char c = 0;
        if (read(STDIN_FILENO, &c, 1) >= 0 || (errno != EINTR && errno != EAGAIN)) return;
    }
#endif
}

}  // namespace

void consoleLine(const char* text)
{
    std::fputs(text, stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

void consoleWaitKey()
{
    // With no terminal (CI, a desktop launcher) there is nobody to press a key,
    // and after a quit request nobody will.
    if (!isatty(STDIN_FILENO) || quitRequested()) return;
    // The quit signals are held from the check above until the wait itself
    // lets them in: one that came between would otherwise be noted, with the
    // read then waiting for a key nobody will press.
    sigset_t quits, held;
    sigemptyset(&quits);
    for (int signo : QUIT_SIGNALS) sigaddset(&quits, signo);
    pthread_sigmask(SIG_BLOCK, &quits, &held);
    {
        TerminalWithoutEcho terminal;
        if (terminal.active()) waitForOneKey(held);
    }
    pthread_sigmask(SIG_SETMASK, &held, nullptr);
}

void catchQuitSignals()
{
    caughtSignal = 0;
    struct sigaction quit {};
    quit.sa_handler = noteQuitSignal;
    sigemptyset(&quit.sa_mask);
    quit.sa_flags = 0;
    for (int signo : QUIT_SIGNALS) sigaction(signo, &quit, nullptr);
}

void releaseQuitSignals()
{
    for (int signo : QUIT_SIGNALS) std::signal(signo, SIG_DFL);
    caughtSignal = 0;
}

int quitSignal()
{
    return caughtSignal;
}

}  // namespace platform
