// The real window: under a private virtual X server when no display is set.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "display/keyint.hpp"
#include "platform/platform.hpp"
#include "platform/replay/inspection.hpp"
#include "platform/replay/replay.hpp"
#include "platform/sdl/sdl_realisation.hpp"
#include "platform/startup.hpp"
#include "x_server.hpp"

// Last: the X headers define short macro names (Bool, None, Status).
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

using xtest::onPath;
using xtest::PrivateXServer;

// The window of the window realisation that runs (the test ends when none does).
platform::sdl::GameWindow& window()
{
    // Every call asks for the running realisation afresh, so a test may call platform::init again
    // and still reach the new window. The reference must not be kept across such a call.
    platform::sdl::WindowRealisation* running = platform::sdl::running();
    if (!running) {
        // ADD_FAILURE only records the failure and carries on. The function has no reference to
        // return here, so the process is aborted.
        ADD_FAILURE() << "no window realisation runs";
        std::abort();
    }
    return running->window();
}

// Takes a screenshot of an X window through the X library itself, loaded at
// run time so the test needs no link-time dependency.
class XScreenshot {
  public:
    // Each object opens a connection of its own. If the library, a symbol or the display is
    // missing, display_ stays null and ready() is false, and the caller must check that before
    // using take() or askToClose().
    XScreenshot()
    {
        lib_ = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
        if (!lib_) return;
        open_ = reinterpret_cast<decltype(open_)>(dlsym(lib_, "XOpenDisplay"));
        close_ = reinterpret_cast<decltype(close_)>(dlsym(lib_, "XCloseDisplay"));
        getImage_ = reinterpret_cast<decltype(getImage_)>(dlsym(lib_, "XGetImage"));
        // Xlib holds one error handler for the whole process, not one per connection, so the quiet
        // handler also covers other connections made through the same copy of the library.
        auto setHandler = reinterpret_cast<XErrorHandler (*)(XErrorHandler)>(dlsym(lib_, "XSetErrorHandler"));
        // The library's own handler would end the process on a failed grab.
        if (setHandler) setHandler([](Display*, XErrorEvent*) { return 0; });
        internAtom_ = reinterpret_cast<decltype(internAtom_)>(dlsym(lib_, "XInternAtom"));
        sendEvent_ = reinterpret_cast<decltype(sendEvent_)>(dlsym(lib_, "XSendEvent"));
        flush_ = reinterpret_cast<decltype(flush_)>(dlsym(lib_, "XFlush"));
        // One missing symbol is enough to leave the display unopened, so the other methods can
        // call through their pointers without testing each one.
        if (open_ && close_ && getImage_ && setHandler && internAtom_ && sendEvent_ && flush_)
            display_ = open_(nullptr);
    }
    ~XScreenshot()
    {
        // The connection goes first, because close_ points into the library that dlclose may
        // unload.
        if (display_) close_(display_);
        if (lib_) dlclose(lib_);
    }
    bool ready() const { return display_ != nullptr; }

    // What a window manager sends when the user closes a window.
    void askToClose(unsigned long window)
    {
        XEvent e{};
        e.xclient.type = ClientMessage;
        e.xclient.window = window;
        e.xclient.message_type = internAtom_(display_, "WM_PROTOCOLS", 0);
        // Format 32 makes Xlib read the payload through data.l, whose elements are longs even
        // where a long has 64 bits.
        e.xclient.format = 32;
        e.xclient.data.l[0] = static_cast<long>(internAtom_(display_, "WM_DELETE_WINDOW", 0));
        e.xclient.data.l[1] = CurrentTime;
        // With an empty event mask the X server delivers the event to the client that created the
        // window, whatever events that client has selected.
        sendEvent_(display_, window, 0, NoEventMask, &e);
        // Xlib buffers requests, and nothing here waits for a reply that would push them out.
        // Without the flush the message could stay in this process.
        flush_(display_);
    }

    // 0xRRGGBB pixels, row-major.
    bool take(unsigned long window, int width, int height, std::vector<std::uint32_t>* out)
    {
        // The server refuses the grab when the window is not viewable or the area reaches outside
        // the screen. Because of the quiet error handler that comes back as a null image, not as
        // the end of the process.
        XImage* image = getImage_(display_, window, 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height),
                                  AllPlanes, ZPixmap);
        if (!image) return false;
        // The output is resized only after a successful grab, so a failed one leaves the caller's
        // earlier pixels untouched.
        out->assign(static_cast<std::size_t>(width) * height, 0);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                (*out)[static_cast<std::size_t>(y) * width + x] = channels(image, XGetPixel(image, x, y));
        // XDestroyImage and XGetPixel are macros that call through pointers held in the image
        // itself, which is why neither is looked up with dlsym.
        XDestroyImage(image);
        return true;
    }

  private:
    // Cuts one colour out of a pixel and stretches it to 0..255 whatever the depth of the display.
    // With mask 0xF800 the shift is 11 and the maximum 31, so a raw 31 gives 255 and a raw 16
    // gives 16 * 255 / 31 = 131.
    static std::uint32_t channel(unsigned long pixel, unsigned long mask)
    {
        // An empty mask has no lowest bit to find: the loop below would not end properly and the
        // division would be by zero.
        if (mask == 0) return 0;
        int shift = 0;
        while (!((mask >> shift) & 1)) ++shift;
        unsigned long v = (pixel & mask) >> shift;
        unsigned long max = mask >> shift;
        return static_cast<std::uint32_t>(v * 255 / max);
    }
    static std::uint32_t channels(XImage* image, unsigned long pixel)
    {
        return channel(pixel, image->red_mask) << 16 | channel(pixel, image->green_mask) << 8 |
               channel(pixel, image->blue_mask);
    }

    void* lib_ = nullptr;
    Display* (*open_)(const char*) = nullptr;
    int (*close_)(Display*) = nullptr;
    XImage* (*getImage_)(Display*, Drawable, int, int, unsigned, unsigned, unsigned long, int) = nullptr;
    Atom (*internAtom_)(Display*, const char*, int) = nullptr;
    int (*sendEvent_)(Display*, Window, int, long, XEvent*) = nullptr;
    int (*flush_)(Display*) = nullptr;
    Display* display_ = nullptr;
};

