/*
 * Checks SpriteSet both in memory and through its files. The in-memory tests cover index clamping,
 * null results, random choice and replacement; the file tests save and load under a private
 * temporary directory that the fixture puts in SPRITE_PATH. An .SST file is one count byte
 * followed by records of two-byte width, two-byte height and the pixels, so several tests write or
 * compare raw bytes. Damaged, empty and missing files each have their own expected outcome.
 */
#include "graphics/spriteset.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "foundation/general.hpp"
#include "graphics/sprite.hpp"
#include "support/sprites.hpp"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<unsigned char>;

// w x h pixels, each (x + 3y + seed) & 255, so neighbours differ.
Sprite* patterned(int w, int h, int seed)
{
    return support::newPaintedSprite(w, h, [seed](int x, int y) { return x + 3 * y + seed; });
}

// Both pointers must be non-null. Sizes are compared first so that the pixel loop stays inside
// both images; two empty images count as equal.
bool samePicture(const Sprite* a, const Sprite* b)
{
    if (a->xGetSize() != b->xGetSize() || a->yGetSize() != b->yGetSize()) return false;
    for (int y = 0; y < a->yGetSize(); ++y)
        for (int x = 0; x < a->xGetSize(); ++x)
            if (a->pixel(x, y) != b->pixel(x, y)) return false;
    return true;
}

