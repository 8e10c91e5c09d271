// A key pressed or released, as realisations, scripts and the network game
// pass it on.
#pragma once

#include "platform/input/keys.hpp"

namespace platform {

struct KeyEvent {
    KeyCode key;
    bool down = true;  // press or auto-repeat; false: release
};

}  // namespace platform
