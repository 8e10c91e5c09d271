// The asset compiler tools on small pools of their own, and their tables.
#include "graphics/makespri.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "foundation/diskfile.hpp"
#include "foundation/general.hpp"
#include "graphics/animation.hpp"
#include "graphics/animationset.hpp"
#include "graphics/sprite.hpp"
#include "graphics/spriteset.hpp"
#include "support/sprites.hpp"

namespace fs = std::filesystem;

namespace {

// A fresh pair of trees in a temporary directory, the working directory
// while the test runs.
class ToolTrees : public ::testing::Test {
  protected:
    void SetUp() override
    {
        // Taken before the directory changes, since TearDown needs it to get back.
        saved = fs::current_path();
        root = fs::temp_directory_path() / ("sr-makespri-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an interrupted run with the same process id and test name may have left, as
        // old files would upset the checks that a file is absent.
        fs::remove_all(root);
        // Both trees get the same directories, so a file missing from one of them means the tool
        // did not write it, not that the directory was lacking.
        for (const char* tree : {"sprites", "sprpool"})
            for (const char* sub : {"sprfiles", "sstfiles", "frafiles", "anmfiles", "astfiles"})
                fs::create_directories(root / tree / sub);
        // The tree names sprites and sprpool are relative, so they resolve below root from here
        // on.
        fs::current_path(root);
    }
    void TearDown() override
    {
        // The tests and poolImage switch the global path to the pool; this puts it back for
        // whatever test runs next.
        pathToReal();
        // The working directory must leave root before root is removed.
        fs::current_path(saved);
        fs::remove_all(root);
    }

    // A pool image w x h filled with value.
    static void poolImage(const std::string& name, int w, int h, unsigned char value)
    {
        // Leaves the pool selected on return, so a caller that wants the game tree must call
        // pathToReal itself.
        pathToPool();
        Sprite s;
        support::fillSprite(s, w, h, value);
        // A failed ASSERT returns from this helper alone; the calling test carries on.
        ASSERT_TRUE(s.save(String(name.c_str())));
    }
    static std::vector<unsigned char> bytes(const char* name)
    {
        // A file that cannot be opened gives an empty vector, which then fails the comparison in
        // the test.
        std::ifstream in(DiskFile::mapPath(name), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    fs::path saved, root;
};

// Linear search that returns the first match, or -1 when the name is not in the table.
int tableIndex(const String* names, int count, const char* name)
{
    for (int i = 0; i < count; ++i)
        if (names[i] == String(name)) return i;
    return -1;
}

TEST_F(ToolTrees, FrameScriptOfPointIsItsSixBytes)
{
    // Looked up by name so that the test does not depend on the order of the table; the same index
    // selects the name and its script.
    const int i = tableIndex(NAMEANM, NUM_ANIMATION_FILES, "point");
    ASSERT_GE(i, 0);
    fraCompiler(NAMEANM[i], FRAMES[i]);
    // Two frames, sprites 0 and 1, delays 5 and 40, no hold.
    EXPECT_EQ(bytes("sprpool\\FRAfiles\\point.FRA"), (std::vector<unsigned char>{2, 0, 1, 5, 40, 0}));
    // Frame scripts always stay in the pool.
    EXPECT_FALSE(fs::exists(DiskFile::mapPath("sprites\\FRAfiles\\point.FRA")));
}

TEST_F(ToolTrees, ImageAdderWrapsRoundAndSavesUnderANewName)
{
    pathToPool();
    Sprite s;
    s.newSize(3, 1);
    s.pixel(0, 0) = 255;
    s.pixel(1, 0) = 0;
    s.pixel(2, 0) = 100;
    ASSERT_TRUE(s.save(String("marble")));
    // Adding 2 takes 255 to 257, which wraps to 1. The zero pixel is not spared and becomes 2. The
    // result goes to the source name with an f added.
    imageAdder(String("marble"), 2);
    // Selected again so that the loads below do not depend on the path the tool left behind.
    pathToPool();
    Sprite out(String("marblef"));
    ASSERT_EQ(out.xGetSize(), 3);
    EXPECT_EQ(out.pixel(0, 0), 1);
    EXPECT_EQ(out.pixel(1, 0), 2);
    EXPECT_EQ(out.pixel(2, 0), 102);
    Sprite original(String("marble"));
    EXPECT_EQ(original.pixel(0, 0), 255) << "the source stays as it was";
}

TEST_F(ToolTrees, SpriteSetsGoToTheGameTreeOnlyWhenAsked)
{
    // Images are numbered from 1, so abc1 becomes sprite 0 of the set. The sizes 2 x 2 and 3 x 1
    // tell them apart.
    poolImage("abc1", 2, 2, 7);
    poolImage("abc2", 3, 1, 8);
    sstCompiler(String("abc"), 2, FALSE);
    EXPECT_TRUE(fs::exists(DiskFile::mapPath("sprpool\\SSTfiles\\abc.SST")));
    EXPECT_FALSE(fs::exists(DiskFile::mapPath("sprites\\SSTfiles\\abc.SST")));
    sstCompiler(String("abc"), 2, TRUE);
    ASSERT_TRUE(fs::exists(DiskFile::mapPath("sprites\\SSTfiles\\abc.SST")));
    // Without this the set would be looked for in the pool, which also holds an abc.
    pathToReal();
    SpriteSet set(String("abc"));
    ASSERT_EQ(set.getNumSprites(), 2);
    EXPECT_EQ(set.getSpritePtr(0)->xGetSize(), 2);
    EXPECT_EQ(set.getSpritePtr(1)->pixel(2, 0), 8);
    // A count of 0 writes nothing at all.
    sstCompiler(String("none"), 0, TRUE);
    EXPECT_FALSE(fs::exists(DiskFile::mapPath("sprites\\SSTfiles\\none.SST")));
    EXPECT_FALSE(fs::exists(DiskFile::mapPath("sprpool\\SSTfiles\\none.SST")));
}

TEST_F(ToolTrees, AnimationsAndTheirSetsAreAssembledInOrder)
{
    // Two frames showing sprites 1 and 0 with delays 3 and 9, held at the end. The reversed order
    // reveals a mix-up of frame number and sprite number.
    FrameStruct script{2, {1, 0}, {3, 9}, 1};
    for (int k = 1; k <= 2; ++k) {
        const std::string base = "zz" + std::to_string(k);
        poolImage(base + "1", 1, 1, static_cast<unsigned char>(10 * k + 1));
        poolImage(base + "2", 1, 1, static_cast<unsigned char>(10 * k + 2));
        // The set and the script have to be in the pool before anmCompiler runs, because it gets
        // just the name to find them by.
        sstCompiler(String(base.c_str()), 2, FALSE);
        fraCompiler(String(base.c_str()), script);
        anmCompiler(String(base.c_str()), FALSE);
    }
    EXPECT_FALSE(fs::exists(DiskFile::mapPath("sprites\\ANMfiles\\zz1.ANM")));
    // Given the base zz and a count of 2, it gathers zz1 and zz2, which the loop has made.
    astCompiler(String("zz"), 2);
    pathToReal();
    AnimationSet set(String("zz"));
    ASSERT_EQ(set.getNumAnimations(), 2);
    for (int k = 0; k < 2; ++k) {
        const Animation* a = set.getAnimationPtr(k);
        ASSERT_EQ(a->getNumFrames(), 2);
        EXPECT_EQ(a->getFrames().getDelay(1), 9);
        EXPECT_EQ(a->getFrames().getHoldLastFrame(), 1);
        // Frame 0 shows sprite 1, that is image 2 of the set.
        EXPECT_EQ(a->getSpritePtr(0)->pixel(0, 0), 10 * (k + 1) + 2);
        // For k = 0 frame 0 shows colour 12 and frame 1 colour 11; for k = 1 they are 22 and 21.
        EXPECT_EQ(a->getSpritePtr(1)->pixel(0, 0), 10 * (k + 1) + 1);
    }
    // An animation for the game tree.
    anmCompiler(String("zz1"), TRUE);
    EXPECT_TRUE(fs::exists(DiskFile::mapPath("sprites\\ANMfiles\\zz1.ANM")));
}

TEST_F(ToolTrees, FontCompilerTakesDigitsLettersAndColonInIndexOrder)
{
    // Each letter image is as wide as its place in the font plus one.
    for (int i = 0; i < 10; ++i) poolImage("lett" + std::to_string(48 + i), i + 1, 2, 1);
    // Images carry character codes in their names: lett48 to lett57 are the digits, lett65 to
    // lett90 the letters. A follows ten digits, so it has index 10 and width 11.
    for (int i = 0; i < 26; ++i) poolImage("lett" + std::to_string(65 + i), 11 + i, 2, 1);
    poolImage("colon", 37, 2, 1);
    fontCompiler(String("font"));
    pathToReal();
    SpriteSet font(String("font"));
    ASSERT_EQ(font.getNumSprites(), 37);
    // Width i + 1 at index i holds only if no image is missing or out of place; the colon comes
    // last at index 36.
    for (int i = 0; i < 37; ++i) EXPECT_EQ(font.getSpritePtr(i)->xGetSize(), i + 1) << i;
    EXPECT_FALSE(fs::exists(DiskFile::mapPath("sprpool\\SSTfiles\\font.SST")));
}

// ---- The tables ------------------------------------------------------------------

TEST(MakeSpritesTables, EveryAnimationReusesASetOfItsNameAndStaysInsideIt)
{
    // NAMEANM and FRAMES share one index, NAMESST and NUMSPRITES another, and the name links the
    // two.
    for (int i = 0; i < NUM_ANIMATION_FILES; ++i) {
        const int set = tableIndex(NAMESST, NUM_SPRITESETS, NAMEANM[i].charString());
        ASSERT_GE(set, 0) << NAMEANM[i];
        const FrameStruct& f = FRAMES[i];
        ASSERT_GE(f.numFrames, 1) << NAMEANM[i];
        // 50 is the length of the arrays in FrameStruct, so a larger count would make the loop
        // below read past them.
        ASSERT_LE(f.numFrames, 50) << NAMEANM[i];
        for (int k = 0; k < f.numFrames; ++k) {
            EXPECT_LT(f.spriteIndex[k], NUMSPRITES[set]) << NAMEANM[i] << " frame " << k;
            EXPECT_GE(f.delay[k], 1) << NAMEANM[i] << " frame " << k;
        }
        // The OR is 0 only when both the index and the delay are 0, so a count that is too low for
        // its data is caught here.
        for (int k = f.numFrames; k < 50; ++k) EXPECT_EQ(f.spriteIndex[k] | f.delay[k], 0) << NAMEANM[i];
    }
}

TEST(MakeSpritesTables, AnimationSetsAreBuiltFromNumberedAnimations)
{
    // "p1ship" needs p1ship1 .. p1ship4 among the animations, and so on.
    for (int i = 0; i < NUM_ANIMATIONSETS; ++i)
        for (int k = 1; k <= NUMANIMATIONS[i]; ++k) {
            // Set number k - 1 in the finished file comes from the animation with suffix k.
            const std::string name = std::string(NAMEAST[i].charString()) + std::to_string(k);
            EXPECT_GE(tableIndex(NAMEANM, NUM_ANIMATION_FILES, name.c_str()), 0) << name;
        }
    // Only the sets the game loads go to its tree.
    int toGame = 0;
    for (int i = 0; i < NUM_SPRITESETS; ++i)
        if (SAVESPRITESET[i]) {
            ++toGame;
            EXPECT_TRUE(NAMESST[i] == String("sTorp") || NAMESST[i] == String("mTorp") ||
                        NAMESST[i] == String("bomb") || NAMESST[i] == String("walls"))
                << NAMESST[i];
        }
    // The name check rejects a set that does not belong, and the count catches one that was
    // dropped.
    EXPECT_EQ(toGame, 4);
    EXPECT_EQ(NUMSPRITES[tableIndex(NAMESST, NUM_SPRITESETS, "walls")], 33);
}

}  // namespace
