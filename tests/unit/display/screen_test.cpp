/*
 * Drives Screen on a headless platform and checks what it leaves in its buffer, on the last
 * presented picture and on the virtual clock. The fixture starts the platform before it builds the
 * Screen and takes them down in the opposite order. The global WAIT_RETRACES and SHOW_FPS flags
 * outlive a test, so they are cleared on both sides of it. A derived fixture also installs its own
 * frame-rate hook and points the global SCREEN at the test's screen.
 */
#include "display/screen.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

#include "display/copybuff.hpp"
#include "foundation/general.hpp"
#include "platform/platform.hpp"
#include "platform/replay/inspection.hpp"
#include "support/headless.hpp"

namespace {

class ScreenTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        // ASSERT_TRUE leaves SetUp at once when the platform does not start, so no Screen is built
        // without one.
        ASSERT_TRUE(headless.emplace().started());
        WAIT_RETRACES = FALSE;
        SHOW_FPS = FALSE;
        screen = std::make_unique<Screen>(MODE_320X200X256);
    }
    void TearDown() override
    {
        // The Screen goes first: its destructor still presents a picture and changes the video
        // mode, which needs the platform that headless holds.
        screen.reset();
        WAIT_RETRACES = FALSE;
        SHOW_FPS = FALSE;
        headless.reset();
    }
    std::optional<support::ScopedHeadless> headless;
    std::unique_ptr<Screen> screen;
};

TEST_F(ScreenTest, ConstructionSelectsTheGraphicsModeAndSizes)
{
    EXPECT_EQ(platform::videoMode(), 0x13);
    EXPECT_EQ(screen->xGetSize(), 320);
    EXPECT_EQ(screen->yGetSize(), 200);
    ASSERT_NE(screen->getBufferPtr(), nullptr);
    EXPECT_EQ(Screen::modeInfo_[MODE_320X200X256].biosMode, 0x13);
    EXPECT_EQ(Screen::textMode_, 3);
}

TEST_F(ScreenTest, PixelAddressesAreRowMajorWithStride320)
{
    EXPECT_EQ(screen->getPixelPtr(0, 1) - screen->getPixelPtr(0, 0), 320);
    EXPECT_EQ(screen->getPixelPtr(0, 0), screen->getBufferPtr());
    // 199 * 320 + 319 = 63999, the last of the buffer's 64000 bytes.
    EXPECT_EQ(screen->getPixelPtr(319, 199) - screen->getBufferPtr(), 63999);
}

TEST_F(ScreenTest, FpsRightAfterResetIsZero)
{
    screen->resetFPS();
    // No frame is counted yet, so the rate must be exactly 0; a NaN from 0 / 0 would compare
    // unequal and fail.
    EXPECT_EQ(screen->getFPS(), 0.0f);
}

TEST_F(ScreenTest, FpsCountsFramesShownWhileShowFpsIsSet)
{
    screen->reset();
    SHOW_FPS = TRUE;
    for (int i = 0; i < 70; ++i) screen->bufferToVideo();
    // 70 frames in 70 virtual periods: one second.
    EXPECT_FLOAT_EQ(screen->getFPS(), 70.0f);
}

TEST_F(ScreenTest, WithoutShowFpsTheBufferIsUntouchedAndNotCounted)
{
    screen->reset();
    // 320 % 251 is 69, so each row starts 69 values further on than the one above, and a picture
    // copied with a wrong offset or stride would not match.
    for (int i = 0; i < 64000; ++i) screen->getBufferPtr()[i] = static_cast<unsigned char>(i % 251);
    std::vector<unsigned char> before(screen->getBufferPtr(), screen->getBufferPtr() + 64000);
    for (int i = 0; i < 10; ++i) screen->bufferToVideo();
    EXPECT_TRUE(std::equal(before.begin(), before.end(), screen->getBufferPtr()));
    EXPECT_EQ(platform::lastPicture(), before);
    EXPECT_EQ(screen->getFPS(), 0.0f);
}

