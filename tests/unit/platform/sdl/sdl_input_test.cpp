// The window's input as a player gives it: keys of their choice, quick taps,
// and gamepads (SDL's virtual ones), down to the game's keyboard handler.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "display/keyint.hpp"
#include "platform/picture/scene.hpp"
#include "platform/platform.hpp"
#include "platform/sdl/sdl_realisation.hpp"
#include "platform/settings/settings.hpp"
#include "platform/startup.hpp"
#include "virtual_pad.hpp"
#include "x_server.hpp"

namespace {

// The pads of the window realisation that runs; -1 (and a failure) when none runs.
int padsConnected()
{
    const platform::sdl::WindowRealisation* running = platform::sdl::running();
    EXPECT_NE(running, nullptr) << "no window realisation runs";
    return running ? running->pads().connected() : -1;
}

// These codes index KEYLIST, which holds 1 while a key is down and 0 once it is up. KEYPRESS holds
// the latest code, with 128 added for a release: P gives 25, then 153.
constexpr int UP = 72, DOWN = 80, LEFT = 75, RIGHT = 77, CTRL = 29;  // player 1
constexpr int P2_UP = 33, P2_RIGHT = 45, P2_FIRE = 57;               // player 2
constexpr int ESC = 1, ONE = 2, TWO = 3, P = 25, F = 33, W = 17;

using xtest::VirtualPad;

// Runs the real window with the game's own keyboard handler behind it. A test calls start(),
// queues key events or works a virtual pad, lets frame() pump them through, and then looks at
// KEYLIST and KEYPRESS. Those two are globals of the game, so they show what the game itself would
// see.
class WindowInput : public ::testing::Test {
  protected:
    static void SetUpTestSuite()
    {
        // Pads are read while the window has no focus (there is no desktop to give it).
        setenv("SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS", "1", 1);
        // A display that is already there is used as it is. The private server is made only when
        // there is none and Xvfb is installed, so server_ may stay null.
        if (std::getenv("DISPLAY") || !xtest::onPath("Xvfb")) return;
        server_ = new xtest::PrivateXServer;
        std::string why;
        if (server_->start(&why)) setenv("DISPLAY", server_->display().c_str(), 1);
    }
    static void TearDownTestSuite()
    {
        // server_ exists only if DISPLAY was unset at the start, so unsetting it here restores the
        // environment and never removes the user's own display.
        if (server_) {
            server_->stop();
            unsetenv("DISPLAY");
        }
        delete server_;
        server_ = nullptr;
    }

    // Starts the window with these settings.
    void start(const std::string& settingsText = "")
    {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display and no Xvfb";
#ifdef SR_LEAK_CHECKS
        // Leak checking is off while the window runs. The flag records that, so that TearDown can
        // balance this call.
        __lsan_disable();
        leakChecksOff_ = true;
#endif
        std::vector<std::string> warnings;
        // The settings are global: the reset makes the text apply on top of the defaults and not
        // on top of an earlier start. They must be read before controlsOf() turns them into the
        // controls that init takes.
        platform::resetSettings();
        platform::settings().read(settingsText, "test.ini", &warnings);
        // A misspelt key or value in a test's settings text shows up here as a warning, instead of
        // leaving the default silently in force.
        ASSERT_TRUE(warnings.empty()) << warnings[0];
        platform::Options o;
        o.backend = platform::Backend::Window;
        o.controls = platform::controlsOf(platform::settings());
        ASSERT_TRUE(platform::init(o)) << platform::lastError();
        ASSERT_TRUE(platform::setVideoMode(0x13)) << platform::lastError();
        installKeyboardInt();
        picture_.assign(platform::PICTURE_BYTES, 0);
    }
    // Some tests call this themselves to start the window again with other settings, and the
    // framework then calls it once more at the end. Each step therefore has to bear being
    // repeated, including detaching a pad that the test has already unplugged.
    void TearDown() override
    {
        for (VirtualPad& p : pads_) p.detach();
        uninstallKeyboardInt();
        platform::shutdown();
        platform::resetSettings();
#ifdef SR_LEAK_CHECKS
        // The sanitizer stops the program on an enable without a matching disable, so a second
        // TearDown must not get here again; clearing the flag sees to that.
        if (leakChecksOff_) __lsan_enable();
        leakChecksOff_ = false;
#endif
    }

