// controls/: the player's choices: actions, key bindings, pads' mapping.
//
// The game's actions whose keys the player may choose, and the names of the
// keys chosen, for the screens that tell the player which keys to press.
// Where the choice comes from is the platform's business.
#pragma once

#include <string>
#include <vector>

namespace platform {

enum class Action {
    P1Up,
    P1Down,
    P1Left,
    P1Right,
    P1Fire,
    P2Up,
    P2Down,
    P2Left,
    P2Right,
    P2Fire,
    OnePlayer,
    TwoPlayers,
    Stage,
    Back,
    Quit,
    Pause,
};

// The canonical names of the keys that act for it ("UP", "ESC", "KP_8"),
// first chosen first; none when the player took every key away from it.
std::vector<std::string> actionKeyNames(Action action);

}  // namespace platform
