// Translation of the window library's key positions (USB usage scancodes)
// into PC scan code set 1. Plain ints here so that callers need no SDL types.
#pragma once

#include <vector>

#include "platform/keys.hpp"

namespace platform::sdl {

// False for a scancode with no key of a PC keyboard (media keys and such).
bool translateScancode(int sdlScancode, KeyCode* key);
// The set-1 bytes of a press (or auto-repeat) or release; 0 if untranslated.
int scancodeBytes(int sdlScancode, bool pressed, unsigned char out[6]);
// Every scancode that translates, in table order.
std::vector<int> translatedScancodes();

}  // namespace platform::sdl
