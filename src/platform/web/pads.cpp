#include "platform/web/pads.hpp"

namespace platform::web {
namespace {

constexpr unsigned char E = EXTENDED_PREFIX;

// By player: up, down, left, right, fire (the keyboard's controls of each
// ship), then Escape, P and the player's digit.
constexpr KeyCode KEYS[PLAYER_PADS][8] = {
    {{72, E}, {80, E}, {75, E}, {77, E}, {29, 0}, {1, 0}, {25, 0}, {2, 0}},
    {{33, 0}, {46, 0}, {44, 0}, {45, 0}, {57, 0}, {1, 0}, {25, 0}, {3, 0}},
};

}  // namespace

PadKeys::PadKeys(int player) : player_(player) {}

void PadKeys::set(Held which, bool down, std::vector<KeyEvent>* events)
{
    if (held_[which] == down) return;
    held_[which] = down;
    events->push_back(KeyEvent{KEYS[player_][which], down});
}

void PadKeys::sample(const PadState& pad, std::vector<KeyEvent>* events)
{
    if (!pad.connected) {
        releaseAll(events);
        return;
    }
    const auto& b = pad.buttons;
    const double x = pad.axes[0], y = pad.axes[1];
    set(UP, b[PAD_UP] || y < -STICK_DEAD_ZONE, events);
    set(DOWN, b[PAD_DOWN] || y > STICK_DEAD_ZONE, events);
    set(LEFT, b[PAD_LEFT] || x < -STICK_DEAD_ZONE, events);
    set(RIGHT, b[PAD_RIGHT] || x > STICK_DEAD_ZONE, events);
    set(FIRE, b[PAD_SOUTH] || b[PAD_RIGHT_SHOULDER], events);
    set(ESCAPE, b[PAD_BACK], events);
    // Start: P on the frame it goes down, the digit from the next one on, so
    // the game has seen P alone before the digit becomes the last key.
    const bool start = b[PAD_START];
    if (start && !startWasDown_) {
        set(P, true, events);
    } else if (start) {
        set(P, false, events);
        set(DIGIT, true, events);
    } else {
        set(P, false, events);
        set(DIGIT, false, events);
    }
    startWasDown_ = start;
}

void PadKeys::releaseAll(std::vector<KeyEvent>* events)
{
    for (int h = 0; h < HELD_COUNT; ++h) set(static_cast<Held>(h), false, events);
    startWasDown_ = false;
}

}  // namespace platform::web
