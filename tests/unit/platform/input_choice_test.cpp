// Taps held to the next frame, and the keys of the player's choice.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/controls/key_bindings.hpp"
#include "platform/input/keys.hpp"
#include "platform/input/taps.hpp"
#include "platform/settings/settings.hpp"

namespace {

using platform::KeyCode;
using platform::KeyEvent;

KeyCode key(const char* name)
{
    KeyCode k;
    EXPECT_TRUE(platform::keyCodeByName(name, &k)) << name;
    return k;
}

std::string names(const std::vector<KeyEvent>& events)
{
    std::string out;
    for (const KeyEvent& e : events) out += std::string(e.down ? "+" : "-") + platform::keyCodeName(e.key) + " ";
    return out;
}

std::string names(const std::vector<KeyCode>& keys)
{
    std::string out;
    for (KeyCode k : keys) out += std::string(platform::keyCodeName(k)) + " ";
    return out;
}

// One pump's events, written "+P -P" (press, release).
std::vector<KeyEvent> events(const std::string& text)
{
    std::vector<KeyEvent> out;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find(' ', at);
        if (end == std::string::npos) end = text.size();
        const std::string word = text.substr(at, end - at);
        if (!word.empty()) out.push_back(KeyEvent{key(word.substr(1).c_str()), word[0] == '+'});
        at = end + 1;
    }
    return out;
}

}  // namespace

// What the game is given at each frame for the window's events of that frame.
TEST(Taps, AReleaseInTheFrameOfItsPressWaitsForTheNextFrame)
{
    struct Case {
        const char* what;
        std::vector<std::string> pumps;  // one pump per frame: 0, 1, 2, ...
        std::vector<std::string> given;
    };
    const Case cases[] = {
        {"a tap", {"+P -P", "", ""}, {"+P ", "-P ", ""}},
        {"a press and a later release", {"+P", "-P", ""}, {"+P ", "-P ", ""}},
        {"a tap while another key is held", {"+UP", "+CTRL -CTRL -UP"}, {"+UP ", "+CTRL -UP "}},
        {"two taps in one frame", {"+P -P +P -P", ""}, {"+P +P ", "-P "}},
        // Pressed again before its release was seen: it simply stays down.
        {"a press, a release and a press in one frame", {"+P -P +P", "", "-P", ""}, {"+P +P ", "", "-P ", ""}},
        {"two keys tapped in one frame", {"+P -P +S -S", ""}, {"+P +S ", "-P -S "}},
        {"a tap, then the key again next frame", {"+S -S", "+S -S", ""}, {"+S ", "-S +S ", "-S "}},
        {"auto-repeat, then the release",
         {"+LEFT", "+LEFT", "+LEFT -LEFT", ""},
         {"+LEFT ", "+LEFT ", "+LEFT ", "-LEFT "}},
    };
    for (const Case& c : cases) {
        platform::TapKeeper taps;
        for (std::size_t frame = 0; frame < c.pumps.size(); ++frame) {
            std::vector<KeyEvent> out;
            taps.take(events(c.pumps[frame]), frame, &out);
            EXPECT_EQ(names(out), c.given[frame]) << c.what << ", frame " << frame;
        }
    }
}

TEST(Taps, SeveralPumpsInOneFrameStillHoldTheReleaseToTheNextFrame)
{
    platform::TapKeeper taps;
    std::vector<KeyEvent> out;
    taps.take(events("+P"), 7, &out);
    taps.take(events("-P"), 7, &out);
    taps.take({}, 7, &out);
    EXPECT_EQ(names(out), "+P ");
    taps.take({}, 8, &out);
    EXPECT_EQ(names(out), "+P -P ");
}

