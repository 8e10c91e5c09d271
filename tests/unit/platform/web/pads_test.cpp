/*
 * Runs made-up pad states through PadKeys::sample and compares the key events it appends, written
 * out as text such as "+UP -UP ". PadKeys remembers between samples which keys it holds, so the
 * tests about changes keep one object over several calls, while sampleOnce starts from a new one.
 * The player index given to the constructor, 0 or 1, selects the keys that are sent.
 */
#include "platform/web/pads.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using platform::KeyEvent;
using platform::web::PadKeys;
using platform::web::PadState;

// Writes "+" for a key going down and "-" for one going up, each followed by a space, so the
// expected strings end with a space too. A key without a name shows as "?".
std::string describe(const std::vector<KeyEvent>& events)
{
    std::string out;
    for (const KeyEvent& e : events) {
        const char* name = platform::keyCodeName(e.key);
        out += std::string(e.down ? "+" : "-") + (name ? name : "?") + " ";
    }
    return out;
}

// A default PadState is not connected and would count as a pad that is gone, so the flag has to be
// set before any input matters.
PadState pad()
{
    PadState s;
    s.connected = true;
    return s;
}

std::string sampleOnce(int player, const PadState& s)
{
    PadKeys keys(player);
    std::vector<KeyEvent> events;
    keys.sample(s, &events);
    return describe(events);
}

TEST(Pads, EachPadFliesAndFiresItsOwnShip)
{
    struct Case {
        const char* what;
        int button;  // -1: none
        double x, y;
        const char* player1;
        const char* player2;
    };
    const Case cases[] = {
        {"at rest", -1, 0, 0, "", ""},
        {"stick inside the dead zone", -1, 0.24, -0.24, "", ""},
        {"stick right", -1, 0.3, 0, "+RIGHT ", "+X "},
        {"stick up and left", -1, -0.8, -0.9, "+UP +LEFT ", "+F +Z "},
        {"d-pad down", platform::web::PAD_DOWN, 0, 0, "+DOWN ", "+C "},
        {"south button", platform::web::PAD_SOUTH, 0, 0, "+CTRL ", "+SPACE "},
        {"right shoulder", platform::web::PAD_RIGHT_SHOULDER, 0, 0, "+CTRL ", "+SPACE "},
        {"back", platform::web::PAD_BACK, 0, 0, "+ESC ", "+ESC "},
    };
    for (const Case& c : cases) {
        PadState s = pad();
        // The stick cases carry -1, which must not be used as an index.
        if (c.button >= 0) s.buttons[c.button] = true;
        s.axes[0] = c.x;
        s.axes[1] = c.y;
        EXPECT_EQ(sampleOnce(0, s), c.player1) << c.what;
        EXPECT_EQ(sampleOnce(1, s), c.player2) << c.what;
    }
}

TEST(Pads, KeysChangeOnlyWhenThePadDoes)
{
    PadKeys keys(0);
    std::vector<KeyEvent> events;
    PadState s = pad();
    s.axes[0] = 1;
    keys.sample(s, &events);
    // The same state again adds no event: only a difference from the held keys does. The 0.1 below
    // lies in the dead zone and so releases RIGHT.
    keys.sample(s, &events);
    s.axes[0] = 0.1;
    keys.sample(s, &events);
    EXPECT_EQ(describe(events), "+RIGHT -RIGHT ");
}

TEST(Pads, StartTapsPThenHoldsThePlayersDigit)
{
    for (int player : {0, 1}) {
        PadKeys keys(player);
        std::vector<std::string> frames;
        PadState s = pad();
        // Start is held for three frames: P goes down, then P goes up as the digit goes down, then
        // nothing changes. Letting go in the fourth frame releases the digit.
        for (bool start : {true, true, true, false}) {
            s.buttons[platform::web::PAD_START] = start;
            std::vector<KeyEvent> events;
            keys.sample(s, &events);
            frames.push_back(describe(events));
        }
        const std::string digit = player == 0 ? "1" : "2";
        EXPECT_EQ(frames, (std::vector<std::string>{"+P ", "-P +" + digit + " ", "", "-" + digit + " "}));
    }
}

TEST(Pads, AGonePadOrLostFocusReleasesWhatItHeld)
{
    PadKeys keys(0);
    std::vector<KeyEvent> events;
    PadState s = pad();
    s.buttons[platform::web::PAD_UP] = true;
    s.buttons[platform::web::PAD_SOUTH] = true;
    keys.sample(s, &events);
    keys.sample(PadState(), &events);
    EXPECT_EQ(describe(events), "+UP +CTRL -UP -CTRL ");
    events.clear();
    keys.sample(s, &events);
    keys.releaseAll(&events);
    // Nothing is held after the first call, so the second one adds no events.
    keys.releaseAll(&events);
    EXPECT_EQ(describe(events), "+UP +CTRL -UP -CTRL ");
}

}  // namespace
