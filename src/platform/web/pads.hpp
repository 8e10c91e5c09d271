// The browser's game pads as the players' keys: the first pad is player 1,
// the second player 2. D-pad or left stick fly (a quarter of the stick's
// travel is dead), the south button or the right shoulder fires, Back is
// Escape. Start pauses in a level and picks the player count on the title:
// it taps P, then holds the pad's digit (1 or 2) while held. Paused, the
// digit does nothing; on the title P does nothing and the digit starts.
#pragma once

#include <array>
#include <vector>

#include "platform/realisation.hpp"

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

constexpr double STICK_DEAD_ZONE = 0.25;
constexpr int PLAYER_PADS = 2;

// One pad's keys, sampled once per presented frame.
class PadKeys {
  public:
    explicit PadKeys(int player);  // 0 or 1
    // The key presses and releases since the last sample.
    void sample(const PadState& pad, std::vector<KeyEvent>* events);
    // Releases everything held (focus lost, pad gone).
    void releaseAll(std::vector<KeyEvent>* events);

  private:
    enum Held { UP, DOWN, LEFT, RIGHT, FIRE, ESCAPE, P, DIGIT, HELD_COUNT };
    void set(Held which, bool down, std::vector<KeyEvent>* events);

    int player_;
    std::array<bool, HELD_COUNT> held_{};
    bool startWasDown_ = false;
};

}  // namespace platform::web
