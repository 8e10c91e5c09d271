/*
 * Checks an animation, which joins a script of frames, each a sprite index and a delay, to a set
 * of sprites. update() is const and moves a frame number and a counter that the caller keeps, so
 * one animation can serve many players at once. The first tests follow that stepping through
 * looping, held and empty scripts; the next cover random starts and the way from frame to sprite.
 * The file tests save and load under a temporary directory, to which the global SPRITE_PATH points
 * while they run.
 */
#include "graphics/animation.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "foundation/general.hpp"
#include "graphics/sprite.hpp"
#include "support/sprites.hpp"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<unsigned char>;

// One step of a script: the index of a sprite in the set, and the number of updates it lasts. Both
// are single bytes, as in the saved file.
struct FrameStep {
    unsigned char sprite;
    unsigned char delay;
};

// Writes the steps from frame 0 upwards. A hold of 1 stops on the last frame; the tests use 0, and
// once 2, for scripts that loop.
void script(Animation& a, std::initializer_list<FrameStep> frames, unsigned char hold)
{
    int f = 0;
    for (const FrameStep& step : frames) a.getFrames().setFrame(f++, step.sprite, step.delay);
    a.getFrames().setHoldLastFrame(hold);
}

// The frame shown after each of `updates` updates from (0, 0), and whether
// any of them reported the end.
struct Playback {
    std::vector<int> shown;
    std::vector<bool> ended;
};

Playback play(const Animation& a, int updates)
{
    Playback p;
    int frame = 0;
    int count = 0;
    for (int i = 0; i < updates; ++i) {
        // The update comes before the frame is noted, so shown[0] is the frame after the first
        // update and the starting frame 0 is not recorded.
        p.ended.push_back(a.update(frame, count) == TRUE);
        p.shown.push_back(frame);
    }
    return p;
}

TEST(AnimationUpdate, OneHeldFrameEndsOnTheFirstUpdateAndStays)
{
    Animation a;
    script(a, {{0, 1}}, 1);
    int frame = 0;
    int count = 0;
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(a.update(frame, count)) << i;
        EXPECT_EQ(frame, 0);
        // The counter stays at the delay instead of growing with each further update, so a frame
        // can be held for any length of time.
        EXPECT_EQ(count, 1);
    }
}

TEST(AnimationUpdate, LoopShowsEachFrameForItsDelayAndNeverEnds)
{
    Animation a;
    script(a, {{0, 5}, {1, 40}}, 0);
    // Frame 0 before the first update and after updates 1..4, frame 1 after
    // updates 5..44, frame 0 again from update 45.
    const Playback p = play(a, 95);
    // 95 updates cover two full cycles of 5 + 40 and five updates more, so the wrap is seen at 45
    // and again at 90.
    for (int i = 0; i < 95; ++i) {
        const int shownAfter = i + 1;
        // The remainder is the number of updates into the cycle: update 44 gives 44, still frame
        // 1; update 45 gives 0, frame 0; update 50 gives 5, frame 1 again.
        const int cycle = shownAfter % 45;
        EXPECT_EQ(p.shown[i], cycle < 5 ? 0 : 1) << "after update " << shownAfter;
        EXPECT_FALSE(p.ended[i]);
    }
}

TEST(AnimationUpdate, DelayZeroBehavesLikeOne)
{
    Animation zero;
    script(zero, {{0, 0}, {1, 0}, {2, 0}}, 0);
    Animation one;
    script(one, {{0, 1}, {1, 1}, {2, 1}}, 0);
    const Playback a = play(zero, 7);
    // Each update moves on by one frame, and the third wraps from frame 2 to frame 0.
    EXPECT_EQ(a.shown, (std::vector<int>{1, 2, 0, 1, 2, 0, 1}));
    EXPECT_EQ(a.shown, play(one, 7).shown);
}

TEST(AnimationUpdate, HeldScriptEndsWhenItsLastFrameRunsOutAndKeepsReportingIt)
{
    Animation a;
    script(a, {{0, 2}, {1, 3}}, 1);
    const Playback p = play(a, 8);
    // Frame 0 gives way on update 2, and frame 1 has had its three updates on update 5. So the end
    // is first reported at index 4, and on each update after it, while the frame stays 1.
    EXPECT_EQ(p.shown, (std::vector<int>{0, 1, 1, 1, 1, 1, 1, 1}));
    EXPECT_EQ(p.ended, (std::vector<bool>{false, false, false, false, true, true, true, true}));
}

TEST(AnimationUpdate, HoldFlagOtherThanOneLoops)
{
    Animation a;
    // Only the value 1 holds. Testing the flag for non-zero would make this script stop at frame
    // 1.
    script(a, {{0, 1}, {1, 1}}, 2);
    const Playback p = play(a, 4);
    EXPECT_EQ(p.shown, (std::vector<int>{1, 0, 1, 0}));
    EXPECT_EQ(p.ended, (std::vector<bool>(4, false)));
}

