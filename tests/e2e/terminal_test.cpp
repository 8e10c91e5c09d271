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
#include "terminal_game.hpp"

using namespace e2e;
namespace fs = std::filesystem;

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
        GameOnATerminal game({SR_GAME, "--headless", "--frames", "20", "--data", data.string()});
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
