// replay/: input scripts, the recording, picture hashes, inspection.
//
// Replays, for the game's entry, tests and tools: input scripts of key events
// by frame, the recording of a game as such a script, and the hash lines that
// compare the pictures of two runs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/input/keys.hpp"

namespace platform {

// ---- Input scripts ----------------------------------------------------------

// The last frame a run given by a user may reach (about 23 months of play at
// 70 frames a second): --frames, script events and a timedemo's end beyond it
// are refused, so that no such run goes on for years.
constexpr std::uint64_t MAX_FRAME = 1ull << 32;

// One line `FRAME down|up KEY` of an input script.
struct ScriptEvent {
    std::uint64_t frame = 0;
    bool down = true;
    KeyCode key;
};
struct InputScript {
    bool hasSeed = false;
    unsigned seed = 0;
    std::vector<ScriptEvent> events;  // in file order; frames never decrease
};
// Parses script text: one event per line, an optional first line `seed S`,
// `#` comments and blank lines ignored. A malformed line is an error naming
// its line number ("line 3: unknown key 'FOO'").
bool parseInputScript(const std::string& text, InputScript* script, std::string* error);
// Text from outside (a script line, an option's value) as an error line
// quotes it: in single quotes, at most MAX_QUOTED_CHARS of it (then "..."),
// control and non-ASCII bytes as \xHH (\t, \r), quote and backslash escaped.
constexpr std::size_t MAX_QUOTED_CHARS = 60;
std::string quotedText(const std::string& text);
// Formats one event as a script line (no newline).
std::string formatScriptEvent(const ScriptEvent& event);

// Replaces the events to replay by those of a script file or text. Events are
// delivered by the first pump at which framesPresented() has reached their
// frame. Returns false with a message (and keeps the old script) on error.
// A script file must be a regular file of at most MAX_SCRIPT_BYTES.
constexpr std::uint64_t MAX_SCRIPT_BYTES = 64ull * 1024 * 1024;
bool loadInputScript(const std::string& path, std::string* error = nullptr);
bool loadInputScriptText(const std::string& text, std::string* error = nullptr);
// The seed of the loaded script's `seed S` line, if it has one.
bool scriptSeed(unsigned* seed);
// The frame of the loaded script's last event; 0 when it has none.
std::uint64_t scriptLastFrame();

// ---- Recording --------------------------------------------------------------

// Starts the recording that Options::recordScript asks for, once start-up has
// succeeded: opens FILE.part, writes `seed S`, then every key delivered (live
// or scripted) as a script line, each handed to the system at once. shutdown
// moves the complete script over FILE. Returns false (reported as an output
// failure) when the file cannot be written; true without a record file.
bool startRecording(unsigned seed);

// ---- Replay hashes (determinism checks across builds) ------------------------

// Every n presented frames (frames 0, n, 2n, ...) print a line
// "hash FRAME HEX" to standard output: a 64-bit FNV-1a hash of the presented
// picture, the DAC and the pel mask. 0 (the default) prints nothing.
void setHashEvery(std::uint64_t n);
std::uint64_t hashEvery();
// The hash of one picture (64000 bytes), DAC (768 six-bit values) and pel mask.
std::uint64_t frameHash(const unsigned char* picture, const unsigned char* dac, unsigned char pelMask);
// "hash FRAME HEX" (HEX: 16 lower-case digits), no newline.
std::string hashLine(std::uint64_t frame, std::uint64_t hash);
// Called by each presentation after the picture is kept, with its frame
// number (counting from 0): prints the line when the frame is due.
void hashPresentedFrame(std::uint64_t frame);

}  // namespace platform