// A bounding box with inclusive edges. The starting values describe an empty box: any pixel found
// replaces all four, so right < 0 means that nothing was found, and width() is then negative.
struct Box {
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
    int width() const { return right - left + 1; }
    int height() const { return bottom - top + 1; }
};

// Gives the smallest box around all pixels of one colour, wherever they lie. Two single blue
// pixels in opposite corners of the picture are therefore enough to measure its whole rectangle.
Box boxOf(const std::vector<std::uint32_t>& pixels, int width, std::uint32_t colour)
{
    Box b;
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        // Only the low 24 bits take part in the comparison.
        if ((pixels[i] & 0xFFFFFF) != colour) continue;
        // Turns the row-major index back into a position: index 1290 in a window 1280 wide is x =
        // 10, y = 1.
        int x = static_cast<int>(i % width), y = static_cast<int>(i / width);
        b.left = std::min(b.left, x);
        b.right = std::max(b.right, x);
        b.top = std::min(b.top, y);
        b.bottom = std::max(b.bottom, y);
    }
    return b;
}

constexpr std::uint32_t RED = 0xFF0000, BLUE = 0x0000FF, YELLOW = 0xFFFF00;

class SdlWindow : public ::testing::Test {
  protected:
    // Runs once per suite. SdlPacing inherits it and shares the same static members, so a private
    // server is started again for that suite after this one's has been torn down.
    static void SetUpTestSuite()
    {
        // A display that is already set is used as it is. server_ then stays null, and the tests
        // that depend on a known screen size or on injected keys skip themselves.
        if (std::getenv("DISPLAY")) return;
        if (!onPath("Xvfb")) return;
        server_ = new PrivateXServer;
        std::string why;
        if (!server_->start(&why)) {
            startError_ = why;
            return;
        }
        setenv("DISPLAY", server_->display().c_str(), 1);
        ownDisplay_ = true;
    }
    static void TearDownTestSuite()
    {
        if (server_) server_->stop();
        delete server_;
        server_ = nullptr;
        // Only a value set by this fixture is removed. That lets the next suite see no display and
        // start its own server, while a display given from outside survives.
        if (ownDisplay_) unsetenv("DISPLAY");
        ownDisplay_ = false;
    }

    void SetUp() override
    {
        // A skip or a failed assertion in SetUp keeps the test body from running, but TearDown
        // still runs, so TearDown has to cope with a platform that was not initialised.
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display and no Xvfb";
        ASSERT_TRUE(startError_.empty()) << startError_;
#ifdef SR_LEAK_CHECKS
        // Leak checking is switched off while the platform and its libraries allocate. The
        // sanitizer counts these calls, so each one needs its __lsan_enable, and leakChecksOff
        // remembers whether that is owed.
        __lsan_disable();
        leakChecksOff = true;
#endif
        platform::Options o;
        o.backend = platform::Backend::Window;
        ASSERT_TRUE(platform::init(o)) << platform::lastError();
        ASSERT_TRUE(platform::setVideoMode(0x13)) << platform::lastError();
        // Index 1 red, 2 blue.
        const unsigned char dac[9] = {0, 0, 0, 63, 0, 0, 0, 0, 63};
        // The arguments are the first index, the number of entries and three bytes for each entry,
        // every level running from 0 to 63.
        platform::writeDacEntries(0, 3, dac);
        // One palette index per pixel, 320 to a row: the block's first pixel (100, 50) is byte 50
        // * 320 + 100 = 16100, and the last corner is byte 63999.
        picture.assign(platform::PICTURE_BYTES, 0);
        // A 10 x 10 block at (100, 50) and the two far corners.
        for (int y = 50; y < 60; ++y)
            for (int x = 100; x < 110; ++x) picture[y * 320 + x] = 1;
        picture[0] = 2;
        picture[199 * 320 + 319] = 2;
    }
    void TearDown() override
    {
        platform::shutdown();
#ifdef SR_LEAK_CHECKS
        // SetUp may have returned before it disabled the checks, and an unmatched enable would
        // upset the sanitizer's count.
        if (leakChecksOff) __lsan_enable();
#endif
    }

