/*
 * Feeds made-up gamepad states to PagePads and compares the key events that come out, written as
 * text such as "+RIGHT -RIGHT ". The keys depend on the pad's place among the connected ones, on
 * the current scene and its number of players, and on what earlier samples left held. Tests of
 * mapping alone therefore start from a new PagePads for each sample, while those about holding,
 * unplugging and lost focus pass several samples through one object.
 */
#include "platform/web/pads.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/controls/controls.hpp"
#include "platform/picture/scene.hpp"
#include "platform/settings/settings.hpp"

namespace {

using platform::KeyEvent;
using platform::Scene;
using platform::SceneScope;
using platform::web::PadState;
using platform::web::PagePads;

// Integer arithmetic gives 8191, a quarter of the full swing of 32767. The stick cases lie on
// either side of it: 0.24 sends nothing and 0.3 sends a key.
constexpr int DEAD_ZONE = 25 * 32767 / 100;

// Each event ends in a space, so the expected strings do too. A key without a name becomes "?",
// since a std::string must not be built from a null pointer.
std::string describe(const std::vector<KeyEvent>& events)
{
    std::string out;
    for (const KeyEvent& e : events) {
        const char* name = platform::keyCodeName(e.key);
        out += std::string(e.down ? "+" : "-") + (name ? name : "?") + " ";
    }
    return out;
}

// A connected pad at rest. A plain PadState() stands for an empty slot in the browser's list
// instead.
PadState pad()
{
    PadState s;
    s.connected = true;
    return s;
}

// The keys of one sample of these pads, from rest.
std::string sampleOnce(const std::vector<PadState>& pads, int lonePadPlayer = 2)
{
    // A new object holds no keys, so the result shows presses and no releases from an earlier
    // sample.
    PagePads p(DEAD_ZONE, lonePadPlayer);
    std::vector<KeyEvent> events;
    p.sample(pads, &events);
    return describe(events);
}

TEST(PagePads, EachPadFliesAndFiresItsOwnShip)
{
    SceneScope level(Scene::Level, 2);
    struct Case {
        const char* what;
        int button;  // -1: none
        double x, y;
        const char* first;
        const char* second;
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
        {"start in a level", platform::web::PAD_START, 0, 0, "+P ", "+P "},
    };
    for (const Case& c : cases) {
        PadState s = pad();
        if (c.button >= 0) s.buttons[c.button] = true;
        s.axes[0] = c.x;
        s.axes[1] = c.y;
        // The other pad is connected though idle: alone in a two-player level, the first pad would
        // count as a lone pad and play player 2.
        EXPECT_EQ(sampleOnce({s, pad()}), c.first) << c.what;
        EXPECT_EQ(sampleOnce({pad(), s}), c.second) << c.what;
        // A gap in the browser's list does not change whose pad it is.
        EXPECT_EQ(sampleOnce({PadState(), s, PadState(), pad()}), c.first) << c.what;
    }
    // A third pad flies no ship.
    PadState right = pad();
    right.buttons[platform::web::PAD_RIGHT] = true;
    right.axes[1] = -1;
    EXPECT_EQ(sampleOnce({pad(), pad(), right}), "");
    // The empty slot is not counted, so the pad at index 3 is the third connected one and still
    // flies no ship.
    EXPECT_EQ(sampleOnce({pad(), PadState(), pad(), right}), "");
}

TEST(PagePads, ALonePadPlaysTheSettingsPlayerInATwoPlayerGame)
{
    PadState right = pad();
    right.buttons[platform::web::PAD_RIGHT] = true;
    struct Case {
        int players;
        const char* setting;
        const char* keys;
    };
    // With one player the lone pad flies player 1 although the default setting is 2. With two
    // players the setting decides: X for player 2, RIGHT once it is 1.
    const Case cases[] = {{1, "", "+RIGHT "}, {2, "", "+X "}, {2, "[pad]\nlone_pad_player = 1\n", "+RIGHT "}};
    for (const Case& c : cases) {
        std::vector<std::string> warnings;
        platform::Settings settings;
        settings.read(c.setting, "test.ini", &warnings);
        SceneScope level(Scene::Level, c.players);
        EXPECT_EQ(sampleOnce({right}, platform::controlsOf(settings).lonePadPlayer), c.keys)
            << c.players << " players, " << c.setting;
    }
}

// A stick is at rest at 0 exactly: with no dead zone it sends nothing there,
// and the least push either way flies.
TEST(PagePads, WithNoDeadZoneTheStickAtRestSendsNothing)
{
    SceneScope level(Scene::Level, 1);
    struct Case {
        double x, y;
        const char* keys;
    };
    const Case cases[] = {
        {0, 0, ""}, {0.001, 0, "+RIGHT "}, {-0.001, 0, "+LEFT "}, {0, 0.001, "+DOWN "}, {0, -0.001, "+UP "},
    };
    for (const Case& c : cases) {
        PagePads pads(0, 2);
        PadState s = pad();
        s.axes[0] = c.x;
        s.axes[1] = c.y;
        std::vector<KeyEvent> events;
        pads.sample({s}, &events);
        // The second, equal sample must add nothing, so each expected string holds one press at
        // most.
        pads.sample({s}, &events);
        EXPECT_EQ(describe(events), c.keys) << c.x << ", " << c.y;
    }
}

// In a game of one, the second pad plays nobody's ship but player 2's; when
// the first is unplugged the one left is the first and flies player 1.
TEST(PagePads, ThePadLeftWhenTheFirstOfTwoIsUnpluggedPlaysPlayerOne)
{
    for (int players : {1, 2}) {
        SceneScope level(Scene::Level, players);
        PagePads pads(DEAD_ZONE, 2);
        PadState first = pad(), second = pad();
        second.buttons[platform::web::PAD_RIGHT] = true;
        std::vector<KeyEvent> events;
        pads.sample({first, second}, &events);
        // The second pad sends player 2's key even in a level of one player, because its place
        // follows from the pads connected and not from the players.
        EXPECT_EQ(describe(events), "+X ") << players << " players";
        events.clear();
        // With one player the pad changes ships: X is released before RIGHT is pressed, or player
        // 2's key would stay down. With two it goes on as player 2, X stays held and no event is
        // due.
        pads.sample({PadState(), second}, &events);
        // With two players a lone pad plays player 2 (the setting's default).
        EXPECT_EQ(describe(events), players == 1 ? "-X +RIGHT " : "") << players << " players";
    }
}

TEST(PagePads, StartOnTheTitlePicksThePlayersByPadOrderAndKeepsItsKeyTillReleased)
{
    PagePads pads(DEAD_ZONE, 2);
    std::vector<PadState> now = {pad(), pad()};
    std::vector<std::string> frames;
    // Takes one sample of the current pads and keeps its events as a frame of their own, so that
    // the test sees in which frame each key changed.
    auto sample = [&] {
        std::vector<KeyEvent> events;
        pads.sample(now, &events);
        frames.push_back(describe(events));
    };
    {
        SceneScope title(Scene::Title, 0);
        now[1].buttons[platform::web::PAD_START] = true;
        sample();
        sample();
        now[0].buttons[platform::web::PAD_START] = true;
        sample();
    }
    // The game began while both were held: they let go of what they sent.
    SceneScope level(Scene::Level, 2);
    sample();
    now[0].buttons[platform::web::PAD_START] = false;
    now[1].buttons[platform::web::PAD_START] = false;
    sample();
    now[0].buttons[platform::web::PAD_START] = true;
    sample();
    // Frame by frame: pad 2 presses Start, holds it, pad 1 presses too, the level begins with both
    // held, both let go, pad 1 presses again. The releases name 1 and 2, the keys sent on the
    // title, and not P, which Start means in a level. Only a new press gives P.
    EXPECT_EQ(frames, (std::vector<std::string>{"+2 ", "", "+1 ", "", "-1 -2 ", "+P "}));
}

TEST(PagePads, KeysChangeOnlyWhenThePadDoes)
{
    SceneScope level(Scene::Level, 1);
    PagePads pads(DEAD_ZONE, 2);
    std::vector<KeyEvent> events;
    PadState s = pad();
    s.axes[0] = 1;
    pads.sample({s}, &events);
    pads.sample({s}, &events);
    s.axes[0] = 0.1;
    pads.sample({s}, &events);
    // Three samples give two events: the press at 1, nothing for the repeat, and the release at
    // 0.1, which is back inside the dead zone.
    EXPECT_EQ(describe(events), "+RIGHT -RIGHT ");
}

TEST(PagePads, AGonePadOrLostFocusReleasesWhatItHeld)
{
    SceneScope level(Scene::Level, 1);
    PagePads pads(DEAD_ZONE, 2);
    std::vector<KeyEvent> events;
    PadState s = pad();
    s.buttons[platform::web::PAD_UP] = true;
    s.buttons[platform::web::PAD_SOUTH] = true;
    s.buttons[platform::web::PAD_START] = true;
    pads.sample({s}, &events);
    pads.sample({PadState()}, &events);
    // The expected order is part of the test: Start's key is pressed first and released last.
    EXPECT_EQ(describe(events), "+P +UP +CTRL -UP -CTRL -P ");
    events.clear();
    pads.sample({s}, &events);
    pads.releaseAll(&events);
    // The first call has already let go of everything, so the second must add no further releases.
    pads.releaseAll(&events);
    EXPECT_EQ(describe(events), "+P +UP +CTRL -UP -CTRL -P ");
    // Start still held after the focus came back sends nothing more.
    events.clear();
    s.buttons[platform::web::PAD_UP] = false;
    s.buttons[platform::web::PAD_SOUTH] = false;
    pads.sample({s}, &events);
    // Up and South were let go, which leaves Start as the only button that could send a key. It
    // has been down since before releaseAll and must be released and pressed again to count.
    EXPECT_EQ(describe(events), "");
}

}  // namespace
