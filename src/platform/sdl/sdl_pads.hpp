// Gamepads through SDL's game-controller interface, taken in the order they
// are plugged in: the first plays player 1, the second player 2 (with one pad
// in a two-player game, the player of the pad.lone_pad_player setting). A pad
// becomes the key events of its player's keys, so the game, the scripts and
// the recordings see keys only. Mappings: SDL's own, a gamecontrollerdb.txt
// in the settings folder and SDL_GAMECONTROLLERCONFIG.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/realisation.hpp"

union SDL_Event;

namespace platform::sdl {

// Opens the controller subsystem when the settings want pads; false (and no
// pads) if it cannot start.
bool startPads();
void stopPads();
// The keys a pad event (plugged, unplugged, button, stick) means, appended in
// order. False for an event that is not a pad's.
bool padEvent(const SDL_Event& event, std::vector<KeyEvent>* keys);
// Once a pump: the keys that change with the players or the scene.
void updatePads(std::vector<KeyEvent>* keys);
// Lets go of everything the pads hold (the window lost the focus).
void releasePads(std::vector<KeyEvent>* keys);
int padsConnected();

// For tests: called at the start of every pump with the frames presented,
// before the events are read (a virtual pad pressed here is seen at once).
using PadDriver = void (*)(std::uint64_t frame);
void setPadDriver(PadDriver driver);
PadDriver padDriver();

}  // namespace platform::sdl
