/*
 * Turns SDL controller events into presses and releases of the keyboard keys bound to a player.
 * padEvent records the state of a pad, wanted works out which keys that state means, and follow
 * sends the difference from the keys already held. Start and Back go through command instead,
 * which remembers the key it pressed. All state is in P: startPads must succeed before a pad is
 * opened, and stopPads closes them. updatePads repeats the comparison without an event, because a
 * pad's player can change while its buttons do not.
 */
#include "platform/sdl/sdl_pads.hpp"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <string>

#include "platform/scene.hpp"
#include "platform/sdl/key_bindings.hpp"
#include "platform/settings.hpp"

namespace platform::sdl {
namespace {

// buttons and axes mirror the pad's last reported state, while held, start and back record presses
// already sent. Each of those presses needs a matching release before the record is dropped.
struct Pad {
    SDL_GameController* controller = nullptr;
    SDL_JoystickID id = -1;
    std::array<bool, SDL_CONTROLLER_BUTTON_MAX> buttons{};
    std::array<int, SDL_CONTROLLER_AXIS_MAX> axes{};
    std::vector<KeyCode> held;  // the player's keys this pad holds down
    KeyCode start, back;        // the command keys held, chosen when pressed
};

struct Pads {
    bool started = false;
    std::vector<Pad> slots;  // an unplugged pad leaves its slot empty
    // In raw axis units, so it compares directly with the values SDL reports.
    int deadZone = 0;
    PadDriver driver = nullptr;
};

Pads P;

// The rank of a pad among those plugged in (0 the first), -1 if none.
int rankOf(const Pad& pad)
{
    int rank = 0;
    for (const Pad& p : P.slots) {
        if (&p == &pad) return rank;
        // Empty slots do not count, so when the first pad is unplugged the second moves up to rank
        // 0 and plays player 1.
        if (p.controller) ++rank;
    }
    return -1;
}

// 1 or 2, 0 for a pad that plays nobody.
int playerOf(const Pad& pad)
{
    const int rank = rankOf(pad);
    if (rank == 0) return padsConnected() == 1 && scenePlayers() == 2 ? settings().number("pad.lone_pad_player") : 1;
    return rank == 1 ? 2 : 0;
}

// D-pad and stick are combined, so a direction stays wanted until both have let go of it. Negative
// y is up. A stick exactly at the dead zone still counts as centred.
std::vector<KeyCode> wanted(const Pad& pad)
{
    std::vector<KeyCode> keys;
    const int player = playerOf(pad);
    if (player == 0) return keys;
    const std::string p = "keys.p" + std::to_string(player) + "_";
    const auto& b = pad.buttons;
    const int x = pad.axes[SDL_CONTROLLER_AXIS_LEFTX], y = pad.axes[SDL_CONTROLLER_AXIS_LEFTY];
    if (b[SDL_CONTROLLER_BUTTON_DPAD_UP] || y < -P.deadZone) keys.push_back(gameKey(p + "up"));
    if (b[SDL_CONTROLLER_BUTTON_DPAD_DOWN] || y > P.deadZone) keys.push_back(gameKey(p + "down"));
    if (b[SDL_CONTROLLER_BUTTON_DPAD_LEFT] || x < -P.deadZone) keys.push_back(gameKey(p + "left"));
    if (b[SDL_CONTROLLER_BUTTON_DPAD_RIGHT] || x > P.deadZone) keys.push_back(gameKey(p + "right"));
    if (b[SDL_CONTROLLER_BUTTON_A] || b[SDL_CONTROLLER_BUTTON_RIGHTSHOULDER]) keys.push_back(gameKey(p + "fire"));
    return keys;
}

bool holds(const std::vector<KeyCode>& keys, KeyCode key)
{
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}

// Sends only the changes, releases before presses: with UP held and LEFT wanted, UP is let go and
// then LEFT goes down. A second call with the same want sends nothing.
void follow(Pad& pad, const std::vector<KeyCode>& want, std::vector<KeyEvent>* keys)
{
    for (KeyCode k : pad.held)
        if (!holds(want, k)) keys->push_back(KeyEvent{k, false});
    for (KeyCode k : want)
        if (!holds(pad.held, k)) keys->push_back(KeyEvent{k, true});
    pad.held = want;
}

// Also clears the recorded buttons and axes; otherwise the next updatePads would press the same
// keys again.
void letGo(Pad& pad, std::vector<KeyEvent>* keys)
{
    follow(pad, {}, keys);
    for (KeyCode* k : {&pad.start, &pad.back}) {
        // A make code of 0 stands for no key held.
        if (k->make != 0) keys->push_back(KeyEvent{*k, false});
        *k = KeyCode{};
    }
    pad.buttons.fill(false);
    pad.axes.fill(0);
}

Pad* padWithId(SDL_JoystickID id)
{
    for (Pad& p : P.slots)
        if (p.controller && p.id == id) return &p;
    return nullptr;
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
    // An empty slot is reused before the list grows, so a pad plugged in again can take back the
    // first place.
    if (free == P.slots.end()) free = P.slots.insert(P.slots.end(), Pad());
    *free = Pad();
    free->controller = c;
    free->id = id;
}

// Start and Back are commands: the key they send is chosen when pressed and
// let go when released, whatever the screen has become meanwhile.
void command(Pad& pad, int button, bool down, std::vector<KeyEvent>* keys)
{
    KeyCode& held = button == SDL_CONTROLLER_BUTTON_START ? pad.start : pad.back;
    if (!down) {
        if (held.make != 0) keys->push_back(KeyEvent{held, false});
        held = KeyCode{};
        return;
    }
    KeyCode key = gameKey("keys.back");
    if (button == SDL_CONTROLLER_BUTTON_START) {
        const int rank = rankOf(pad);
        if (currentScene() != Scene::Title)
            key = gameKey("keys.pause");
        else
            key = rank == 0 ? gameKey("keys.one_player") : rank == 1 ? gameKey("keys.two_players") : KeyCode{};
    }
    // Nothing is sent for a third pad's Start on the title screen.
    if (key.make == 0) return;
    held = key;
    keys->push_back(KeyEvent{key, true});
}

}  // namespace

bool startPads()
{
    if (P.started) return true;
    // Clears everything except the driver, which may be set before the pads start.
    P = Pads{false, {}, 0, P.driver};
    if (!settings().flag("pad.enabled")) return false;
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) return false;
    P.started = true;
    // Percent to axis units: 25 gives 25 * 32767 / 100 = 8191.
    P.deadZone = settings().number("pad.deadzone") * 32767 / 100;
    const std::string dir = settingsDirectory();
    std::error_code ec;
    if (!dir.empty() && std::filesystem::exists(dir + "/gamecontrollerdb.txt", ec))
        SDL_GameControllerAddMappingsFromFile((dir + "/gamecontrollerdb.txt").c_str());
    return true;
}