    // Presents until the window shows what was presented (the X server may
    // take a moment to map the window), then returns its screenshot.
    void showAndShoot(std::vector<std::uint32_t>* shot, int* w, int* h, std::uint32_t expectAtBlock)
    {
        // A new connection for each call, closed again when the function returns.
        XScreenshot x;
        ASSERT_TRUE(x.ready());
        unsigned long id = window().x11WindowId();
        ASSERT_NE(id, 0u);
        // Tells a refused grab from a colour that has not appeared. Only the refused grab fails
        // here; if the colour never shows, the last screenshot is handed back and the caller's own
        // checks report it.
        bool taken = true;
        xtest::until(20, [&] {
            platform::presentPicture(picture.data());
            // The size is read again on every pass, because the screenshot must be taken, and
            // later indexed, with the window's current width.
            window().size(w, h);
            taken = x.take(id, *w, *h, shot);
            // A refused grab ends the polling at once, and so does the first pixel of the expected
            // colour.
            if (!taken || boxOf(*shot, *w, expectAtBlock).right >= 0) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            return false;
        });
        ASSERT_TRUE(taken);
    }

    std::vector<unsigned char> picture;
    bool leakChecksOff = false;
    // Non-null in a running test means the screen is the private one, of known size and with no
    // other users.
    static PrivateXServer* server_;
    static bool ownDisplay_;
    static std::string startError_;
};

PrivateXServer* SdlWindow::server_ = nullptr;
bool SdlWindow::ownDisplay_ = false;
std::string SdlWindow::startError_;

TEST_F(SdlWindow, ShowsThePictureScaledWithFourThreeAspect)
{
    std::vector<std::uint32_t> shot;
    int w = 0, h = 0;
    showAndShoot(&shot, &w, &h, RED);
    int scale = window().scale();
    // Only the private server's screen size is known, so the exact figures are checked there
    // alone. The checks below hold for any scale the window chose.
    if (server_) {
        // A 1600 x 1200 desktop fits the default 4x.
        EXPECT_EQ(w, 1280);
        EXPECT_EQ(h, 960);
        EXPECT_EQ(scale, 4);
    }
    ASSERT_GE(scale, 1);
    ASSERT_EQ(w, 320 * scale);
    ASSERT_EQ(h, 240 * scale);
    Box b = boxOf(shot, w, RED);
    // 10 pixels wide, 10 x 1.2 tall, nearest-neighbour rows may differ by one.
    EXPECT_EQ(b.left, 100 * scale);
    EXPECT_EQ(b.width(), 10 * scale);
    // The 200 rows are stretched over 240, hence the 1.2. At scale 4 the block starts at row 50 *
    // 1.2 * 4 = 240 and is 10 * 1.2 * 4 = 48 rows high.
    EXPECT_NEAR(b.top, 50 * 1.2 * scale, 1);
    EXPECT_NEAR(b.height(), 10 * 1.2 * scale, 1);
    EXPECT_EQ(shot[0] & 0xFFFFFF, BLUE);
    EXPECT_EQ(shot.back() & 0xFFFFFF, BLUE);
    // Column 10 at half height lies inside the picture but left of the block, so it must show
    // index 0, which is black.
    EXPECT_EQ(shot[static_cast<std::size_t>(h / 2) * w + 10] & 0xFFFFFF, 0u);
}

TEST_F(SdlWindow, PaletteWriteReachesThePixelsShownAtTheNextPresent)
{
    std::vector<std::uint32_t> shot;
    int w = 0, h = 0;
    showAndShoot(&shot, &w, &h, RED);
    const unsigned char yellow[3] = {63, 63, 0};
    // Only palette entry 1 changes; the picture bytes stay the same. Yellow can therefore appear
    // only if the present looks the colours up anew.
    platform::writeDacEntries(1, 1, yellow);
    showAndShoot(&shot, &w, &h, YELLOW);
    Box b = boxOf(shot, w, YELLOW);
    EXPECT_GT(b.width(), 0);
    // An empty box keeps right at -1, so this says that no red pixel is left.
    EXPECT_LT(boxOf(shot, w, RED).right, 0);
}

TEST_F(SdlWindow, ALargerWindowLetterboxesAtAnIntegerScale)
{
    // Small enough that the window stays wholly on the 1600 x 1200 screen.
    window().resize(1400, 1000);
    std::vector<std::uint32_t> shot;
    int w = 0, h = 0;
    // The new size arrives through events, so they are pumped before each reading, and the checks
    // after the loop decide whether it was reached.
    xtest::until(20, [&] {
        platform::pumpEvents();
        window().size(&w, &h);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return w == 1400 && h == 1000;
    });
    ASSERT_EQ(w, 1400);
    ASSERT_EQ(h, 1000);
    showAndShoot(&shot, &w, &h, RED);
    EXPECT_EQ(window().scale(), 4);
    // 1280 x 960 centred: 60 columns and 20 rows of black around it.
    Box corners = boxOf(shot, w, BLUE);
    EXPECT_EQ(corners.left, 60);
    EXPECT_EQ(corners.top, 20);
    EXPECT_EQ(corners.right, 60 + 1279);
    EXPECT_EQ(corners.bottom, 20 + 959);
    EXPECT_EQ(shot[0] & 0xFFFFFF, 0u);
    // The left margin of 60 plus 100 picture columns at scale 4.
    EXPECT_EQ(boxOf(shot, w, RED).left, 60 + 400);
}

