// Gamepads through SDL's game-controller interface, taken in the order they
// are plugged in: the first plays player 1, the second player 2 (with one pad
// in a two-player game, the player of the pad.lone_pad_player setting). A pad
// becomes the key events of its player's keys, so the game, the scripts and
// the recordings see keys only. Mappings: SDL's own, a gamecontrollerdb.txt
// in the settings folder and SDL_GAMECONTROLLERCONFIG.
//
// SDL keeps its mappings in a list it searches through for each one added,
// so a file's lines handed to it at once cost the square of their number (200,000
// lines held the window back for minutes). The file is read once, at most
// MAX_PAD_MAPPING_BYTES of it, and SDL is given only the lines of the device
// that a joystick plugged in reports.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/input/key_event.hpp"

union SDL_Event;

namespace platform::sdl {

// Opens the controller subsystem when the settings want pads; false (and no
// pads) if it cannot start.
bool startPads();
inline constexpr std::uint64_t MAX_PAD_MAPPING_BYTES = 1024 * 1024;
// The lines of a mapping file that can stand for a device (a GUID of 32 hex
// digits, lower case here), by the device's GUID: the same but for its name's
// checksum and its version, which SDL's own match may leave aside.
std::string mappingDeviceKey(const std::string& guid);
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
