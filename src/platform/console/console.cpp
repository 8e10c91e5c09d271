// The text console: lines on standard output and one key without echo; the
// signals that end the game, and the terminal settings they must not lose.
#include "platform/console/console.hpp"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>

#include "platform/input/keys.hpp"
#include "platform/startup.hpp"

namespace platform {
namespace {

// Set by the handler in whichever thread takes the signal (the sound's
// threads let it in too), read by the game's.
std::atomic<int> caughtSignal{0};
static_assert(std::atomic<int>::is_always_lock_free, "a signal handler may only touch lock-free atomics");
// The signals that ask the game to quit.
constexpr int QUIT_SIGNALS[] = {SIGINT, SIGTERM};

// Written by the handler, polled by the key wait beside the terminal: a
// signal taken by any thread, at any moment after the wait's check, wakes it.
int quitPipe[2] = {-1, -1};

void drainQuitPipe()
{
    char drained[64];
    while (quitPipe[0] >= 0 && read(quitPipe[0], drained, sizeof drained) > 0) {
    }
}

void noteQuitSignal(int signo)
{
    const int saved = errno;
    caughtSignal.store(signo);
    if (quitPipe[1] >= 0) (void)!write(quitPipe[1], "q", 1);
    errno = saved;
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

// Reads one key, or ends at a quit request.
void waitForOneKey()
{
#ifdef __EMSCRIPTEN__
    // The browser's C library has no signals to reach a page.
    unsigned char c = 0;
    while (read(STDIN_FILENO, &c, 1) < 0 && errno == EINTR && !quitRequested()) {
    }
#else
    // A quit signal this thread holds back is let in while it waits.
    sigset_t waiting;
    pthread_sigmask(SIG_SETMASK, nullptr, &waiting);
    for (int signo : QUIT_SIGNALS) sigdelset(&waiting, signo);
    while (!quitRequested()) {
        pollfd ends[2] = {{STDIN_FILENO, POLLIN, 0}, {quitPipe[0], POLLIN, 0}};
        const int ready = ppoll(ends, quitPipe[0] >= 0 ? 2 : 1, nullptr, &waiting);
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) return;
        if (ends[1].revents) {
            // A signal: the check above ends the wait (a byte an earlier
            // run's signal left behind does not).
            drainQuitPipe();
            continue;
        }
        if (!(ends[0].revents & POLLIN)) return;  // hung up, or no terminal left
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
    TerminalWithoutEcho terminal;
    if (terminal.active()) waitForOneKey();
}

void catchQuitSignals()
{
#ifndef __EMSCRIPTEN__
    if (quitPipe[0] < 0 && pipe2(quitPipe, O_CLOEXEC | O_NONBLOCK) != 0) quitPipe[0] = quitPipe[1] = -1;
#endif
    drainQuitPipe();
    caughtSignal.store(0);
    struct sigaction quit {};
    quit.sa_handler = noteQuitSignal;
    sigemptyset(&quit.sa_mask);
    quit.sa_flags = 0;
    for (int signo : QUIT_SIGNALS) sigaction(signo, &quit, nullptr);
}

void releaseQuitSignals()
{
    for (int signo : QUIT_SIGNALS) std::signal(signo, SIG_DFL);
    drainQuitPipe();
    caughtSignal.store(0);
}

int quitSignal()
{
    return caughtSignal.load();
}

}  // namespace platform
