/*
 * Draws text with small fonts built on the spot and checks the result pixel by pixel. saveFont
 * writes a font below the redirected SPRITE_PATH, the Alphabet constructor loads it by name, and
 * draw puts it on SCREEN, where at and columnsOf look for it. Each letter has a colour of its own,
 * so a pixel tells which letter was drawn there. This works only on a cleared screen, so SetUp has
 * to run before anything is drawn.
 */
#include "graphics/alphabet.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "display/screen.hpp"
#include "foundation/general.hpp"
#include "graphics/sprite.hpp"
#include "graphics/spriteset.hpp"
#include "support/screen.hpp"
#include "support/sprites.hpp"

namespace {

namespace fs = std::filesystem;

// A screen of its own, the whole of it as camera window, and a private
// sprite root for the font file.
class AlphabetTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        static std::atomic<int> serial{0};
        // The process id separates test programs running at the same time, the counter separates
        // tests within one process.
        root = fs::temp_directory_path() / ("sr-alphabet-" + std::to_string(getpid()) + "-" + std::to_string(serial++));
        fs::create_directories(root / "SSTfiles");
        // SPRITE_PATH is put in front of names as plain text, so the separator at its end is
        // needed.
        SPRITE_PATH = String((root.string() + "/").c_str());
        SCREEN->clearBuffer();
        support::ScopedScreen::clipToScreen();
    }
    void TearDown() override
    {
        SPRITE_PATH = savedSpritePath;
        fs::remove_all(root);
    }

    // Letter i is width(i) x 3 pixels of colour i + 1 (index 36, ":", too).
    static int width(int i) { return 2 + i % 5; }
    // Saves a font of the first `letters` sprites; a smaller number makes a font that lacks the
    // later characters. Colours start at 1 because 0 is the cleared background.
    void saveFont(int letters) const
    {
        SpriteSet set;
        for (int i = 0; i < letters; ++i) {
            set.setSprite(i, support::newSolidSprite(width(i), 3, static_cast<unsigned char>(i + 1)));
        }
        ASSERT_TRUE(set.save("font"));
    }
    unsigned char at(int x, int y) const { return *SCREEN->getPixelPtr(x, y); }
    bool screenBlank() const
    {
        const unsigned char* p = SCREEN->getPixelPtr(0, 0);
        // Reads the 320 x 200 = 64000 pixels as one continuous run from the top left corner.
        for (int i = 0; i < 64000; ++i)
            if (p[i] != 0) return false;
        return true;
    }
    // The columns of row y that hold colour c.
    std::vector<int> columnsOf(unsigned char c, int y) const
    {
        // Filled from left to right, so front() is the leftmost column of a letter.
        std::vector<int> xs;
        for (int x = 0; x < 320; ++x)
            if (at(x, y) == c) xs.push_back(x);
        return xs;
    }

    fs::path root;
    // Members are initialised before SetUp runs, so this holds the prefix from before the
    // redirection.
    String savedSpritePath = SPRITE_PATH;
    support::ScopedScreen screen;
};

constexpr int indexA = 10;
constexpr int indexB = 11;

TEST(AlphabetIndex, DigitsLettersAndColonHaveSprites)
{
    EXPECT_EQ(Alphabet::letterIndex('0'), 0);
    EXPECT_EQ(Alphabet::letterIndex('9'), 9);
    EXPECT_EQ(Alphabet::letterIndex('A'), 10);
    EXPECT_EQ(Alphabet::letterIndex('Z'), 35);
    EXPECT_EQ(Alphabet::letterIndex(':'), 36);
    // Most of these are the direct neighbours of the accepted ranges, such as '/' before '0' and
    // '[' after 'Z'. The cast matters for '\xC8', which is negative where char is signed.
    for (int c : {' ', 'a', 'z', '/', ';', '@', '[', '\xC8'})
        EXPECT_EQ(Alphabet::letterIndex(static_cast<unsigned char>(c)), -1) << c;
}

TEST_F(AlphabetTest, DrawLengthCountsSpritesAndSpaces)
{
    saveFont(37);
    Alphabet abc(String("font"));
    // A is 2 wide, B is 3 and a space is 5, which makes 10 with no gap between letters.
    EXPECT_EQ(abc.findDrawLength("A B"), width(indexA) + 5 + width(indexB));
    EXPECT_EQ(abc.findDrawLength("10:"), width(1) + width(0) + width(36));
    // Only the space counts here, as lower-case letters have no sprite and take no width.
    EXPECT_EQ(abc.findDrawLength("lower case"), 5);
    EXPECT_EQ(abc.findDrawLength("abc"), 0);
    EXPECT_EQ(abc.findDrawLength(""), 0);
}

