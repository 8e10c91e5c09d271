// Key positions as USB HID keyboard usages (the window library's scancodes,
// the page's key codes through their usage) into PC scan code set 1: one
// table for every realisation.
#pragma once

#include <vector>

#include "platform/input/keys.hpp"

namespace platform {

// False for a scancode with no key of a PC keyboard (media keys and such).
bool translateScancode(int scancode, KeyCode* key);
// The set-1 bytes of a press (or auto-repeat) or release; 0 if untranslated.
int scancodeBytes(int scancode, bool pressed, unsigned char out[6]);
// Every scancode that translates, in table order.
std::vector<int> translatedScancodes();

}  // namespace platform
