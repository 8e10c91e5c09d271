/*
 * Turns SDL controller events into key events for the players. Device events fill and empty slots,
 * button and stick events change the state stored in a slot, and follow() works out the keys from
 * the whole of that state. A pad's player depends on its rank among the connected pads, so
 * plugging or pulling one can move another; update() runs follow() on them again without waiting
 * for an event. Pads are opened only after start() has succeeded, and stop() closes them and
 * resets the settings and mapping lines.
 */
#include "platform/sdl/sdl_pads.hpp"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <string>

#include "platform/controls/pad_keys.hpp"
#include "platform/files/bounded_read.hpp"
#include "platform/net/net.hpp"

namespace platform::sdl {
namespace {

PadDriver DRIVER = nullptr;

}  // namespace

// One slot. A null controller marks it free: the slot stays in the list after an unplug and is
// reused by the next pad.
struct Pads::Pad {
    SDL_GameController* controller = nullptr;
    SDL_JoystickID id = -1;
    std::array<bool, SDL_CONTROLLER_BUTTON_MAX> buttons{};
    std::array<int, SDL_CONTROLLER_AXIS_MAX> axes{};
    PadKeys keys;

    // Clears the stored state as well as the keys; otherwise the next follow() would press again
    // whatever was held. A button still down counts again only after a new event from SDL.
    void letGo(std::vector<KeyEvent>* events)
    {
        keys.letGo(events);
        buttons.fill(false);
        axes.fill(0);
    }
};

Pads::Pads() = default;

Pads::~Pads()
{
    stop();
}

// The rank of a pad among those plugged in (0 the first), -1 if none.
int Pads::rankOf(const Pad& pad) const
{
    // Free slots are skipped in the count. With slots free, B, C the ranks are B 0 and C 1; a new
    // pad takes the free slot and moves them to 1 and 2.
    int rank = 0;
    for (const Pad& p : slots_) {
        if (&p == &pad) return rank;
        if (p.controller) ++rank;
    }
    return -1;
}

void Pads::follow(Pad& pad, std::vector<KeyEvent>* keys)
{
    const auto& b = pad.buttons;
    PadInput in;
    in.up = b[SDL_CONTROLLER_BUTTON_DPAD_UP];
    in.down = b[SDL_CONTROLLER_BUTTON_DPAD_DOWN];
    in.left = b[SDL_CONTROLLER_BUTTON_DPAD_LEFT];
    in.right = b[SDL_CONTROLLER_BUTTON_DPAD_RIGHT];
    in.south = b[SDL_CONTROLLER_BUTTON_A];
    in.rightShoulder = b[SDL_CONTROLLER_BUTTON_RIGHTSHOULDER];
    in.stickX = pad.axes[SDL_CONTROLLER_AXIS_LEFTX];
    in.stickY = pad.axes[SDL_CONTROLLER_AXIS_LEFTY];
    // In a network game a lone pad plays this side's ship.
    const int lone = net::active() ? 1 : lonePadPlayer_;
    pad.keys.fly(padPlayer(rankOf(pad), connected(), lone), in, deadZone_, keys);
}

Pads::Pad* Pads::padWithId(int id)
{
    for (Pad& p : slots_)
        if (p.controller && p.id == id) return &p;
    return nullptr;
}

void Pads::readMappings(const std::string& path)
{
    const BoundedRead r = readBoundedFile(path, MAX_PAD_MAPPING_BYTES, "pad mapping file", &mappings_);
    if (!r.ok && !r.missing)
        std::fprintf(stderr, "soulrescue: warning: %s: the pad mappings are not read: %s\n", path.c_str(),
                     r.why.c_str());
    // lines_ holds offsets into mappings_, not copies, so that text must stay unchanged while they
    // are in use. The min() ends a last line that has no newline, and a comma beyond the line's
    // end belongs to a later line.
    for (std::size_t at = 0; at < mappings_.size();) {
        const std::size_t end = std::min(mappings_.find('\n', at), mappings_.size());
        const std::size_t comma = mappings_.find(',', at);
        if (comma < end) {
            const std::string key = mappingDeviceKey(mappings_.substr(at, comma - at));
            if (!key.empty()) lines_.push_back({key, at, end - at});
        }
        at = end + 1;
    }
}

// Hands SDL the file's lines for the device at this index; true if there were any.
bool Pads::addMappingsFor(int deviceIndex)
{
    if (lines_.empty()) return false;
    // 32 hex digits and the terminating zero.
    char guid[33] = {};
    SDL_JoystickGetGUIDString(SDL_JoystickGetDeviceGUID(deviceIndex), guid, sizeof guid);
    const std::string key = mappingDeviceKey(guid);
    std::string text;
    for (const MappingLine& l : lines_)
        if (l.key == key) text.append(mappings_, l.begin, l.length).append("\n");
    if (text.empty()) return false;
    // The 1 makes SDL close the stream itself; text only has to live until the call returns.
    SDL_GameControllerAddMappingsFromRW(SDL_RWFromConstMem(text.data(), static_cast<int>(text.size())), 1);
    return true;
}

void Pads::plugged(int deviceIndex)
{
    SDL_GameController* c = SDL_GameControllerOpen(deviceIndex);
    if (!c) return;
    const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
    // SDL may announce a pad twice: it is the same one.
    if (padWithId(id)) {
        SDL_GameControllerClose(c);
        return;
    }
    auto free = std::find_if(slots_.begin(), slots_.end(), [](const Pad& p) { return !p.controller; });
    if (free == slots_.end()) free = slots_.insert(slots_.end(), Pad());
    *free = Pad();
    free->controller = c;
    free->id = id;
}

// Empty for anything but 32 hex digits, which also drops comment lines of a mapping file. For
// example 0300AB12111100002222000033330000 gives 03000000111100002222000000000000.
std::string mappingDeviceKey(const std::string& guid)
{
    if (guid.size() != 32) return "";
    std::string key = guid;
    for (char& c : key) {
        if (!std::isxdigit(static_cast<unsigned char>(c))) return "";
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    key.replace(4, 4, "0000");   // the checksum of the device's name
    key.replace(24, 4, "0000");  // its version
    return key;
}

bool Pads::start(const Controls& controls)
{
    // A second call keeps the settings of the first; new ones need a stop() before it.
    if (started_) return true;
    if (!controls.padsEnabled) return false;
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) return false;
    started_ = true;
    deadZone_ = controls.padDeadZone;
    lonePadPlayer_ = controls.lonePadPlayer;
    if (!controls.padMappingFile.empty()) readMappings(controls.padMappingFile);
    // The joysticks already there are announced as plugged in by the first
    // pump, and get their lines then.
    return true;
}

void Pads::stop()
{
    // The controllers are closed while their subsystem is still up.
    for (Pad& p : slots_)
        if (p.controller) SDL_GameControllerClose(p.controller);
    if (started_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    started_ = false;
    slots_.clear();
    deadZone_ = 0;
    lonePadPlayer_ = 2;
    mappings_.clear();
    lines_.clear();
}

// True says that the event was a pad's, not that it gave keys: one from an unknown pad is consumed
// too.
bool Pads::event(const SDL_Event& e, std::vector<KeyEvent>* keys)
{
    switch (e.type) {
        case SDL_JOYDEVICEADDED:
            // A joystick that the file's lines make a pad.
            if (started_ && addMappingsFor(e.jdevice.which) && SDL_IsGameController(e.jdevice.which))
                plugged(e.jdevice.which);
            return true;
        case SDL_CONTROLLERDEVICEADDED:
            if (started_) plugged(e.cdevice.which);
            return true;
        case SDL_CONTROLLERDEVICEREMOVED:
            // For a removal SDL gives the instance id, for an addition the device index. The keys
            // are let go before the slot is wiped, since the slot holds the record of what is
            // pressed.
            if (Pad* pad = padWithId(e.cdevice.which)) {
                pad->letGo(keys);
                SDL_GameControllerClose(pad->controller);
                *pad = Pad();
            }
            return true;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            if (Pad* pad = padWithId(e.cbutton.which)) {
                const bool down = e.type == SDL_CONTROLLERBUTTONDOWN;
                const int b = e.cbutton.button;
                if (b < 0 || b >= SDL_CONTROLLER_BUTTON_MAX) return true;
                // Start and Back act on a change only, so the comparison has to come before the
                // new state is stored.
                if (pad->buttons[b] != down && b == SDL_CONTROLLER_BUTTON_START)
                    pad->keys.start(down, rankOf(*pad), keys);
                if (pad->buttons[b] != down && b == SDL_CONTROLLER_BUTTON_BACK) pad->keys.back(down, keys);
                pad->buttons[b] = down;
                follow(*pad, keys);
            }
            return true;
        case SDL_CONTROLLERAXISMOTION:
            if (Pad* pad = padWithId(e.caxis.which)) {
                if (e.caxis.axis < SDL_CONTROLLER_AXIS_MAX) pad->axes[e.caxis.axis] = e.caxis.value;
                follow(*pad, keys);
            }
            return true;
        default:
            return false;
    }
}

void Pads::update(std::vector<KeyEvent>* keys)
{
    for (Pad& p : slots_)
        if (p.controller) follow(p, keys);
}

void Pads::release(std::vector<KeyEvent>* keys)
{
    for (Pad& p : slots_)
        if (p.controller) p.letGo(keys);
}

int Pads::connected() const
{
    return static_cast<int>(std::count_if(slots_.begin(), slots_.end(), [](const Pad& p) { return p.controller; }));
}

void setPadDriver(PadDriver driver)
{
    DRIVER = driver;
}

PadDriver padDriver()
{
    return DRIVER;
}

}  // namespace platform::sdl
