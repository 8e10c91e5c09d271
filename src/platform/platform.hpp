// The operations the game needs of the machine. Game code includes this and
// nothing else of the system; two realisations exist: a window (SDL) and a
// headless one for tests, CI, benchmarks and replays.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// ---- Start-up ---------------------------------------------------------------

enum class Backend { Sdl, Headless };

struct Options {
    Backend backend = Backend::Sdl;
    bool fullscreen = false;
    int scale = 0;              // 0: 4x or the largest integer scale that fits
    bool paced = true;          // window only: false presents as fast as it can; headless is never paced
    std::string inputScript;    // key events to replay from this file ("" = none)
    std::string recordScript;   // write the keys delivered to this file (see recordSeed)
};

// Chooses the realisation. Must be called before any other operation; the
// game's entry calls it once. Without a call the headless realisation is used,
// so tests run with no set-up. Returns false (and sets lastError) if the
// chosen realisation cannot start, e.g. no display or a bad input script.
// Calling it again starts afresh: frame count, clock, palette, script and
// key handler are all reset (tests use this between cases).
bool init(const Options& options);
// Closes the window, ends recording and returns to a fresh headless state.
void shutdown();
Backend backend();
// One line, no trailing newline, describing the last failure.
const std::string& lastError();

// ---- Display ----------------------------------------------------------------

constexpr int PICTURE_WIDTH = 320;
constexpr int PICTURE_HEIGHT = 200;
constexpr int PICTURE_BYTES = PICTURE_WIDTH * PICTURE_HEIGHT;

// The virtual display refresh: 70 periods per second, retrace during the
// first 1.4 ms of each.
constexpr int RETRACE_HZ = 70;

// BIOS mode numbers: 0x13 is 320 x 200 x 256 (opens the window), 3 is text
// (closes it). Returns false (and sets lastError) if the display cannot be
// opened or the mode is unknown.
bool setVideoMode(int biosMode);
// The mode last selected successfully (3 before any call).
int videoMode();
// True during the first 1.4 ms of each 1/70 s period. With a window, a query
// may sleep briefly so that a wait loop on it does not spin; headless, each
// query moves the virtual clock forward a little so such a loop ends.
bool inVerticalRetrace();
// Shows a whole 64000-byte picture through the current palette. Paced to at
// most one presentation per retrace period; pumps events once (before the
// picture is shown, so key events recorded or scripted for frame N reach the
// handler just before frame N is presented).
void presentPicture(const unsigned char* picture);
// Loads count consecutive DAC registers from triples of 6-bit values (only
// the low six bits of each byte are kept, as on the hardware).
void writeDacEntries(int first, int count, const unsigned char* triples);
void setPelMask(unsigned char mask);
// Milliseconds since start (virtual in the headless realisation).
std::uint32_t millisecondClock();

// Widens a 6-bit DAC value to 8 bits (63 becomes 255).
constexpr unsigned char widenDac(unsigned char v)
{
    return static_cast<unsigned char>(((v & 63) << 2) | ((v & 63) >> 4));
}
// The 256 colours a picture is shown in, as 0xAARRGGBB (alpha 255), with the
// pel mask applied: entry i is the colour of pixel value i.
void paletteArgb(std::uint32_t out[256]);
// Converts a 64000-byte indexed picture into 0xAARRGGBB pixels.
void convertPicture(const unsigned char* picture, const std::uint32_t palette[256],
                    std::uint32_t* out);

// ---- Keyboard ---------------------------------------------------------------

// Receives every raw set-1 byte (make, make + 128, the 224 prefix).
using KeyByteHandler = void (*)(unsigned char byte);
void installKeyHandler(KeyByteHandler handler);
void removeKeyHandler();
KeyByteHandler keyHandler();   // nullptr when none is installed

// One key of a PC keyboard in scan code set 1: its make code and the prefix
// byte sent before it (0 for none, 224 for the extended keys, 225 for Pause).
struct KeyCode {
    unsigned char make = 0;
    unsigned char prefix = 0;
    friend bool operator==(KeyCode, KeyCode) = default;
};
constexpr unsigned char EXTENDED_PREFIX = 224;
constexpr unsigned char PAUSE_PREFIX = 225;

// The bytes a key sends when pressed (or auto-repeated) or released; returns
// how many were written (at most 6; Pause sends its whole sequence on press
// and nothing on release).
int keyBytes(KeyCode key, bool pressed, unsigned char out[6]);
// Key names of the input script, case-blind ("ESC", "UP", "CTRL", "F10",
// "A", "1", "KP_ENTER", ...). Returns false for an unknown name.
bool keyCodeByName(const std::string& name, KeyCode* key);
// The canonical (upper-case) name of a key, or nullptr if it has none.
const char* keyCodeName(KeyCode key);
// Every key that has a name, in table order.
const std::vector<KeyCode>& namedKeys();

// ---- Input scripts ----------------------------------------------------------

// One line `FRAME down|up KEY` of an input script.
struct ScriptEvent {
    std::uint64_t frame = 0;
    bool down = true;
    KeyCode key;
};
struct InputScript {
    bool hasSeed = false;
    unsigned seed = 0;
    std::vector<ScriptEvent> events;   // in file order; frames never decrease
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
// Starts the recording that Options::recordScript asks for, once start-up has
// succeeded: opens FILE.part, writes `seed S`, then every key delivered (live
// or scripted) as a script line, each handed to the system at once. shutdown
// moves the complete script over FILE. Returns false (reported as an output
// failure) when the file cannot be written; true without a record file.
bool recordSeed(unsigned seed);

// ---- Console ----------------------------------------------------------------

void consoleLine(const char* text);   // one line on standard output
// One key from the terminal without echo; returns at once when standard input
// is not a terminal, so nothing can hang without one, or once a quit is
// requested. The terminal's settings are restored however the wait ends,
// a signal included.
void consoleWaitKey();

// ---- Signals ----------------------------------------------------------------

// From here on SIGINT and SIGTERM are quit requests (the game then ends as F10
// would); the handler only notes the signal. The game's entry calls it once
// its platform is up. Either call forgets a signal caught before it.
void catchQuitSignals();
void releaseQuitSignals();   // back to the default: the signal ends the process
// The number of the signal that asked to quit, 0 if none did.
int quitSignal();

// ---- A modern machine -------------------------------------------------------

// Handles window and key events; called by every wait loop and by each
// presentation. Key bytes reach the installed handler from here.
void pumpEvents();
// True once the window was closed, the frame limit reached or a quit signal
// caught; the game then ends as F10 would.
bool quitRequested();
void requestQuit();

// Frames presented so far (counts from 0).
std::uint64_t framesPresented();

// ---- Headless inspection (tests, screenshots, replays) ----------------------

// The last presented picture and the current DAC (256 x 3 six-bit values).
const std::vector<unsigned char>& lastPicture();
const std::vector<unsigned char>& currentDac();
unsigned char currentPelMask();
// Writes the last presented picture through the palette as a 320 x 200 PNG,
// into PATH.part first and then over PATH. On failure *error (if given) is
// one line naming the file and the reason.
bool writePng(const std::string& path, std::string* error = nullptr);
// Screenshots to take when a given frame (counting from 0) is presented.
void addScreenshot(std::uint64_t frame, const std::string& path);
// With a limit N (0: none) frames 0 to N are shown: a quit is requested once
// frame N - 1 is presented, frame N is the first picture presented after that
// (the game on its way out) and later presentations are not shown.
void setFrameLimit(std::uint64_t frames);
// True once a screenshot or the recording could not be written (each failure
// has printed one line on standard error).
bool outputFailed();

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
