/*
 * Checks TextSmall by writing small font files, drawing text into a test screen and inspecting the
 * pixels. The fixture points RESOURCE_PATH at a temporary directory, clears the screen and sets
 * the window to 320 by 200 before each test. Most checks count the pixels of one colour, so draws
 * that must be told apart use different colours. A font is built from a file name, the bytes per
 * glyph, the rows to draw and the number of glyphs, in that order.
 */
#include "graphics/textsmall.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "display/screen.hpp"
#include "foundation/general.hpp"
#include "support/screen.hpp"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<unsigned char>;

class TextSmallTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        static std::atomic<int> serial{0};
        root =
            fs::temp_directory_path() / ("sr-textsmall-" + std::to_string(getpid()) + "-" + std::to_string(serial++));
        fs::create_directories(root / "resource");
        RESOURCE_PATH = String((root.string() + "/resource/").c_str());
        // Fixture members are constructed before SetUp runs, so the scoped screen already exists
        // when SCREEN is used here.
        SCREEN->clearBuffer();
        // The window is set afresh each time because the clipping test narrows it to 100.
        X_CAMERA_SIZE = 320;
        Y_CAMERA_SIZE = 200;
    }
    void TearDown() override
    {
        RESOURCE_PATH = savedResourcePath;
        fs::remove_all(root);
    }

    void writeFont(const std::string& name, const Bytes& bytes) const
    {
        std::ofstream out(root / "resource" / (name + ".FNT"), std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    // 128 glyphs of 8 bytes; glyph g's rows given by rowsOf(g).
    template <typename F>
    void writeSquash(const std::string& name, F rowsOf) const
    {
        Bytes bytes(1024, 0);
        for (int g = 0; g < 128; ++g)
            for (int r = 0; r < 8; ++r) bytes[g * 8 + r] = rowsOf(g, r);
        writeFont(name, bytes);
    }
    unsigned char at(int x, int y) const { return *SCREEN->getPixelPtr(x, y); }
    // Scans the whole 320 by 200 buffer, 64000 bytes, as one contiguous block, so stray pixels
    // anywhere are counted too. It reads through SCREEN, which must not be null.
    int countOf(unsigned char c) const
    {
        int n = 0;
        const unsigned char* p = SCREEN->getPixelPtr(0, 0);
        for (int i = 0; i < 64000; ++i) n += p[i] == c;
        return n;
    }

    fs::path root;
    String savedResourcePath = RESOURCE_PATH;
    support::ScopedScreen screen;
};

TEST_F(TextSmallTest, ReadsTheGlyphBytesInFileOrder)
{
    writeSquash("squash", [](int g, int r) { return static_cast<unsigned char>(g * 8 + r); });
    TextSmall font(String("squash"), 8, 6, 128);
    EXPECT_EQ(font.getNumChars(), 128);
    EXPECT_EQ(font.getBytesPerChar(), 8);
    EXPECT_EQ(font.getCharHeight(), 6);
    ASSERT_NE(font.getGlyphs(), nullptr);
    // Byte i of the file is i modulo 256: glyph 32, row 0 is byte 256 and holds 0. Comparing all
    // 1024 shows that no glyph is moved or reordered.
    for (int i = 0; i < 1024; ++i) ASSERT_EQ(font.getGlyphs()[i], i & 255) << i;
}

TEST_F(TextSmallTest, RowByteSetsPixelsFromBitSevenLeftAndOnlySixRowsShow)
{
    writeSquash("squash",
                [](int g, int r) { return static_cast<unsigned char>(g == 'H' ? (r == 2 ? 0x81 : 0xFF) : 0); });
    TextSmall font(String("squash"), 8, 6, 128);
    font.draw("H", 100, 50, 7);
    // 0x81 has only bits 7 and 0 set, so row 2 of the glyph, at y 52, lights columns 0 and 7 and
    // nothing between.
    for (int k = 0; k < 8; ++k) EXPECT_EQ(at(100 + k, 52), (k == 0 || k == 7) ? 7 : 0) << k;
    // Rows 0..5 drawn: 5 full rows and the 0x81 row; bytes 6 and 7 never.
    EXPECT_EQ(countOf(7), 5 * 8 + 2);
    EXPECT_EQ(at(100, 56), 0);
    EXPECT_EQ(at(100, 57), 0);
}

TEST_F(TextSmallTest, CellsAreEightPixelsAndTransparent)
{
    writeSquash("squash", [](int g, int r) { return static_cast<unsigned char>(g == 'I' && r == 0 ? 0x80 : 0); });
    TextSmall font(String("squash"), 8, 6, 128);
    *SCREEN->getPixelPtr(11, 0) = 9;
    // The cells start at x 10, 18, 26 and 34. The space at 26 is blank yet still takes its eight
    // pixels, and the 9 placed at x 11 survives because clear bits write nothing.
    font.draw("II I", 10, 0, 4);
    EXPECT_EQ(at(10, 0), 4);
    EXPECT_EQ(at(18, 0), 4);
    EXPECT_EQ(at(34, 0), 4);
    EXPECT_EQ(at(11, 0), 9);
    EXPECT_EQ(countOf(4), 3);
}

TEST_F(TextSmallTest, TextAt316ShowsOnlyFourColumnsOfItsFirstCharacter)
{
    writeSquash("squash", [](int, int) { return static_cast<unsigned char>(0xFF); });
    TextSmall font(String("squash"), 8, 6, 128);
    // The first cell spans 316 to 323, of which 316 to 319 are visible; the second starts at 324,
    // wholly outside. Without clipping, column 320 would land at x 0 of the next row.
    font.draw("WW", 316, 10, 5);
    for (int r = 0; r < 6; ++r)
        for (int x = 316; x < 320; ++x) EXPECT_EQ(at(x, 10 + r), 5);
    // Nothing wraps into the next rows' left edge.
    for (int r = 0; r < 8; ++r)
        for (int x = 0; x < 8; ++x) EXPECT_EQ(at(x, 10 + r), 0);
    EXPECT_EQ(countOf(5), 4 * 6);
}

TEST_F(TextSmallTest, ClippedAtEveryEdgeOfTheScreenWindow)
{
    writeSquash("squash", [](int, int) { return static_cast<unsigned char>(0xFF); });
    TextSmall font(String("squash"), 8, 6, 128);
    // Starting at -5, -2, columns 5 to 7 and rows 2 to 5 of the glyph fall on the screen.
    font.draw("A", -5, -2, 6);  // 3 columns x 4 rows visible
    EXPECT_EQ(countOf(6), 3 * 4);
    font.draw("A", 0, 197, 8);  // 8 columns x 3 rows
    EXPECT_EQ(countOf(8), 8 * 3);
    // Text wholly to the right of the window or above it must leave no pixel at all.
    font.draw("A", 400, 10, 9);
    font.draw("A", 10, -40, 9);
    EXPECT_EQ(countOf(9), 0);
    // A smaller window clips earlier.
    X_CAMERA_SIZE = 100;
    // With the window ending at 100, columns 96 to 99 remain, for six rows: 24 pixels.
    font.draw("A", 96, 100, 10);
    EXPECT_EQ(countOf(10), 4 * 6);
}

TEST_F(TextSmallTest, CodesAtOrPastTheGlyphCountDrawNothingButAdvance)
{
    Bytes bytes(16 * 8, 0xFF);
    writeFont("tiny", bytes);
    TextSmall font(String("tiny"), 8, 6, 16);
    // With 16 glyphs, 'A' (65) and 0xC8 (200) are out of range but still advance by one cell, so
    // glyph 1 appears at x 8.
    font.draw("A\x01\xC8", 0, 0, 3);
    EXPECT_EQ(at(0, 0), 0);
    EXPECT_EQ(at(8, 0), 3);
    EXPECT_EQ(at(16, 0), 0);
    EXPECT_EQ(countOf(3), 8 * 6);

    writeSquash("squash", [](int, int) { return static_cast<unsigned char>(0xFF); });
    TextSmall squash(String("squash"), 8, 6, 128);
    // Codes 128 and 255 are negative where plain char is signed. They must be treated as past the
    // last glyph, not as indices before the first.
    squash.draw("\x80\xFF", 50, 50, 4);
    EXPECT_EQ(countOf(4), 0);
}

TEST_F(TextSmallTest, MissingFontHasBlankGlyphs)
{
    TextSmall font(String("absent"), 8, 6, 128);
    // A missing file still yields a full glyph buffer, filled with zeros, so drawing needs no
    // special case and simply sets no bits.
    ASSERT_NE(font.getGlyphs(), nullptr);
    for (int i = 0; i < 1024; ++i) ASSERT_EQ(font.getGlyphs()[i], 0);
    font.draw("HELLO", 0, 0, 3);
    EXPECT_EQ(countOf(3), 0);
}

TEST_F(TextSmallTest, ShortFontFileReadsAsFarAsItGoes)
{
    writeFont("short", Bytes{0x11, 0x22});
    TextSmall font(String("short"), 8, 6, 128);
    EXPECT_EQ(font.getGlyphs()[0], 0x11);
    EXPECT_EQ(font.getGlyphs()[1], 0x22);
    EXPECT_EQ(font.getGlyphs()[2], 255);  // the first read past the end
    // Only the first read past the end gives 255; the rest of the glyphs stay zero.
    EXPECT_EQ(font.getGlyphs()[3], 0);
}

TEST_F(TextSmallTest, EmptyAndOddlyShapedFontsStayInsideTheirGlyphs)
{
    // A default font has no glyphs, so every code is out of range.
    TextSmall none;
    none.draw("ABC", 0, 0, 3);
    EXPECT_EQ(countOf(3), 0);

    // Six rows asked of two-byte glyphs: only the two stored rows show.
    writeFont("flat", Bytes{0xFF, 0xFF, 0xFF, 0xFF});
    // Two glyphs of two bytes fill the four-byte file exactly. Drawing glyph 1 for six rows would
    // run past the buffer, so the row count is limited by the bytes stored per glyph.
    TextSmall flat(String("flat"), 2, 6, 2);
    flat.draw("\x01", 0, 0, 3);
    EXPECT_EQ(countOf(3), 2 * 8);

    // Negative dimensions leave a font with no glyphs, and drawing with it does nothing.
    TextSmall negative(String("flat"), -8, -6, -128);
    EXPECT_EQ(negative.getNumChars(), 0);
    negative.draw("\x01", 0, 0, 4);
    EXPECT_EQ(countOf(4), 0);
}

TEST_F(TextSmallTest, NoScreenNoDrawing)
{
    writeSquash("squash", [](int, int) { return static_cast<unsigned char>(0xFF); });
    TextSmall font(String("squash"), 8, 6, 128);
    Screen* screen = SCREEN;
    SCREEN = nullptr;
    font.draw("A", 0, 0, 3);
    // SCREEN has to be restored before the count, since countOf reads the pixels through it. The
    // local pointer hides the fixture member of the same name.
    SCREEN = screen;
    EXPECT_EQ(countOf(3), 0);
}

TEST_F(TextSmallTest, CopiesDuplicateTheGlyphs)
{
    writeSquash("squash", [](int g, int r) { return static_cast<unsigned char>(g + r); });
    TextSmall font(String("squash"), 8, 6, 128);
    TextSmall copy(font);
    TextSmall assigned;
    assigned = font;
    for (const TextSmall* t : {&copy, &assigned}) {
        EXPECT_EQ(t->getNumChars(), 128);
        // Different addresses with equal contents prove a deep copy, so either font can be
        // destroyed without affecting the other.
        ASSERT_NE(t->getGlyphs(), font.getGlyphs());
        for (int i = 0; i < 1024; ++i) ASSERT_EQ(t->getGlyphs()[i], font.getGlyphs()[i]);
    }
    // Going through a reference makes this a self-assignment, which must not free the glyphs
    // before copying them. Byte 9 is glyph 1, row 1.
    TextSmall& same = assigned;
    assigned = same;
    EXPECT_EQ(assigned.getGlyphs()[9], font.getGlyphs()[9]);
}

TEST_F(TextSmallTest, LoadStaticsCreatesSquashAndReplacesAnEarlierFont)
{
    writeSquash("squash", [](int g, int) { return static_cast<unsigned char>(g == 'A' ? 0xFF : 0); });
    TextSmall* saved = TEXT_SMALL;
    // Starting from null shows that loadStatics creates the font itself; the earlier pointer is
    // kept aside and put back at the end.
    TEXT_SMALL = nullptr;
    TextSmall::loadStatics();
    ASSERT_NE(TEXT_SMALL, nullptr);
    EXPECT_EQ(TEXT_SMALL->getNumChars(), 128);
    EXPECT_EQ(TEXT_SMALL->getCharHeight(), 6);
    TEXT_SMALL->draw("A", 0, 0, 3);
    // One full glyph of eight columns by six rows gives 48 pixels.
    EXPECT_EQ(countOf(3), 48);
    // The second call runs while a font is already loaded and must again leave a usable pointer.
    // freeStatics then resets it to null.
    TextSmall::loadStatics();
    ASSERT_NE(TEXT_SMALL, nullptr);
    TextSmall::freeStatics();
    EXPECT_EQ(TEXT_SMALL, nullptr);
    TEXT_SMALL = saved;
}

}  // namespace