TEST_F(AlphabetTest, LettersAreDrawnEdgeToEdgeWithTheirTopsOnTheRow)
{
    saveFont(37);
    Alphabet abc(String("font"));
    // From x = 20 the first A covers columns 20 and 21, B 22 to 24, the space 25 to 29 and the
    // second A 30 and 31. The letters are three rows high, so rows 30 to 32 are filled and rows 29
    // and 33 stay blank.
    abc.draw("AB A", 20, 30, DRAW_ONTO, FALSE);
    const int a = width(indexA);
    const int b = width(indexB);
    std::vector<int> aColumns;
    for (int x = 20; x < 20 + a; ++x) aColumns.push_back(x);
    for (int x = 20 + a + b + 5; x < 20 + a + b + 5 + a; ++x) aColumns.push_back(x);
    EXPECT_EQ(columnsOf(indexA + 1, 30), aColumns);
    ASSERT_FALSE(columnsOf(indexB + 1, 32).empty());
    EXPECT_EQ(columnsOf(indexB + 1, 32).front(), 20 + a);
    EXPECT_EQ(at(20, 29), 0);
    EXPECT_EQ(at(20, 33), 0);
    EXPECT_EQ(at(20 + a + b, 30), 0);  // the space
}

TEST_F(AlphabetTest, CentredTextOfWidth101At160StartsAt110)
{
    // "A" 48, "B" 48 and a space: 101 pixels.
    SpriteSet set;
    for (int i = 0; i < 37; ++i) {
        const int w = (i == indexA || i == indexB) ? 48 : 1;
        set.setSprite(i, support::newSolidSprite(w, 1, static_cast<unsigned char>(i + 1)));
    }
    ASSERT_TRUE(set.save("font"));
    Alphabet abc(String("font"));
    ASSERT_EQ(abc.findDrawLength("A B"), 101);
    // The start is 160 - 101 / 2 = 110, with the half cut down to 50. A then covers 110 to 157,
    // the space 158 to 162 and B 163 to 210.
    abc.draw("A B", 160, 50, DRAW_ONTO, TRUE);
    EXPECT_EQ(at(109, 50), 0);
    EXPECT_EQ(at(110, 50), indexA + 1);
    EXPECT_EQ(at(157, 50), indexA + 1);
    EXPECT_EQ(at(158, 50), 0);
    EXPECT_EQ(at(163, 50), indexB + 1);
    EXPECT_EQ(at(210, 50), indexB + 1);  // the odd pixel lands on the right
    EXPECT_EQ(at(211, 50), 0);
}

TEST_F(AlphabetTest, TextWithoutTableCharactersDrawsNothing)
{
    saveFont(37);
    Alphabet abc(String("font"));
    abc.draw("lower case!", 100, 100, DRAW_ONTO, TRUE);
    // Where char is signed these bytes are negative, and they must not be used as an index into
    // the font in that form.
    abc.draw("\xC1\xFF", 10, 10, DRAW_ONTO, FALSE);
    EXPECT_TRUE(screenBlank());
}

TEST_F(AlphabetTest, OtherCharactersNeitherDrawNorAdvance)
{
    saveFont(37);
    Alphabet abc(String("font"));
    abc.draw("a!A", 40, 10, DRAW_ONTO, FALSE);
    ASSERT_FALSE(columnsOf(indexA + 1, 10).empty());
    EXPECT_EQ(columnsOf(indexA + 1, 10).front(), 40);
}

TEST_F(AlphabetTest, EmptyOrShortFontDrawsOnlyWhatItHas)
{
    Alphabet empty;
    // Spaces keep their width of 5 even without a font, because they need no sprite.
    EXPECT_EQ(empty.findDrawLength("AB 12"), 5);
    empty.draw("AB 12", 160, 100, DRAW_ONTO, TRUE);
    EXPECT_TRUE(screenBlank());

    // A missing font file leaves the font empty.
    Alphabet missing(String("absent"));
    missing.draw("SCORE", 0, 0, DRAW_ONTO, FALSE);
    EXPECT_TRUE(screenBlank());

    // Only the digits: letters draw nothing and take no room.
    saveFont(10);
    Alphabet digits(String("font"));
    // Z has index 35, past the ten loaded sprites, so it is skipped and the digit 1 moves up to
    // the start position.
    EXPECT_EQ(digits.findDrawLength("Z1"), width(1));
    digits.draw("Z1", 5, 5, DRAW_ONTO, FALSE);
    // Colour 2 belongs to the digit 1, which has index 1.
    ASSERT_FALSE(columnsOf(2, 5).empty());
    EXPECT_EQ(columnsOf(2, 5).front(), 5);
}

TEST_F(AlphabetTest, LargeTextIsClippedToTheCameraWindow)
{
    saveFont(37);
    Alphabet abc(String("font"));
    X_CAMERA_MAX = 100;
    abc.draw("AAAA", 95, 0, DRAW_ONTO, FALSE);
    // The camera maximum is the last visible column, not one past it. Four letters from x = 95
    // would reach 102, and column 100 is still drawn.
    EXPECT_EQ(columnsOf(indexA + 1, 0), (std::vector<int>{95, 96, 97, 98, 99, 100}));
    // "A" is two pixels wide: from x = -1 only its right column shows.
    abc.draw("A", -1, 190, DRAW_ONTO, FALSE);
    EXPECT_EQ(columnsOf(indexA + 1, 190), std::vector<int>{0});
}

}  // namespace
