/*
 * Turns SDL scancodes into PC set-1 key codes by way of one constant table. translateScancode does
 * the lookup; scancodeBytes hands the key it finds to keyBytes for the bytes of a press or
 * release; translatedScancodes lists the scancodes the table holds. The table is the only data and
 * never changes, so the functions can be called in any order.
 */
#include "platform/sdl/sdl_keys.hpp"

#include <SDL_scancode.h>

namespace platform::sdl {
namespace {

// One row of TABLE. The make code alone does not identify a key: Return and keypad Enter both have
// 28, and Num Lock and Pause both have 69, so a row must carry the right prefix as well.
struct Translation {
    SDL_Scancode scancode;
    unsigned char make;    // set-1 make code
    unsigned char prefix;  // 0, EXTENDED_PREFIX or PAUSE_PREFIX
};

constexpr unsigned char E = EXTENDED_PREFIX;

// Key positions, so the game's controls sit where a PC keyboard has them
// whatever the layout the desktop uses.
constexpr Translation TABLE[] = {
    {SDL_SCANCODE_ESCAPE, 1, 0},
    {SDL_SCANCODE_1, 2, 0},
    {SDL_SCANCODE_2, 3, 0},
    {SDL_SCANCODE_3, 4, 0},
    {SDL_SCANCODE_4, 5, 0},
    {SDL_SCANCODE_5, 6, 0},
    {SDL_SCANCODE_6, 7, 0},
    {SDL_SCANCODE_7, 8, 0},
    {SDL_SCANCODE_8, 9, 0},
    {SDL_SCANCODE_9, 10, 0},
    {SDL_SCANCODE_0, 11, 0},
    {SDL_SCANCODE_MINUS, 12, 0},
    {SDL_SCANCODE_EQUALS, 13, 0},
    {SDL_SCANCODE_BACKSPACE, 14, 0},
    {SDL_SCANCODE_TAB, 15, 0},
    {SDL_SCANCODE_Q, 16, 0},
    {SDL_SCANCODE_W, 17, 0},
    {SDL_SCANCODE_E, 18, 0},
    {SDL_SCANCODE_R, 19, 0},
    {SDL_SCANCODE_T, 20, 0},
    {SDL_SCANCODE_Y, 21, 0},
    {SDL_SCANCODE_U, 22, 0},
    {SDL_SCANCODE_I, 23, 0},
    {SDL_SCANCODE_O, 24, 0},
    {SDL_SCANCODE_P, 25, 0},
    {SDL_SCANCODE_LEFTBRACKET, 26, 0},
    {SDL_SCANCODE_RIGHTBRACKET, 27, 0},
    {SDL_SCANCODE_RETURN, 28, 0},
    {SDL_SCANCODE_LCTRL, 29, 0},
    {SDL_SCANCODE_A, 30, 0},
    {SDL_SCANCODE_S, 31, 0},
    {SDL_SCANCODE_D, 32, 0},
    {SDL_SCANCODE_F, 33, 0},
    {SDL_SCANCODE_G, 34, 0},
    {SDL_SCANCODE_H, 35, 0},
    {SDL_SCANCODE_J, 36, 0},
    {SDL_SCANCODE_K, 37, 0},
    {SDL_SCANCODE_L, 38, 0},
    {SDL_SCANCODE_SEMICOLON, 39, 0},
    {SDL_SCANCODE_APOSTROPHE, 40, 0},
    {SDL_SCANCODE_GRAVE, 41, 0},
    {SDL_SCANCODE_LSHIFT, 42, 0},
    {SDL_SCANCODE_BACKSLASH, 43, 0},
    {SDL_SCANCODE_Z, 44, 0},
    {SDL_SCANCODE_X, 45, 0},
    {SDL_SCANCODE_C, 46, 0},
    {SDL_SCANCODE_V, 47, 0},
    {SDL_SCANCODE_B, 48, 0},
    {SDL_SCANCODE_N, 49, 0},
    {SDL_SCANCODE_M, 50, 0},
    {SDL_SCANCODE_COMMA, 51, 0},
    {SDL_SCANCODE_PERIOD, 52, 0},
    {SDL_SCANCODE_SLASH, 53, 0},
    {SDL_SCANCODE_RSHIFT, 54, 0},
    {SDL_SCANCODE_KP_MULTIPLY, 55, 0},
    {SDL_SCANCODE_LALT, 56, 0},
    {SDL_SCANCODE_SPACE, 57, 0},
    {SDL_SCANCODE_CAPSLOCK, 58, 0},
    {SDL_SCANCODE_F1, 59, 0},
    {SDL_SCANCODE_F2, 60, 0},
    {SDL_SCANCODE_F3, 61, 0},
    {SDL_SCANCODE_F4, 62, 0},
    {SDL_SCANCODE_F5, 63, 0},
    {SDL_SCANCODE_F6, 64, 0},
    {SDL_SCANCODE_F7, 65, 0},
    {SDL_SCANCODE_F8, 66, 0},
    {SDL_SCANCODE_F9, 67, 0},
    {SDL_SCANCODE_F10, 68, 0},
    {SDL_SCANCODE_NUMLOCKCLEAR, 69, 0},
    {SDL_SCANCODE_SCROLLLOCK, 70, 0},
    {SDL_SCANCODE_KP_7, 71, 0},
    {SDL_SCANCODE_KP_8, 72, 0},
    {SDL_SCANCODE_KP_9, 73, 0},
    {SDL_SCANCODE_KP_MINUS, 74, 0},
    {SDL_SCANCODE_KP_4, 75, 0},
    {SDL_SCANCODE_KP_5, 76, 0},
    {SDL_SCANCODE_KP_6, 77, 0},
    {SDL_SCANCODE_KP_PLUS, 78, 0},
    {SDL_SCANCODE_KP_1, 79, 0},
    {SDL_SCANCODE_KP_2, 80, 0},
    {SDL_SCANCODE_KP_3, 81, 0},
    {SDL_SCANCODE_KP_0, 82, 0},
    {SDL_SCANCODE_KP_PERIOD, 83, 0},
    {SDL_SCANCODE_NONUSBACKSLASH, 86, 0},
    {SDL_SCANCODE_F11, 87, 0},
    {SDL_SCANCODE_F12, 88, 0},
    {SDL_SCANCODE_KP_ENTER, 28, E},
    {SDL_SCANCODE_RCTRL, 29, E},
    {SDL_SCANCODE_KP_DIVIDE, 53, E},
    {SDL_SCANCODE_PRINTSCREEN, 55, E},
    {SDL_SCANCODE_RALT, 56, E},
    {SDL_SCANCODE_HOME, 71, E},
    {SDL_SCANCODE_UP, 72, E},
    {SDL_SCANCODE_PAGEUP, 73, E},
    {SDL_SCANCODE_LEFT, 75, E},
    {SDL_SCANCODE_RIGHT, 77, E},
    {SDL_SCANCODE_END, 79, E},
    {SDL_SCANCODE_DOWN, 80, E},
    {SDL_SCANCODE_PAGEDOWN, 81, E},
    {SDL_SCANCODE_INSERT, 82, E},
    {SDL_SCANCODE_DELETE, 83, E},
    {SDL_SCANCODE_LGUI, 91, E},
    {SDL_SCANCODE_RGUI, 92, E},
    {SDL_SCANCODE_APPLICATION, 93, E},
    {SDL_SCANCODE_PAUSE, 69, PAUSE_PREFIX},
};

}  // namespace

// Searches the table from the top, and the first matching row wins. key may be null when the
// caller only asks whether a scancode translates; it is left untouched when nothing matches.
// SDL_SCANCODE_UP, for example, yields make code 72 with the extended prefix, while
// SDL_SCANCODE_KP_8 yields 72 with prefix 0.
bool translateScancode(int sdlScancode, KeyCode* key)
{
    for (const Translation& t : TABLE) {
        if (t.scancode == sdlScancode) {
            if (key) *key = KeyCode{t.make, t.prefix};
            return true;
        }
    }
    return false;
}

// An untranslated scancode returns before keyBytes is called, so out keeps its old contents;
// callers must go by the return value and not by the buffer.
int scancodeBytes(int sdlScancode, bool pressed, unsigned char out[6])
{
    KeyCode key;
    if (!translateScancode(sdlScancode, &key)) return 0;
    return keyBytes(key, pressed, out);
}

// Builds a new vector at each call with one entry per row, so a scancode entered in two rows would
// be listed twice.
std::vector<int> translatedScancodes()
{
    std::vector<int> codes;
    for (const Translation& t : TABLE) codes.push_back(t.scancode);
    return codes;
}

}  // namespace platform::sdl