// Sends no key releases and forgets what was held; call releasePads first if the keys must come
// up.
void stopPads()
{
    for (Pad& p : P.slots)
        if (p.controller) SDL_GameControllerClose(p.controller);
    if (P.started) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    P = Pads{false, {}, 0, P.driver};
}

bool padEvent(const SDL_Event& e, std::vector<KeyEvent>* keys)
{
    switch (e.type) {
        case SDL_CONTROLLERDEVICEADDED:
            // For this event alone, which is a device index; the other pad events carry the
            // instance id that padWithId looks for.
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
                if (b == SDL_CONTROLLER_BUTTON_START || b == SDL_CONTROLLER_BUTTON_BACK) {
                    // Acts only on a change. After letGo has cleared the buttons, the real release
                    // of Start is therefore skipped and not sent twice.
                    if (pad->buttons[b] != down) command(*pad, b, down, keys);
                }
                pad->buttons[b] = down;
                follow(*pad, wanted(*pad), keys);
            }
            return true;
        case SDL_CONTROLLERAXISMOTION:
            if (Pad* pad = padWithId(e.caxis.which)) {
                if (e.caxis.axis < SDL_CONTROLLER_AXIS_MAX) pad->axes[e.caxis.axis] = e.caxis.value;
                follow(*pad, wanted(*pad), keys);
            }
            return true;
        default:
            return false;
    }
}

void updatePads(std::vector<KeyEvent>* keys)
{
    for (Pad& p : P.slots)
        if (p.controller) follow(p, wanted(p), keys);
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
