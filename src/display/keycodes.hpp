// Make codes of scan code set 1 (the release code is make + 128). The
// extended keys (separate cursor block, right Ctrl, ...) send
// KEY_EXTENDED_PREFIX first and then the make code of their main-block or
// keypad twin, so they share its KEYLIST entry.
#pragma once

constexpr unsigned char KEY_ESC = 1;
constexpr unsigned char KEY_1 = 2;
constexpr unsigned char KEY_2 = 3;
constexpr unsigned char KEY_3 = 4;
constexpr unsigned char KEY_4 = 5;
constexpr unsigned char KEY_5 = 6;
constexpr unsigned char KEY_6 = 7;
constexpr unsigned char KEY_7 = 8;
constexpr unsigned char KEY_8 = 9;
constexpr unsigned char KEY_9 = 10;
constexpr unsigned char KEY_0 = 11;
constexpr unsigned char KEY_MINUS = 12;
constexpr unsigned char KEY_EQUALS = 13;
constexpr unsigned char KEY_BACKSPACE = 14;
constexpr unsigned char KEY_TAB = 15;
constexpr unsigned char KEY_Q = 16;
constexpr unsigned char KEY_W = 17;
constexpr unsigned char KEY_E = 18;
constexpr unsigned char KEY_R = 19;
constexpr unsigned char KEY_T = 20;
constexpr unsigned char KEY_Y = 21;
constexpr unsigned char KEY_U = 22;
constexpr unsigned char KEY_I = 23;
constexpr unsigned char KEY_O = 24;
constexpr unsigned char KEY_P = 25;
constexpr unsigned char KEY_LBRACKET = 26;
constexpr unsigned char KEY_RBRACKET = 27;
constexpr unsigned char KEY_ENTER = 28;
constexpr unsigned char KEY_CTRL = 29;
constexpr unsigned char KEY_A = 30;
constexpr unsigned char KEY_S = 31;
constexpr unsigned char KEY_D = 32;
constexpr unsigned char KEY_F = 33;
constexpr unsigned char KEY_G = 34;
constexpr unsigned char KEY_H = 35;
constexpr unsigned char KEY_J = 36;
constexpr unsigned char KEY_K = 37;
constexpr unsigned char KEY_L = 38;
constexpr unsigned char KEY_SEMICOLON = 39;
constexpr unsigned char KEY_APOSTROPHE = 40;
constexpr unsigned char KEY_GRAVE = 41;
constexpr unsigned char KEY_LSHIFT = 42;
constexpr unsigned char KEY_BACKSLASH = 43;
constexpr unsigned char KEY_Z = 44;
constexpr unsigned char KEY_X = 45;
constexpr unsigned char KEY_C = 46;
constexpr unsigned char KEY_V = 47;
constexpr unsigned char KEY_B = 48;
constexpr unsigned char KEY_N = 49;
constexpr unsigned char KEY_M = 50;
constexpr unsigned char KEY_COMMA = 51;
constexpr unsigned char KEY_PERIOD = 52;
constexpr unsigned char KEY_SLASH = 53;
constexpr unsigned char KEY_RSHIFT = 54;
constexpr unsigned char KEY_KP_MULTIPLY = 55;
constexpr unsigned char KEY_ALT = 56;
constexpr unsigned char KEY_SPACE = 57;
constexpr unsigned char KEY_CAPSLOCK = 58;
constexpr unsigned char KEY_F1 = 59;
constexpr unsigned char KEY_F2 = 60;
constexpr unsigned char KEY_F3 = 61;
constexpr unsigned char KEY_F4 = 62;
constexpr unsigned char KEY_F5 = 63;
constexpr unsigned char KEY_F6 = 64;
constexpr unsigned char KEY_F7 = 65;
constexpr unsigned char KEY_F8 = 66;
constexpr unsigned char KEY_F9 = 67;
constexpr unsigned char KEY_F10 = 68;
constexpr unsigned char KEY_NUMLOCK = 69;
constexpr unsigned char KEY_SCROLLLOCK = 70;
// Keypad; the separate cursor block sends the same codes after the prefix.
constexpr unsigned char KEY_KP_7 = 71;  // Home
constexpr unsigned char KEY_KP_8 = 72;  // cursor up
constexpr unsigned char KEY_KP_9 = 73;  // Page Up
constexpr unsigned char KEY_KP_MINUS = 74;
constexpr unsigned char KEY_KP_4 = 75;  // cursor left
constexpr unsigned char KEY_KP_5 = 76;
constexpr unsigned char KEY_KP_6 = 77;  // cursor right
constexpr unsigned char KEY_KP_PLUS = 78;
constexpr unsigned char KEY_KP_1 = 79;       // End
constexpr unsigned char KEY_KP_2 = 80;       // cursor down
constexpr unsigned char KEY_KP_3 = 81;       // Page Down
constexpr unsigned char KEY_KP_0 = 82;       // Insert
constexpr unsigned char KEY_KP_PERIOD = 83;  // Delete
constexpr unsigned char KEY_NONUS_BACKSLASH = 86;
constexpr unsigned char KEY_F11 = 87;
constexpr unsigned char KEY_F12 = 88;

constexpr unsigned char KEY_HOME = KEY_KP_7;
constexpr unsigned char KEY_UP = KEY_KP_8;
constexpr unsigned char KEY_PAGEUP = KEY_KP_9;
constexpr unsigned char KEY_LEFT = KEY_KP_4;
constexpr unsigned char KEY_RIGHT = KEY_KP_6;
constexpr unsigned char KEY_END = KEY_KP_1;
constexpr unsigned char KEY_DOWN = KEY_KP_2;
constexpr unsigned char KEY_PAGEDOWN = KEY_KP_3;
constexpr unsigned char KEY_INSERT = KEY_KP_0;
constexpr unsigned char KEY_DELETE = KEY_KP_PERIOD;
// Only with the prefix: the left and right "windows" keys and the menu key.
constexpr unsigned char KEY_LGUI = 91;
constexpr unsigned char KEY_RGUI = 92;
constexpr unsigned char KEY_MENU = 93;

// Added to a make code by the keyboard when the key is released.
constexpr unsigned char KEY_RELEASE = 128;
constexpr unsigned char KEY_EXTENDED_PREFIX = 224;
