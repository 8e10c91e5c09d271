/*
 * Checks how the title's key legend is made from key names. lines() turns a set of names into four
 * placed lines of coloured pieces, draw() paints such lines into a picture of 320 x 200 bytes, and
 * boundKeys() fetches the names from the platform settings. The first two lines belong to the
 * players, the last two to pause and back. The layout tests compare joined text, places and
 * widths, the drawing test compares pixels. The fixture needs the built font file; the settings
 * test does without it.
 */
#include "flow/title_legend.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/settings/settings.hpp"

namespace fs = std::filesystem;

namespace {

// The label font the asset tool made.
std::vector<unsigned char> labelFont()
{
    // If the file cannot be opened the stream yields nothing, and the empty vector is caught by
    // the size check in SetUp().
    std::ifstream in(fs::path(SR_BINARY_DIR) / "data" / "resource" / "label.fnt", std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
}

// Joins the pieces with nothing between them, so the spaces in the expected strings must come from
// the pieces themselves. Colours are lost here and are compared separately.
std::string text(const TitleLegend::Line& line)
{
    std::string t;
    for (const auto& p : line.pieces) t += p.text;
    return t;
}

// Each player's names stand in the order up, down, left, right, fire, then come pause and back.
// The tests index by this order: p2[4] is player 2's fire key.
TitleLegend::Keys defaults()
{
    return {{"UP", "DOWN", "LEFT", "RIGHT", "CTRL"}, {"F", "C", "Z", "X", "SPACE"}, "P", "ESC"};
}

class Legend : public ::testing::Test {
  protected:
    // The legend gets a bare pointer with no length, so the size is checked before any test body
    // runs.
    void SetUp() override { ASSERT_EQ(font.size(), 1024u) << "build the 'assets' target"; }
    // Must stay declared before legend: members are initialised in this order, and legend is built
    // from the address of these bytes.
    std::vector<unsigned char> font = labelFont();
    TitleLegend legend{font.data()};
};

// An arrow is one character code within a piece's text, so each becomes a one-character string
// that can be joined to the key names.
const std::string UP(1, TitleLegend::up_), DOWN(1, TitleLegend::down_), LEFT(1, TitleLegend::left_),
    RIGHT(1, TitleLegend::right_);

}  // namespace

// The defaults read as they always did, but player 2's letters each say
// which way they fly, the arrows in the words' colour.
TEST_F(Legend, TheDefaultsNameEveryKeyAndEachWayOfPlayerTwo)
{
    const auto lines = legend.lines(defaults());
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(text(lines[0]), "CURSOR KEYS FLY   CTRL FIRE");
    EXPECT_EQ(text(lines[1]), "F" + UP + " C" + DOWN + " Z" + LEFT + " X" + RIGHT + " FLY   SPACE FIRE");
    EXPECT_EQ(text(lines[2]), "P PAUSE");
    EXPECT_EQ(text(lines[3]), "ESC BACK");
    EXPECT_NE(lines[1].pieces[0].colour, lines[0].pieces[0].colour) << "each player's keys in its own colour";
    EXPECT_EQ(lines[1].pieces[1].colour, lines[1].pieces.back().colour) << "the arrow in the words' colour";
    EXPECT_EQ(lines[0].x, 66);
    EXPECT_EQ(lines[0].y, 48);
    EXPECT_EQ(lines[3].x, 232);
    EXPECT_EQ(lines[3].y, 66);
}

TEST_F(Legend, ReboundKeysAreNamedAndAKeyTakenAwayIsADash)
{
    TitleLegend::Keys k = defaults();
    const std::string wasd[5] = {"W", "S", "A", "D", "Q"};
    std::copy(std::begin(wasd), std::end(wasd), k.p1);
    k.p2[4] = "";
    // In the expected text the first PAUSE is the key's name and the second the command's word.
    k.pause = "PAUSE";
    const auto lines = legend.lines(k);
    EXPECT_EQ(text(lines[0]), "W" + UP + " S" + DOWN + " A" + LEFT + " D" + RIGHT + " FLY   Q FIRE");
    EXPECT_EQ(text(lines[1]), "F" + UP + " C" + DOWN + " Z" + LEFT + " X" + RIGHT + " FLY   - FIRE");
    EXPECT_EQ(text(lines[2]), "PAUSE PAUSE");
    // Cursor keys in part are named key by key.
    for (int moved = 0; moved < 4; ++moved) {
        // Fresh defaults each time, so exactly one direction differs and any one of the four must
        // be enough to lose the short form. Index 4 is fire, not a direction, so the loop stops
        // before it.
        TitleLegend::Keys some = defaults();
        some.p1[moved] = "KP_5";
        EXPECT_EQ(text(legend.lines(some)[0]).find("CURSOR"), std::string::npos) << moved;
    }
}

// Long names move the commands' column right, then the word FLY goes from
// beside the arrows, then names are cut until each line ends before the
// next column and the wall; names that fit stay whole.
TEST_F(Legend, LongNamesAreCutToFitTheirColumn)
{
    struct Case {
        TitleLegend::Keys keys;
        const char* whole;  // a name that must stay whole
    };
    // The first case crowds player 1's line, the second the commands' lines, so cutting is tried
    // on both sides of the column boundary.
    const Case cases[] = {
        {{{"NONUS_BACKSLASH", "PRINTSCREEN", "KP_MULTIPLY", "SCROLLLOCK", "APOSTROPHE"},
          {"F", "C", "Z", "X", "SPACE"},
          "P",
          "ESC"},
         "SPACE"},
        {{{"KP_8", "KP_2", "KP_4", "KP_6", "KP_0"}, {"F", "C", "Z", "X", "SPACE"}, "NONUS_BACKSLASH", "PRINTSCREEN"},
         "KP_8"},
    };
    for (const Case& c : cases) {
        const auto lines = legend.lines(c.keys);
        ASSERT_EQ(lines[2].x, lines[3].x);
        EXPECT_GE(lines[2].x, TitleLegend::commandsX_);
        for (int i = 0; i < 4; ++i) {
            // The players' lines must stop a gap before wherever the commands' column ended up,
            // not before its usual place; the commands' own limit is fixed.
            const int end = i < 2 ? lines[2].x - TitleLegend::gap_ : TitleLegend::commandsEnd_;
            EXPECT_LE(lines[i].x + lines[i].width, end) << text(lines[i]);
            // The limit above is only as good as the stored width, so that is measured again from
            // the final, cut text.
            EXPECT_EQ(lines[i].width, legend.width(text(lines[i])));
        }
        // The bar keeps a name from being found across the end of one line and the start of the
        // next.
        std::string all;
        for (const auto& line : lines) all += text(line) + "|";
        EXPECT_NE(all.find(c.whole), std::string::npos) << all;
        // A cut name must keep at least its first three characters: PRINTSCREEN may shrink, but
        // PRI has to remain.
        EXPECT_NE(all.find(c.keys.back.substr(0, 3)), std::string::npos) << all;
        EXPECT_NE(all.find(c.keys.p1[0].substr(0, 3)), std::string::npos) << all;
    }
    TitleLegend::Keys keypad = defaults();
    const std::string keys[5] = {"KP_8", "KP_2", "KP_4", "KP_6", "KP_0"};
    std::copy(std::begin(keys), std::end(keys), keypad.p2);
    keypad.back = "BACKSPACE";
    const auto lines = legend.lines(keypad);
    EXPECT_GT(lines[3].x, TitleLegend::commandsX_) << "the commands' column did not make room";
    // FLY is gone from player 2's line because the arrows already tell the directions; the wide
    // space before the fire key stays.
    EXPECT_EQ(text(lines[1]), "KP_8" + UP + " KP_2" + DOWN + " KP_4" + LEFT + " KP_6" + RIGHT + "   KP_0 FIRE");
    EXPECT_EQ(text(lines[0]), "CURSOR KEYS FLY   CTRL FIRE") << "the cursor keys have no arrows to say it";
    EXPECT_LE(lines[3].x + lines[3].width, TitleLegend::commandsEnd_);
}

// Letters in their colours with the dark edge around them, only in the
// rows of their lines; a changed key changes its own line alone.
TEST_F(Legend, DrawingPutsTheLettersInTheirBandsWithAnEdge)
{
    std::vector<unsigned char> plain(320 * 200, 0), rebound(320 * 200, 0);
    legend.draw(legend.lines(defaults()), plain.data());
    TitleLegend::Keys k = defaults();
    k.p2[0] = "W";
    legend.draw(legend.lines(k), rebound.data());
    int letters = 0, edges = 0;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) {
            // 0 is a pixel left untouched, 8 is the edge, and any other value belongs to a letter.
            const unsigned char v = plain[y * 320 + x];
            // Text placed at y = 48 has its edge one row higher, at 47, and the band ends at 54
            // with the edge below the letters. The second row, at y = 66, gives 65 to 72 in the
            // same way.
            const bool inBand = (y >= 47 && y <= 54) || (y >= 65 && y <= 72);
            if (v) {
                EXPECT_TRUE(inBand) << x << "," << y;
            }
            (v == 8 ? edges : letters) += v != 0;
            // Only player 2's up key differs between the pictures, so a difference in the upper
            // band would mean another line had moved or changed.
            if (plain[y * 320 + x] != rebound[y * 320 + x]) {
                EXPECT_TRUE(y >= 65 && y <= 72) << x << "," << y;
            }
        }
    EXPECT_GT(letters, 300);
    EXPECT_GT(edges, letters);
    // The edge is every empty pixel beside a letter's, and only those.
    auto letterAt = [&](int x, int y) {
        // Pixels off the screen count as no letter, so the neighbour test below can ask about x =
        // -1 or y = 200 without reading outside the buffer.
        return x >= 0 && x < 320 && y >= 0 && y < 200 && plain[y * 320 + x] && plain[y * 320 + x] != 8;
    };
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) {
            // Only the four straight neighbours count; a pixel that touches a letter by a corner
            // alone must stay empty.
            const bool beside = letterAt(x - 1, y) || letterAt(x + 1, y) || letterAt(x, y - 1) || letterAt(x, y + 1);
            const unsigned char v = plain[y * 320 + x];
            // Letter pixels are left out, since they often have letter neighbours themselves.
            if (v == 0 || v == 8) {
                EXPECT_EQ(v == 8, beside) << x << "," << y;
            }
        }
    // Without this, a draw() that ignored the changed key would pass the band check above.
    EXPECT_NE(plain, rebound);
    // A missing font draws nothing.
    std::vector<unsigned char> none(320 * 200, 0);
    // The lines come from the legend that has a font, so there is text to draw and only the null
    // font can keep the picture blank.
    TitleLegend(nullptr).draw(legend.lines(defaults()), none.data());
    EXPECT_EQ(none, std::vector<unsigned char>(320 * 200, 0));
}

TEST(LegendKeys, TheBoundKeysComeFromThePlatform)
{
    std::vector<std::string> warnings;
    // Covers a lower-case name, an action with two keys, of which the first is shown, and an
    // action set to none, which gives an empty name. Keys not mentioned, such as p1_down, keep
    // their defaults.
    platform::settings().read("[keys]\np1_up = w\np2_fire = rctrl enter\nback = none\n", "test.ini", &warnings);
    const TitleLegend::Keys k = TitleLegend::boundKeys();
    // The settings are shared by the whole process, so they are put back once k holds its own
    // copies of the names.
    platform::resetSettings();
    EXPECT_EQ(k.p1[0], "W");
    EXPECT_EQ(k.p1[1], "DOWN");
    EXPECT_EQ(k.p2[4], "RCTRL");
    EXPECT_EQ(k.back, "");
    EXPECT_EQ(k.pause, "P");
}
