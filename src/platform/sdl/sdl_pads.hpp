// Gamepads through SDL's game-controller interface, taken in the order they
// are plugged in: the first plays player 1, the second player 2 (with one pad
// in a two-player game, the player the controls name; in a network game,
// player 1, this side's ship). A pad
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

#include "platform/controls/controls.hpp"
#include "platform/input/key_event.hpp"

union SDL_Event;

namespace platform::sdl {

inline constexpr std::uint64_t MAX_PAD_MAPPING_BYTES = 1024 * 1024;
// The lines of a mapping file that can stand for a device (a GUID of 32 hex
// digits, lower case here), by the device's GUID: the same but for its name's
// checksum and its version, which SDL's own match may leave aside.
std::string mappingDeviceKey(const std::string& guid);

class Pads {
  public:
    Pads();
    ~Pads();
    Pads(const Pads&) = delete;
    Pads& operator=(const Pads&) = delete;

    // Opens the controller subsystem when the controls want pads; false (and
    // no pads) if it cannot start.
    bool start(const Controls& controls);
    void stop();
    // The keys a pad event (plugged, unplugged, button, stick) means, appended
    // in order. False for an event that is not a pad's.
    bool event(const SDL_Event& event, std::vector<KeyEvent>* keys);
    // Once a pump: the keys that change with the players or the scene.
    void update(std::vector<KeyEvent>* keys);
    // Lets go of everything the pads hold (the window lost the focus).
    void release(std::vector<KeyEvent>* keys);
    int connected() const;

  private:
    struct Pad;
    struct MappingLine {
        std::string key;  // mappingDeviceKey of its GUID
        std::size_t begin = 0, length = 0;
    };
    int rankOf(const Pad& pad) const;
    void follow(Pad& pad, std::vector<KeyEvent>* keys);
    Pad* padWithId(int id);
    void readMappings(const std::string& path);
    bool addMappingsFor(int deviceIndex);
    void plugged(int deviceIndex);

    bool started_ = false;
    std::vector<Pad> slots_;  // an unplugged pad leaves its slot empty
    int deadZone_ = 0;
    int lonePadPlayer_ = 2;
    std::string mappings_;  // the mapping file's text
    std::vector<MappingLine> lines_;
};

// For tests: called at the start of every pump with the frames presented,
// before the events are read (a virtual pad pressed here is seen at once).
using PadDriver = void (*)(std::uint64_t frame);
void setPadDriver(PadDriver driver);
PadDriver padDriver();

}  // namespace platform::sdl