    // Presenting also pumps the waiting events, so one call is both a shown frame and a round of
    // input.
    void frame()
    {
        platform::presentPicture(picture_.data());
    }
    void pushKey(SDL_Scancode code, bool down)
    {
        // Zeroing the event also leaves its repeat count at 0, so it counts as a fresh press. SDL
        // copies the event into its queue, so a local one will do.
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.keysym.scancode = code;
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        SDL_PushEvent(&e);
    }
    // Pumps (a frame at a time) until the condition holds, for twenty seconds
    // at most: a bound for a busy machine.
    template <typename Condition>
    bool until(Condition done)
    {
        return xtest::until(20, [&] {
            // The condition is tested before the frame, so one that already holds costs no further
            // frame.
            if (done()) return true;
            frame();
            return false;
        });
    }
    VirtualPad& plugPad()
    {
        pads_.emplace_back();
        EXPECT_TRUE(pads_.back().attach()) << SDL_GetError();
        // The count is read after attaching but before a frame is pumped, and relies on the new
        // pad not being in it yet. Waiting for exactly one more also works when other pads are
        // already plugged in.
        const int want = padsConnected() + 1;
        EXPECT_TRUE(until([&] { return padsConnected() == want; })) << "the pad was not taken";
        return pads_.back();
    }

    std::vector<unsigned char> picture_;
    std::deque<VirtualPad> pads_;  // stays where it is as pads are added
    bool leakChecksOff_ = false;
    static xtest::PrivateXServer* server_;
};

xtest::PrivateXServer* WindowInput::server_ = nullptr;

}  // namespace

TEST_F(WindowInput, AReboundKeyReachesTheHandlerAsTheKeyOfItsAction)
{
    start("[keys]\np2_up = W\n");
    pushKey(SDL_SCANCODE_W, true);
    platform::pumpEvents();
    EXPECT_EQ(KEYLIST[P2_UP], 1);
    EXPECT_EQ(KEYPRESS, P2_UP);
    EXPECT_EQ(KEYLIST[W], 0);
    pushKey(SDL_SCANCODE_W, false);
    // Two frames, because a release can be held back for a frame after its press, as the tap test
    // below shows.
    frame();
    frame();
    EXPECT_EQ(KEYLIST[P2_UP], 0);
    EXPECT_EQ(KEYPRESS, P2_UP + 128);
    // Its old key no longer flies player 2.
    pushKey(SDL_SCANCODE_F, true);
    frame();
    // F and P2_UP are both 33, so this is the very entry that W drove a moment ago. It stays 0,
    // and KEYPRESS still holds 33 + 128 = 161 from W's release.
    EXPECT_EQ(KEYLIST[F], 0);
    EXPECT_EQ(KEYPRESS, P2_UP + 128);
}

// The game looks at its keys once a frame, so a press and release within one pump would cancel out
// unseen. The release is kept for the next frame: KEYPRESS is 25 after the first and 153 after the
// second.
TEST_F(WindowInput, ATapInsideOneFrameIsSeenForExactlyOneFrame)
{
    start();
    frame();
    pushKey(SDL_SCANCODE_P, true);
    pushKey(SDL_SCANCODE_P, false);
    frame();  // both events come in this frame's pump
    EXPECT_EQ(KEYPRESS, P);
    EXPECT_EQ(KEYLIST[P], 1);
    frame();
    EXPECT_EQ(KEYPRESS, P + 128);
    EXPECT_EQ(KEYLIST[P], 0);
}

