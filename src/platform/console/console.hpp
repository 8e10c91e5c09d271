// console/: the text console and the signals that end the game.
//
// The text console: what the game prints and the key it waits for.
#pragma once

namespace platform {

void consoleLine(const char* text);  // one line on standard output
// One key from the terminal without echo; returns at once when standard input
// is not a terminal, so nothing can hang without one, or once a quit is
// requested. The terminal's settings are restored however the wait ends,
// a signal included.
void consoleWaitKey();

}  // namespace platform
