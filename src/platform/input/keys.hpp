// input/: key bytes and names, key events, scancodes, taps, delivery.
//
// The keyboard as the game sees it: raw set-1 bytes delivered to one handler,
// the names of the keys, and the events that ask the game to quit.
#pragma once

#include <string>
#include <vector>

namespace platform {

// Receives every raw set-1 byte (make, make + 128, the 224 prefix).
using KeyByteHandler = void (*)(unsigned char byte);
void installKeyHandler(KeyByteHandler handler);
void removeKeyHandler();
KeyByteHandler keyHandler();  // nullptr when none is installed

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

// Handles window and key events; called by every wait loop and by each
// presentation. Key bytes reach the installed handler from here.
void pumpEvents();
// True once the window was closed, the frame limit reached or a quit signal
// caught; the game then ends as F10 would.
bool quitRequested();
void requestQuit();

}  // namespace platform
