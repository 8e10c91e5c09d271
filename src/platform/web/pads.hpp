// The browser's game pads as the players' keys, with the window's mapping
// (platform/sdl/pad_keys.hpp): pads are taken by the browser's index, which
// keeps a pad's place while others come and go, as the window's slots do.
#pragma once

#include <array>
#include <vector>

#include "platform/controls/pad_keys.hpp"
#include "platform/input/key_event.hpp"

namespace platform::web {

// A pad in the browser's standard layout.
struct PadState {
    bool connected = false;
    std::array<double, 4> axes{};  // left stick x, y; right stick x, y (-1..1, y down)
    std::array<bool, 17> buttons{};
};

enum PadButton {
    PAD_SOUTH = 0,
    PAD_RIGHT_SHOULDER = 5,
    PAD_BACK = 8,
    PAD_START = 9,
    PAD_UP = 12,
    PAD_DOWN = 13,
    PAD_LEFT = 14,
    PAD_RIGHT = 15,
};

// Every pad's keys, sampled once per presented frame.
class PagePads {
  public:
    explicit PagePads(int deadZone) : deadZone_(deadZone) {}
    // The pads the browser lists now, by index: the key presses and releases
    // since the last sample. A pad gone lets go of what it held.
    void sample(const std::vector<PadState>& pads, std::vector<KeyEvent>* events);
    // Releases everything held (the page lost the focus).
    void releaseAll(std::vector<KeyEvent>* events);

  private:
    struct Slot {
        bool connected = false;
        bool start = false, back = false;  // the buttons as last seen
        PadKeys keys;
    };
    int deadZone_;
    std::vector<Slot> slots_;
};

}  // namespace platform::web
