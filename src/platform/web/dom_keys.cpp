/*
 * Maps the browser's names for physical keys to the game's key codes in two stages. A fixed table
 * first gives the USB HID usage of a name, then the shared scancode translation turns that number
 * into the game's key. The table is the only data here and is never changed, so the calls can come
 * in any order.
 */
#include "platform/web/dom_keys.hpp"

#include "platform/input/scancodes.hpp"

namespace platform::web {
namespace {

struct Position {
    // Names a place on the keyboard, not the letter printed there: on a French layout the key
    // marked A reports KeyQ and so gives 20.
    std::string_view code;
    int usage;  // USB HID keyboard usage: the window library's scancode of the same key
};

constexpr Position TABLE[] = {
    {"Escape", 41},
    {"Digit1", 30},
    {"Digit2", 31},
    {"Digit3", 32},
    {"Digit4", 33},
    {"Digit5", 34},
    {"Digit6", 35},
    {"Digit7", 36},
    {"Digit8", 37},
    {"Digit9", 38},
    {"Digit0", 39},
    {"Minus", 45},
    {"Equal", 46},
    {"Backspace", 42},
    {"Tab", 43},
    {"KeyQ", 20},
    {"KeyW", 26},
    {"KeyE", 8},
    {"KeyR", 21},
    {"KeyT", 23},
    {"KeyY", 28},
    {"KeyU", 24},
    {"KeyI", 12},
    {"KeyO", 18},
    {"KeyP", 19},
    {"BracketLeft", 47},
    {"BracketRight", 48},
    {"Enter", 40},
    {"ControlLeft", 224},
    {"KeyA", 4},
    {"KeyS", 22},
    {"KeyD", 7},
    {"KeyF", 9},
    {"KeyG", 10},
    {"KeyH", 11},
    {"KeyJ", 13},
    {"KeyK", 14},
    {"KeyL", 15},
    {"Semicolon", 51},
    {"Quote", 52},
    {"Backquote", 53},
    {"ShiftLeft", 225},
    {"Backslash", 49},
    {"KeyZ", 29},
    {"KeyX", 27},
    {"KeyC", 6},
    {"KeyV", 25},
    {"KeyB", 5},
    {"KeyN", 17},
    {"KeyM", 16},
    {"Comma", 54},
    {"Period", 55},
    {"Slash", 56},
    {"ShiftRight", 229},
    {"NumpadMultiply", 85},
    {"AltLeft", 226},
    {"Space", 44},
    {"CapsLock", 57},
    {"F1", 58},
    {"F2", 59},
    {"F3", 60},
    {"F4", 61},
    {"F5", 62},
    {"F6", 63},
    {"F7", 64},
    {"F8", 65},
    {"F9", 66},
    {"F10", 67},
    {"NumLock", 83},
    {"ScrollLock", 71},
    {"Numpad7", 95},
    {"Numpad8", 96},
    {"Numpad9", 97},
    {"NumpadSubtract", 86},
    {"Numpad4", 92},
    {"Numpad5", 93},
    {"Numpad6", 94},
    {"NumpadAdd", 87},
    {"Numpad1", 89},
    {"Numpad2", 90},
    {"Numpad3", 91},
    {"Numpad0", 98},
    {"NumpadDecimal", 99},
    {"IntlBackslash", 100},
    {"F11", 68},
    {"F12", 69},
    {"NumpadEnter", 88},
    {"ControlRight", 228},
    {"NumpadDivide", 84},
    {"PrintScreen", 70},
    {"AltRight", 230},
    {"Home", 74},
    {"ArrowUp", 82},
    {"PageUp", 75},
    {"ArrowLeft", 80},
    {"ArrowRight", 79},
    {"End", 77},
    {"ArrowDown", 81},
    {"PageDown", 78},
    {"Insert", 73},
    {"Delete", 76},
    {"MetaLeft", 227},
    {"MetaRight", 231},
    {"ContextMenu", 101},
    {"Pause", 72},
};

}  // namespace

// The match is exact and case-sensitive, found by a scan from the top of the table. 0 can stand
// for an unknown name because no entry uses it; the lowest usage listed is 4 (KeyA).
int scancodeOfDomCode(std::string_view code)
{
    for (const Position& p : TABLE)
        if (p.code == code) return p.usage;
    return 0;
}

// Succeeds only if both stages know the key. An unknown name stops before the second stage, so key
// is then left untouched.
bool translateDomCode(std::string_view code, KeyCode* key)
{
    const int usage = scancodeOfDomCode(code);
    return usage != 0 && translateScancode(usage, key);
}

// Lists the names in table order. The views point at string literals, so they stay valid after the
// vector is gone.
std::vector<std::string_view> domCodes()
{
    std::vector<std::string_view> codes;
    for (const Position& p : TABLE) codes.push_back(p.code);
    return codes;
}

}  // namespace platform::web