TEST_F(ScreenTest, RetraceWaitReturnsAtOnceUnlessAskedFor)
{
    screen->reset();
    std::uint32_t start = platform::millisecondClock();
    screen->waitRetrace(FALSE);
    screen->delay(5);
    // Headless, every retrace poll moves the clock: none was made.
    EXPECT_EQ(platform::millisecondClock(), start);
    screen->waitRetrace(TRUE);
    // One period at 70 Hz lasts 1000 / 70 = 14.29 ms, which a clock of whole milliseconds shows as
    // 14 or 15.
    EXPECT_GE(platform::millisecondClock(), start + 14);
    EXPECT_LE(platform::millisecondClock(), start + 15);
}

TEST_F(ScreenTest, DelayWaitsOneRetracePerCountWhenWaitRetracesIsSet)
{
    screen->reset();
    WAIT_RETRACES = TRUE;
    std::uint32_t start = platform::millisecondClock();
    screen->delay(7);
    // Seven periods make 7 / 70 s = 100 ms; the bound below leaves one millisecond for rounding.
    EXPECT_GE(platform::millisecondClock(), start + 100);
    EXPECT_LE(platform::millisecondClock(), start + 101);
}

TEST_F(ScreenTest, WaitingEachFrameStillRunsAtSeventyFramesPerSecond)
{
    screen->reset();
    WAIT_RETRACES = TRUE;
    std::uint32_t start = platform::millisecondClock();
    for (int i = 0; i < 70; ++i) {
        // The wait and the transfer must share one period. If bufferToVideo added its own, 70
        // frames would take 2000 ms instead of 1000.
        screen->waitRetrace(FALSE);
        screen->bufferToVideo();
    }
    EXPECT_GE(platform::millisecondClock() - start, 1000u);
    EXPECT_LE(platform::millisecondClock() - start, 1001u);
}

TEST_F(ScreenTest, ResetBlanksTheDisplay)
{
    std::fill_n(screen->getBufferPtr(), 64000, 9);
    screen->bufferToVideo();
    // Proves that the colour reached the display, so the black found below is the work of reset().
    ASSERT_EQ(platform::lastPicture()[123], 9);
    screen->reset();
    EXPECT_EQ(screen->getBufferPtr()[123], 0);
    EXPECT_TRUE(std::all_of(platform::lastPicture().begin(), platform::lastPicture().end(),
                            [](unsigned char c) { return c == 0; }));
}

TEST_F(ScreenTest, ResetToAnUnknownModeChangesNothing)
{
    unsigned char* before = screen->getBufferPtr();
    screen->getBufferPtr()[5] = 77;
    std::uint64_t frames = platform::framesPresented();
    screen->reset(static_cast<Mode_Type>(1));
    EXPECT_EQ(screen->getBufferPtr(), before);
    EXPECT_EQ(screen->getBufferPtr()[5], 77);
    EXPECT_EQ(platform::framesPresented(), frames);
    // The same call with a known mode clears pixel 5 and presents one frame, which shows that the
    // checks above can tell a reset from none.
    screen->reset(MODE_320X200X256);
    EXPECT_EQ(screen->getBufferPtr()[5], 0);
    EXPECT_EQ(platform::framesPresented(), frames + 1);
}

TEST_F(ScreenTest, DestructionShowsBlackBeforeTextMode)
{
    std::fill_n(screen->getBufferPtr(), 64000, 200);
    screen->bufferToVideo();
    // Runs the destructor while the platform is still up; the reset() in TearDown then finds a
    // null pointer and does nothing.
    screen.reset();
    EXPECT_EQ(platform::videoMode(), 3);
    EXPECT_TRUE(std::all_of(platform::lastPicture().begin(), platform::lastPicture().end(),
                            [](unsigned char c) { return c == 0; }));
}

