/*
 * Checks the translation of the browser's key codes into SDL scancodes and into the KeyCode pairs
 * of number and prefix. One test pins a table of known keys, the next compares the page's whole
 * table with the window's in both directions, and the last feeds strings that must be refused.
 */
#include "platform/web/dom_keys.hpp"

#include <SDL_scancode.h>
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "platform/input/scancodes.hpp"

namespace {

using platform::KeyCode;
using platform::web::domCodes;
using platform::web::scancodeOfDomCode;
using platform::web::translateDomCode;

constexpr unsigned char E = platform::EXTENDED_PREFIX;

TEST(DomKeys, TheGamesKeysAreThoseOfThePcKeyboard)
{
    struct Case {
        const char* code;
        int scancode;
        KeyCode key;
    };
    // ControlLeft and ControlRight share the number 29 and differ in the prefix alone, so
    // comparing numbers would not tell them apart.
    const Case cases[] = {
        {"Escape", SDL_SCANCODE_ESCAPE, {1, 0}},
        {"Digit1", SDL_SCANCODE_1, {2, 0}},
        {"Digit2", SDL_SCANCODE_2, {3, 0}},
        {"KeyS", SDL_SCANCODE_S, {31, 0}},
        {"KeyP", SDL_SCANCODE_P, {25, 0}},
        {"F6", SDL_SCANCODE_F6, {64, 0}},
        {"F10", SDL_SCANCODE_F10, {68, 0}},
        {"ArrowUp", SDL_SCANCODE_UP, {72, E}},
        {"ArrowDown", SDL_SCANCODE_DOWN, {80, E}},
        {"ArrowLeft", SDL_SCANCODE_LEFT, {75, E}},
        {"ArrowRight", SDL_SCANCODE_RIGHT, {77, E}},
        {"ControlLeft", SDL_SCANCODE_LCTRL, {29, 0}},
        {"ControlRight", SDL_SCANCODE_RCTRL, {29, E}},
        {"KeyF", SDL_SCANCODE_F, {33, 0}},
        {"KeyC", SDL_SCANCODE_C, {46, 0}},
        {"KeyZ", SDL_SCANCODE_Z, {44, 0}},
        {"KeyX", SDL_SCANCODE_X, {45, 0}},
        {"Space", SDL_SCANCODE_SPACE, {57, 0}},
        {"NumpadEnter", SDL_SCANCODE_KP_ENTER, {28, E}},
        {"Pause", SDL_SCANCODE_PAUSE, {69, platform::PAUSE_PREFIX}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(scancodeOfDomCode(c.code), c.scancode) << c.code;
        KeyCode key;
        // Stops here on a refusal, because the key is only worth comparing after a translation
        // that succeeded.
        ASSERT_TRUE(translateDomCode(c.code, &key)) << c.code;
        EXPECT_EQ(key, c.key) << c.code;
    }
}

TEST(DomKeys, EveryKeyOfTheWindowHasExactlyOneCodeInThePage)
{
    std::map<int, std::string> byScancode;
    for (std::string_view code : domCodes()) {
        const int scancode = scancodeOfDomCode(code);
        EXPECT_TRUE(translateDomCode(code, nullptr)) << code << " is in the page's table but not the window's";
        // A failed emplace keeps the earlier entry, so the message can still name the code that
        // took the scancode first.
        EXPECT_TRUE(byScancode.emplace(scancode, std::string(code)).second)
            << code << " and " << byScancode[scancode] << " are one key";
    }
    for (int scancode : platform::translatedScancodes())
        EXPECT_EQ(byScancode.count(scancode), 1u) << "scancode " << scancode << " has no code in the page";
}

TEST(DomKeys, CodesOfNoPcKeyAreRefused)
{
    // The match has to be exact: another letter case or a trailing space makes an unknown code.
    for (const char* code : {"", "AudioVolumeUp", "Fn", "keya", "KeyA ", "Lang1"}) {
        // Starts from a recognisable value to show that a refusal leaves the caller's key
        // untouched.
        KeyCode key{99, 99};
        EXPECT_FALSE(translateDomCode(code, &key)) << code;
        EXPECT_EQ(key, (KeyCode{99, 99})) << code;
    }
}

}  // namespace
