// The player's way out of the program from the game, the title and the link
// screen alike.
#pragma once

#include "display/keycodes.hpp"
#include "display/keyint.hpp"
#include "foundation/enums.hpp"
#include "platform/platform.hpp"

// F10, or the window closed (a frame limit or a quit signal stands for that).
inline Bool quitAsked()
{
    return (KEYPRESS == KEY_F10 || platform::quitRequested()) ? TRUE : FALSE;
}