TEST_F(SdlWindow, PresentationIsPacedAtSeventyFramesPerSecond)
{
    // Without the window's drawing cost the pacing alone sets the rate.
    ASSERT_TRUE(platform::setVideoMode(3));
    // 70 periods of 1/70 s, less the part of the first one already gone. A
    // late picture is shown at once, so a test descheduled around its first
    // one sees the next few come sooner: one of three tries is enough.
    std::uint32_t longest = 0;
    // 985 is 70 periods, 1000 ms, less at most one whole period of about 14.3 ms.
    for (int attempt = 0; attempt < 3 && longest < 985; ++attempt) {
        platform::presentPicture(picture.data());
        const std::uint32_t start = platform::millisecondClock();
        for (int i = 0; i < 70; ++i) platform::presentPicture(picture.data());
        // Unsigned subtraction gives the right span even if the millisecond clock wraps between
        // the two readings.
        longest = std::max(longest, platform::millisecondClock() - start);
    }
    EXPECT_GE(longest, 985u);
}

TEST_F(SdlWindow, RetraceWaitReturnsAtThePeriodStartWithoutSpinning)
{
    // std::clock counts the processor time of the whole process, so a busy loop on another thread
    // would show up as well.
    std::clock_t cpu0 = std::clock();
    std::uint32_t start = platform::millisecondClock();
    for (int i = 0; i < 35; ++i) {
        // The first loop leaves a retrace that is still going on and the second waits for the next
        // to begin. Without the first, several passes could count the same retrace.
        while (platform::inVerticalRetrace()) {
        }
        while (!platform::inVerticalRetrace()) {
        }
    }
    std::uint32_t elapsed = platform::millisecondClock() - start;
    double cpuMs = 1000.0 * static_cast<double>(std::clock() - cpu0) / CLOCKS_PER_SEC;
    // 35 periods take 500 ms. The first may already be partly over, which takes off at most 14.3
    // ms.
    EXPECT_GE(elapsed, 485u);
    // Sleeping, not polling: a small part of one core.
    EXPECT_LT(cpuMs, elapsed * 0.5) << cpuMs << " ms of processor time in " << elapsed << " ms";
}

TEST_F(SdlWindow, RealKeyPressesReachTheHandlerAsScanCodes)
{
    // On a display shared with others the injected keys could land in some other window.
    if (!server_ || !onPath("xdotool")) GTEST_SKIP() << "needs our own display and xdotool";
    installKeyboardInt();
    std::vector<std::uint32_t> shot;
    int w = 0, h = 0;
    // The window has to be on the screen before the pointer is moved over it, or the key would
    // have nowhere to go.
    showAndShoot(&shot, &w, &h, RED);
    // Without a window manager the focus follows the pointer.
    ASSERT_EQ(std::system("xdotool mousemove 640 480"), 0);
    ASSERT_EQ(std::system("xdotool keydown Left"), 0);
    xtest::until(20, [] {
        platform::pumpEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return KEYLIST[75] != 0;
    });
    EXPECT_EQ(KEYLIST[75], 1);
    // KEYPRESS holds the code of the latest key event: the scan code itself for a press, and the
    // code plus 128 for a release, so letting go of key 75 gives 203 below.
    EXPECT_EQ(KEYPRESS, 75);
    ASSERT_EQ(std::system("xdotool keyup Left"), 0);
    // A release in the frame of its press waits for the next frame.
    xtest::until(20, [&] {
        // Presenting, not merely pumping, is what moves on to the next frame here.
        platform::presentPicture(picture.data());
        return KEYLIST[75] != 1;
    });
    EXPECT_EQ(KEYLIST[75], 0);
    EXPECT_EQ(KEYPRESS, 203);
    uninstallKeyboardInt();
}

TEST_F(SdlWindow, ClosingTheWindowRequestsQuit)
{
    std::vector<std::uint32_t> shot;
    int w = 0, h = 0;
    showAndShoot(&shot, &w, &h, RED);
    // Shows that the request seen later comes from the close message and was not pending already.
    EXPECT_FALSE(platform::quitRequested());
    // This second connection plays the part of the window manager, which the private server does
    // not have.
    XScreenshot x;
    ASSERT_TRUE(x.ready());
    x.askToClose(window().x11WindowId());
    xtest::until(20, [] {
        platform::pumpEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return platform::quitRequested();
    });
    EXPECT_TRUE(platform::quitRequested());
}

