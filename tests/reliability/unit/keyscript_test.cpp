// The seeded key scripts of the soak runs and the asset drill.
#include "soak/keyscript.hpp"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "platform/platform.hpp"
#include "platform/replay/replay.hpp"

namespace {

platform::InputScript parse(const std::string& text)
{
    platform::InputScript s;
    std::string error;
    EXPECT_TRUE(platform::parseInputScript(text, &s, &error)) << error;
    return s;
}

std::string name(const platform::ScriptEvent& e)
{
    const char* n = platform::keyCodeName(e.key);
    return n ? n : "?";
}

const std::set<std::string> COMMAND_KEYS = {"1", "2", "S", "P", "ESC", "F6", "F7", "F8", "F10"};

}  // namespace

TEST(KeyScript, SameSeedSameScriptOtherSeedAnother)
{
    const soak::Shape shape = soak::soakShape(20000, 5);
    EXPECT_EQ(soak::makeScript(shape, 1), soak::makeScript(shape, 1));
    EXPECT_NE(soak::makeScript(shape, 1), soak::makeScript(shape, 2));
}

TEST(KeyScript, ParsesWithItsSeedAndStaysInsideItsFrames)
{
    for (const soak::Shape& shape : {soak::soakShape(30000, 77), soak::playShape(1400, 78)}) {
        const platform::InputScript s = parse(soak::makeScript(shape, 3));
        EXPECT_TRUE(s.hasSeed);
        EXPECT_EQ(s.seed, shape.gameSeed);
        ASSERT_FALSE(s.events.empty());
        // Releases of the last command keys may follow the end by two frames.
        EXPECT_LT(s.events.back().frame, shape.frames + 3);
    }
}

TEST(KeyScript, CommandKeysAreAloneInTheirFrameAndTheNext)
{
    const platform::InputScript s = parse(soak::makeScript(soak::soakShape(60000, 9), 11));
    std::map<std::uint64_t, int> perFrame;
    for (const auto& e : s.events) ++perFrame[e.frame];
    int commands = 0;
    for (const auto& e : s.events) {
        if (!e.down || !COMMAND_KEYS.count(name(e))) continue;
        ++commands;
        EXPECT_EQ(perFrame[e.frame], 1) << name(e) << " at frame " << e.frame;
        EXPECT_EQ(perFrame.count(e.frame + 1), 0u) << name(e) << " at frame " << e.frame;
    }
    EXPECT_GT(commands, 100);
}

TEST(KeyScript, EveryKeyIsReleasedBeforeItIsPressedAgain)
{
    const platform::InputScript s = parse(soak::makeScript(soak::soakShape(60000, 4), 8));
    std::map<std::string, bool> held;
    for (const auto& e : s.events) {
        EXPECT_NE(held[name(e)], e.down) << name(e) << " at frame " << e.frame;
        held[name(e)] = e.down;
    }
}

TEST(KeyScript, EscapeFollowsAStartKeyAndF10IsNeverPressed)
{
    const platform::InputScript s = parse(soak::makeScript(soak::soakShape(200000, 6), 12));
    std::uint64_t lastStart = 0;
    bool anyStart = false;
    int escapes = 0;
    std::set<std::string> pressed;
    for (const auto& e : s.events) {
        if (!e.down) continue;
        pressed.insert(name(e));
        if (name(e) == "1" || name(e) == "2") {
            lastStart = e.frame;
            anyStart = true;
        }
        if (name(e) == "ESC") {
            ++escapes;
            ASSERT_TRUE(anyStart);
            EXPECT_EQ(e.frame, lastStart + 3);
        }
    }
    EXPECT_GT(escapes, 10);
    EXPECT_EQ(pressed.count("F10"), 0u);
    // Both ships fly, turn and fire; the game is paused and the stage changed.
    for (const char* k : {"UP", "LEFT", "RIGHT", "CTRL", "F", "Z", "X", "SPACE", "P", "S", "2"})
        EXPECT_EQ(pressed.count(k), 1u) << k;
}

TEST(KeyScript, DrillShapeStartsOneGameAndNeverLeavesIt)
{
    const platform::InputScript s = parse(soak::makeScript(soak::playShape(1400, 7), 7));
    for (const auto& e : s.events) {
        const std::string n = name(e);
        EXPECT_TRUE(n != "ESC" && n != "P" && n != "S" && n != "2" && n != "F10") << n << " at frame " << e.frame;
    }
    EXPECT_EQ(name(s.events.front()), "1");
}

// After its first frames a level script presses no start or stage key, so no
// second game can begin at the stage's first level: each P is followed four
// frames later by the Escape the pause takes (on the title screen that Escape
// ends the program), or stands alone as a pause and its end.
TEST(KeyScript, LevelShapeNeverStartsASecondGame)
{
    const soak::Shape shape = soak::levelShape(60000, 5);
    const platform::InputScript s = parse(soak::makeScript(shape, 13));
    std::map<std::uint64_t, std::string> downs;
    for (const auto& e : s.events)
        if (e.down && COMMAND_KEYS.count(name(e))) downs[e.frame] = name(e);
    int checks = 0, starts = 0;
    for (const auto& [frame, key] : downs) {
        if (key == "1" || key == "2") {
            ++starts;
            EXPECT_LT(frame, static_cast<std::uint64_t>(shape.checksFrom)) << key << " at frame " << frame;
        }
        EXPECT_NE(key, "S") << "at frame " << frame;
        EXPECT_NE(key, "F10") << "at frame " << frame;
        if (key == "P" && downs.count(frame + 4) && downs[frame + 4] == "ESC") ++checks;
    }
    EXPECT_GE(starts, 1);
    EXPECT_GT(checks, 100);
}

TEST(KeyScript, MemoryShapePlaysAlikeGames)
{
    const platform::InputScript s = parse(soak::makeScript(soak::memoryShape(200000, 6), 12));
    int starts = 0, escapes = 0;
    for (const auto& e : s.events) {
        if (!e.down) continue;
        EXPECT_NE(name(e), "S") << "at frame " << e.frame;
        EXPECT_NE(name(e), "1") << "at frame " << e.frame;
        starts += name(e) == "2";
        escapes += name(e) == "ESC";
    }
    EXPECT_GT(starts, 100);
    EXPECT_GT(escapes, 10);
}