TEST_F(WindowInput, APadFliesAndFiresPlayerOneAndItsStartAndBackAreCommands)
{
    start();
    // What a pad's buttons mean depends on the current scene and its number of players, so the
    // scene is set before the pad is used.
    platform::SceneScope game(platform::Scene::Level, 1);
    VirtualPad& pad = plugPad();
    pad.button(SDL_CONTROLLER_BUTTON_DPAD_UP, true);
    EXPECT_TRUE(until([] { return KEYLIST[UP] == 1; }));
    pad.button(SDL_CONTROLLER_BUTTON_DPAD_UP, false);
    EXPECT_TRUE(until([] { return KEYLIST[UP] == 0; }));
    // The stick flies past its dead zone only (25% of the range by default).
    pad.axis(SDL_CONTROLLER_AXIS_LEFTX, 6000);
    // That nothing happens cannot be waited for, so a fixed number of frames is run instead. 25%
    // of 32767 is about 8192: 6000 stays inside the dead zone and 20000 is well past it.
    for (int i = 0; i < 5; ++i) frame();
    EXPECT_EQ(KEYLIST[RIGHT], 0);
    pad.axis(SDL_CONTROLLER_AXIS_LEFTX, 20000);
    EXPECT_TRUE(until([] { return KEYLIST[RIGHT] == 1; }));
    pad.axis(SDL_CONTROLLER_AXIS_LEFTY, 32767);
    EXPECT_TRUE(until([] { return KEYLIST[DOWN] == 1; }));
    pad.axis(SDL_CONTROLLER_AXIS_LEFTX, -20000);
    // Crossing from right to left must also let go of the right key, so both are checked at the
    // same moment.
    EXPECT_TRUE(until([] { return KEYLIST[LEFT] == 1 && KEYLIST[RIGHT] == 0; }));
    // South and the right shoulder fire.
    for (SDL_GameControllerButton b : {SDL_CONTROLLER_BUTTON_A, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER}) {
        pad.button(b, true);
        EXPECT_TRUE(until([] { return KEYLIST[CTRL] == 1; })) << b;
        pad.button(b, false);
        EXPECT_TRUE(until([] { return KEYLIST[CTRL] == 0; })) << b;
    }
    pad.button(SDL_CONTROLLER_BUTTON_START, true);
    EXPECT_TRUE(until([] { return KEYPRESS == P; }));
    pad.button(SDL_CONTROLLER_BUTTON_START, false);
    EXPECT_TRUE(until([] { return KEYPRESS == P + 128; }));
    pad.button(SDL_CONTROLLER_BUTTON_BACK, true);
    EXPECT_TRUE(until([] { return KEYPRESS == ESC; }));
    pad.button(SDL_CONTROLLER_BUTTON_BACK, false);
    EXPECT_TRUE(until([] { return KEYPRESS == ESC + 128; }));
}

// Start means P in a level but the number of the pad on the title: 2 then 130 for the first pad, 3
// then 131 for the second. The order of plugging in decides which pad is the first.
TEST_F(WindowInput, OnTheTitleTheFirstPadsStartIsOneAndTheSecondsIsTwo)
{
    start();
    platform::SceneScope title(platform::Scene::Title, 0);
    VirtualPad& first = plugPad();
    VirtualPad& second = plugPad();
    first.button(SDL_CONTROLLER_BUTTON_START, true);
    EXPECT_TRUE(until([] { return KEYPRESS == ONE; }));
    first.button(SDL_CONTROLLER_BUTTON_START, false);
    EXPECT_TRUE(until([] { return KEYPRESS == ONE + 128; }));
    second.button(SDL_CONTROLLER_BUTTON_START, true);
    EXPECT_TRUE(until([] { return KEYPRESS == TWO; }));
    second.button(SDL_CONTROLLER_BUTTON_START, false);
    EXPECT_TRUE(until([] { return KEYPRESS == TWO + 128; }));
}

TEST_F(WindowInput, UnpluggingAPadReleasesEverythingItHeld)
{
    start();
    platform::SceneScope game(platform::Scene::Level, 1);
    VirtualPad& pad = plugPad();
    pad.button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true);
    pad.button(SDL_CONTROLLER_BUTTON_A, true);
    EXPECT_TRUE(until([] { return KEYLIST[RIGHT] == 1 && KEYLIST[CTRL] == 1; }));
    // The buttons are still held and no release is ever sent for them. The keys have to be let go
    // because the pad is gone, or the ship would keep flying and firing.
    pad.detach();
    EXPECT_TRUE(until([] { return KEYLIST[RIGHT] == 0 && KEYLIST[CTRL] == 0; }));
    EXPECT_EQ(padsConnected(), 0);
}

// A game of one with two pads: when the first is unplugged, the pad left is
// the first and flies player 1 with what it holds.
TEST_F(WindowInput, ThePadLeftWhenTheFirstOfTwoIsUnpluggedPlaysPlayerOne)
{
    start();
    platform::SceneScope game(platform::Scene::Level, 1);
    VirtualPad& first = plugPad();
    VirtualPad& second = plugPad();
    // Even in a game of one, the second pad drives player 2's keys while the first is plugged in:
    // 45 goes down and 77 does not.
    second.button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true);
    EXPECT_TRUE(until([] { return KEYLIST[P2_RIGHT] == 1; }));
    EXPECT_EQ(KEYLIST[RIGHT], 0);
    first.detach();
    EXPECT_TRUE(until([] { return padsConnected() == 1; }));
    // The button is not pressed again. What the pad holds moves over from key 45 to key 77, and
    // the old key must come up in the same change.
    EXPECT_TRUE(until([] { return KEYLIST[RIGHT] == 1 && KEYLIST[P2_RIGHT] == 0; }));
    second.button(SDL_CONTROLLER_BUTTON_A, true);
    EXPECT_TRUE(until([] { return KEYLIST[CTRL] == 1; }));
    EXPECT_EQ(KEYLIST[P2_FIRE], 0);
}

