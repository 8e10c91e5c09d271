#include "platform/input/scancodes.hpp"

namespace platform {
namespace {

struct Translation {
    int scancode;          // USB HID keyboard usage
    unsigned char make;    // set-1 make code
    unsigned char prefix;  // 0, EXTENDED_PREFIX or PAUSE_PREFIX
};

constexpr unsigned char E = EXTENDED_PREFIX;

// Key positions, so the game's controls sit where a PC keyboard has them
// whatever the layout the desktop uses.
constexpr Translation TABLE[] = {
    {41, 1, 0},              // escape
    {30, 2, 0},              // 1
    {31, 3, 0},              // 2
    {32, 4, 0},              // 3
    {33, 5, 0},              // 4
    {34, 6, 0},              // 5
    {35, 7, 0},              // 6
    {36, 8, 0},              // 7
    {37, 9, 0},              // 8
    {38, 10, 0},             // 9
    {39, 11, 0},             // 0
    {45, 12, 0},             // minus
    {46, 13, 0},             // equals
    {42, 14, 0},             // backspace
    {43, 15, 0},             // tab
    {20, 16, 0},             // q
    {26, 17, 0},             // w
    {8, 18, 0},              // e
    {21, 19, 0},             // r
    {23, 20, 0},             // t
    {28, 21, 0},             // y
    {24, 22, 0},             // u
    {12, 23, 0},             // i
    {18, 24, 0},             // o
    {19, 25, 0},             // p
    {47, 26, 0},             // leftbracket
    {48, 27, 0},             // rightbracket
    {40, 28, 0},             // return
    {224, 29, 0},            // lctrl
    {4, 30, 0},              // a
    {22, 31, 0},             // s
    {7, 32, 0},              // d
    {9, 33, 0},              // f
    {10, 34, 0},             // g
    {11, 35, 0},             // h
    {13, 36, 0},             // j
    {14, 37, 0},             // k
    {15, 38, 0},             // l
    {51, 39, 0},             // semicolon
    {52, 40, 0},             // apostrophe
    {53, 41, 0},             // grave
    {225, 42, 0},            // lshift
    {49, 43, 0},             // backslash
    {29, 44, 0},             // z
    {27, 45, 0},             // x
    {6, 46, 0},              // c
    {25, 47, 0},             // v
    {5, 48, 0},              // b
    {17, 49, 0},             // n
    {16, 50, 0},             // m
    {54, 51, 0},             // comma
    {55, 52, 0},             // period
    {56, 53, 0},             // slash
    {229, 54, 0},            // rshift
    {85, 55, 0},             // kp multiply
    {226, 56, 0},            // lalt
    {44, 57, 0},             // space
    {57, 58, 0},             // capslock
    {58, 59, 0},             // f1
    {59, 60, 0},             // f2
    {60, 61, 0},             // f3
    {61, 62, 0},             // f4
    {62, 63, 0},             // f5
    {63, 64, 0},             // f6
    {64, 65, 0},             // f7
    {65, 66, 0},             // f8
    {66, 67, 0},             // f9
    {67, 68, 0},             // f10
    {83, 69, 0},             // numlockclear
    {71, 70, 0},             // scrolllock
    {95, 71, 0},             // kp 7
    {96, 72, 0},             // kp 8
    {97, 73, 0},             // kp 9
    {86, 74, 0},             // kp minus
    {92, 75, 0},             // kp 4
    {93, 76, 0},             // kp 5
    {94, 77, 0},             // kp 6
    {87, 78, 0},             // kp plus
    {89, 79, 0},             // kp 1
    {90, 80, 0},             // kp 2
    {91, 81, 0},             // kp 3
    {98, 82, 0},             // kp 0
    {99, 83, 0},             // kp period
    {100, 86, 0},            // nonusbackslash
    {68, 87, 0},             // f11
    {69, 88, 0},             // f12
    {88, 28, E},             // kp enter
    {228, 29, E},            // rctrl
    {84, 53, E},             // kp divide
    {70, 55, E},             // printscreen
    {230, 56, E},            // ralt
    {74, 71, E},             // home
    {82, 72, E},             // up
    {75, 73, E},             // pageup
    {80, 75, E},             // left
    {79, 77, E},             // right
    {77, 79, E},             // end
    {81, 80, E},             // down
    {78, 81, E},             // pagedown
    {73, 82, E},             // insert
    {76, 83, E},             // delete
    {227, 91, E},            // lgui
    {231, 92, E},            // rgui
    {101, 93, E},            // application
    {72, 69, PAUSE_PREFIX},  // pause
};

}  // namespace

bool translateScancode(int scancode, KeyCode* key)
{
    for (const Translation& t : TABLE) {
        if (t.scancode == scancode) {
            if (key) *key = KeyCode{t.make, t.prefix};
            return true;
        }
    }
    return false;
}

int scancodeBytes(int scancode, bool pressed, unsigned char out[6])
{
    KeyCode key;
    if (!translateScancode(scancode, &key)) return 0;
    return keyBytes(key, pressed, out);
}

std::vector<int> translatedScancodes()
{
    std::vector<int> codes;
    for (const Translation& t : TABLE) codes.push_back(t.scancode);
    return codes;
}

}  // namespace platform
