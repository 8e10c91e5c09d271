/*
 * Checks how SDL scancodes become the byte sequences of a PC keyboard, and how those keys map to
 * the names used in scripts. scancodeBytes gives the bytes of a press or release,
 * translateScancode gives the KeyCode behind them, and keyCodeName and keyCodeByName turn a
 * KeyCode into text and back. Some tests compare fixed values; others walk the whole list of
 * translated scancodes or named keys, so a new key is checked without being added here. The tests
 * keep no state between them.
 */
#include <SDL_keyboard.h>
#include <SDL_scancode.h>
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "platform/input/scancodes.hpp"
#include "platform/platform.hpp"

namespace {

// Six bytes hold the longest sequence tested, that of Pause. A count of 0 gives an empty vector,
// and ints make gtest print numbers instead of characters.
std::vector<int> bytesOf(int scancode, bool pressed)
{
    unsigned char out[6];
    int n = platform::scancodeBytes(scancode, pressed, out);
    return std::vector<int>(out, out + n);
}

using Bytes = std::vector<int>;

TEST(SdlKeyTranslation, CursorLeftIsExtendedKeypadFour)
{
    EXPECT_EQ(bytesOf(SDL_SCANCODE_LEFT, true), (Bytes{224, 75}));
    // A release is the make code plus 128, here 75 + 128 = 203; the prefix 224 stays as it is.
    EXPECT_EQ(bytesOf(SDL_SCANCODE_LEFT, false), (Bytes{224, 203}));
}

TEST(SdlKeyTranslation, GameKeysSendTheirMakeAndReleaseCodes)
{
    struct Case {
        int scancode;
        Bytes press;
        Bytes release;
    };
    // Keys without a prefix send one byte, so left Ctrl is 29 and 157. Right Ctrl has the same
    // make code and differs only by the leading 224.
    const Case cases[] = {
        {SDL_SCANCODE_ESCAPE, {1}, {129}},
        {SDL_SCANCODE_1, {2}, {130}},
        {SDL_SCANCODE_2, {3}, {131}},
        {SDL_SCANCODE_P, {25}, {153}},
        {SDL_SCANCODE_S, {31}, {159}},
        {SDL_SCANCODE_F6, {64}, {192}},
        {SDL_SCANCODE_F7, {65}, {193}},
        {SDL_SCANCODE_F8, {66}, {194}},
        {SDL_SCANCODE_F10, {68}, {196}},
        {SDL_SCANCODE_LCTRL, {29}, {157}},
        {SDL_SCANCODE_F, {33}, {161}},
        {SDL_SCANCODE_C, {46}, {174}},
        {SDL_SCANCODE_Z, {44}, {172}},
        {SDL_SCANCODE_X, {45}, {173}},
        {SDL_SCANCODE_SPACE, {57}, {185}},
        {SDL_SCANCODE_L, {38}, {166}},
        {SDL_SCANCODE_COMMA, {51}, {179}},
        {SDL_SCANCODE_N, {49}, {177}},
        {SDL_SCANCODE_M, {50}, {178}},
        {SDL_SCANCODE_SEMICOLON, {39}, {167}},
        {SDL_SCANCODE_Q, {16}, {144}},
        {SDL_SCANCODE_UP, {224, 72}, {224, 200}},
        {SDL_SCANCODE_DOWN, {224, 80}, {224, 208}},
        {SDL_SCANCODE_RIGHT, {224, 77}, {224, 205}},
        {SDL_SCANCODE_RCTRL, {224, 29}, {224, 157}},
        {SDL_SCANCODE_KP_8, {72}, {200}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(bytesOf(c.scancode, true), c.press) << SDL_GetScancodeName(SDL_Scancode(c.scancode));
        EXPECT_EQ(bytesOf(c.scancode, false), c.release) << SDL_GetScancodeName(SDL_Scancode(c.scancode));
    }
}

TEST(SdlKeyTranslation, ExtendedGroupSendsThePrefix)
{
    const int extended[] = {SDL_SCANCODE_UP,        SDL_SCANCODE_DOWN,   SDL_SCANCODE_LEFT,     SDL_SCANCODE_RIGHT,
                            SDL_SCANCODE_RCTRL,     SDL_SCANCODE_HOME,   SDL_SCANCODE_END,      SDL_SCANCODE_INSERT,
                            SDL_SCANCODE_DELETE,    SDL_SCANCODE_PAGEUP, SDL_SCANCODE_PAGEDOWN, SDL_SCANCODE_KP_ENTER,
                            SDL_SCANCODE_KP_DIVIDE, SDL_SCANCODE_RALT};
    for (int sc : extended) {
        Bytes b = bytesOf(sc, true);
        // Fatal, because the second byte is read below.
        ASSERT_EQ(b.size(), 2u) << SDL_GetScancodeName(SDL_Scancode(sc));
        EXPECT_EQ(b[0], 224);
        // The top bit marks a release, so a make code has to stay under 128.
        EXPECT_LT(b[1], 128);
    }
    // Each shares its make code with its twin on the main block or keypad.
    EXPECT_EQ(bytesOf(SDL_SCANCODE_HOME, true)[1], bytesOf(SDL_SCANCODE_KP_7, true)[0]);
    EXPECT_EQ(bytesOf(SDL_SCANCODE_DELETE, true)[1], bytesOf(SDL_SCANCODE_KP_PERIOD, true)[0]);
    EXPECT_EQ(bytesOf(SDL_SCANCODE_KP_ENTER, true)[1], bytesOf(SDL_SCANCODE_RETURN, true)[0]);
    EXPECT_EQ(bytesOf(SDL_SCANCODE_RALT, true)[1], bytesOf(SDL_SCANCODE_LALT, true)[0]);
    EXPECT_EQ(bytesOf(SDL_SCANCODE_KP_DIVIDE, true)[1], bytesOf(SDL_SCANCODE_SLASH, true)[0]);
}

TEST(SdlKeyTranslation, MainKeysOfAPcKeyboardAllTranslate)
{
    // The ranges rely on the order of SDL's scancodes, where 0 follows 9 and the modifiers stand
    // together. They give 26 letters, 10 digits, 16 keys from Return to Slash, 43 from Caps Lock
    // to the keypad period and 8 modifiers; with the two added singly that makes 105.
    std::vector<int> main;
    for (int sc = SDL_SCANCODE_A; sc <= SDL_SCANCODE_Z; ++sc) main.push_back(sc);
    for (int sc = SDL_SCANCODE_1; sc <= SDL_SCANCODE_0; ++sc) main.push_back(sc);
    for (int sc = SDL_SCANCODE_RETURN; sc <= SDL_SCANCODE_SLASH; ++sc)
        if (sc != SDL_SCANCODE_NONUSHASH) main.push_back(sc);
    for (int sc = SDL_SCANCODE_CAPSLOCK; sc <= SDL_SCANCODE_KP_PERIOD; ++sc) main.push_back(sc);
    for (int sc = SDL_SCANCODE_LCTRL; sc <= SDL_SCANCODE_RGUI; ++sc) main.push_back(sc);
    main.push_back(SDL_SCANCODE_NONUSBACKSLASH);
    main.push_back(SDL_SCANCODE_APPLICATION);
    for (int sc : main) {
        platform::KeyCode key;
        EXPECT_TRUE(platform::translateScancode(sc, &key)) << SDL_GetScancodeName(SDL_Scancode(sc));
    }
    // A lower bound only, so further keys may be added to the translation.
    EXPECT_GE(platform::translatedScancodes().size(), 104u);
}

// Prefix and make code together identify a key. insert reports false in second when the pair is
// already there, which means two scancodes would look like the same key.
TEST(SdlKeyTranslation, TwoKeysNeverSendTheSameBytes)
{
    std::set<std::pair<int, int>> seen;
    for (int sc : platform::translatedScancodes()) {
        platform::KeyCode key;
        ASSERT_TRUE(platform::translateScancode(sc, &key));
        EXPECT_TRUE(seen.insert({key.prefix, key.make}).second) << SDL_GetScancodeName(SDL_Scancode(sc));
    }
}

// Checks the translation and the names against each other in both directions: the first loop finds
// translated keys without a name, the second finds names that no SDL key can produce.
TEST(SdlKeyTranslation, EveryTranslatedKeyHasAScriptNameAndBack)
{
    std::set<std::pair<int, int>> fromSdl;
    for (int sc : platform::translatedScancodes()) {
        platform::KeyCode key;
        ASSERT_TRUE(platform::translateScancode(sc, &key));
        fromSdl.insert({key.prefix, key.make});
        const char* name = platform::keyCodeName(key);
        // Has to be fatal, since the name is looked up again just below.
        ASSERT_NE(name, nullptr) << SDL_GetScancodeName(SDL_Scancode(sc));
        platform::KeyCode back;
        ASSERT_TRUE(platform::keyCodeByName(name, &back));
        // Two keys sharing one name would fail here, because the lookup can return only one of
        // them.
        EXPECT_EQ(back, key) << name;
    }
    for (platform::KeyCode k : platform::namedKeys())
        EXPECT_TRUE(fromSdl.count({k.prefix, k.make})) << platform::keyCodeName(k);
}

TEST(SdlKeyTranslation, UnknownScancodesSendNothing)
{
    // No bytes at all is the answer for a key without a translation.
    EXPECT_TRUE(bytesOf(SDL_SCANCODE_UNKNOWN, true).empty());
    EXPECT_TRUE(bytesOf(SDL_SCANCODE_AUDIONEXT, true).empty());
}

TEST(SdlKeyTranslation, PauseSendsItsSequenceOnPressOnly)
{
    // The press already carries its own release: 225, 29, 69 is followed by 225 and the last two
    // codes plus 128, 157 and 197. That is why letting go of the key sends nothing.
    EXPECT_EQ(bytesOf(SDL_SCANCODE_PAUSE, true), (Bytes{225, 29, 69, 225, 157, 197}));
    EXPECT_TRUE(bytesOf(SDL_SCANCODE_PAUSE, false).empty());
}

TEST(KeyNames, ScriptNamesAreCaseBlindAndHaveAliases)
{
    platform::KeyCode k;
    ASSERT_TRUE(platform::keyCodeByName("up", &k));
    // KeyCode takes the make code first and the prefix second, the reverse of the order in which
    // the bytes are sent.
    EXPECT_EQ(k, (platform::KeyCode{72, 224}));
    ASSERT_TRUE(platform::keyCodeByName("Ctrl", &k));
    EXPECT_EQ(k, (platform::KeyCode{29, 0}));
    ASSERT_TRUE(platform::keyCodeByName("escape", &k));
    EXPECT_EQ(k, (platform::KeyCode{1, 0}));
    ASSERT_TRUE(platform::keyCodeByName("f10", &k));
    EXPECT_EQ(k, (platform::KeyCode{68, 0}));
    EXPECT_FALSE(platform::keyCodeByName("F13", &k));
    EXPECT_FALSE(platform::keyCodeByName("", &k));
    EXPECT_STREQ(platform::keyCodeName(platform::KeyCode{57, 0}), "SPACE");
    // A code without a name yields null, so the result must be checked before it is used as text.
    EXPECT_EQ(platform::keyCodeName(platform::KeyCode{120, 0}), nullptr);
}

}  // namespace