// Pumps until the window has the given size.
bool waitForWindowSize(int width, int height)
{
    // Returns whether the size was reached, so callers can assert on it. Sizes are compared
    // exactly.
    return xtest::until(20, [&] {
        int w = 0, h = 0;
        platform::pumpEvents();
        window().size(&w, &h);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return w == width && h == height;
    });
}

TEST_F(SdlWindow, AltEnterTogglesFullscreenAndBack)
{
    if (!server_ || !onPath("xdotool")) GTEST_SKIP() << "needs our own display and xdotool";
    std::vector<std::uint32_t> shot;
    int w = 0, h = 0;
    showAndShoot(&shot, &w, &h, RED);
    ASSERT_EQ(std::system("xdotool mousemove 640 480"), 0);
    EXPECT_FALSE(window().fullscreen());
    ASSERT_EQ(std::system("xdotool key alt+Return"), 0);
    // The private screen is 1600 x 1200, so fullscreen shows itself as exactly this window size.
    EXPECT_TRUE(waitForWindowSize(1600, 1200));
    EXPECT_TRUE(window().fullscreen());
    // The whole screen: 5 x 320 by 5 x 240 fits exactly.
    platform::presentPicture(picture.data());
    EXPECT_EQ(window().scale(), 5);
    ASSERT_EQ(std::system("xdotool key alt+Return"), 0);
    // With no window manager to restore the old geometry, the flag tells.
    xtest::until(20, [] {
        platform::pumpEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return !window().fullscreen();
    });
    EXPECT_FALSE(window().fullscreen());
}

TEST_F(SdlWindow, RecordingWritesTheKeysInScriptFormat)
{
    if (!server_ || !onPath("xdotool")) GTEST_SKIP() << "needs our own display and xdotool";
    // The process id in the name keeps test runs going on at the same time from sharing one file.
    auto path = std::filesystem::temp_directory_path() / ("sr_record_" + std::to_string(getpid()) + ".txt");
    platform::Options o;
    o.backend = platform::Backend::Window;
    o.recordScript = path.string();
    // A second init on top of the one in SetUp, needed because the recording path is passed in the
    // options.
    ASSERT_TRUE(platform::init(o)) << platform::lastError();
    ASSERT_TRUE(platform::setVideoMode(0x13));
    platform::startRecording(4242);
    std::vector<std::uint32_t> shot;
    int w = 0, h = 0;
    // This test loads no red or blue entries after its own init, so it waits for black, the colour
    // expected of index 0.
    showAndShoot(&shot, &w, &h, 0);
    // These frames go by before any key is sent, which is what the lower bound on the first
    // event's frame rests on.
    for (int i = 0; i < 3; ++i) platform::presentPicture(picture.data());
    installKeyboardInt();
    // Press and release go out in one command and may reach the game within a single frame. That
    // is why the two frame numbers are later compared with <= and not <.
    ASSERT_EQ(std::system("xdotool mousemove 640 480 keydown ctrl keyup ctrl"), 0);
    // Until the game has seen the release, however long the server takes.
    EXPECT_TRUE(xtest::until(20, [&] {
        platform::presentPicture(picture.data());
        return KEYPRESS == 29 + 128;
    }));
    uninstallKeyboardInt();
    // The recording is ended before its file is read. TearDown shuts down once more, so shutdown
    // must accept being called twice.
    platform::shutdown();
    std::ifstream in(path);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The text is already in memory, so the file goes before the assertions that could leave the
    // test early.
    std::filesystem::remove(path);
    platform::InputScript script;
    std::string error;
    ASSERT_TRUE(platform::parseInputScript(text, &script, &error)) << error << "\n" << text;
    EXPECT_TRUE(script.hasSeed);
    EXPECT_EQ(script.seed, 4242u);
    // Exactly one press and one release: a key repeat or a stray event written to the script would
    // raise the count.
    ASSERT_EQ(script.events.size(), 2u) << text;
    EXPECT_TRUE(script.events[0].down);
    EXPECT_EQ(script.events[0].key, (platform::KeyCode{29, 0}));
    EXPECT_FALSE(script.events[1].down);
    EXPECT_GE(script.events[0].frame, 3u);
    EXPECT_LE(script.events[0].frame, script.events[1].frame);
}

// ---- picture shapes, pacing modes and the meter ----

struct Shape {
    platform::Aspect aspect;
    platform::Scaling scaling;
    platform::Renderer renderer;
};

std::string shapeName(const Shape& s)
{
    return std::string(platform::nameOf(platform::ASPECTS, s.aspect)) + " " +
           platform::nameOf(platform::SCALINGS, s.scaling) + " " + platform::nameOf(platform::RENDERERS, s.renderer);
}

// Opens the window afresh with these presentation options.
void reopen(const Shape& shape, platform::PacingMode pacing = platform::PacingMode::Auto, int scale = 0)
{
    // Works on top of the window from SetUp without a shutdown in between. An assertion that fails
    // in here leaves only this function, with the failure recorded against the running test.
    platform::Options o;
    o.backend = platform::Backend::Window;
    o.aspect = shape.aspect;
    o.scaling = shape.scaling;
    o.renderer = shape.renderer;
    o.pacing = pacing;
    o.scale = scale;
    ASSERT_TRUE(platform::init(o)) << platform::lastError();
    ASSERT_TRUE(platform::setVideoMode(0x13)) << platform::lastError();
    const unsigned char dac[9] = {0, 0, 0, 63, 0, 0, 0, 0, 63};
    // The palette is written again after each mode set, since the colour searches rely on pure red
    // and blue.
    platform::writeDacEntries(0, 3, dac);
}

