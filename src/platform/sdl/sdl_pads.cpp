#include "platform/sdl/sdl_pads.hpp"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <string>

#include "platform/controls/pad_keys.hpp"
#include "platform/settings/bounded_read.hpp"
#include "platform/settings/settings.hpp"

namespace platform::sdl {
namespace {

struct Pad {
    SDL_GameController* controller = nullptr;
    SDL_JoystickID id = -1;
    std::array<bool, SDL_CONTROLLER_BUTTON_MAX> buttons{};
    std::array<int, SDL_CONTROLLER_AXIS_MAX> axes{};
    PadKeys keys;
};

struct MappingLine {
    std::string key;  // mappingDeviceKey of its GUID
    std::size_t begin = 0, length = 0;
};

struct Pads {
    bool started = false;
    std::vector<Pad> slots;  // an unplugged pad leaves its slot empty
    int deadZone = 0;
    PadDriver driver = nullptr;
    std::string mappings;  // the mapping file's text
    std::vector<MappingLine> lines;
};

Pads P;

// The rank of a pad among those plugged in (0 the first), -1 if none.
int rankOf(const Pad& pad)
{
    int rank = 0;
    for (const Pad& p : P.slots) {
        if (&p == &pad) return rank;
        if (p.controller) ++rank;
    }
    return -1;
}

void follow(Pad& pad, std::vector<KeyEvent>* keys)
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
    pad.keys.fly(padPlayer(rankOf(pad), padsConnected()), in, P.deadZone, keys);
}

void letGo(Pad& pad, std::vector<KeyEvent>* keys)
{
    pad.keys.letGo(keys);
    pad.buttons.fill(false);
    pad.axes.fill(0);
}

Pad* padWithId(SDL_JoystickID id)
{
    for (Pad& p : P.slots)
        if (p.controller && p.id == id) return &p;
    return nullptr;
}

void readMappings(const std::string& path)
{
    const BoundedRead r = readBoundedFile(path, MAX_PAD_MAPPING_BYTES, "pad mapping file", &P.mappings);
    if (!r.ok && !r.missing)
        std::fprintf(stderr, "soulrescue: warning: %s: the pad mappings are not read: %s\n", path.c_str(),
                     r.why.c_str());
    for (std::size_t at = 0; at < P.mappings.size();) {
        const std::size_t end = std::min(P.mappings.find('\n', at), P.mappings.size());
        const std::size_t comma = P.mappings.find(',', at);
        if (comma < end) {
            const std::string key = mappingDeviceKey(P.mappings.substr(at, comma - at));
            if (!key.empty()) P.lines.push_back({key, at, end - at});
        }
        at = end + 1;
    }
}

// Hands SDL the file's lines for the device at this index; true if there were any.
bool addMappingsFor(int deviceIndex)
{
    if (P.lines.empty()) return false;
    char guid[33] = {};
    SDL_JoystickGetGUIDString(SDL_JoystickGetDeviceGUID(deviceIndex), guid, sizeof guid);
    const std::string key = mappingDeviceKey(guid);
    std::string text;
    for (const MappingLine& l : P.lines)
        if (l.key == key) text.append(P.mappings, l.begin, l.length).append("\n");
    if (text.empty()) return false;
    SDL_GameControllerAddMappingsFromRW(SDL_RWFromConstMem(text.data(), static_cast<int>(text.size())), 1);
    return true;
}

void plugged(int deviceIndex)
{
    SDL_GameController* c = SDL_GameControllerOpen(deviceIndex);
    if (!c) return;
    const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
    // SDL may announce a pad twice: it is the same one.
    if (padWithId(id)) {
        SDL_GameControllerClose(c);
        return;
    }
    auto free = std::find_if(P.slots.begin(), P.slots.end(), [](const Pad& p) { return !p.controller; });
    if (free == P.slots.end()) free = P.slots.insert(P.slots.end(), Pad());
    *free = Pad();
    free->controller = c;
    free->id = id;
}

}  // namespace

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

bool startPads()
{
    if (P.started) return true;
    P = Pads{false, {}, 0, P.driver, {}, {}};
    if (!settings().flag("pad.enabled")) return false;
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) return false;
    P.started = true;
    P.deadZone = padDeadZone();
    const std::string dir = settingsDirectory();
    if (!dir.empty()) readMappings(dir + "/gamecontrollerdb.txt");
    // The joysticks already there are announced as plugged in by the first
    // pump, and get their lines then.
    return true;
}

void stopPads()
{
    for (Pad& p : P.slots)
        if (p.controller) SDL_GameControllerClose(p.controller);
    if (P.started) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    P = Pads{false, {}, 0, P.driver, {}, {}};
}

bool padEvent(const SDL_Event& e, std::vector<KeyEvent>* keys)
{
    switch (e.type) {
        case SDL_JOYDEVICEADDED:
            // A joystick that the file's lines make a pad.
            if (P.started && addMappingsFor(e.jdevice.which) && SDL_IsGameController(e.jdevice.which))
                plugged(e.jdevice.which);
            return true;
        case SDL_CONTROLLERDEVICEADDED:
            if (P.started) plugged(e.cdevice.which);
            return true;
        case SDL_CONTROLLERDEVICEREMOVED:
            if (Pad* pad = padWithId(e.cdevice.which)) {
                letGo(*pad, keys);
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

void updatePads(std::vector<KeyEvent>* keys)
{
    for (Pad& p : P.slots)
        if (p.controller) follow(p, keys);
}

void releasePads(std::vector<KeyEvent>* keys)
{
    for (Pad& p : P.slots)
        if (p.controller) letGo(p, keys);
}

int padsConnected()
{
    return static_cast<int>(std::count_if(P.slots.begin(), P.slots.end(), [](const Pad& p) { return p.controller; }));
}

void setPadDriver(PadDriver driver)
{
    P.driver = driver;
}

PadDriver padDriver()
{
    return P.driver;
}

}  // namespace platform::sdl
