/*
 * Checks the frame script: its limits in memory, and its file form of a count n, n sprite indices,
 * n delays and a hold byte. The plain tests work on objects alone, while the FramesFiles tests
 * point the global SPRITE_PATH at a temporary directory and restore it afterwards. There they
 * compare saved bytes, or write bytes by hand and load them. Frames outside the script answer -1
 * for the sprite and 0 for the delay.
 */
#include "graphics/frames.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "foundation/general.hpp"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<unsigned char>;

// A private sprite root with the sub-directory the frame scripts live in.
class FramesFiles : public ::testing::Test {
  protected:
    void SetUp() override
    {
        static std::atomic<int> serial{0};
        root = fs::temp_directory_path() / ("sr-frames-" + std::to_string(getpid()) + "-" + std::to_string(serial++));
        fs::create_directories(root / "FRAfiles");
        SPRITE_PATH = String((root.string() + "/").c_str());
    }
    void TearDown() override
    {
        SPRITE_PATH = savedSpritePath;
        fs::remove_all(root);
    }
    // Builds the path that save and load must reach from the bare name, so a test can inspect or
    // plant the file itself.
    fs::path fra(const std::string& name) const { return root / "FRAfiles" / (name + ".FRA"); }
    void writeFile(const std::string& name, const Bytes& bytes) const
    {
        std::ofstream out(fra(name), std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    Bytes readFile(const std::string& name) const
    {
        std::ifstream in(fra(name), std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), {});
    }

    fs::path root;
    String savedSpritePath = SPRITE_PATH;
};

TEST(Frames, NewScriptIsEmptyAndAnswersOutsideFramesSafely)
{
    Frames frames;
    EXPECT_EQ(frames.getNumFrames(), 0);
    EXPECT_EQ(frames.getHoldLastFrame(), 0);
    EXPECT_EQ(frames.getSpriteIndex(0), -1);
    EXPECT_EQ(frames.getDelay(0), 0);
    EXPECT_EQ(frames.getSpriteIndex(-1), -1);
}

TEST(Frames, FrameStructTakesOnlyTheUsedEntries)
{
    FrameStruct record{};
    record.numFrames = 3;
    // All 50 entries are filled, so an entry copied from beyond the count of 3 would show: slot 3
    // holds 13, yet the script must answer -1.
    for (int i = 0; i < 50; ++i) {
        record.spriteIndex[i] = static_cast<unsigned char>(10 + i);
        record.delay[i] = static_cast<unsigned char>(20 + i);
    }
    record.holdLastFrame = 1;
    Frames frames(record);
    ASSERT_EQ(frames.getNumFrames(), 3);
    EXPECT_EQ(frames.getSpriteIndex(2), 12);
    EXPECT_EQ(frames.getDelay(2), 22);
    EXPECT_EQ(frames.getSpriteIndex(3), -1);
    EXPECT_EQ(frames.getHoldLastFrame(), 1);
}

TEST(Frames, FrameStructCountBeyondItsArraysIsCut)
{
    FrameStruct record{};
    record.numFrames = 200;
    // Entry 49 is the last one the arrays have, so it must survive when the count of 200 is cut to
    // 50.
    record.delay[49] = 7;
    Frames frames(record);
    EXPECT_EQ(frames.getNumFrames(), 50);
    EXPECT_EQ(frames.getDelay(49), 7);
}

TEST_F(FramesFiles, FileOfNFramesIsTwoNPlusTwoBytesInFieldOrder)
{
    Frames frames;
    // Indices fall while delays rise, so swapped or interleaved arrays would change the bytes:
    // count 3, indices 4 3 2, delays 10 11 12, hold 1.
    frames.setFrame(0, 4, 10);
    frames.setFrame(1, 3, 11);
    frames.setFrame(2, 2, 12);
    frames.setHoldLastFrame(1);
    ASSERT_TRUE(frames.save("walk"));
    EXPECT_EQ(readFile("walk"), (Bytes{3, 4, 3, 2, 10, 11, 12, 1}));
}

TEST_F(FramesFiles, RoundTripReproducesAllFourFields)
{
    // 0 gives the smallest file, 2 bytes, and 255 the largest count a byte can hold, 512 bytes.
    for (int n : {0, 1, 7, 255}) {
        Frames written;
        for (int f = 0; f < n; ++f)
            written.setFrame(f, static_cast<unsigned char>(f * 3), static_cast<unsigned char>(255 - f));
        written.setHoldLastFrame(static_cast<unsigned char>(n % 3));
        ASSERT_TRUE(written.save("trip"));
        EXPECT_EQ(readFile("trip").size(), static_cast<size_t>(2 * n + 2)) << n;

        Frames read;
        ASSERT_TRUE(read.load("trip"));
        ASSERT_EQ(read.getNumFrames(), n);
        EXPECT_EQ(read.getHoldLastFrame(), n % 3);
        for (int f = 0; f < n; ++f) {
            // The index was stored as a byte, so it wraps: frame 100 wrote 300, which reads back
            // as 44.
            EXPECT_EQ(read.getSpriteIndex(f), (f * 3) & 255) << f;
            EXPECT_EQ(read.getDelay(f), 255 - f) << f;
        }
    }
}

TEST_F(FramesFiles, MissingFileLeavesTheScriptAsItWas)
{
    Frames frames;
    frames.setFrame(0, 5, 6);
    // A failed open must be noticed before anything is cleared, or the frame set above would be
    // lost.
    EXPECT_FALSE(frames.load("absent"));
    ASSERT_EQ(frames.getNumFrames(), 1);
    EXPECT_EQ(frames.getSpriteIndex(0), 5);
}

TEST_F(FramesFiles, ShortFileReadsAsFarAsItGoes)
{
    // Three frames announced, two bytes of them present: the first byte past
    // the end reads as 255, the later ones leave their targets alone.
    writeFile("short", Bytes{3, 1, 2});
    Frames frames;
    // A short file still counts as loaded. Indices 0 and 1 take the bytes 1 and 2, index 2 takes
    // the 255, and the delays and hold byte keep their zeros.
    ASSERT_TRUE(frames.load("short"));
    ASSERT_EQ(frames.getNumFrames(), 3);
    EXPECT_EQ(frames.getSpriteIndex(0), 1);
    EXPECT_EQ(frames.getSpriteIndex(1), 2);
    EXPECT_EQ(frames.getSpriteIndex(2), 255);
    EXPECT_EQ(frames.getDelay(0), 0);
    EXPECT_EQ(frames.getHoldLastFrame(), 0);
    EXPECT_EQ(frames.getDelay(3), 0);
}

TEST_F(FramesFiles, ReloadingAShorterScriptForgetsTheOldFrames)
{
    Frames frames;
    for (int f = 0; f < 5; ++f) frames.setFrame(f, 9, 9);
    // One frame with sprite 7, delay 8 and no hold replaces five frames.
    writeFile("one", Bytes{1, 7, 8, 0});
    ASSERT_TRUE(frames.load("one"));
    ASSERT_EQ(frames.getNumFrames(), 1);
    EXPECT_EQ(frames.getSpriteIndex(0), 7);
    EXPECT_EQ(frames.getSpriteIndex(1), -1);
}

TEST(Frames, SetNumFramesClampsAndClearsNewFrames)
{
    Frames frames;
    frames.setFrame(0, 3, 4);
    // The count is stored in one byte in the file, so 300 is clamped to 255.
    frames.setNumFrames(300);
    EXPECT_EQ(frames.getNumFrames(), 255);
    EXPECT_EQ(frames.getSpriteIndex(254), 0);
    // Shrinking to 0 and growing again must not bring back the 3 and 4 stored in frame 0.
    frames.setNumFrames(0);
    frames.setNumFrames(2);
    EXPECT_EQ(frames.getSpriteIndex(0), 0);
    EXPECT_EQ(frames.getDelay(0), 0);
    frames.setNumFrames(-4);
    EXPECT_EQ(frames.getNumFrames(), 0);
}

}  // namespace