// Two pads: the second plays player 2. One pad in a two-player game plays
// player 2 beside the keyboard's player 1, unless the settings say 1.
TEST_F(WindowInput, TheSecondPadOrALonePadInATwoPlayerGamePlaysPlayerTwo)
{
    start();
    platform::SceneScope game(platform::Scene::Level, 2);
    VirtualPad& first = plugPad();
    // This button stays held to the end, so the keys that change below do so only because a pad
    // was added.
    first.button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true);
    EXPECT_TRUE(until([] { return KEYLIST[P2_RIGHT] == 1; }));
    EXPECT_EQ(KEYLIST[RIGHT], 0);
    // A second pad comes: the first now plays player 1, and lets go of player 2's keys.
    VirtualPad& second = plugPad();
    EXPECT_TRUE(until([] { return KEYLIST[RIGHT] == 1 && KEYLIST[P2_RIGHT] == 0; }));
    second.button(SDL_CONTROLLER_BUTTON_A, true);
    EXPECT_TRUE(until([] { return KEYLIST[P2_FIRE] == 1; }));
    EXPECT_EQ(KEYLIST[CTRL], 0);
}

TEST_F(WindowInput, TheLonePadsPlayerIsASetting)
{
    // At 10% the dead zone ends near 3277, so the 6000 that was too small under the default now
    // flies the ship. The pad drives player 1 although the game has two players.
    start("[pad]\nlone_pad_player = 1\ndeadzone = 10\n");
    platform::SceneScope game(platform::Scene::Level, 2);
    VirtualPad& pad = plugPad();
    pad.axis(SDL_CONTROLLER_AXIS_LEFTX, 6000);
    EXPECT_TRUE(until([] { return KEYLIST[RIGHT] == 1; }));
    EXPECT_EQ(KEYLIST[P2_RIGHT], 0);
}

TEST_F(WindowInput, PadsAreOffWhenTheSettingsSaySo)
{
    start("[pad]\nenabled = false\n");
    platform::SceneScope game(platform::Scene::Level, 1);
    // plugPad() cannot be used here, since it waits for a count that never rises. With pads off
    // the virtual pad may also fail to attach, so that is allowed, and the button is pressed only
    // if it did.
    pads_.emplace_back();
    if (pads_.back().attach()) pads_.back().button(SDL_CONTROLLER_BUTTON_A, true);
    for (int i = 0; i < 5; ++i) frame();
    EXPECT_EQ(padsConnected(), 0);
    EXPECT_EQ(KEYLIST[CTRL], 0);
}

namespace {

// Queues just the message that the focus was lost; the window's real focus plays no part.
void pushFocusLost()
{
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    SDL_PushEvent(&e);
}

}  // namespace

// Losing the focus during a level pauses it as P would, by the setting:
// auto pauses one-player games only.
TEST_F(WindowInput, LosingTheFocusDuringALevelPausesItAsTheSettingSays)
{
    struct Case {
        const char* setting;
        platform::Scene scene;
        int players;
        bool pauses;
    };
    // "auto" and "on" differ in a two-player level, where only "on" pauses. The last two cases
    // show that even "on" sends nothing outside a running level: a P in a paused game could resume
    // it.
    const Case cases[] = {
        {"auto", platform::Scene::Level, 1, true}, {"auto", platform::Scene::Level, 2, false},
        {"on", platform::Scene::Level, 2, true},   {"off", platform::Scene::Level, 1, false},
        {"on", platform::Scene::Paused, 1, false}, {"on", platform::Scene::Title, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.setting) + " " + std::to_string(c.players));
        start(std::string("[window]\npause_on_focus_loss = ") + c.setting + "\n");
        {
            platform::SceneScope scene(c.scene, c.players);
            // KEYPRESS keeps its value from case to case, so it is cleared to make sure that a P
            // seen below comes from this one.
            KEYPRESS = 0;
            pushFocusLost();
            frame();
            EXPECT_EQ(KEYPRESS == P, c.pauses) << KEYPRESS;
            // The pause is a whole key stroke, the press in the first frame and the release in the
            // next: 25, then 153.
            frame();
            if (c.pauses) {
                EXPECT_EQ(KEYPRESS, P + 128);
            }
        }
        // Closes the window so that the next case can start with its own setting.
        TearDown();
    }
}

TEST_F(WindowInput, ThePointerIsHiddenOverALevelOnly)
{
    start();
    frame();
    // SDL_QUERY asks for the pointer's state without changing it.
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
    {
        platform::SceneScope level(platform::Scene::Level, 1);
        frame();
        EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
        // The pause lies inside the level's scope, and the pointer stays hidden there too. Both
        // scopes end with the block, before the title begins.
        platform::SceneScope paused(platform::Scene::Paused);
        frame();
        EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
    }
    platform::SceneScope title(platform::Scene::Title, 0);
    frame();
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
}

