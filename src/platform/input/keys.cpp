// The keys of a PC keyboard in scan code set 1: the names the input scripts
// spell them by, and where the window's and the page's keyboards have them.
#include "platform/input/keys.hpp"

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

namespace platform {
namespace {

using NamedKey = KeyRow;

constexpr unsigned char E = EXTENDED_PREFIX;

// Every key of a 105-key PC keyboard, main block first, then the keypad,
// then the keys that send the extended prefix: by position, so the game's
// controls sit where a PC keyboard has them whatever the desktop's layout.
constexpr NamedKey KEY_NAMES[] = {
    {"ESC", 1, 0, 41, "Escape"},
    {"1", 2, 0, 30, "Digit1"},
    {"2", 3, 0, 31, "Digit2"},
    {"3", 4, 0, 32, "Digit3"},
    {"4", 5, 0, 33, "Digit4"},
    {"5", 6, 0, 34, "Digit5"},
    {"6", 7, 0, 35, "Digit6"},
    {"7", 8, 0, 36, "Digit7"},
    {"8", 9, 0, 37, "Digit8"},
    {"9", 10, 0, 38, "Digit9"},
    {"0", 11, 0, 39, "Digit0"},
    {"MINUS", 12, 0, 45, "Minus"},
    {"EQUALS", 13, 0, 46, "Equal"},
    {"BACKSPACE", 14, 0, 42, "Backspace"},
    {"TAB", 15, 0, 43, "Tab"},
    {"Q", 16, 0, 20, "KeyQ"},
    {"W", 17, 0, 26, "KeyW"},
    {"E", 18, 0, 8, "KeyE"},
    {"R", 19, 0, 21, "KeyR"},
    {"T", 20, 0, 23, "KeyT"},
    {"Y", 21, 0, 28, "KeyY"},
    {"U", 22, 0, 24, "KeyU"},
    {"I", 23, 0, 12, "KeyI"},
    {"O", 24, 0, 18, "KeyO"},
    {"P", 25, 0, 19, "KeyP"},
    {"LBRACKET", 26, 0, 47, "BracketLeft"},
    {"RBRACKET", 27, 0, 48, "BracketRight"},
    {"ENTER", 28, 0, 40, "Enter"},
    {"CTRL", 29, 0, 224, "ControlLeft"},
    {"A", 30, 0, 4, "KeyA"},
    {"S", 31, 0, 22, "KeyS"},
    {"D", 32, 0, 7, "KeyD"},
    {"F", 33, 0, 9, "KeyF"},
    {"G", 34, 0, 10, "KeyG"},
    {"H", 35, 0, 11, "KeyH"},
    {"J", 36, 0, 13, "KeyJ"},
    {"K", 37, 0, 14, "KeyK"},
    {"L", 38, 0, 15, "KeyL"},
    {"SEMICOLON", 39, 0, 51, "Semicolon"},
    {"APOSTROPHE", 40, 0, 52, "Quote"},
    {"GRAVE", 41, 0, 53, "Backquote"},
    {"LSHIFT", 42, 0, 225, "ShiftLeft"},
    {"BACKSLASH", 43, 0, 49, "Backslash"},
    {"Z", 44, 0, 29, "KeyZ"},
    {"X", 45, 0, 27, "KeyX"},
    {"C", 46, 0, 6, "KeyC"},
    {"V", 47, 0, 25, "KeyV"},
    {"B", 48, 0, 5, "KeyB"},
    {"N", 49, 0, 17, "KeyN"},
    {"M", 50, 0, 16, "KeyM"},
    {"COMMA", 51, 0, 54, "Comma"},
    {"PERIOD", 52, 0, 55, "Period"},
    {"SLASH", 53, 0, 56, "Slash"},
    {"RSHIFT", 54, 0, 229, "ShiftRight"},
    {"KP_MULTIPLY", 55, 0, 85, "NumpadMultiply"},
    {"ALT", 56, 0, 226, "AltLeft"},
    {"SPACE", 57, 0, 44, "Space"},
    {"CAPSLOCK", 58, 0, 57, "CapsLock"},
    {"F1", 59, 0, 58, "F1"},
    {"F2", 60, 0, 59, "F2"},
    {"F3", 61, 0, 60, "F3"},
    {"F4", 62, 0, 61, "F4"},
    {"F5", 63, 0, 62, "F5"},
    {"F6", 64, 0, 63, "F6"},
    {"F7", 65, 0, 64, "F7"},
    {"F8", 66, 0, 65, "F8"},
    {"F9", 67, 0, 66, "F9"},
    {"F10", 68, 0, 67, "F10"},
    {"NUMLOCK", 69, 0, 83, "NumLock"},
    {"SCROLLLOCK", 70, 0, 71, "ScrollLock"},
    {"KP_7", 71, 0, 95, "Numpad7"},
    {"KP_8", 72, 0, 96, "Numpad8"},
    {"KP_9", 73, 0, 97, "Numpad9"},
    {"KP_MINUS", 74, 0, 86, "NumpadSubtract"},
    {"KP_4", 75, 0, 92, "Numpad4"},
    {"KP_5", 76, 0, 93, "Numpad5"},
    {"KP_6", 77, 0, 94, "Numpad6"},
    {"KP_PLUS", 78, 0, 87, "NumpadAdd"},
    {"KP_1", 79, 0, 89, "Numpad1"},
    {"KP_2", 80, 0, 90, "Numpad2"},
    {"KP_3", 81, 0, 91, "Numpad3"},
    {"KP_0", 82, 0, 98, "Numpad0"},
    {"KP_PERIOD", 83, 0, 99, "NumpadDecimal"},
    {"NONUS_BACKSLASH", 86, 0, 100, "IntlBackslash"},
    {"F11", 87, 0, 68, "F11"},
    {"F12", 88, 0, 69, "F12"},
    {"KP_ENTER", 28, E, 88, "NumpadEnter"},
    {"RCTRL", 29, E, 228, "ControlRight"},
    {"KP_DIVIDE", 53, E, 84, "NumpadDivide"},
    {"PRINTSCREEN", 55, E, 70, "PrintScreen"},
    {"RALT", 56, E, 230, "AltRight"},
    {"HOME", 71, E, 74, "Home"},
    {"UP", 72, E, 82, "ArrowUp"},
    {"PAGEUP", 73, E, 75, "PageUp"},
    {"LEFT", 75, E, 80, "ArrowLeft"},
    {"RIGHT", 77, E, 79, "ArrowRight"},
    {"END", 79, E, 77, "End"},
    {"DOWN", 80, E, 81, "ArrowDown"},
    {"PAGEDOWN", 81, E, 78, "PageDown"},
    {"INSERT", 82, E, 73, "Insert"},
    {"DELETE", 83, E, 76, "Delete"},
    {"LGUI", 91, E, 227, "MetaLeft"},
    {"RGUI", 92, E, 231, "MetaRight"},
    {"MENU", 93, E, 101, "ContextMenu"},
    {"PAUSE", 69, PAUSE_PREFIX, 72, "Pause"},
};

// Other spellings accepted in scripts.
struct Alias {
    const char* alias;
    const char* name;
};
constexpr Alias KEY_ALIASES[] = {
    {"ESCAPE", "ESC"},   {"LCTRL", "CTRL"},        {"LALT", "ALT"},      {"RETURN", "ENTER"},
    {"SHIFT", "LSHIFT"}, {"PGUP", "PAGEUP"},       {"PGDN", "PAGEDOWN"}, {"INS", "INSERT"},
    {"DEL", "DELETE"},   {"SCROLL", "SCROLLLOCK"}, {"CAPS", "CAPSLOCK"},
};

std::string upper(const std::string& s)
{
    std::string out = s;
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return out;
}

}  // namespace

int keyBytes(KeyCode key, bool pressed, unsigned char out[6])
{
    if (key.prefix == PAUSE_PREFIX) {
        // The Pause key sends its whole make-and-break sequence on press.
        if (!pressed) return 0;
        const unsigned char seq[6] = {PAUSE_PREFIX, 29, 69, PAUSE_PREFIX, 29 + 128, 69 + 128};
        std::copy(seq, seq + 6, out);
        return 6;
    }
    int n = 0;
    if (key.prefix != 0) out[n++] = key.prefix;
    out[n++] = static_cast<unsigned char>(pressed ? key.make : key.make + 128);
    return n;
}

bool keyCodeByName(const std::string& name, KeyCode* key)
{
    std::string wanted = upper(name);
    for (const Alias& a : KEY_ALIASES)
        if (wanted == a.alias) wanted = a.name;
    for (const NamedKey& k : KEY_NAMES) {
        if (wanted == k.name) {
            if (key) *key = KeyCode{k.make, k.prefix};
            return true;
        }
    }
    return false;
}

const char* keyCodeName(KeyCode key)
{
    for (const NamedKey& k : KEY_NAMES)
        if (k.make == key.make && k.prefix == key.prefix) return k.name;
    return nullptr;
}

std::span<const KeyRow> keyTable()
{
    return KEY_NAMES;
}

const std::vector<KeyCode>& namedKeys()
{
    static const std::vector<KeyCode> keys = [] {
        std::vector<KeyCode> v;
        for (const NamedKey& k : KEY_NAMES) v.push_back(KeyCode{k.make, k.prefix});
        return v;
    }();
    return keys;
}

}  // namespace platform