TEST_F(SdlWindow, AspectAndScalingShapeThePictureAtEveryWindowSize)
{
    if (!server_) GTEST_SKIP() << "needs our own display of a known size";
    const Shape shapes[] = {
        {platform::Aspect::FourThree, platform::Scaling::Integer, platform::Renderer::Cpu},
        {platform::Aspect::Square, platform::Scaling::Integer, platform::Renderer::Cpu},
        {platform::Aspect::FourThree, platform::Scaling::Fill, platform::Renderer::Cpu},
        {platform::Aspect::Square, platform::Scaling::Fill, platform::Renderer::Cpu},
        {platform::Aspect::FourThree, platform::Scaling::Integer, platform::Renderer::Gpu},
        {platform::Aspect::Square, platform::Scaling::Fill, platform::Renderer::Gpu},
        {platform::Aspect::FourThree, platform::Scaling::Fill, platform::Renderer::Gpu},
    };
    // The last only taller: a new surface of the same width.
    const std::pair<int, int> sizes[] = {{1400, 1000}, {1000, 700}, {700, 620}, {700, 900}};
    // Each shape gets a fresh window and then goes through the sizes in their order. The order
    // matters: the last size differs from the one before it only in height.
    for (const Shape& shape : shapes) {
        reopen(shape);
        EXPECT_EQ(window().drawsOnCpu(), shape.renderer == platform::Renderer::Cpu) << shapeName(shape);
        for (auto [ww, wh] : sizes) {
            window().resize(ww, wh);
            ASSERT_TRUE(waitForWindowSize(ww, wh)) << shapeName(shape);
            std::vector<std::uint32_t> shot;
            int w = 0, h = 0;
            showAndShoot(&shot, &w, &h, RED);
            // The expected rectangle comes from the platform's own function, so this checks that
            // the pixels agree with it. For 4:3 with integer scaling at 1400 x 1000 it is 1280 x
            // 960 at (60, 20), with corners at columns 60 and 1339.
            const platform::Rect r = platform::pictureRect(w, h, shape.aspect, shape.scaling);
            const std::string what = shapeName(shape) + " at " + std::to_string(w) + "x" + std::to_string(h);
            // The far corners mark the picture's rectangle; black around it.
            Box corners = boxOf(shot, w, BLUE);
            EXPECT_NEAR(corners.left, r.x, 1) << what;
            EXPECT_NEAR(corners.top, r.y, 1) << what;
            EXPECT_NEAR(corners.right, r.x + r.w - 1, 1) << what;
            EXPECT_NEAR(corners.bottom, r.y + r.h - 1, 1) << what;
            // A margin is probed only where one exists. At r.x == 0 the picture reaches the
            // window's edge and the probe would hit the picture itself.
            if (r.x > 0) {
                EXPECT_EQ(shot[static_cast<std::size_t>(h / 2) * w] & 0xFFFFFF, 0u) << what;
            }
            if (r.y > 0) {
                EXPECT_EQ(shot[static_cast<std::size_t>(w / 2)] & 0xFFFFFF, 0u) << what;
            }
            // The 10 x 10 block where the shape puts it; fill may filter one
            // row or column at each edge.
            Box b = boxOf(shot, w, RED);
            // Window pixels per picture pixel in each direction. For a 1280 x 960 rectangle these
            // are 4 and 4.8, so the block is expected to be 40 x 48.
            const double sx = r.w / 320.0, sy = r.h / 200.0;
            const double slack = shape.scaling == platform::Scaling::Fill ? 1.5 : 1.0;
            EXPECT_NEAR(b.left, r.x + 100 * sx, slack) << what;
            EXPECT_NEAR(b.top, r.y + 50 * sy, slack) << what;
            // A width is the difference of two edges, each of which may be off by the slack, so
            // the allowance doubles.
            EXPECT_NEAR(b.width(), 10 * sx, 2 * slack) << what;
            EXPECT_NEAR(b.height(), 10 * sy, 2 * slack) << what;
        }
    }
}

// Each step's picture is one colour of its own, so a window that shows two
// at once shows a torn picture.
struct ModeCase {
    platform::PacingMode mode;
    platform::Renderer renderer;
};

