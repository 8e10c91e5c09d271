// The browser's key positions (KeyboardEvent.code: "KeyA", "ArrowUp", ...)
// as the game's keys, through the window realisation's key table, so a key
// is the same key in the page and in the window.
#pragma once

#include <string_view>
#include <vector>

#include "platform/input/keys.hpp"

namespace platform::web {

// False for a code with no key of a PC keyboard (media keys, "", ...).
bool translateDomCode(std::string_view code, KeyCode* key);
// Every code of the table, in table order.
std::vector<std::string_view> domCodes();
// The window library's scancode of a code (USB usage), 0 if none.
int scancodeOfDomCode(std::string_view code);

}  // namespace platform::web
