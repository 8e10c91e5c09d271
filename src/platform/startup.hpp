// Starting and ending the platform, for the game's entry, tests and tools:
// which realisation runs, with what options, and the signals that end it.
#pragma once

#include <string>

#include "platform/options.hpp"

namespace platform {

// Chooses the realisation. Must be called before any other operation; the
// game's entry calls it once. Without a call the headless realisation is used,
// so tests run with no set-up. Returns false (and sets lastError) if the
// chosen realisation cannot start, e.g. no display or a bad input script.
// Calling it again starts afresh: frame count, clock, palette, script and
// key handler are all reset (tests use this between cases).
bool init(const Options& options);
// Closes the window, ends recording and returns to a fresh headless state.
void shutdown();
// The state of the window the last shutdown closed; false if that run had
// none (headless, the page, or a window never opened).
bool closedWindowState(WindowState* state);
Backend backend();
// One line, no trailing newline, describing the last failure.
const std::string& lastError();

// From here on SIGINT and SIGTERM are quit requests (the game then ends as F10
// would); the handler only notes the signal. The game's entry calls it once
// its platform is up. Either call forgets a signal caught before it.
void catchQuitSignals();
void releaseQuitSignals();  // back to the default: the signal ends the process
// The number of the signal that asked to quit, 0 if none did.
int quitSignal();

}  // namespace platform