// Being derived from SdlWindow, each case first gets that fixture's window, which the test then
// replaces with one for its own mode and renderer.
class SdlPacing : public SdlWindow, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(SdlPacing, SeventyStepsASecondAndOnlyWholePicturesShown)
{
    const ModeCase c = GetParam();
    // Scale 1 gives a 320 x 240 window that the picture fills completely. A whole picture then has
    // exactly one colour, and the readbacks stay small.
    reopen({platform::Aspect::FourThree, platform::Scaling::Integer, c.renderer}, c.mode, 1);
    std::vector<unsigned char> dac(768);
    // Gives all 256 indices different colours: the low six bits become red and the top two green.
    // Index 130 becomes (2, 42, 40). The constant blue keeps every index from being black, so an
    // undrawn black strip would also count as a second colour.
    for (int i = 0; i < 256; ++i) {
        dac[i * 3] = static_cast<unsigned char>(i & 63);
        dac[i * 3 + 1] = static_cast<unsigned char>((i >> 6) * 21);
        dac[i * 3 + 2] = 40;
    }
    platform::writeDacEntries(0, 256, dac.data());
    // Past auto's measuring of the display: a second, or up to three on a
    // busy machine, in which a late step's picture is given up.
    picture.assign(platform::PICTURE_BYTES, 1);
    // At least 90 presents, and more while measuring goes on, but no more than 700, which is ten
    // seconds at 70 a second.
    for (int i = 0; i < 90 || (window().pacingMeasuring() && i < 70 * 10); ++i) {
        platform::presentPicture(picture.data());
    }
    ASSERT_FALSE(window().pacingMeasuring());
    const unsigned long id = window().x11WindowId();
    int w = 0, h = 0;
    window().size(&w, &h);
    ASSERT_EQ(w, 320);

    // Another connection reads the window back while the steps run.
    std::atomic<bool> running{true};
    // Plain variables are enough: the reader alone writes them while it runs, and the main thread
    // looks at them only after the join. The running flag is atomic because both threads use it at
    // the same time.
    int shots = 0, torn = 0;
    std::string tornAt;
    std::thread reader([&] {
        // The connection is opened and closed on the thread that uses it. If it cannot be opened,
        // shots stays 0 and the minimum checked below fails the test.
        XScreenshot x;
        if (!x.ready()) return;
        std::vector<std::uint32_t> shot;
        while (running) {
            std::this_thread::sleep_for(std::chrono::milliseconds(40));
            // A refused grab counts neither as a shot nor as a torn one.
            if (!x.take(id, w, h, &shot)) continue;
            std::set<std::uint32_t> colours;
            for (std::uint32_t p : shot) colours.insert(p & 0xFFFFFF);
            ++shots;
            if (colours.size() != 1) {
                ++torn;
                tornAt = std::to_string(colours.size()) + " colours";
            }
        }
    });
    std::uint64_t steps0 = 0, presents0 = 0, steps1 = 0, presents1 = 0;
    platform::PresentPath path;
    // Counters read before and after are subtracted, so the warm-up presents do not enter the
    // result.
    window().pacingCounts(&steps0, &presents0, &path);
    const auto start = std::chrono::steady_clock::now();
    int n = 0;
    while (std::chrono::steady_clock::now() - start < std::chrono::seconds(5)) {
        // Indices run from 2 to 251 and then start again, so neighbouring steps differ in colour
        // and the warm-up's index 1 does not come back.
        picture.assign(platform::PICTURE_BYTES, static_cast<unsigned char>(2 + n % 250));
        platform::presentPicture(picture.data());
        ++n;
    }
    running = false;
    // The join must come before shots, torn and tornAt are read.
    reader.join();
    window().pacingCounts(&steps1, &presents1, &path);
    const long steps = static_cast<long>(steps1 - steps0), presents = static_cast<long>(presents1 - presents0);
    std::printf("pacing %s, renderer %s: %s; %ld steps, %ld presents in 5 s; %d readbacks\n",
                platform::nameOf(platform::PACING_MODES, c.mode), platform::nameOf(platform::RENDERERS, c.renderer),
                platform::nameOf(platform::PRESENT_PATHS, path), steps, presents, shots);
    // 70 steps a second for 5 seconds, within one per cent.
    EXPECT_NEAR(steps, 350, 3.5);
    EXPECT_LE(presents, steps);
    // Xvfb's pretended refresh is 62.5 Hz: synced paths show at most one
    // picture at each.
    if (path != platform::PresentPath::Own) {
        // 62.5 Hz over 5 seconds is 312.5 refreshes, and 320 leaves a small margin.
        EXPECT_LE(presents, 5 * 64);
    } else {
        // On the window's own timing no step is dropped, so every step must have been presented.
        EXPECT_EQ(presents, steps);
    }
    EXPECT_GT(presents, 5 * 50);
    EXPECT_GT(shots, 20);
    EXPECT_EQ(torn, 0) << tornAt;
}

INSTANTIATE_TEST_SUITE_P(Modes, SdlPacing,
                         ::testing::Values(ModeCase{platform::PacingMode::Auto, platform::Renderer::Gpu},
                                           ModeCase{platform::PacingMode::Vsync, platform::Renderer::Gpu},
                                           ModeCase{platform::PacingMode::Exact, platform::Renderer::Gpu},
                                           ModeCase{platform::PacingMode::Auto, platform::Renderer::Cpu},
                                           ModeCase{platform::PacingMode::Exact, platform::Renderer::Cpu}),
                         [](const ::testing::TestParamInfo<ModeCase>& i) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names, so the names of modes and renderers must keep to them.
                             return std::string(platform::nameOf(platform::PACING_MODES, i.param.mode)) + "_" +
                                    platform::nameOf(platform::RENDERERS, i.param.renderer);
                         });