TEST(AnimationUpdate, EmptyScriptStaysSafe)
{
    Animation looping;
    int frame = 0;
    int count = 0;
    // With no frames to run out, the hold flag alone decides the answer: a looping script never
    // reports the end, a held one does so at once.
    EXPECT_FALSE(looping.update(frame, count));
    EXPECT_EQ(frame, 0);
    EXPECT_EQ(looping.getSpritePtr(frame), nullptr);

    Animation held;
    held.getFrames().setHoldLastFrame(1);
    frame = 0;
    count = 0;
    EXPECT_TRUE(held.update(frame, count));
    EXPECT_EQ(held.getSpritePtr(frame), nullptr);
}

TEST(Animation, RandomFrameStaysInsideTheScriptAndItsDelay)
{
    randomize(11u);
    Animation a;
    // The delays 0, 1 and 9 test the range of the counter, which must start below the delay.
    // Delays 0 and 1 both leave only 0; delay 9 allows 0 to 8.
    script(a, {{0, 0}, {0, 1}, {0, 9}}, 0);
    bool sawEach[3] = {false, false, false};
    for (int i = 0; i < 600; ++i) {
        // Starts outside the valid range, so a call that leaves either value unwritten fails the
        // checks below.
        int frame = -1;
        int count = -1;
        a.randomFrame(frame, count);
        ASSERT_GE(frame, 0);
        ASSERT_LT(frame, 3);
        sawEach[frame] = true;
        if (frame < 2)
            EXPECT_EQ(count, 0);
        else
            EXPECT_LT(count, 9);
        EXPECT_GE(count, 0);
    }
    EXPECT_TRUE(sawEach[0] && sawEach[1] && sawEach[2]);

    Animation empty;
    int frame = 5;
    int count = 5;
    empty.randomFrame(frame, count);
    // An empty script sets both values to 0 instead of leaving the 5s the caller passed in.
    EXPECT_EQ(frame, 0);
    EXPECT_EQ(count, 0);
}

TEST(Animation, ValidateClampsPastTheEnd)
{
    Animation a;
    script(a, {{0, 1}, {0, 1}, {0, 1}}, 0);
    // Three frames have indices 0 to 2, so 3 becomes 2.
    EXPECT_EQ(a.validate(3), 2);
    EXPECT_EQ(a.validate(1), 1);
    // With no last frame to clamp to, the index comes back unchanged, so a validated index can
    // still be one without a frame.
    EXPECT_EQ(Animation().validate(4), 4);
}

TEST(Animation, SpriteOfAFrameGoesThroughItsIndex)
{
    Animation a;
    a.getSpriteSet().setSprite(0, support::newSolidSprite(1, 1, 10));
    a.getSpriteSet().setSprite(1, support::newSolidSprite(1, 1, 11));
    // The script's order differs from the set's, so a lookup that used the frame number as the
    // sprite index would fail on frames 0 and 1.
    script(a, {{1, 1}, {0, 1}, {1, 1}}, 0);
    EXPECT_EQ(a.getSpritePtr(0), a.getSpriteSet().getSpritePtr(1));
    EXPECT_EQ(a.getSpritePtr(1), a.getSpriteSet().getSpritePtr(0));
    EXPECT_EQ(a.getSpritePtr(2), a.getSpriteSet().getSpritePtr(1));
}

TEST(Animation, FramesOrSpriteIndicesBeyondTheAssetGiveNull)
{
    Animation a;
    a.getSpriteSet().setSprite(0, support::newSolidSprite(1, 1, 1));
    script(a, {{0, 1}, {7, 1}}, 0);
    EXPECT_NE(a.getSpritePtr(0), nullptr);
    EXPECT_EQ(a.getSpritePtr(1), nullptr);  // sprite 7 of a one-sprite set
    EXPECT_EQ(a.getSpritePtr(2), nullptr);  // past the script
    EXPECT_EQ(a.getSpritePtr(-1), nullptr);
    EXPECT_EQ(a.getSpritePtr(300), nullptr);
}

// Gives each test an empty directory tree of its own and points SPRITE_PATH at it, so that saving
// and loading by bare name stays inside that tree.
class AnimationFiles : public ::testing::Test {
  protected:
    void SetUp() override
    {
        // The process id keeps test programs running side by side apart, and the counter does the
        // same for tests within one process.
        static std::atomic<int> serial{0};
        root =
            fs::temp_directory_path() / ("sr-animation-" + std::to_string(getpid()) + "-" + std::to_string(serial++));
        // The folders are made beforehand because opening a file for writing, as writeFile() does,
        // does not create its directory.
        for (const char* dir : {"ANMfiles", "FRAfiles", "SSTfiles"}) fs::create_directories(root / dir);
        // The path serves as a plain text prefix, so it needs the closing slash that root.string()
        // does not have.
        SPRITE_PATH = String((root.string() + "/").c_str());
    }
    void TearDown() override
    {
        SPRITE_PATH = savedSpritePath;
        fs::remove_all(root);
    }
    Bytes readFile(const fs::path& path) const
    {
        std::ifstream in(path, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), {});
    }
    void writeFile(const fs::path& path, const Bytes& bytes) const
    {
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    fs::path root;
    // Initialised when the fixture is built, before SetUp() replaces the global, so it holds the
    // value TearDown() must put back.
    String savedSpritePath = SPRITE_PATH;
};

