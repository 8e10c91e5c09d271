// The keyboard handler and its two globals: the table of keys held down and
// the last byte received. Bytes are scan code set 1, fed by the platform layer.
#pragma once

#include <cstdint>

#include "platform/platform.hpp"

// 1 while the key with this make code is held; only 0..127 are ever written.
extern unsigned char KEYLIST[135];
// The last byte received: a make code, a release code (make + 128) or a prefix.
extern std::int16_t KEYPRESS;
// The handler found at install time, put back at uninstall.
extern platform::KeyByteHandler OLDHANDLER;

// Clears KEYLIST and starts delivery of key bytes to handler.
void installKeyboardInt();
void uninstallKeyboardInt();
// The handler's logic for one byte received from the keyboard.
void handler(unsigned char byte);