// A key of the keyboard and what the game is given for it, for each set of
// bindings.
TEST(KeyBindings, AKeySendsTheGameKeysOfItsActions)
{
    struct Case {
        const char* file;
        std::vector<std::pair<const char*, const char*>> sends;  // key, the game's keys it sends
    };
    const Case cases[] = {
        // The defaults: every key sends itself, the keypad's copies too.
        {"", {{"UP", "UP "}, {"KP_8", "KP_8 "}, {"RCTRL", "RCTRL "}, {"W", "W "}, {"P", "P "}}},
        // Written out as they are, the defaults change nothing.
        {"[keys]\np1_up = UP\n", {{"UP", "UP "}, {"KP_8", "KP_8 "}}},
        // Moved: the new key sends the action's key, the old keys nothing.
        {"[keys]\np2_up = W\np2_left = A\n", {{"W", "F "}, {"A", "Z "}, {"F", ""}, {"Z", ""}, {"C", "C "}}},
        {"[keys]\np1_up = W KP_8\n", {{"W", "UP "}, {"KP_8", "UP "}, {"UP", ""}}},
        {"[keys]\np1_up = DOWN\np1_down = UP\n", {{"UP", "DOWN "}, {"DOWN", "UP "}, {"KP_8", ""}, {"KP_2", ""}}},
        {"[keys]\npause = none\n", {{"P", ""}}},
        // Two actions without a key: no clash, and neither old key acts.
        {"[keys]\npause = none\nstage = none\n", {{"P", ""}, {"S", ""}, {"ESC", "ESC "}}},
        {"[keys]\np1_fire = none\np2_fire = none\n", {{"CTRL", ""}, {"SPACE", ""}, {"UP", "UP "}}},
        {"[keys]\npause = PAUSE\nquit = Q\n", {{"PAUSE", "P "}, {"Q", "F10 "}, {"F10", ""}, {"P", ""}}},
        // Two players may share a key; it then flies both.
        {"[keys]\np1_fire = SPACE\n", {{"SPACE", "CTRL SPACE "}, {"CTRL", ""}}},
    };
    for (const Case& c : cases) {
        platform::Settings s;
        std::vector<std::string> warnings;
        s.read(c.file, "keys.ini", &warnings);
        EXPECT_TRUE(warnings.empty()) << c.file << warnings[0];
        const platform::KeyBindings b(s);
        for (const auto& [from, to] : c.sends) EXPECT_EQ(names(b.translate(key(from))), to) << c.file << "key " << from;
    }
}

// One key for two actions of one player, or for a command and anything else,
// is one warning naming the line; that binding keeps its default.
TEST(KeyBindings, AKeyBoundTwiceForOnePlayerIsReportedAndTheDefaultKept)
{
    struct Case {
        const char* file;
        const char* warning;
        const char* setting;
        const char* value;
    };
    const Case cases[] = {
        {"[keys]\np1_up = W\np1_down = W\n", "keys.ini:3: keys.p1_down: W is already keys.p1_up; keeping DOWN",
         "keys.p1_down", "DOWN"},
        {"[keys]\np1_down = W\np1_up = W\n", "keys.ini:3: keys.p1_up: W is already keys.p1_down; keeping UP",
         "keys.p1_up", "UP"},
        // Against a default: the binding in the file gives way.
        {"[keys]\np1_fire = UP\n", "keys.ini:2: keys.p1_fire: UP is already keys.p1_up; keeping CTRL", "keys.p1_fire",
         "CTRL"},
        {"[keys]\npause = SPACE\n", "keys.ini:2: keys.pause: SPACE is already keys.p2_fire; keeping P", "keys.pause",
         "P"},
        {"[keys]\np2_fire = ESC\n", "keys.ini:2: keys.p2_fire: ESC is already keys.back; keeping SPACE", "keys.p2_fire",
         "SPACE"},
    };
    for (const Case& c : cases) {
        platform::Settings s;
        std::vector<std::string> warnings;
        s.read(c.file, "keys.ini", &warnings);
        ASSERT_EQ(warnings.size(), 1u) << c.file;
        EXPECT_EQ(warnings[0], c.warning);
        EXPECT_EQ(s.word(c.setting), c.value);
    }
    // A swap is no clash.
    platform::Settings s;
    std::vector<std::string> warnings;
    s.read("[keys]\np1_fire = UP\np1_up = CTRL\n", "keys.ini", &warnings);
    EXPECT_TRUE(warnings.empty()) << warnings[0];
}
