// The text console: lines on standard output and one key without echo.
#include <termios.h>
#include <unistd.h>

#include <cstdio>

#include "platform/platform.hpp"

namespace platform {

void consoleLine(const char* text)
{
    std::fputs(text, stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

void consoleWaitKey()
{
    // With no terminal (CI, a desktop launcher) there is nobody to press a key.
    if (!isatty(STDIN_FILENO)) return;
    termios saved{};
    if (tcgetattr(STDIN_FILENO, &saved) != 0) return;
    termios raw = saved;
    raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    if (tcsetattr(STDIN_FILENO, TCSANOW, &raw) != 0) return;
    unsigned char c = 0;
    ssize_t got = read(STDIN_FILENO, &c, 1);
    (void)got;
    tcsetattr(STDIN_FILENO, TCSANOW, &saved);
}

}  // namespace platform
