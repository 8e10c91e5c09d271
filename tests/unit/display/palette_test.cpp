/*
 * Checks the colour type, the 256-entry palette and its files. Colours are compared in memory and
 * also in the platform's display table, which is shared by all tests together with the pel mask.
 * Palette::fade moves each component by one towards a target and returns true just when nothing
 * was left to move. The file tests write raw bytes, load them by bare name and compare the
 * entries, or save a palette and read the bytes back; they depend on the working directory that
 * the fixture sets.
 */
#include "display/palette.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "display/rgb_color.hpp"
#include "platform/platform.hpp"
#include "platform/replay/inspection.hpp"
#include "support/stdin.hpp"

namespace fs = std::filesystem;

namespace {

// A private working directory with palettes/ below it; standard input is
// /dev/null so a failed open never waits for a key.
class PaletteFileTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        // Process number and random number together keep test runs at the same time out of each
        // other's directory.
        std::random_device rd;
        dir = fs::temp_directory_path() / ("sr-palette-" + std::to_string(::getpid()) + "-" + std::to_string(rd()));
        fs::create_directories(dir / "palettes");
        // The old directory must be noted before the change, since TearDown needs it to get back.
        savedCwd = fs::current_path();
        fs::current_path(dir);
    }
    void TearDown() override
    {
        // Leave the directory before deleting it, so that the process is not left in a working
        // directory that no longer exists.
        fs::current_path(savedCwd);
        fs::remove_all(dir);
    }
    void writePal(const std::string& file, const std::vector<unsigned char>& bytes) const
    {
        std::ofstream out(dir / "palettes" / file, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    std::vector<unsigned char> readPal(const std::string& file) const
    {
        // A file that cannot be opened gives an empty vector, which the size check in the save
        // test would catch.
        std::ifstream in(dir / "palettes" / file, std::ios::binary);
        return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
    }
    // Index i: (i % 64, (i / 4) % 64, 63 - i % 64).
    static std::vector<unsigned char> rampBytes()
    {
        // Gives 768 bytes in which neighbouring entries differ, so a shifted or swapped read shows
        // up. Index 100 becomes 36, 25, 27.
        std::vector<unsigned char> b;
        for (int i = 0; i < 256; ++i) {
            b.push_back(static_cast<unsigned char>(i % 64));
            b.push_back(static_cast<unsigned char>((i / 4) % 64));
            b.push_back(static_cast<unsigned char>(63 - i % 64));
        }
        return b;
    }

    fs::path dir;
    fs::path savedCwd;
    support::ScopedStdin noKeys;
};

TEST(RGBColor, HoldsItsComponentsInDacOrder)
{
    RGBColor c(1, 2, 3);
    EXPECT_EQ(c.getRed(), 1);
    EXPECT_EQ(c.getGreen(), 2);
    EXPECT_EQ(c.getBlue(), 3);
    c.setColor(63, 0, 40);
    EXPECT_EQ(c, RGBColor(63, 0, 40));
    EXPECT_EQ(RGBColor(), RGBColor(0, 0, 0));
}

TEST(RGBColor, SetPaletteRegisterOpensThePelMaskAndWritesOneRegister)
{
    // A partly closed mask is set first, so that the 0xFF seen later must come from
    // setPaletteRegister.
    platform::setPelMask(0x0F);
    Palette(RGBColor(0, 0, 0)).makeScreenPalette();
    RGBColor(10, 20, 30).setPaletteRegister(77);
    EXPECT_EQ(platform::currentPelMask(), 0xFF);
    const auto& dac = platform::currentDac();
    EXPECT_EQ(dac[77 * 3 + 0], 10);
    EXPECT_EQ(dac[77 * 3 + 1], 20);
    EXPECT_EQ(dac[77 * 3 + 2], 30);
    // The byte just before and the byte just after the register's three must keep the black
    // written earlier.
    EXPECT_EQ(dac[76 * 3 + 2], 0);
    EXPECT_EQ(dac[78 * 3 + 0], 0);
}

TEST(Palette, NewIsBlackAndColourBuiltIsUniform)
{
    const Palette black;
    const Palette red(RGBColor(63, 0, 0));
    for (int i = 0; i < 256; ++i) {
        EXPECT_EQ(black.getRGBColor(i), RGBColor(0, 0, 0));
        EXPECT_EQ(red.getRGBColor(i), RGBColor(63, 0, 0));
    }
    Palette p;
    // One entry is made different so that clearPalette has something to overwrite.
    p.setRGBColor(5, RGBColor(1, 2, 3));
    p.clearPalette(RGBColor(4, 5, 6));
    EXPECT_EQ(p, Palette(RGBColor(4, 5, 6)));
}

TEST(Palette, MakeScreenPaletteWritesAllEntriesAndLeavesThePelMask)
{
    Palette p;
    for (int i = 0; i < 256; ++i) p.setRGBColor(i, RGBColor(i % 64, 63 - i % 64, (i * 5) % 64));
    // This odd mask must survive makeScreenPalette, unlike the write of a single register, which
    // opens it.
    platform::setPelMask(0x3F);
    p.makeScreenPalette();
    EXPECT_EQ(platform::currentPelMask(), 0x3F);
    const auto& dac = platform::currentDac();
    for (int i = 0; i < 256; ++i) {
        EXPECT_EQ(dac[i * 3 + 0], i % 64);
        EXPECT_EQ(dac[i * 3 + 1], 63 - i % 64);
        EXPECT_EQ(dac[i * 3 + 2], (i * 5) % 64);
    }
    // The mask is global, so it is put back fully open for the tests that follow.
    platform::setPelMask(0xFF);
}

TEST(Palette, EqualPalettesFadeDoneAtTheFirstStep)
{
    Palette a(RGBColor(12, 40, 63));
    const Palette b(RGBColor(12, 40, 63));
    EXPECT_TRUE(a.fade(b));
    EXPECT_EQ(a, b);
}

TEST(Palette, ComponentsReachTheTargetInDistanceStepsAndNeverOvershoot)
{
    struct Case {
        unsigned char from, to;
    };
    const Case cases[] = {{0, 63}, {63, 0}, {10, 11}, {40, 5}, {7, 7}, {0, 1}};
    for (const Case& c : cases) {
        // Green runs opposite to red and blue, so each case tests counting up and counting down at
        // once.
        Palette p(RGBColor(c.from, c.to, c.from));
        const Palette target(RGBColor(c.to, c.from, c.to));
        const int distance = c.from > c.to ? c.from - c.to : c.to - c.from;
        const int lo = std::min(c.from, c.to), hi = std::max(c.from, c.to);
        // From 10 to 11 there is one step, and it returns false although it reaches the target;
        // the next call returns true. For 7 to 7 the loop is skipped and the first call is already
        // true.
        for (int step = 1; step <= distance; ++step) {
            EXPECT_FALSE(p.fade(target)) << int(c.from) << "->" << int(c.to) << " step " << step;
            for (int i : {0, 128, 255}) {
                const RGBColor e = p.getRGBColor(i);
                EXPECT_GE(e.getRed(), lo);
                EXPECT_LE(e.getRed(), hi);
                EXPECT_GE(e.getGreen(), lo);
                EXPECT_LE(e.getGreen(), hi);
            }
        }
        EXPECT_EQ(p, target) << int(c.from) << "->" << int(c.to);
        EXPECT_TRUE(p.fade(target));
        EXPECT_EQ(p, target);
    }
}

TEST(Palette, OneStepMovesEveryComponentByOne)
{
    Palette p;
    Palette target;
    for (int i = 0; i < 256; ++i) {
        p.setRGBColor(i, RGBColor(i % 64, 30, 63 - i % 64));
        target.setRGBColor(i, RGBColor(32, 30, 32));
    }
    EXPECT_FALSE(p.fade(target));
    for (int i = 0; i < 256; ++i) {
        const int r = i % 64, b = 63 - i % 64;
        // The comparisons count as 0 or 1. Entry 10 goes from 10, 30, 53 to 11, 30, 52; entry 32
        // keeps its red of 32 while its blue rises from 31 to 32.
        EXPECT_EQ(p.getRGBColor(i), RGBColor(r + (r < 32) - (r > 32), 30, b + (b < 32) - (b > 32))) << i;
    }
}

TEST_F(PaletteFileTest, LoadsTheTriplesInIndexOrder)
{
    const auto bytes = rampBytes();
    writePal("ramp.pal", bytes);
    // The name is given with a capital while the file is ramp.pal, so the lookup has to lower the
    // case and add directory and extension.
    const Palette p(String("Ramp"));
    for (int i = 0; i < 256; ++i)
        EXPECT_EQ(p.getRGBColor(i), RGBColor(bytes[3 * i], bytes[3 * i + 1], bytes[3 * i + 2])) << i;
}

TEST_F(PaletteFileTest, BytesAfterThe768thAreNotRead)
{
    auto bytes = rampBytes();
    // The 132 added bytes are all 5, a value that the last ramp entry does not contain.
    bytes.resize(900, 5);
    writePal("long.pal", bytes);
    Palette p;
    EXPECT_TRUE(p.load("long"));
    EXPECT_EQ(p.getRGBColor(255), RGBColor(bytes[765], bytes[766], bytes[767]));
}

TEST_F(PaletteFileTest, MissingFileLeavesEveryEntry)
{
    Palette p(RGBColor(1, 2, 3));
    // One differing entry makes sure that the palette is left alone and not refilled with a single
    // colour.
    p.setRGBColor(9, RGBColor(9, 9, 9));
    const Palette before = p;
    EXPECT_FALSE(p.load("absent"));
    EXPECT_EQ(p, before);
    // The constructor has no result to return, so a missing file shows as a black palette.
    EXPECT_EQ(Palette(String("absent")), Palette());
}

TEST_F(PaletteFileTest, ShortFileGives255ThenKeepsEachComponentsLastValue)
{
    // Entry 0 whole, entry 1 only its red.
    writePal("short.pal", {1, 2, 3, 4});
    Palette p(RGBColor(50, 50, 50));
    EXPECT_TRUE(p.load("short"));
    EXPECT_EQ(p.getRGBColor(0), RGBColor(1, 2, 3));
    // Red is the fourth byte. The first read past the end gives 255 for green, and the reads after
    // it change nothing, so blue keeps the 3 of entry 0. The same triple then fills the rest, and
    // nothing of the earlier 50s remains.
    EXPECT_EQ(p.getRGBColor(1), RGBColor(4, 255, 3));
    EXPECT_EQ(p.getRGBColor(2), RGBColor(4, 255, 3));
    EXPECT_EQ(p.getRGBColor(255), RGBColor(4, 255, 3));
}

TEST_F(PaletteFileTest, SaveWritesThe768BytesThatLoadReads)
{
    Palette p;
    for (int i = 0; i < 256; ++i) p.setRGBColor(i, RGBColor(i % 64, (i + 9) % 64, (i * 3) % 64));
    ASSERT_TRUE(p.save("Saved"));
    const auto bytes = readPal("saved.pal");
    ASSERT_EQ(bytes.size(), 768u);
    // Entry 10 has green (10 + 9) % 64 = 19, stored at byte 31, which fixes the order of the
    // triples in the file.
    EXPECT_EQ(bytes[3 * 10 + 1], 19);
    Palette q;
    EXPECT_TRUE(q.load("Saved"));
    EXPECT_EQ(q, p);
}

TEST_F(PaletteFileTest, RandomBytesAlwaysGiveAFullTable)
{
    // The fixed seed repeats the same files in each run. Lengths go from 0 to 999, on both sides
    // of the 768 bytes of a full table.
    std::mt19937 gen(5);
    for (int round = 0; round < 50; ++round) {
        std::vector<unsigned char> bytes(gen() % 1000);
        for (auto& b : bytes) b = static_cast<unsigned char>(gen());
        writePal("noise.pal", bytes);
        Palette p;
        EXPECT_TRUE(p.load("noise"));
        // The last blue comes from the file just when byte 767 exists; shorter files are checked
        // by their first byte alone.
        if (bytes.size() >= 768) {
            EXPECT_EQ(p.getRGBColor(255).getBlue(), bytes[767]);
        }
        if (!bytes.empty()) {
            EXPECT_EQ(p.getRGBColor(0).getRed(), bytes[0]);
        }
    }
}

}  // namespace
