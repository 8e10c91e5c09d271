#pragma once

#include <cstdint>

// One player's controls: keyboard scan codes (set 1) used as indices into
// KEYLIST. A key counts as held while its entry equals 1.
struct KeyStruct {
    std::int16_t up;
    std::int16_t down;
    std::int16_t left;
    std::int16_t right;
    std::int16_t fire;
};

// True while the key with this scan code is held down. Codes outside the key
// table never read as held.
bool keyHeld(std::int16_t scanCode);