TEST_F(SdlWindow, F11ShowsTheMeterOverTheWindowAndNeverReachesTheGame)
{
    if (!server_ || !onPath("xdotool")) GTEST_SKIP() << "needs our own display and xdotool";
    installKeyboardInt();
    std::vector<std::uint32_t> before, after;
    int w = 0, h = 0;
    showAndShoot(&before, &w, &h, RED);
    ASSERT_EQ(std::system("xdotool mousemove 640 480 key F11"), 0);
    xtest::until(20, [&] {
        platform::presentPicture(picture.data());
        return window().meterShown();
    });
    EXPECT_TRUE(window().meterShown());
    // 87 is the code F11 would have in the key table. Together with the next check this shows that
    // neither the table nor the latest key saw it.
    EXPECT_EQ(KEYLIST[87], 0);
    EXPECT_NE(KEYPRESS, 87);
    // Over a second of steps at 70 a second passes with the meter up before the second screenshot.
    for (int i = 0; i < 80; ++i) platform::presentPicture(picture.data());
    showAndShoot(&after, &w, &h, RED);
    // White figures in the top right corner of the window only; the game's
    // picture itself is as it was.
    int white = 0, changedElsewhere = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::size_t i = static_cast<std::size_t>(y) * w + x;
            // The palette loaded in SetUp has only black, red and blue, so white pixels can come
            // only from the meter.
            if ((after[i] & 0xFFFFFF) == 0xFFFFFF) ++white;
            // Changes are allowed only in the right half of the top quarter. In a 1280 x 960
            // window that is x >= 640 and y <= 240.
            if (after[i] != before[i] && (x < w / 2 || y > h / 4)) ++changedElsewhere;
        }
    EXPECT_GT(white, 200);
    EXPECT_EQ(changedElsewhere, 0);
    // The picture the platform reports must still equal the one presented, which shows the meter
    // is drawn over it and not into it.
    EXPECT_EQ(platform::lastPicture(), picture);
    ASSERT_EQ(std::system("xdotool key F11"), 0);
    xtest::until(20, [&] {
        platform::presentPicture(picture.data());
        return !window().meterShown();
    });
    EXPECT_FALSE(window().meterShown());
    uninstallKeyboardInt();
}

TEST(SdlNoDisplay, InitFailsWithOneClearLine)
{
    // Copied into strings, because the pointer from getenv need not stay valid once the
    // environment is changed.
    std::string saved = std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "";
    std::string savedWayland = std::getenv("WAYLAND_DISPLAY") ? std::getenv("WAYLAND_DISPLAY") : "";
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    setenv("SDL_VIDEODRIVER", "x11", 1);
    platform::Options o;
    o.backend = platform::Backend::Window;
    bool ok = platform::init(o);
    // The message is copied before shutdown and before the environment is restored, and checked
    // after both.
    std::string error = platform::lastError();
    platform::shutdown();
    unsetenv("SDL_VIDEODRIVER");
    if (!saved.empty()) setenv("DISPLAY", saved.c_str(), 1);
    if (!savedWayland.empty()) setenv("WAYLAND_DISPLAY", savedWayland.c_str(), 1);
    EXPECT_FALSE(ok);
    // rfind with start position 0 can match only at the very beginning, so this tests for a
    // prefix.
    EXPECT_EQ(error.rfind("cannot open a display", 0), 0u) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos);
    // After the failed init and the shutdown, the platform must be back on the headless backend.
    EXPECT_EQ(platform::backend(), platform::Backend::Headless);
}

// With no desktop at all and no driver asked for, the window must not fall
// back to a driver that shows nothing and let the game run unseen.
TEST(SdlNoDisplay, NoDesktopAndNoDriverAskedFailsInsteadOfRunningUnseen)
{
    std::string saved = std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "";
    std::string savedWayland = std::getenv("WAYLAND_DISPLAY") ? std::getenv("WAYLAND_DISPLAY") : "";
    // The driver variable is saved as well, since this case needs it unset and whoever runs the
    // tests may have chosen one.
    std::string savedDriver = std::getenv("SDL_VIDEODRIVER") ? std::getenv("SDL_VIDEODRIVER") : "";
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    unsetenv("SDL_VIDEODRIVER");
    platform::Options o;
    o.backend = platform::Backend::Window;
    bool ok = platform::init(o);
    std::string error = platform::lastError();
    platform::shutdown();
    // Only variables that were set before are put back; the others stay unset for the tests that
    // follow.
    if (!saved.empty()) setenv("DISPLAY", saved.c_str(), 1);
    if (!savedWayland.empty()) setenv("WAYLAND_DISPLAY", savedWayland.c_str(), 1);
    if (!savedDriver.empty()) setenv("SDL_VIDEODRIVER", savedDriver.c_str(), 1);
    EXPECT_FALSE(ok);
    EXPECT_EQ(error.rfind("cannot open a display", 0), 0u) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos);
}

}  // namespace
