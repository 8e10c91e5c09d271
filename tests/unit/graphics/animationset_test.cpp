/*
 * Exercises animation sets in memory and through files in a private sprite root. The fixture
 * points the global SPRITE_PATH at a new temporary directory, and the tests write there, read the
 * bytes or load them back, then the old path returns. strip() builds small animations whose frame
 * count, width and colour tell them apart after a round trip. A set file is a count byte followed
 * by the animation records, and damaged or absent input must still give a set that can be queried.
 */
#include "graphics/animationset.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "foundation/general.hpp"
#include "graphics/animation.hpp"
#include "graphics/sprite.hpp"
#include "support/sprites.hpp"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<unsigned char>;

// An animation of `frames` frames (delay 1 each) over one sprite w x 1 of
// colour `value`.
Animation* strip(int frames, int w, unsigned char value)
{
    Animation* a = new Animation();
    a->getSpriteSet().setSprite(0, support::newSolidSprite(w, 1, value));
    // Setting frame f extends the script, so going upwards from 0 ends with exactly `frames`
    // frames, all showing sprite 0.
    for (int f = 0; f < frames; ++f) a->getFrames().setFrame(f, 0, 1);
    return a;
}

class AnimationSetFiles : public ::testing::Test {
  protected:
    void SetUp() override
    {
        static std::atomic<int> serial{0};
        // The process id separates parallel test programs and the serial separates fixtures within
        // one program.
        root = fs::temp_directory_path() /
               ("sr-animationset-" + std::to_string(getpid()) + "-" + std::to_string(serial++));
        for (const char* dir : {"ANMfiles", "ASTfiles"}) fs::create_directories(root / dir);
        // The path has no trailing separator of its own, so one is added before file names are
        // joined to it.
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
    // Initialised when the fixture is constructed, before SetUp replaces the global, so it holds
    // the path to restore.
    String savedSpritePath = SPRITE_PATH;
};

TEST_F(AnimationSetFiles, SetOfNoAnimationsIsOneByte)
{
    AnimationSet empty;
    ASSERT_TRUE(empty.save("none"));
    EXPECT_EQ(readFile(root / "ASTfiles" / "none.AST"), Bytes{0});
    AnimationSet loaded(String("none"));
    EXPECT_EQ(loaded.getNumAnimations(), 0);
    // An empty set has no last index to clamp to, so 3 comes back unchanged; a set of two turns 2
    // into 1.
    EXPECT_EQ(loaded.validate(3), 3);
    EXPECT_EQ(loaded.getAnimationPtr(0), nullptr);
    EXPECT_EQ(loaded.getSpritePtr(0, 0), nullptr);
}

TEST_F(AnimationSetFiles, RoundTripKeepsEveryAnimationInOrder)
{
    AnimationSet written;
    written.setAnimation(0, strip(1, 2, 10));
    written.setAnimation(1, strip(3, 5, 11));
    ASSERT_TRUE(written.save("ship"));
    // 1 + two ANM records of (2n + 2) + 1 + (4 + w).
    EXPECT_EQ(readFile(root / "ASTfiles" / "ship.AST").size(), size_t(1 + (4 + 1 + 6) + (8 + 1 + 9)));

    AnimationSet read(String("ship"));
    ASSERT_EQ(read.getNumAnimations(), 2);
    EXPECT_EQ(read.getAnimationPtr(0)->getNumFrames(), 1);
    EXPECT_EQ(read.getAnimationPtr(1)->getNumFrames(), 3);
    ASSERT_NE(read.getSpritePtr(1, 2), nullptr);
    EXPECT_EQ(read.getSpritePtr(1, 2)->xGetSize(), 5);
    EXPECT_EQ(read.getSpritePtr(0, 0)->pixel(1, 0), 10);
}

TEST_F(AnimationSetFiles, LoadAnmsReadsNumberedAnimations)
{
    // File numbers start at 1 and set indices at 0: heatm1 has 2 frames of width 1 and becomes
    // animation 0, heatm2 has 3 frames of width 2 and becomes animation 1.
    for (int i = 1; i <= 2; ++i) {
        Animation* a = strip(i + 1, i, static_cast<unsigned char>(i));
        ASSERT_TRUE(a->save(String("heatm") + String(i)));
        delete a;
    }
    AnimationSet set;
    set.loadAnms("heatm", 2);
    ASSERT_EQ(set.getNumAnimations(), 2);
    EXPECT_EQ(set.getAnimationPtr(0)->getNumFrames(), 2);
    EXPECT_EQ(set.getAnimationPtr(1)->getNumFrames(), 3);
    EXPECT_EQ(set.getSpritePtr(1, 0)->xGetSize(), 2);
}

TEST_F(AnimationSetFiles, LoadAnmsKeepsAMissingAnimationEmpty)
{
    AnimationSet set;
    set.loadAnms("nothing", 2);
    ASSERT_EQ(set.getNumAnimations(), 2);
    // A file that cannot be loaded still takes its slot, as an animation of no frames, so later
    // indices do not shift.
    ASSERT_NE(set.getAnimationPtr(1), nullptr);
    EXPECT_EQ(set.getAnimationPtr(1)->getNumFrames(), 0);
    EXPECT_EQ(set.getSpritePtr(1, 0), nullptr);
}

TEST_F(AnimationSetFiles, ShortFileYieldsEmptyAnimationsNotWildReads)
{
    // Four animations announced, the file ends inside the first one.
    writeFile(root / "ASTfiles" / "short.AST", Bytes{4, 2, 0});
    AnimationSet set(String("short"));
    ASSERT_EQ(set.getNumAnimations(), 4);
    for (int i = 0; i < 4; ++i) {
        ASSERT_NE(set.getAnimationPtr(i), nullptr);
        // The range covers a negative frame, the two announced frames and two beyond them.
        for (int f = -1; f < 4; ++f) EXPECT_EQ(set.getSpritePtr(i, f), nullptr) << i << " " << f;
    }
}

TEST(AnimationSet, IndicesOutsideTheSetGiveNull)
{
    AnimationSet set;
    set.setAnimation(0, strip(2, 1, 1));
    set.setAnimation(1, strip(2, 1, 2));
    EXPECT_NE(set.getAnimationPtr(1), nullptr);
    // 2 is the first index past the end.
    for (int index : {-1, 2, 255, 4000}) {
        EXPECT_EQ(set.getAnimationPtr(index), nullptr) << index;
        EXPECT_EQ(set.getSpritePtr(index, 0), nullptr) << index;
    }
    EXPECT_EQ(set.getSpritePtr(1, 2), nullptr);
    EXPECT_EQ(set.validate(2), 1);
    // Only the upper end is clamped; a negative index passes through.
    EXPECT_EQ(set.validate(-2), -2);
}

}  // namespace