// A mapping in the settings folder's gamecontrollerdb.txt makes a plain
// joystick a pad: alone, or among 14,000 lines of other devices (which SDL
// is never handed all at once: that cost grew with the square of the lines),
// but not from a file over its 1 MB limit, which is not read.
TEST_F(WindowInput, AMappingInTheSettingsFolderMakesAJoystickAPad)
{
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("sr_pads_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir / "soulrescue");
    const char* saved = std::getenv("XDG_CONFIG_HOME");
    // The value is copied because setenv may invalidate the pointer from getenv. After this, saved
    // only tells whether the variable was set at all.
    const std::string keep = saved ? saved : "";
    setenv("XDG_CONFIG_HOME", dir.c_str(), 1);
    start();
    pads_.emplace_back();
    // A virtual device of unknown type gets no mapping from SDL itself, so it remains a plain
    // joystick until the file supplies one.
    ASSERT_TRUE(pads_.back().attach(SDL_JOYSTICK_TYPE_UNKNOWN));
    for (int i = 0; i < 5; ++i) frame();
    EXPECT_EQ(padsConnected(), 0) << "a joystick without a mapping is no pad";
    char guid[64];
    // The device just attached is the last in SDL's list. Its identifier is needed to write a
    // mapping that fits it.
    SDL_JoystickGetGUIDString(SDL_JoystickGetDeviceGUID(SDL_NumJoysticks() - 1), guid, sizeof guid);
    // The window is closed and the pads dropped before the cases begin, because the mapping file
    // takes effect at the next start.
    TearDown();
    pads_.clear();
    // The mapping names the device without its name's checksum (characters 4..7).
    std::string id = guid;
    id.replace(4, 4, "0000");
    // Button 5 is mapped to A, which fires. The test presses 5 below, so the key can only go down
    // if this line was used.
    const std::string mine = id + ",Remapped pad,a:b5,b:b1,dpleft:b13,dpright:b14,start:b6,platform:Linux,\n";
    std::string others;
    // The 7000 lines are used twice, before and after the real one. At no more than 63 bytes each,
    // the 14,000 come to about 882,000 bytes, still under the limit of 1,048,576, and each fits
    // the 80-byte buffer.
    for (int i = 0; i < 7000; ++i) {
        char line[80];
        std::snprintf(line, sizeof line, "03000000%08x0000%08x0000,Pad %d,a:b0,platform:Linux,\n", i, i, i);
        others += line;
    }
    struct Case {
        const char* name;
        std::string text;
        bool pad;
    };
    const Case cases[] = {
        {"alone", mine, true},
        {"among others", others + mine + others, true},
        {"over 1 MB", mine + std::string(1 << 20, '#') + "\n", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The unnamed stream closes at the end of this statement, so the file is complete before
        // start() reads it.
        std::ofstream(dir / "soulrescue" / "gamecontrollerdb.txt") << c.text;
        ::testing::internal::CaptureStderr();
        start();
        const std::string err = ::testing::internal::GetCapturedStderr();
        platform::SceneScope game(platform::Scene::Level, 1);
        pads_.emplace_back();
        ASSERT_TRUE(pads_.back().attach(SDL_JOYSTICK_TYPE_UNKNOWN));
        if (c.pad) {
            EXPECT_TRUE(until([] { return padsConnected() == 1; }));
            // The number is the joystick's raw button. As an SDL controller button, 5 would be the
            // guide button, which does not fire.
            pads_.back().button(static_cast<SDL_GameControllerButton>(5), true);
            EXPECT_TRUE(until([] { return KEYLIST[CTRL] == 1; }));
            EXPECT_EQ(err, "");
        } else {
            // As with the dead zone, a fixed number of frames stands in for waiting for a pad that
            // must not come.
            for (int i = 0; i < 10; ++i) frame();
            EXPECT_EQ(padsConnected(), 0);
            EXPECT_NE(err.find("gamecontrollerdb.txt: the pad mappings are not read: larger than 1 MB"),
                      std::string::npos)
                << err;
        }
        TearDown();
        pads_.clear();
    }
    // A variable that was set but empty is put back as empty; one that was not set is removed
    // again.
    if (saved) {
        setenv("XDG_CONFIG_HOME", keep.c_str(), 1);
    } else {
        unsetenv("XDG_CONFIG_HOME");
    }
    std::filesystem::remove_all(dir);
}
