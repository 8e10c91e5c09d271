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
    bool paced = true;          // headless --timedemo runs unpaced
    std::string inputScript;    // headless: key events to replay ("" = none)
    std::string recordScript;   // SDL: write the keys pressed to this file
};

// Chooses the realisation. Must be called before any other operation; the
// game's entry calls it once. Without a call the headless realisation is used,
// so tests run with no set-up. Returns false (and sets lastError) if the
// chosen realisation cannot start, e.g. no display.
bool init(const Options& options);
void shutdown();
Backend backend();
const std::string& lastError();

// ---- Display ----------------------------------------------------------------

constexpr int PICTURE_WIDTH = 320;
constexpr int PICTURE_HEIGHT = 200;
constexpr int PICTURE_BYTES = PICTURE_WIDTH * PICTURE_HEIGHT;

// BIOS mode numbers: 0x13 is 320 x 200 x 256 (opens the window), 3 is text
// (closes it). Returns false if the display cannot be opened.
bool setVideoMode(int biosMode);
// True during the first 1.4 ms of each 1/70 s period.
bool inVerticalRetrace();
// Shows a whole 64000-byte picture through the current palette. Paced to at
// most one presentation per retrace period; pumps events once.
void presentPicture(const unsigned char* picture);
// Loads count consecutive DAC registers from triples of 6-bit values.
void writeDacEntries(int first, int count, const unsigned char* triples);
void setPelMask(unsigned char mask);
// Milliseconds since start (virtual in the headless realisation).
std::uint32_t millisecondClock();

// ---- Keyboard ---------------------------------------------------------------

// Receives every raw set-1 byte (make, make + 128, the 224 prefix).
using KeyByteHandler = void (*)(unsigned char byte);
void installKeyHandler(KeyByteHandler handler);
void removeKeyHandler();

// ---- Console ----------------------------------------------------------------

void consoleLine(const char* text);   // one line on standard output
// One key from the terminal without echo; returns at once when standard input
// is not a terminal, so nothing can hang without one.
void consoleWaitKey();

// ---- A modern machine -------------------------------------------------------

// Handles window and key events; called by every wait loop and by each
// presentation. Key bytes reach the installed handler from here.
void pumpEvents();
// True once the window was closed (or the frame limit reached); the game then
// ends as F10 would.
bool quitRequested();
void requestQuit();

// Frames presented so far (counts from 0).
std::uint64_t framesPresented();

// ---- Headless inspection (tests, screenshots, replays) ----------------------

// The last presented picture and the current DAC (256 x 3 six-bit values).
const std::vector<unsigned char>& lastPicture();
const std::vector<unsigned char>& currentDac();
unsigned char currentPelMask();
// Writes the last presented picture through the palette as a 320 x 200 PNG.
bool writePng(const std::string& path);
// Headless: replace the input script by key events given as text (same
// format as the script file). Used by tests.
bool loadInputScriptText(const std::string& text, std::string* error = nullptr);
// Headless: screenshots to take when a given frame is presented.
void addScreenshot(std::uint64_t frame, const std::string& path);
// End the program (quit request) after this many presented frames; 0: never.
void setFrameLimit(std::uint64_t frames);

}  // namespace platform
