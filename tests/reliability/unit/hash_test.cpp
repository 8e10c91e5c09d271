// Frame hashes printed for replay checks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/platform.hpp"
#include "platform/replay/inspection.hpp"
#include "platform/replay/replay.hpp"
#include "platform/startup.hpp"

namespace {

// The three inputs of one frame hash, held by value so that a test can copy a frame and alter a
// single byte of it.
struct Frame {
    std::vector<unsigned char> picture = std::vector<unsigned char>(platform::PICTURE_BYTES, 0);
    std::vector<unsigned char> dac = std::vector<unsigned char>(768, 0);
    unsigned char mask = 0xFF;
    std::uint64_t hash() const { return platform::frameHash(picture.data(), dac.data(), mask); }
};

// Starts the headless platform afresh for each test, so the first picture a test presents is frame
// 0.
class FrameHash : public ::testing::Test {
  protected:
    void SetUp() override
    {
        platform::Options headless;
        headless.backend = platform::Backend::Headless;
        // A fatal failure here makes gtest skip the test body, though TearDown still runs.
        ASSERT_TRUE(platform::init(headless));
    }
    void TearDown() override
    {
        platform::setHashEvery(0);
        platform::shutdown();
    }
};

}  // namespace

TEST(FrameHashValue, EveryInputByteCounts)
{
    Frame base;
    // The cast wraps at 256, so pixel 37 gets 259 - 256 = 3; neighbouring pixels differ.
    for (int i = 0; i < platform::PICTURE_BYTES; ++i) base.picture[i] = static_cast<unsigned char>(i * 7);
    const std::uint64_t h = base.hash();
    EXPECT_EQ(h, base.hash());

    // The last byte of each buffer is the one changed, so a hash that stops short of the end is
    // caught.
    Frame lastPixel = base;
    lastPixel.picture.back() ^= 1;
    Frame lastDac = base;
    lastDac.dac.back() = 1;
    Frame mask = base;
    mask.mask = 0x7F;
    EXPECT_NE(lastPixel.hash(), h);
    EXPECT_NE(lastDac.hash(), h);
    EXPECT_NE(mask.hash(), h);
}

TEST(FrameHashValue, LineHasFrameAndSixteenHexDigits)
{
    EXPECT_EQ(platform::hashLine(0, 0), "hash 0 0000000000000000");
    EXPECT_EQ(platform::hashLine(1234567, 0xDEADBEEFull), "hash 1234567 00000000deadbeef");
}

TEST_F(FrameHash, PrintsEveryNthPresentedFrameWithTheHashOfWhatWasShown)
{
    std::vector<unsigned char> picture(platform::PICTURE_BYTES, 0);
    const unsigned char red[3] = {63, 0, 0};
    platform::writeDacEntries(5, 1, red);
    platform::setHashEvery(3);
    std::vector<std::string> expected;
    ::testing::internal::CaptureStdout();
    for (int f = 0; f < 7; ++f) {
        // One more pixel is set per frame (0, 100, up to 600), so the pictures behind the expected
        // lines differ.
        picture[static_cast<std::size_t>(f) * 100] = 5;
        platform::presentPicture(picture.data());
        if (f % 3 == 0) {
            // Hashes what the platform holds after presenting, not the buffer passed in.
            const std::uint64_t h = platform::frameHash(platform::lastPicture().data(), platform::currentDac().data(),
                                                        platform::currentPelMask());
            expected.push_back(platform::hashLine(static_cast<std::uint64_t>(f), h));
        }
    }
    const std::string out = ::testing::internal::GetCapturedStdout();
    // Frames 0, 3 and 6 give the three lines; the exact match also proves that frames 1, 2, 4 and
    // 5 print nothing.
    EXPECT_EQ(out, expected[0] + "\n" + expected[1] + "\n" + expected[2] + "\n");
    EXPECT_NE(expected[0], expected[1]);
}

TEST_F(FrameHash, PrintsNothingWhenOff)
{
    std::vector<unsigned char> picture(platform::PICTURE_BYTES, 1);
    platform::setHashEvery(0);
    ::testing::internal::CaptureStdout();
    for (int f = 0; f < 5; ++f) platform::presentPicture(picture.data());
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
}

TEST_F(FrameHash, PaletteChangeAloneChangesTheLine)
{
    std::vector<unsigned char> picture(platform::PICTURE_BYTES, 9);
    platform::setHashEvery(1);
    ::testing::internal::CaptureStdout();
    platform::presentPicture(picture.data());
    const unsigned char grey[3] = {20, 20, 20};
    // Every pixel has colour 9, so this entry is all that changes between the two frames.
    platform::writeDacEntries(9, 1, grey);
    platform::presentPicture(picture.data());
    const std::string out = ::testing::internal::GetCapturedStdout();
    const std::size_t nl = out.find('\n');
    ASSERT_NE(nl, std::string::npos);
    const std::string first = out.substr(0, nl), second = out.substr(nl + 1);
    EXPECT_EQ(first.rfind("hash 0 ", 0), 0u) << out;
    EXPECT_EQ(second.rfind("hash 1 ", 0), 0u) << out;
    // Skips the seven characters of "hash 0 ", since the frame numbers alone would make the lines
    // differ; the 16 leaves out the second line's newline.
    EXPECT_NE(first.substr(7), second.substr(7, 16)) << out;
}