TEST_F(AnimationFiles, AnmIsTheFrameScriptThenTheSpriteSet)
{
    Animation a;
    a.getSpriteSet().setSprite(0, support::newSolidSprite(2, 3, 5));
    a.getSpriteSet().setSprite(1, support::newSolidSprite(4, 1, 6));
    script(a, {{1, 5}, {0, 7}, {1, 9}}, 1);
    ASSERT_TRUE(a.save("blink"));
    const Bytes bytes = readFile(root / "ANMfiles" / "blink.ANM");
    // (2n + 2) + 1 + the sum of (4 + width x height).
    ASSERT_EQ(bytes.size(), size_t((2 * 3 + 2) + 1 + (4 + 6) + (4 + 4)));
    // Three frames, then all the sprite indices 1, 0, 1, then all the delays 5, 7, 9, then the
    // hold flag 1. The ninth byte, 2, is the sprite set's own count. Indices and delays are stored
    // as two runs, not in pairs.
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 9), (Bytes{3, 1, 0, 1, 5, 7, 9, 1, 2}));

    Animation read(String("blink"));
    ASSERT_EQ(read.getNumFrames(), 3);
    EXPECT_EQ(read.getFrames().getDelay(2), 9);
    EXPECT_EQ(read.getFrames().getHoldLastFrame(), 1);
    ASSERT_EQ(read.getSpriteSet().getNumSprites(), 2);
    ASSERT_NE(read.getSpritePtr(0), nullptr);
    // Frame 0 shows sprite 1, the one 4 wide, so this fails if either the indices or the order of
    // the sprites is lost.
    EXPECT_EQ(read.getSpritePtr(0)->xGetSize(), 4);
    // The last pixel of the 2 x 3 sprite, which is right only if the sizes and all the pixels
    // before it were read correctly.
    EXPECT_EQ(read.getSpritePtr(1)->pixel(1, 2), 5);
}

TEST_F(AnimationFiles, LoadFraAndSstAssemblesTheTwoFilesOfOneName)
{
    // Both frames show sprite 0; the delays 3 and 4 tell them apart after loading.
    Frames frames;
    frames.setFrame(0, 0, 3);
    frames.setFrame(1, 0, 4);
    ASSERT_TRUE(frames.save("pulse"));
    SpriteSet set;
    set.setSprite(0, support::newSolidSprite(1, 2, 8));
    ASSERT_TRUE(set.save("pulse"));

    Animation a;
    a.loadFraAndSst("pulse");
    EXPECT_EQ(a.getNumFrames(), 2);
    EXPECT_EQ(a.getFrames().getDelay(1), 4);
    ASSERT_NE(a.getSpritePtr(1), nullptr);
    EXPECT_EQ(a.getSpritePtr(1)->yGetSize(), 2);
}

TEST_F(AnimationFiles, MissingFileLeavesTheAnimationAsItWas)
{
    Animation a;
    script(a, {{0, 2}}, 1);
    EXPECT_FALSE(a.load("absent"));
    // The one frame set before the failed load is still there, so the script must not be cleared
    // before the file is known to exist.
    EXPECT_EQ(a.getNumFrames(), 1);
}

TEST_F(AnimationFiles, BadIndicesInAFileNeverReachOutsideTheSet)
{
    // Two frames showing sprites 200 and 0 of a one-sprite set.
    writeFile(root / "ANMfiles" / "bad.ANM", Bytes{2, 200, 0, 1, 1, 1, 1, 1, 0, 1, 0, 42});
    // The bytes give sprites 200 and 0, delays of 1 and 1, a hold of 1, then one sprite of 1 x 1
    // whose only pixel is 42. The bad index is kept on loading, and the lookup answers it with
    // null.
    Animation a(String("bad"));
    ASSERT_EQ(a.getNumFrames(), 2);
    EXPECT_EQ(a.getSpritePtr(0), nullptr);
    ASSERT_NE(a.getSpritePtr(1), nullptr);
    EXPECT_EQ(a.getSpritePtr(1)->pixel(0, 0), 42);
    // Starts on the last frame, whose delay of 1 runs out on this update. The hold flag from the
    // file must then keep frame 1 and report the end.
    int frame = 1;
    int count = 0;
    EXPECT_TRUE(a.update(frame, count));
    EXPECT_EQ(frame, 1);
}

}  // namespace