TEST_F(ScreenTest, CameraMatchesTheScreen)
{
    // Starts from non-zero minimums, so the zeros checked below must have been written by the
    // call.
    X_CAMERA_MIN = 5;
    Y_CAMERA_MIN = 5;
    screen->cameraToMatchScreen();
    EXPECT_EQ(X_CAMERA_SIZE, 320);
    EXPECT_EQ(Y_CAMERA_SIZE, 200);
    EXPECT_EQ(X_CAMERA_MAX, 319);
    EXPECT_EQ(Y_CAMERA_MAX, 199);
    EXPECT_EQ(X_CAMERA_MIN, 0);
    EXPECT_EQ(Y_CAMERA_MIN, 0);
}

TEST(CopyBuffer, CopiesExactly64000Bytes)
{
    std::vector<unsigned char> source(64000);
    for (int i = 0; i < 64000; ++i) source[i] = static_cast<unsigned char>(i * 13);
    // Four guard bytes follow the 64000; a copy that runs too far overwrites their 0xEE.
    std::vector<unsigned char> dest(64004, 0xEE);
    copyBuffer(source.data(), dest.data());
    EXPECT_TRUE(std::equal(source.begin(), source.end(), dest.begin()));
    for (int i = 64000; i < 64004; ++i) EXPECT_EQ(dest[i], 0xEE);
}

// The frame-rate text the screen is handed: records each call and marks the
// frame it is given, so a test sees what reached the display.
struct FrameRateCalls {
    // draw() is static and handed over by address, so its tally lives in statics, which keep their
    // values from test to test until SetUp clears them.
    static inline int count = 0;
    static inline const Screen* screen = nullptr;
    static void draw(const Screen& s)
    {
        ++count;
        screen = &s;
        // The hook may draw: the pixel is the rate's stand-in.
        *SCREEN->getPixelPtr(1, 1) = 3;
    }
};

class ScreenWithFrameRateText : public ScreenTest {
  protected:
    void SetUp() override
    {
        // The base SetUp comes first because it creates the screen whose address goes into SCREEN
        // below.
        ScreenTest::SetUp();
        saved = Screen::frameRateText();
        Screen::setFrameRateText(&FrameRateCalls::draw);
        FrameRateCalls::count = 0;
        FrameRateCalls::screen = nullptr;
        savedScreen = SCREEN;
        SCREEN = screen.get();
    }
    void TearDown() override
    {
        // The global pointer and the hook are put back before the base TearDown destroys the
        // screen, so SCREEN does not dangle and the last picture is not drawn through the test's
        // hook.
        SCREEN = savedScreen;
        Screen::setFrameRateText(saved);
        ScreenTest::TearDown();
    }
    Screen::FrameRateText saved = nullptr;
    Screen* savedScreen = nullptr;
};

TEST_F(ScreenWithFrameRateText, ShowFpsDrawsTheTextIntoEachFrameBeforeItIsShown)
{
    screen->reset();
    SHOW_FPS = TRUE;
    screen->bufferToVideo();
    EXPECT_EQ(FrameRateCalls::count, 1);
    EXPECT_EQ(FrameRateCalls::screen, screen.get());
    // The frame being transferred carries the text.
    EXPECT_EQ(platform::lastPicture()[1 * 320 + 1], 3);
    // Two more frames with one call each bring the count from 1 to 3.
    screen->bufferToVideo();
    screen->bufferToVideo();
    EXPECT_EQ(FrameRateCalls::count, 3);
}

TEST_F(ScreenWithFrameRateText, WithoutShowFpsTheTextIsNotAskedFor)
{
    screen->reset();
    for (int i = 0; i < 3; ++i) screen->bufferToVideo();
    EXPECT_EQ(FrameRateCalls::count, 0);
    EXPECT_EQ(platform::lastPicture()[1 * 320 + 1], 0);
}

}  // namespace
