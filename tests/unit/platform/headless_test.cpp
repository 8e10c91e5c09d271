/*
 * Exercises the headless backend through the platform's free functions: video mode, frame clock,
 * retrace, palette, PNG output, recording and a repeated init. Those functions share one platform
 * state, so the fixture starts the backend before each test and lets it go afterwards. Time is
 * expected to move with presented frames and retrace polls, which lets the tests compare exact
 * milliseconds without sleeping. Pictures go in through presentPicture and come back through
 * lastPicture or as a PNG read with libpng.
 */
#include "support/headless.hpp"

#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <vector>

#include "platform/platform.hpp"
#include "platform/replay/inspection.hpp"
#include "platform/replay/replay.hpp"
#include "platform/startup.hpp"
#include "support/files.hpp"

namespace {

class Headless : public ::testing::Test {
  protected:
    void SetUp() override
    {
        // A fatal failure here makes gtest skip the test body, so no test runs against a backend
        // that did not start.
        ASSERT_TRUE(headless.emplace().started());
        // The process id keeps test processes running side by side apart. Tests of one process
        // reuse the name in turn, since TearDown removes the directory.
        dir = std::filesystem::temp_directory_path() / ("sr_headless_" + std::to_string(getpid()));
        std::filesystem::create_directories(dir);
    }
    void TearDown() override
    {
        // The optional ends the backend here, before its output directory goes, instead of when
        // the fixture is destroyed.
        headless.reset();
        std::filesystem::remove_all(dir);
    }
    // Shows one frame whose pixels all hold the same palette index.
    void present(unsigned char fill = 0)
    {
        std::vector<unsigned char> picture(platform::PICTURE_BYTES, fill);
        platform::presentPicture(picture.data());
    }
    std::optional<support::ScopedHeadless> headless;
    std::filesystem::path dir;
};

// Reads a PNG back as 8-bit RGB rows.
bool readPng(const std::string& path, int* w, int* h, std::vector<unsigned char>* rgb)
{
    png_image image{};
    // libpng checks the version before it reads anything, so it must be set on the zeroed struct
    // first.
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
    // The format has to be chosen between the two read calls: it decides the conversion and the
    // buffer size. At 3 bytes a pixel, 320 x 200 needs 192000 bytes.
    image.format = PNG_FORMAT_RGB;
    rgb->resize(PNG_IMAGE_SIZE(image));
    // A row stride of 0 means rows packed without padding. On failure w and h stay unset, though
    // rgb has already been resized.
    if (!png_image_finish_read(&image, nullptr, rgb->data(), 0, nullptr)) return false;
    *w = static_cast<int>(image.width);
    *h = static_cast<int>(image.height);
    return true;
}

TEST_F(Headless, IsTheDefaultAndNeedsNoDisplay)
{
    EXPECT_EQ(platform::backend(), platform::Backend::Headless);
    EXPECT_EQ(platform::videoMode(), 3);
    EXPECT_TRUE(platform::setVideoMode(0x13));
    EXPECT_EQ(platform::videoMode(), 0x13);
    EXPECT_TRUE(platform::setVideoMode(3));
    // A refused mode must leave the current one in force and a message in lastError.
    EXPECT_FALSE(platform::setVideoMode(0x12));
    EXPECT_EQ(platform::videoMode(), 3);
    EXPECT_FALSE(platform::lastError().empty());
}

TEST_F(Headless, ClockAdvancesOnePeriodPerFrameExactly)
{
    EXPECT_EQ(platform::millisecondClock(), 0u);
    present();  // frame 0 is shown at time 0
    EXPECT_EQ(platform::millisecondClock(), 0u);
    present();
    EXPECT_EQ(platform::millisecondClock(), 14u);  // 1000 / 70 = 14.28
    // Two frames are already shown, so i = 2 to 70 adds 69 and makes 71.
    for (int i = 2; i <= 70; ++i) present();
    // 71 frames: 70 periods have passed, exactly one second, no drift.
    EXPECT_EQ(platform::framesPresented(), 71u);
    EXPECT_EQ(platform::millisecondClock(), 1000u);
    for (int i = 0; i < 7000; ++i) present();
    // 7000 more periods are 100000 ms on top of the first 1000. A period rounded to 14 ms would
    // give only 980 ms for the first 70.
    EXPECT_EQ(platform::millisecondClock(), 101000u);
}

// Waits the way the screen does: while in retrace, then until it begins.
int waitForRetrace()
{
    // Neither loop presents a frame, so both end only because polling itself moves the clock.
    int polls = 0;
    while (platform::inVerticalRetrace()) ++polls;
    while (!platform::inVerticalRetrace()) ++polls;
    return polls;
}

TEST_F(Headless, RetraceWaitEndsAndTheFrameAfterItCostsNoExtraPeriod)
{
    present();
    for (int i = 1; i <= 10; ++i) {
        int polls = waitForRetrace();
        // A period of 14.28 ms holds about 143 polls of 0.1 ms, so 200 allows one period but not
        // two.
        EXPECT_LT(polls, 200);
        // The wait ends at the start of the next period, in retrace ...
        std::uint32_t ms = platform::millisecondClock();
        // For i = 3 the period starts at 42.86 ms, so 42 and 43 both pass; a poll step may land
        // just beyond the start.
        EXPECT_GE(ms, static_cast<std::uint32_t>(i * 1000 / 70)) << i;
        EXPECT_LE(ms, static_cast<std::uint32_t>(i * 1000 / 70 + 1)) << i;
        present();
        // ... and that is the period the frame is shown in.
        EXPECT_EQ(platform::millisecondClock(), ms);
    }
}

TEST_F(Headless, RetraceIsTheFirstPartOfEachPeriod)
{
    present();
    int inRetrace = 0, polls = 0;
    // One period's worth of polls, 0.1 ms apart: 1.4 ms of retrace.
    while (platform::millisecondClock() < 14) {
        // The loop stops when the clock reads 14, before the period ends at 14.28 ms, so the next
        // retrace is not counted.
        if (platform::inVerticalRetrace()) ++inRetrace;
        ++polls;
    }
    EXPECT_EQ(inRetrace, 14);
    // 14 ms in steps of 0.1 ms is about 140 polls; the bound leaves some slack.
    EXPECT_GT(polls, 130);
}

TEST_F(Headless, KeepsThePictureAndSixBitDac)
{
    std::vector<unsigned char> picture(platform::PICTURE_BYTES);
    // The cast keeps the low byte, so i = 37 gives 259 and is stored as 3. Misplaced or missing
    // bytes would show in the comparison.
    for (int i = 0; i < platform::PICTURE_BYTES; ++i) picture[i] = static_cast<unsigned char>(i * 7);
    platform::presentPicture(picture.data());
    EXPECT_EQ(platform::lastPicture(), picture);

    // 0x7F is 127, whose low six bits are 63. The second triple belongs to the entry after 255.
    const unsigned char triples[6] = {63, 0, 0x7F, 1, 2, 3};
    platform::writeDacEntries(255, 2, triples);  // the index wraps to 0
    EXPECT_EQ(platform::currentDac()[255 * 3], 63);
    EXPECT_EQ(platform::currentDac()[255 * 3 + 2], 63);  // high bits dropped
    EXPECT_EQ(platform::currentDac()[0], 1);
    EXPECT_EQ(platform::currentDac()[2], 3);
}

TEST_F(Headless, APictureNotKeptLeavesTheLastKeptOneAndStillCounts)
{
    std::vector<unsigned char> kept(platform::PICTURE_BYTES, 5);
    platform::presentPicture(kept.data());
    platform::keepPictures(false);
    std::vector<unsigned char> spared(platform::PICTURE_BYTES, 9);
    platform::presentPicture(spared.data());
    // Only the copy is skipped while keeping is off; the frame count below still goes up.
    EXPECT_EQ(platform::lastPicture(), kept);
    EXPECT_EQ(platform::framesPresented(), 2u);
    platform::keepPictures(true);
    platform::presentPicture(spared.data());
    EXPECT_EQ(platform::lastPicture(), spared);
}

TEST_F(Headless, PaletteWidensAndAppliesThePelMask)
{
    EXPECT_EQ(platform::widenDac(63), 255);
    EXPECT_EQ(platform::widenDac(0), 0);
    // Repeating the top two bits below the six gives 128 + 2 = 130, and 252 + 3 = 255 for 63. A
    // plain shift would stop at 252.
    EXPECT_EQ(platform::widenDac(32), 130);
    const unsigned char red[3] = {63, 0, 0};
    const unsigned char blue[3] = {0, 0, 63};
    platform::writeDacEntries(0x0F, 1, red);
    platform::writeDacEntries(0x1F, 1, blue);
    std::uint32_t pal[256];
    platform::paletteArgb(pal);
    EXPECT_EQ(pal[0x1F], 0xFF0000FFu);
    // The mask acts when a colour is looked up, so entry 0x1F turns red here without a new DAC
    // write.
    platform::setPelMask(0x0F);
    EXPECT_EQ(platform::currentPelMask(), 0x0F);
    platform::paletteArgb(pal);
    EXPECT_EQ(pal[0x1F], 0xFFFF0000u);  // 0x1F & 0x0F shows register 0x0F
}

TEST_F(Headless, PngShowsThePictureThroughThePalette)
{
    std::vector<unsigned char> picture(platform::PICTURE_BYTES, 0);
    for (int x = 0; x < 320; ++x) picture[x] = 1;              // top row
    // Runs after the top row, so the corner they share ends up as 2.
    for (int y = 0; y < 200; ++y) picture[y * 320 + 319] = 2;  // right column
    picture[199 * 320] = 3;                                    // bottom left
    // Four entries: black, full red, half green, and a mix whose three parts widen to different
    // values.
    const unsigned char dac[12] = {0, 0, 0, 63, 0, 0, 0, 32, 0, 10, 20, 63};
    platform::writeDacEntries(0, 4, dac);
    platform::presentPicture(picture.data());
    std::string path = (dir / "shot.png").string();
    ASSERT_TRUE(platform::writePng(path));

    int w = 0, h = 0;
    std::vector<unsigned char> rgb;
    ASSERT_TRUE(readPng(path, &w, &h, &rgb));
    ASSERT_EQ(w, 320);
    ASSERT_EQ(h, 200);
    auto px = [&](int x, int y) {
        // Rows are packed, so pixel (319, 100) starts at byte (32000 + 319) * 3 = 96957. The size
        // checks above must pass first to keep this in range.
        const unsigned char* p = &rgb[(y * 320 + x) * 3];
        return std::vector<int>{p[0], p[1], p[2]};
    };
    EXPECT_EQ(px(0, 0), (std::vector<int>{255, 0, 0}));
    EXPECT_EQ(px(319, 100), (std::vector<int>{0, 130, 0}));
    EXPECT_EQ(px(0, 199), (std::vector<int>{40, 81, 255}));
    EXPECT_EQ(px(100, 100), (std::vector<int>{0, 0, 0}));
}

TEST_F(Headless, PngToAnUnwritablePlaceFails)
{
    // The parent directories do not exist, and writePng is expected to fail instead of creating
    // them.
    EXPECT_FALSE(platform::writePng((dir / "no" / "such" / "dir.png").string()));
}

TEST_F(Headless, ScreenshotIsTakenWhenItsFrameIsPresented)
{
    std::string path = (dir / "frame2.png").string();
    // Frames count from 0, so the screenshot belongs to the third present below.
    platform::addScreenshot(2, path);
    const unsigned char white[3] = {63, 63, 63};
    platform::writeDacEntries(5, 1, white);
    present(0);
    present(0);
    EXPECT_FALSE(std::filesystem::exists(path));
    // Only this frame uses the white entry. The present after it must not change the file already
    // written.
    present(5);
    ASSERT_TRUE(std::filesystem::exists(path));
    present(0);
    int w = 0, h = 0;
    std::vector<unsigned char> rgb;
    ASSERT_TRUE(readPng(path, &w, &h, &rgb));
    EXPECT_EQ(rgb[0], 255);
}

TEST_F(Headless, FrameLimitShowsFramesZeroToTheLimit)
{
    platform::setFrameLimit(3);
    present();
    present();
    EXPECT_FALSE(platform::quitRequested());
    present();
    // The request comes once frames 0, 1 and 2 are shown, while frame 3 may still follow.
    EXPECT_TRUE(platform::quitRequested());
    // On its way out the game shows frame 3, and nothing after it.
    present(7);
    present(9);
    present(9);
    // Presents past the limit neither count nor replace the kept picture, so the 9s leave no
    // trace.
    EXPECT_EQ(platform::framesPresented(), 4u);
    EXPECT_EQ(platform::lastPicture()[0], 7);
}

TEST_F(Headless, TheRecordingHoldsTheSeedAndEveryKeyDeliveredOnceComplete)
{
    const auto keys = dir / "keys.script";
    const auto target = dir / "out.script";
    {
        std::ofstream(keys) << "seed 4\n1 down S\n2 up S\n5 down ESC\n";
        // Old text in the target shows whether it is replaced early.
        std::ofstream(target) << "old\n";
    }
    platform::Options o;
    o.backend = platform::Backend::Headless;
    o.inputScript = keys.string();
    o.recordScript = target.string();
    ASSERT_TRUE(platform::init(o)) << platform::lastError();
    // Nothing is written before the game has started.
    EXPECT_FALSE(std::filesystem::exists(target.string() + ".part"));
    ASSERT_TRUE(platform::startRecording(4));
    // Presents frames 0 to 7, which takes the replay past its last key at frame 5.
    for (int i = 0; i < 8; ++i) present();
    EXPECT_EQ(support::fileText(target), "old\n");
    // Shutdown completes the recording: the target changes only now and the .part is gone.
    platform::shutdown();
    EXPECT_EQ(support::fileText(target), "seed 4\n1 down S\n2 up S\n5 down ESC\n");
    EXPECT_FALSE(std::filesystem::exists(target.string() + ".part"));
    EXPECT_FALSE(platform::outputFailed());
}

TEST_F(Headless, AnOutputThatCannotBeWrittenIsRememberedPastShutdown)
{
    platform::Options o;
    o.backend = platform::Backend::Headless;
    // On Linux this device opens normally but fails each write with "no space left", so init
    // succeeds and the first recorded line fails.
    o.recordScript = "/dev/full";
    ASSERT_TRUE(platform::init(o));
    EXPECT_FALSE(platform::outputFailed());
    EXPECT_FALSE(platform::startRecording(1));
    EXPECT_TRUE(platform::outputFailed());
    platform::shutdown();
    EXPECT_TRUE(platform::outputFailed());

    o.recordScript.clear();
    // The failure flag outlives shutdown, so that it can still be read at exit; the next init
    // clears it.
    ASSERT_TRUE(platform::init(o));
    EXPECT_FALSE(platform::outputFailed());
    // A directory cannot be written as a file, so the failure appears when frame 0 is presented.
    platform::addScreenshot(0, dir.string());
    present();
    EXPECT_TRUE(platform::outputFailed());
}

TEST_F(Headless, InitStartsAfresh)
{
    present();
    present();
    platform::requestQuit();
    // A lambda without captures converts to a plain function pointer; it only has to be non-null
    // for the check at the end.
    platform::installKeyHandler([](unsigned char) {});
    platform::Options o;
    o.backend = platform::Backend::Headless;
    ASSERT_TRUE(platform::init(o));
    EXPECT_EQ(platform::framesPresented(), 0u);
    EXPECT_EQ(platform::millisecondClock(), 0u);
    EXPECT_FALSE(platform::quitRequested());
    EXPECT_EQ(platform::keyHandler(), nullptr);
}

}  // namespace
