// The text console: the quit signals and the one key the console waits for.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pthread.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <thread>

#include "platform/platform.hpp"
#include "platform/startup.hpp"
#include "support/headless.hpp"
#include "support/stdin.hpp"

namespace {

TEST(QuitSignals, ASignalIsAQuitRequestAndTheKeyWaitDoesNotStart)
{
    for (int signo : {SIGINT, SIGTERM}) {
        platform::catchQuitSignals();
        EXPECT_FALSE(platform::quitRequested());
        std::raise(signo);
        EXPECT_TRUE(platform::quitRequested());
        EXPECT_EQ(platform::quitSignal(), signo);
        platform::consoleWaitKey();
    }
    platform::releaseQuitSignals();
    EXPECT_FALSE(platform::quitRequested());
    EXPECT_EQ(platform::quitSignal(), 0);
}

// Bytes ready to be read on fd.
int pending(int fd)
{
    int n = -1;
    return ::ioctl(fd, FIONREAD, &n) == 0 ? n : -1;
}

// A pseudo-terminal: the keyboard side (master) and the program's side.
// It starts without line editing, echo on, so every byte can be counted.
class Terminal : public ::testing::Test {
  protected:
    void SetUp() override
    {
        master = ::posix_openpt(O_RDWR | O_NOCTTY);
        if (master < 0) GTEST_SKIP() << "no pseudo-terminal on this machine";
        ASSERT_EQ(::grantpt(master), 0);
        ASSERT_EQ(::unlockpt(master), 0);
        side = ::open(::ptsname(master), O_RDWR | O_NOCTTY);
        ASSERT_GE(side, 0);
        termios t{};
        ASSERT_EQ(::tcgetattr(side, &t), 0);
        t.c_lflag = static_cast<tcflag_t>((t.c_lflag & ~ICANON) | ECHO);
        ASSERT_EQ(::tcsetattr(side, TCSANOW, &t), 0);
    }
    void TearDown() override
    {
        if (side >= 0) ::close(side);
        if (master >= 0) ::close(master);
    }
    // True once a wait has begun: it turns the terminal's echo off.
    bool waitHasBegun() const
    {
        termios t{};
        return ::tcgetattr(side, &t) == 0 && (t.c_lflag & ECHO) == 0;
    }
    // Returns once the wait has begun or waitOver is set (ten seconds at most:
    // a bound for a busy machine, not a time to sleep through).
    void awaitTheWait() const
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!waitHasBegun() && !waitOver && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Types these keys as soon as the wait has begun (or is over already).
    void typeLater(const char* keys, int size)
    {
        waitOver = false;
        typist = std::thread([this, keys, size] {
            awaitTheWait();
            ASSERT_EQ(::write(master, keys, static_cast<std::size_t>(size)), size);
        });
    }

    int master = -1;
    int side = -1;
    std::thread typist;
    std::atomic<bool> waitOver{false};
};

TEST(Console, WithoutATerminalTheWaitReturnsAndReadsNothing)
{
    int p[2];
    ASSERT_EQ(::pipe(p), 0);
    ASSERT_EQ(::write(p[1], "k", 1), 1);
    {
        support::ScopedStdin in(p[0]);
        platform::consoleWaitKey();
    }
    EXPECT_EQ(pending(p[0]), 1);
    ::close(p[0]);
    ::close(p[1]);
}

TEST_F(Terminal, TheWaitTakesOneKeyWithoutEchoAndPutsTheSettingsBack)
{
    typeLater("ab", 2);
    {
        support::ScopedStdin in(side);
        platform::consoleWaitKey();
    }
    typist.join();
    EXPECT_EQ(pending(side), 1);    // "b" is left for whoever reads next
    EXPECT_EQ(pending(master), 0);  // nothing was echoed
    termios t{};
    ASSERT_EQ(::tcgetattr(side, &t), 0);
    EXPECT_NE(t.c_lflag & ECHO, 0u);
    EXPECT_EQ(t.c_lflag & ICANON, 0u);
}

TEST_F(Terminal, AfterAQuitRequestTheWaitDoesNotStart)
{
    support::ScopedHeadless headless;
    ASSERT_EQ(::write(master, "k", 1), 1);
    pollfd ready{side, POLLIN, 0};
    ASSERT_EQ(::poll(&ready, 1, 2000), 1);  // the key has reached the program's side
    platform::requestQuit();
    {
        support::ScopedStdin in(side);
        platform::consoleWaitKey();
    }
    EXPECT_EQ(pending(side), 1);
}

// A quit signal that comes after the wait has checked for one, and before it
// reads, is held back here until the wait begins: it must still end it.
TEST_F(Terminal, AQuitSignalComingAsTheWaitBeginsEndsIt)
{
    for (int signo : {SIGINT, SIGTERM}) {
        platform::catchQuitSignals();
        sigset_t one, before;
        sigemptyset(&one);
        sigaddset(&one, signo);
        ASSERT_EQ(::pthread_sigmask(SIG_BLOCK, &one, &before), 0);
        std::raise(signo);
        typeLater("k", 1);  // the key a wait that missed the signal would take
        {
            support::ScopedStdin in(side);
            platform::consoleWaitKey();
        }
        waitOver = true;
        typist.join();
        ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
        EXPECT_EQ(platform::quitSignal(), signo);
        // The terminal hands the typed key on a moment later; a wait that
        // took it leaves nothing to come.
        pollfd ready{side, POLLIN, 0};
        EXPECT_EQ(::poll(&ready, 1, 2000), 1) << "signal " << signo << ": the wait read a key after the quit";
        EXPECT_EQ(pending(side), 1);
        ::tcflush(side, TCIFLUSH);
        termios t{};
        ASSERT_EQ(::tcgetattr(side, &t), 0);
        EXPECT_NE(t.c_lflag & ECHO, 0u);
    }
    platform::releaseQuitSignals();
}

// A signal that another thread takes (the sound's threads let the quit
// signals in) while this one waits must still end the wait: the handler wakes
// it wherever it runs. A key is typed once the wait is over, or after three
// seconds: a wait that missed the signal takes it (and the test fails
// instead of hanging), one that ended leaves it.
TEST_F(Terminal, AQuitSignalTakenByAnotherThreadEndsTheWait)
{
    for (int signo : {SIGINT, SIGTERM}) {
        platform::catchQuitSignals();
        waitOver = false;
        std::thread other([this, signo] {
            awaitTheWait();  // the signal comes during the wait, not before it
            ::pthread_kill(::pthread_self(), signo);
        });
        int done[2];
        ASSERT_EQ(::pipe(done), 0);
        std::thread fallback([this, &done] {
            pollfd ended{done[0], POLLIN, 0};
            ::poll(&ended, 1, 3000);
            ASSERT_EQ(::write(master, "k", 1), 1);
        });
        {
            support::ScopedStdin in(side);
            platform::consoleWaitKey();
        }
        waitOver = true;
        ASSERT_EQ(::write(done[1], "x", 1), 1);
        other.join();
        fallback.join();
        ::close(done[0]);
        ::close(done[1]);
        EXPECT_EQ(platform::quitSignal(), signo);
        pollfd ready{side, POLLIN, 0};
        EXPECT_EQ(::poll(&ready, 1, 2000), 1);
        EXPECT_EQ(pending(side), 1) << "signal " << signo << ": the wait went on until a key came";
        ::tcflush(side, TCIFLUSH);
    }
    platform::releaseQuitSignals();
}

}  // namespace