// Gives each test its own directory tree and restores the global sprite path afterwards, so that
// tests neither see each other's files nor leave the path changed.
class SpriteSetFiles : public ::testing::Test {
  protected:
    void SetUp() override
    {
        // The process id separates test programs running at the same time, and the counter
        // separates tests within one process.
        static std::atomic<int> serial{0};
        root =
            fs::temp_directory_path() / ("sr-spriteset-" + std::to_string(getpid()) + "-" + std::to_string(serial++));
        fs::create_directories(root / "SSTfiles");
        fs::create_directories(root / "SPRfiles");
        // The path is used as a prefix for SSTfiles and SPRfiles, hence the closing slash.
        SPRITE_PATH = String((root.string() + "/").c_str());
    }
    void TearDown() override
    {
        SPRITE_PATH = savedSpritePath;
        fs::remove_all(root);
    }
    fs::path sst(const std::string& name) const { return root / "SSTfiles" / (name + ".SST"); }
    void writeSst(const std::string& name, const Bytes& bytes) const
    {
        std::ofstream out(sst(name), std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    // A file that cannot be opened gives an empty vector, just like a file of no bytes, so callers
    // assert that save succeeded before they compare.
    Bytes readSst(const std::string& name) const
    {
        std::ifstream in(sst(name), std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), {});
    }

    fs::path root;
    // Initialised when the fixture is constructed, before SetUp overwrites the global, so it holds
    // the value to restore.
    String savedSpritePath = SPRITE_PATH;
};

TEST_F(SpriteSetFiles, SetOfNoSpritesIsOneByteAndValidateKeepsTheIndex)
{
    SpriteSet empty;
    ASSERT_TRUE(empty.save("none"));
    // The braces make a vector holding one zero byte, the count, and not an empty vector.
    EXPECT_EQ(readSst("none"), Bytes{0});

    SpriteSet loaded(String("none"));
    EXPECT_EQ(loaded.getNumSprites(), 0);
    // With no last sprite to clamp to, validate returns the index unchanged, so its result may
    // still be out of range and getSpritePtr has to answer null.
    EXPECT_EQ(loaded.validate(5), 5);
    EXPECT_EQ(loaded.getSpritePtr(0), nullptr);
    EXPECT_EQ(loaded.getSpritePtr(5), nullptr);
    EXPECT_EQ(loaded.randomSprite(), 0);
}

TEST(SpriteSet, ValidateClampsOnlyPastTheEnd)
{
    SpriteSet set;
    for (int i = 0; i < 3; ++i) set.setSprite(i, patterned(1, 1, i));
    EXPECT_EQ(set.validate(3), 2);
    EXPECT_EQ(set.validate(99), 2);
    EXPECT_EQ(set.validate(2), 2);
    EXPECT_EQ(set.validate(0), 0);
    // Negative indices pass through validate untouched; only the upper end is clamped.
    EXPECT_EQ(set.validate(-4), -4);
}

TEST(SpriteSet, IndicesOutsideTheSetGiveNull)
{
    SpriteSet set;
    for (int i = 0; i < 3; ++i) set.setSprite(i, patterned(2, 2, i));
    EXPECT_NE(set.getSpritePtr(0), nullptr);
    EXPECT_NE(set.getSpritePtr(2), nullptr);
    for (int index : {-1, 3, 254, 255, 100000}) EXPECT_EQ(set.getSpritePtr(index), nullptr) << index;
}

TEST(SpriteSet, RandomSpriteCoversExactlyTheSet)
{
    randomize(7u);
    SpriteSet set;
    for (int i = 0; i < 4; ++i) set.setSprite(i, patterned(1, 1, i));
    std::set<int> seen;
    for (int i = 0; i < 400; ++i) seen.insert(set.randomSprite());
    // Equality of the sets checks two things at once: no index outside 0 to 3 was drawn, and none
    // of the four was missed.
    EXPECT_EQ(seen, (std::set<int>{0, 1, 2, 3}));
}

TEST_F(SpriteSetFiles, RoundTripReproducesEverySprite)
{
    SpriteSet written;
    written.setSprite(0, patterned(3, 2, 0));
    written.setSprite(1, patterned(1, 5, 40));
    // An image of no pixels in the middle shows that a record of four size bytes alone does not
    // upset the reading of the next one.
    written.setSprite(2, new Sprite());
    written.setSprite(3, patterned(16, 4, 9));
    ASSERT_TRUE(written.save("trip"));
    // One count byte plus records of 10, 9, 4 and 68 bytes, 92 in all.
    EXPECT_EQ(readSst("trip").size(), size_t(1 + (4 + 6) + (4 + 5) + 4 + (4 + 64)));

    SpriteSet read(String("trip"));
    ASSERT_EQ(read.getNumSprites(), 4);
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(samePicture(read.getSpritePtr(i), written.getSpritePtr(i))) << i;
}

TEST_F(SpriteSetFiles, RecordsAreSprLayoutsBackToBack)
{
    SpriteSet set;
    Sprite* a = new Sprite();
    a->newSize(2, 1);
    a->pixel(0, 0) = 7;
    a->pixel(1, 0) = 8;
    set.setSprite(0, a);
    set.setSprite(1, new Sprite());
    ASSERT_TRUE(set.save("layout"));
    // Count 2; width 2 and height 1, low byte first; pixels 7 and 8; then four zero bytes for the
    // empty image.
    EXPECT_EQ(readSst("layout"), (Bytes{2, 2, 0, 1, 0, 7, 8, 0, 0, 0, 0}));
}

TEST_F(SpriteSetFiles, AGapLeftBySetSpriteIsStoredAsAnEmptyImage)
{
    SpriteSet set;
    set.setSprite(2, patterned(1, 1, 5));
    EXPECT_EQ(set.getNumSprites(), 3);
    // The gap is null in memory, but after saving and loading it comes back as a real sprite of
    // size zero.
    EXPECT_EQ(set.getSpritePtr(0), nullptr);
    ASSERT_TRUE(set.save("gap"));
    SpriteSet read(String("gap"));
    ASSERT_EQ(read.getNumSprites(), 3);
    EXPECT_EQ(read.getSpritePtr(0)->xGetSize(), 0);
    EXPECT_TRUE(samePicture(read.getSpritePtr(2), set.getSpritePtr(2)));
}

TEST_F(SpriteSetFiles, LoadSprsReadsNumberedImagesInOrder)
{
    // File numbers start at 1 and set indices at 0, so walls1 lands at index 0. Width and colour
    // both equal the file number, which exposes a wrong order such as walls10 before walls2.
    for (int i = 1; i <= 33; ++i) {
        Sprite s;
        s.newSize(i, 1);
        for (int x = 0; x < i; ++x) s.pixel(x, 0) = static_cast<unsigned char>(i);
        ASSERT_TRUE(s.save(String("walls") + String(i)));
    }
    ASSERT_TRUE(fs::exists(root / "SPRfiles" / "walls33.SPR"));

    SpriteSet set;
    set.loadSprs("walls", 33);
    ASSERT_EQ(set.getNumSprites(), 33);
    for (int i = 0; i < 33; ++i) {
        ASSERT_NE(set.getSpritePtr(i), nullptr);
        EXPECT_EQ(set.getSpritePtr(i)->xGetSize(), i + 1);
        EXPECT_EQ(set.getSpritePtr(i)->pixel(0, 0), i + 1);
    }
}

TEST_F(SpriteSetFiles, LoadSprsKeepsAMissingImageEmpty)
{
    Sprite one;
    one.newSize(2, 2);
    ASSERT_TRUE(one.save("part1"));
    SpriteSet set;
    // Only part1 exists. The slot for part2 still gets a sprite, of size zero, so the count
    // matches the number asked for.
    set.loadSprs("part", 2);
    ASSERT_EQ(set.getNumSprites(), 2);
    EXPECT_EQ(set.getSpritePtr(0)->xGetSize(), 2);
    ASSERT_NE(set.getSpritePtr(1), nullptr);
    EXPECT_EQ(set.getSpritePtr(1)->xGetSize(), 0);
}

TEST_F(SpriteSetFiles, MissingFileLeavesTheSetAsItWas)
{
    SpriteSet set;
    set.setSprite(0, patterned(1, 1, 1));
    // A failed load must report false before it discards the sprites already held.
    EXPECT_FALSE(set.load("absent"));
    EXPECT_EQ(set.getNumSprites(), 1);
    EXPECT_NE(set.getSpritePtr(0), nullptr);
}

TEST_F(SpriteSetFiles, ShortFileStillYieldsTheAnnouncedCount)
{
    // Three sprites announced, one present: the others come out of the end
    // of the file, and nothing outside the set is touched.
    writeSst("short", Bytes{3, 1, 0, 1, 0, 9});
    SpriteSet set(String("short"));
    ASSERT_EQ(set.getNumSprites(), 3);
    ASSERT_EQ(set.getSpritePtr(0)->xGetSize(), 1);
    EXPECT_EQ(set.getSpritePtr(0)->pixel(0, 0), 9);
    EXPECT_EQ(set.getSpritePtr(3), nullptr);
}

TEST_F(SpriteSetFiles, EmptyFileReadsItsCountFromTheEnd)
{
    // The first byte past the end reads as 255.
    writeSst("blank", Bytes{});
    SpriteSet set(String("blank"));
    EXPECT_EQ(set.getNumSprites(), 255);
    // The last index is one below the count, so 300 is clamped to 254.
    EXPECT_EQ(set.validate(300), 254);
}

TEST_F(SpriteSetFiles, ReadingAgainReplacesTheOldSprites)
{
    writeSst("one", Bytes{1, 1, 0, 1, 0, 4});
    SpriteSet set;
    // Five sprites are replaced by one, so a null at index 1 proves that old entries do not linger
    // behind the shorter set.
    for (int i = 0; i < 5; ++i) set.setSprite(i, patterned(2, 2, i));
    ASSERT_TRUE(set.load("one"));
    EXPECT_EQ(set.getNumSprites(), 1);
    EXPECT_EQ(set.getSpritePtr(0)->pixel(0, 0), 4);
    EXPECT_EQ(set.getSpritePtr(1), nullptr);
}

TEST(SpriteSet, SetSpriteReplacesAndIgnoresIndicesOutOfRange)
{
    SpriteSet set;
    set.setSprite(0, patterned(1, 1, 1));
    Sprite* second = patterned(3, 3, 2);
    set.setSprite(0, second);
    EXPECT_EQ(set.getSpritePtr(0), second);
    EXPECT_EQ(set.getNumSprites(), 1);
    // A stack object is usable here because both calls must ignore it; a set that kept the pointer
    // would outlive its rights to it.
    Sprite outside;
    set.setSprite(-1, &outside);
    set.setSprite(255, &outside);
    EXPECT_EQ(set.getNumSprites(), 1);
    // Index 254 is the highest accepted, giving 255 sprites, the largest count that fits the
    // file's single count byte.
    set.setSprite(254, patterned(1, 1, 0));
    EXPECT_EQ(set.getNumSprites(), 255);
    set.clear();
    EXPECT_EQ(set.getNumSprites(), 0);
    EXPECT_EQ(set.getSpritePtr(0), nullptr);
}

}  // namespace
