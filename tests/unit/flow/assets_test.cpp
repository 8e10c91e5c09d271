// The finished asset tree that the build writes into the binary directory,
// read back through the game's own loaders.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "actors/player.hpp"
#include "builder/level.hpp"
#include "display/palette.hpp"
#include "flow/game.hpp"
#include "flow/intro.hpp"
#include "flow/levellink.hpp"
#include "flow/title_legend.hpp"
#include "foundation/diskfile.hpp"
#include "foundation/general.hpp"
#include "graphics/alphabet.hpp"
#include "graphics/animation.hpp"
#include "graphics/animationset.hpp"
#include "graphics/makespri.hpp"
#include "graphics/sprite.hpp"
#include "graphics/spriteset.hpp"
#include "graphics/textsmall.hpp"
#include "levels/levelinfo.hpp"
#include "levels/levelsetupseasy.hpp"
#include "levels/levelsetupshard.hpp"

namespace fs = std::filesystem;

namespace {

// Root of the built asset tree. SR_BINARY_DIR comes from the build as a macro, so the tree is
// found whatever directory the tests start in.
const fs::path DATA = fs::path(SR_BINARY_DIR) / "data";

// Runs each test inside the data tree, as the game does.
class AssetTree : public ::testing::Test {
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(fs::is_directory(DATA)) << DATA << " is missing: build the 'assets' target";
        // The working directory belongs to the whole process. It is saved here and restored in
        // TearDown, otherwise later tests would resolve relative paths inside the data tree.
        saved = fs::current_path();
        fs::current_path(DATA);
        pathToReal();
    }
    void TearDown() override
    {
        // A test may have switched the loaders to the pool files and then left early on a failed
        // ASSERT. Switching back here keeps that state from reaching the next test.
        pathToReal();
        fs::current_path(saved);
    }
    fs::path saved;
};

bool samePixels(const Sprite& a, const Sprite& b)
{
    // Comparing the sizes first keeps the loops inside both pictures. Sprites of different size
    // are simply unequal, even if the extra part is empty.
    if (a.xGetSize() != b.xGetSize() || a.yGetSize() != b.yGetSize()) return false;
    for (int y = 0; y < a.yGetSize(); ++y)
        for (int x = 0; x < a.xGetSize(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y)) return false;
    return true;
}

int solidPixels(const Sprite& s)
{
    // Index 0 counts as an empty pixel in all these checks. The comparison yields 0 or 1, so any
    // other index adds exactly one, whatever its colour.
    int n = 0;
    for (int y = 0; y < s.yGetSize(); ++y)
        for (int x = 0; x < s.xGetSize(); ++x) n += s.pixel(x, y) != 0;
    return n;
}

// Mean column of the pixels in the palette range first..last; -1 if none.
float meanColumn(const Sprite& s, int first, int last)
{
    // Pixels in columns 2, 3 and 7 give 12 / 3 = 4.0. The result -1 for a missing colour lies left
    // of every middle, so it passes a "less than middle" check and fails a "greater than middle"
    // one.
    float sum = 0.0f;
    int n = 0;
    for (int y = 0; y < s.yGetSize(); ++y)
        for (int x = 0; x < s.xGetSize(); ++x)
            if (s.pixel(x, y) >= first && s.pixel(x, y) <= last) {
                sum += static_cast<float>(x);
                ++n;
            }
    return n == 0 ? -1.0f : sum / static_cast<float>(n);
}

// The smallest rectangle that holds every non-zero pixel.
struct Box {
    // The default corners describe an empty box: the width is -1 - 0 + 1 = 0, and so is the
    // height.
    int x0 = 0, y0 = 0, x1 = -1, y1 = -1;  // inclusive
    int width() const { return x1 - x0 + 1; }
    int height() const { return y1 - y0 + 1; }
    // The extra 1 puts the centre on pixel edges rather than pixel indices: columns 0 to 63 give
    // 64 / 2 = 32.0, the line between columns 31 and 32.
    float centreX() const { return static_cast<float>(x0 + x1 + 1) / 2.0f; }
    float centreY() const { return static_cast<float>(y0 + y1 + 1) / 2.0f; }
};

Box solidBox(const Sprite& s)
{
    // The corners start inside out, so the first solid pixel sets all four. A picture with no
    // solid pixel keeps them that way and reports a negative width: for 10 columns, -1 - 10 + 1 =
    // -10.
    Box b{s.xGetSize(), s.yGetSize(), -1, -1};
    for (int y = 0; y < s.yGetSize(); ++y)
        for (int x = 0; x < s.xGetSize(); ++x)
            if (s.pixel(x, y) != 0) {
                b.x0 = std::min(b.x0, x);
                b.y0 = std::min(b.y0, y);
                b.x1 = std::max(b.x1, x);
                b.y1 = std::max(b.y1, y);
            }
    return b;
}

float luminance(const RGBColor& c)
{
    // The weights add up to 1, so for components of 0 to 63 the result also runs from 0 to 63.
    // Every brightness threshold in the tests is on that scale.
    return 0.3f * c.getRed() + 0.59f * c.getGreen() + 0.11f * c.getBlue();
}

float distance(const RGBColor& a, const RGBColor& b)
{
    // Plain Euclidean distance between the components. With 0 to 63 each, black and white are
    // about 109 apart, which gives a measure for limits such as 12, 15 or 16.
    const float dr = a.getRed() - b.getRed(), dg = a.getGreen() - b.getGreen(), db = a.getBlue() - b.getBlue();
    return std::sqrt(dr * dr + dg * dg + db * db);
}

// The palette plan: the engine glow of ships and shots, the player ramps.
constexpr int FLAME_FIRST = 104, FLAME_LAST = 111;
// Both player ramps are inclusive and eight entries long. The ship test depends on that length
// when it checks the other player's ramp as first to first + 7.
constexpr int P1_FIRST = 120, P1_LAST = 127;
constexpr int P2_FIRST = 152, P2_LAST = 159;
constexpr int MUZZLE = 1;  // the interface's white

std::vector<const LevelInfo*> allLevels()
{
    // Only pointers are copied; the LevelInfo objects stay with the level tables, so the vector
    // must not free them. Easy levels come first, then hard ones.
    std::vector<const LevelInfo*> v(std::begin(EASY_LEVELS), std::end(EASY_LEVELS));
    v.insert(v.end(), std::begin(HARD_LEVELS), std::end(HARD_LEVELS));
    return v;
}

// The list is kept by hand: a sprite that is new to the game is checked only after its name is
// added here.
const char* const SINGLE_SPRITES[] = {"title",    "soulbox", "laserpic", "storppic", "heatmpic", "bombpic",  "mtorppic",
                                      "flamepic", "bbpic",   "enBullet", "enLaser",  "pLaser",   "flameT",   "frag",
                                      "smaball",  "bigball", "fbomb",    "redball",  "bossSup",  "bossEnd",  "fire1",
                                      "fire2",    "fire3",   "bossmain", "Bighouse", "house1",   "house2",   "house3",
                                      "house4",   "fortup",  "fortdown", "fortdsup", "support",  "support2", "support3",
                                      "gate64b",  "weapbl",  "weappu",   "weapde",   "weappi",   "specialx", "weapye"};

const char* const PALETTES[] = {"intro", "link", "game1", "game2", "game3", "game4", "game5", "pause"};

// ---- Every file the game loads -------------------------------------------------

TEST_F(AssetTree, EverySingleSpriteTheGameLoadsIsThereAndNotEmpty)
{
    // EXPECT lets the loop go on after a failure, so one run names each sprite that is missing or
    // blank.
    for (const char* name : SINGLE_SPRITES) {
        Sprite s;
        EXPECT_TRUE(s.load(String(name))) << name;
        EXPECT_GT(solidPixels(s), 0) << name;
    }
}

TEST_F(AssetTree, EverySetAnimationAndAnimationSetLoadsWithPictures)
{
    for (const char* name : {"sTorp", "mTorp", "bomb", "walls", "font"}) {
        SpriteSet set;
        // These two are ASSERTs because the loop below needs a loaded set, and because a set
        // without sprites would pass that loop unchecked.
        ASSERT_TRUE(set.load(String(name))) << name;
        ASSERT_GT(set.getNumSprites(), 0) << name;
        for (int i = 0; i < set.getNumSprites(); ++i) EXPECT_GT(solidPixels(*set.getSpritePtr(i)), 0) << name << i;
    }
    // SAVEANIMATION, NAMEANM and FRAMES are parallel tables under the same index. Entries with a
    // zero SAVEANIMATION flag are passed over, so their names are not looked up.
    for (int i = 0; i < NUM_ANIMATION_FILES; ++i) {
        if (!SAVEANIMATION[i]) continue;
        Animation a;
        ASSERT_TRUE(a.load(NAMEANM[i])) << NAMEANM[i];
        // The frame count in the file must agree with the FRAMES table in the code; a change to
        // one without the other fails here.
        EXPECT_EQ(a.getNumFrames(), FRAMES[i].numFrames) << NAMEANM[i];
        for (int f = 0; f < a.getNumFrames(); ++f) {
            ASSERT_NE(a.getSpritePtr(f), nullptr) << NAMEANM[i] << " frame " << f;
            EXPECT_GT(solidPixels(*a.getSpritePtr(f)), 0) << NAMEANM[i] << " frame " << f;
        }
    }
    // The player asks for the weapon box under its mixed-case name.
    Animation box;
    EXPECT_TRUE(box.load(String("weapBox")));
    for (const char* name : {"p1ship", "p2ship", "heatm"}) {
        AnimationSet set;
        ASSERT_TRUE(set.load(String(name))) << name;
        for (int k = 0; k < set.getNumAnimations(); ++k) EXPECT_NE(set.getSpritePtr(k, 0), nullptr) << name << k;
    }
}

TEST_F(AssetTree, PalettesAreWholeAndTheSmallFontHoldsPrintableAscii)
{
    for (const char* name : PALETTES) {
        // mapPath turns the game's path into one the host can open. The size is checked apart from
        // load(), so surplus bytes at the end fail as well.
        EXPECT_EQ(fs::file_size(DiskFile::mapPath((PAL_PATH + String(name) + String(".PAL")).charString())),
                  static_cast<std::uintmax_t>(Palette::fileBytes_))
            << name;
        Palette p;
        ASSERT_TRUE(p.load(String(name)));
        for (int i = 0; i < 256; ++i) {
            const RGBColor c = p.getRGBColor(i);
            // The components are six-bit values, as in the VGA palette registers. The luminance
            // and distance limits of the other tests only make sense if no component exceeds 63.
            ASSERT_LE(std::max({c.getRed(), c.getGreen(), c.getBlue()}), 63) << name << " " << i;
        }
    }
    const std::string fnt = DiskFile::mapPath((RESOURCE_PATH + String("squash.FNT")).charString());
    // 128 glyphs of 8 bytes each make 1024; the 8 and the 128 are the same numbers the constructor
    // gets below.
    ASSERT_EQ(fs::file_size(fnt), 1024u);
    TextSmall font(String("squash"), 8, 6, 128);
    const unsigned char* g = font.getGlyphs();
    for (int c = 0; c < 128; ++c) {
        int bits = 0;
        // Counts rows that have anything set, not single bits. Glyph c starts at byte c * 8, so
        // the letter A, code 65, has its six drawn rows at 520 to 525.
        for (int r = 0; r < 6; ++r) bits += g[c * 8 + r] != 0;
        // Codes 33 to 126 must show something. The space, the control codes and 127 must be blank,
        // so the comparison below fails on a missing glyph and on a stray one.
        const bool printable = c > 32 && c < 127;
        EXPECT_EQ(bits > 0, printable) << "glyph " << c;
        // The last two bytes of each glyph are outside the six drawn rows; ink there would never
        // be seen, so it has to be zero.
        EXPECT_EQ(g[c * 8 + 6] | g[c * 8 + 7], 0) << "glyph " << c << " draws only six rows";
    }
}

// ---- What the tools compiled --------------------------------------------------

TEST_F(AssetTree, WallSetHoldsThePoolTilesInOrder)
{
    // The finished set is loaded before the switch to the pool below, because that switch changes
    // where later loads look.
    SpriteSet walls(String("walls"));
    ASSERT_EQ(walls.getNumSprites(), 33);
    pathToPool();
    for (int i = 0; i < 33; ++i) {
        // Pool tiles are numbered from 1 and the set counts from 0, so entry 0 is compared with
        // walls1 and entry 32 with walls33.
        Sprite pool(String("walls") + String(static_cast<float>(i + 1)));
        EXPECT_TRUE(samePixels(*walls.getSpritePtr(i), pool)) << "walls" << i + 1;
    }
}

TEST_F(AssetTree, ShipAnimationSetsHoldThePoolAnimationsInOrder)
{
    for (const char* ship : {"p1ship", "p2ship"}) {
        // The braces matter: with round brackets, AnimationSet set(String(ship)) would declare a
        // function that takes a String called ship.
        AnimationSet set{String(ship)};
        ASSERT_EQ(set.getNumAnimations(), 4) << ship;
        // From here to pathToReal() loads come from the pool. The switch sits inside the loop
        // because the next ship's set must again be read from the finished tree.
        pathToPool();
        for (int k = 0; k < 4; ++k) {
            Animation pool(String(ship) + String(static_cast<float>(k + 1)));
            const Animation* a = set.getAnimationPtr(k);
            // Equal frame counts are required before the loop uses one index for both animations;
            // the extra frames of a longer one would otherwise go unnoticed.
            ASSERT_EQ(a->getNumFrames(), pool.getNumFrames());
            for (int f = 0; f < a->getNumFrames(); ++f)
                EXPECT_TRUE(samePixels(*a->getSpritePtr(f), *pool.getSpritePtr(f))) << ship << k + 1 << " frame " << f;
        }
        pathToReal();
    }
    // Two animations, one for each direction of flight: a later test reads 0 as left and 1 as
    // right.
    AnimationSet heatm{String("heatm")};
    EXPECT_EQ(heatm.getNumAnimations(), 2);
}

TEST_F(AssetTree, PointFrameScriptIsSixBytes)
{
    const std::string path = DiskFile::mapPath("sprpool\\FRAfiles\\point.FRA");
    std::ifstream in(path, std::ios::binary);
    // Reads the file as raw bytes. A missing file gives an empty vector, so it fails the
    // comparison in the same way as wrong contents or a wrong length.
    const std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_EQ(bytes, (std::vector<unsigned char>{2, 0, 1, 5, 40, 0}));
}

TEST_F(AssetTree, ExplosionsHoldTheirLastFrameAndFlamesLoop)
{
    // The flag belongs to the frame script inside each animation. The two groups expect opposite
    // values, so a tool that wrote the same flag everywhere would fail one of them.
    for (const char* name : {"plexpl1", "plexpl2", "explsm"}) {
        Animation a{String(name)};
        EXPECT_EQ(a.getFrames().getHoldLastFrame(), 1) << name;
    }
    for (const char* name : {"damagf", "energy", "weapor"}) {
        Animation a{String(name)};
        EXPECT_EQ(a.getFrames().getHoldLastFrame(), 0) << name;
    }
}

// ---- What the game relies on ---------------------------------------------------------

TEST_F(AssetTree, ShipsFaceLeftThenRightAndWearTheirPlayersColours)
{
    const std::pair<const char*, std::pair<int, int>> ships[] = {{"p1ship", {P1_FIRST, P1_LAST}},
                                                                 {"p2ship", {P2_FIRST, P2_LAST}}};
    for (const auto& [name, ramp] : ships) {
        AnimationSet set{String(name)};
        ASSERT_EQ(set.getNumAnimations(), 4);
        // The animations have fixed places in the set: 0 is steady left, 1 steady right, 2 the
        // turn to the left and 3 the turn to the right.
        const Sprite* left = set.getSpritePtr(0, 0);
        const Sprite* right = set.getSpritePtr(1, 0);
        const float middle = static_cast<float>(left->xGetSize()) / 2.0f;
        // The engine glows at the back of the ship.
        EXPECT_GT(meanColumn(*left, FLAME_FIRST, FLAME_LAST), middle) << name;
        EXPECT_LT(meanColumn(*right, FLAME_FIRST, FLAME_LAST), middle) << name;
        // Turning to the left starts facing right and ends facing left: the
        // white muzzle at the front swings across.
        const Animation* toLeft = set.getAnimationPtr(2);
        const Animation* toRight = set.getAnimationPtr(3);
        // Frame 0 is taken as the start of a turn and frame 4 as its end. The muzzle is found by
        // its white alone, so white elsewhere on the hull would shift the mean.
        EXPECT_GT(meanColumn(*toLeft->getSpritePtr(0), MUZZLE, MUZZLE), middle) << name;
        EXPECT_LT(meanColumn(*toLeft->getSpritePtr(4), MUZZLE, MUZZLE), middle) << name;
        EXPECT_LT(meanColumn(*toRight->getSpritePtr(0), MUZZLE, MUZZLE), middle) << name;
        EXPECT_GT(meanColumn(*toRight->getSpritePtr(4), MUZZLE, MUZZLE), middle) << name;
        // Hull in its own ramp, nothing in the other player's.
        const int other = ramp.first == P1_FIRST ? P2_FIRST : P1_FIRST;
        int own = 0, foreign = 0;
        for (int y = 0; y < left->yGetSize(); ++y)
            for (int x = 0; x < left->xGetSize(); ++x) {
                const int c = left->pixel(x, y);
                own += c >= ramp.first && c <= ramp.second;
                foreign += c >= other && c <= other + 7;
            }
        // Integer division: of 100 solid pixels, more than 33 have to be in the player's own ramp.
        // The rest may be outline, glow and other shared colours.
        EXPECT_GT(own, solidPixels(*left) / 3) << name;
        EXPECT_EQ(foreign, 0) << name;
    }
    AnimationSet p1{String("p1ship")}, p2{String("p2ship")};
    // The ramps above could pass on ships that were built from the wrong files in the same way;
    // this requires the two steady left pictures to differ.
    EXPECT_FALSE(samePixels(*p1.getSpritePtr(0, 0), *p2.getSpritePtr(0, 0)));
}

// A ship that turns beside a wall shows another picture where it stands; if
// that picture reached further than the last one it would sit in the rock,
// and the wall would only send it back to where it already overlaps. So
// every picture of a ship, steady or turning, covers the same pixels, the
// same either side of the middle.
TEST_F(AssetTree, EveryPictureOfAShipCoversTheSamePixelsMirroredAboutItsMiddle)
{
    for (const char* name : {"p1ship", "p2ship"}) {
        AnimationSet set{String(name)};
        ASSERT_EQ(set.getNumAnimations(), 4);
        // The steady left picture is the reference: its outline is tested for symmetry first, and
        // then every other frame is compared with it.
        const Sprite* first = set.getSpritePtr(0, 0);
        const int w = first->xGetSize(), h = first->yGetSize();
        // Only solid against empty is compared, not the colour, because collisions depend on
        // coverage. In a picture 20 wide, column 3 is paired with column 16.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                EXPECT_EQ(first->pixel(x, y) != 0, first->pixel(w - 1 - x, y) != 0) << name << " at " << x << "," << y;
        for (int a = 0; a < 4; ++a) {
            const Animation* anim = set.getAnimationPtr(a);
            for (int f = 0; f < anim->getNumFrames(); ++f) {
                const Sprite* s = anim->getSpritePtr(f);
                // The pixel loops run over the reference's width and height, so a frame of another
                // size must stop the test before it is read.
                ASSERT_EQ(s->xGetSize(), w) << name << " animation " << a << " frame " << f;
                ASSERT_EQ(s->yGetSize(), h) << name << " animation " << a << " frame " << f;
                int differ = 0;
                for (int y = 0; y < h; ++y)
                    for (int x = 0; x < w; ++x) differ += (s->pixel(x, y) != 0) != (first->pixel(x, y) != 0);
                // Equal coverage with a symmetric reference also makes every one of these frames
                // symmetric, so the mirror test is not repeated per frame.
                EXPECT_EQ(differ, 0) << name << " animation " << a << " frame " << f;
            }
        }
    }
}

TEST_F(AssetTree, TwoWayShotsKeepLeftAtZeroAndRightAtOne)
{
    for (const char* name : {"sTorp", "mTorp", "bomb"}) {
        SpriteSet set{String(name)};
        // Entry 0 flies left and entry 1 right. A set with more or fewer pictures would break that
        // choice by index.
        ASSERT_EQ(set.getNumSprites(), 2) << name;
        const float middle = static_cast<float>(set.getSpritePtr(0)->xGetSize()) / 2.0f;
        // The burning tail trails behind the direction of flight.
        EXPECT_GT(meanColumn(*set.getSpritePtr(0), FLAME_FIRST, FLAME_LAST), middle) << name;
        EXPECT_LT(meanColumn(*set.getSpritePtr(1), FLAME_FIRST, FLAME_LAST), middle) << name;
        // A picture without any flame gives -1, which would pass the line above; this lower bound
        // requires the tail to exist.
        EXPECT_GE(meanColumn(*set.getSpritePtr(1), FLAME_FIRST, FLAME_LAST), 0.0f) << name;
    }
    AnimationSet heatm{String("heatm")};
    // This shot keeps one animation per direction instead of one picture, so the same rule is
    // checked frame by frame.
    for (int f = 0; f < 12; ++f) {
        const Sprite* left = heatm.getSpritePtr(0, f);
        const Sprite* right = heatm.getSpritePtr(1, f);
        const float middle = static_cast<float>(left->xGetSize()) / 2.0f;
        EXPECT_GT(meanColumn(*left, FLAME_FIRST, FLAME_LAST), middle) << "frame " << f;
        EXPECT_LT(meanColumn(*right, FLAME_FIRST, FLAME_LAST), middle) << "frame " << f;
    }
}

TEST_F(AssetTree, WallTilesAreSolidBlocksOfRock)
{
    SpriteSet walls(String("walls"));
    ASSERT_EQ(walls.getNumSprites(), 33);
    for (int i = 0; i < 33; ++i) {
        const Sprite& s = *walls.getSpritePtr(i);
        // The maps are laid out in cells of 32 pixels, so a tile of any other size would leave
        // gaps or overlap its neighbour.
        ASSERT_EQ(s.xGetSize(), 32) << "type " << i + 1;
        ASSERT_EQ(s.yGetSize(), 32) << "type " << i + 1;
        // Rock enough to be a wall, not an empty cell: a few tiles give up
        // most of theirs where the maps put a ship's start or a soul.
        EXPECT_GT(solidPixels(s), 32) << "type " << i + 1;
    }
    // All 1024 pixels must be solid. Map values count from 1 because 0 means an open cell, so type
    // 1 is entry 0 of the set.
    EXPECT_EQ(solidPixels(*walls.getSpritePtr(0)), 32 * 32) << "type 1 is solid rock";
}

// Where two walls touch in a map, the rock on both sides of the shared edge
// must agree, or the level shows seams and gaps.
TEST_F(AssetTree, NeighbouringWallsJoinAlongTheirSharedEdges)
{
    SpriteSet walls(String("walls"));
    ASSERT_EQ(walls.getNumSprites(), 33);
    long agree = 0, total = 0;
    for (const LevelInfo* level : allLevels()) {
        // Level sizes are in pixels; divided by 32 they give the map's cells. The map is stored
        // row by row, so cell (c, r) is at r * cols + c.
        const int cols = level->xSize / 32, rows = level->ySize / 32;
        auto cell = [&](int c, int r) { return level->map[static_cast<std::size_t>(r * cols + c)]; };
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < cols; ++c) {
                const int t = cell(c, r);
                // An open cell has no tile to compare, and skipping it also keeps t - 1 from
                // becoming -1 below.
                if (t == 0) continue;
                const Sprite& a = *walls.getSpritePtr(t - 1);
                // Only the right and the lower neighbour are looked at. Each shared edge is thus
                // counted once, and the bounds test comes first so that cell() stays inside the
                // map.
                if (c + 1 < cols && cell(c + 1, r) != 0) {
                    const Sprite& b = *walls.getSpritePtr(cell(c + 1, r) - 1);
                    // A pixel pair agrees when both sides are solid or both are empty. Every edge
                    // adds 32 to total, so all edges carry the same weight.
                    for (int y = 0; y < 32; ++y, ++total) agree += (a.pixel(31, y) != 0) == (b.pixel(0, y) != 0);
                }
                if (r + 1 < rows && cell(c, r + 1) != 0) {
                    const Sprite& b = *walls.getSpritePtr(cell(c, r + 1) - 1);
                    for (int x = 0; x < 32; ++x, ++total) agree += (a.pixel(x, 31) != 0) == (b.pixel(x, 0) != 0);
                }
            }
    }
    // Without any touching walls the share would be 0 / 0, so this guards the division and also
    // catches maps that were not read.
    ASSERT_GT(total, 0);
    // The limit is for all levels together: up to 5 pairs in 100 may disagree, which leaves room
    // for ragged corners.
    EXPECT_GE(static_cast<double>(agree) / static_cast<double>(total), 0.95) << agree << " of " << total;
}

TEST_F(AssetTree, OpenSidesOfTheMapShowOpenSpaceInTheTiles)
{
    // A floor piece (type 8) lies under open space and a ceiling piece
    // (type 6) above it: their rock must leave room on that side.
    SpriteSet walls(String("walls"));
    // Takes a type as the maps write it, from 1, and a row from 0 at the top to 31 at the bottom;
    // the result is the number of solid pixels, 0 to 32.
    auto rowSolid = [&](int type, int y) {
        int n = 0;
        for (int x = 0; x < 32; ++x) n += walls.getSpritePtr(type - 1)->pixel(x, y) != 0;
        return n;
    };
    // Fewer than 16 of 32 means that more than half of the row on the open side is empty, while
    // the opposite row has to be solid from end to end.
    EXPECT_LT(rowSolid(8, 0), 16) << "floor: open above";
    EXPECT_EQ(rowSolid(8, 31), 32) << "floor: rock below";
    EXPECT_LT(rowSolid(6, 31), 16) << "ceiling: open below";
    EXPECT_EQ(rowSolid(6, 0), 32) << "ceiling: rock above";
}

TEST_F(AssetTree, BuildingsStackAtTheirHeightsAndColumnsNeverOverlap)
{
    // Indexed by building type, in the order of BUILDINGSIZE. The column code below uses entries
    // 8, 9 and 10 as supports of one, two and three units, so the order must not change.
    const char* const names[NUM_BUILDINGSIZES] = {"Bighouse", "house1",   "house2",   "house3",  "house4",
                                                  "fortup",   "fortdown", "fortdsup", "support", "support2",
                                                  "support3", "fortup",   "fortup"};
    std::vector<Sprite> pictures(NUM_BUILDINGSIZES);
    for (int t = 0; t < NUM_BUILDINGSIZES; ++t) {
        ASSERT_TRUE(pictures[static_cast<std::size_t>(t)].load(String(names[t])));
        // BUILDINGSIZE holds heights. The stacking below adds up these numbers and not the
        // pictures' own heights, so the two have to agree.
        EXPECT_EQ(pictures[static_cast<std::size_t>(t)].yGetSize(), BUILDINGSIZE[t]) << names[t];
    }
    // Hides the file's pixel Box inside this test. The edges are floats because half of an odd
    // width ends in .5, and y grows downwards, so top is the smaller value.
    struct Box {
        float left, right, top, bottom;
    };
    for (const LevelInfo* level : allLevels()) {
        std::vector<Box> boxes;
        for (int i = 0; i < level->numberOfBuildings; ++i) {
            const BuildingColumn& b = level->buildings[i];
            // Chooses the support picture by the size of its unit. With piece 3 and supportHeight
            // 7, pieces is 2 and extra is 1: two tall supports and one single.
            const int support = b.piece == 3 ? 10 : (b.piece == 2 ? 9 : 8);
            // The test for piece > 0 keeps a building without supports from dividing by zero;
            // pieces and extra are then both 0.
            const int pieces = b.piece > 0 ? b.supportHeight / b.piece : 0;
            const int extra = b.piece > 0 ? b.supportHeight % b.piece : 0;
            float half = pictures[static_cast<std::size_t>(b.type)].xGetSize() / 2.0f;
            float top = static_cast<float>(b.y), bottom = static_cast<float>(b.y);
            // This type hangs: b.y is its upper edge and it reaches downwards. The others stand on
            // b.y and grow upwards.
            if (b.type == BUILDING_FORTDSUP) {
                bottom = top + BUILDINGSIZE[b.type];
            } else {
                // The column is as wide as its widest part, so a support counts only when at least
                // one of it is used.
                if (pieces > 0) half = std::max(half, pictures[static_cast<std::size_t>(support)].xGetSize() / 2.0f);
                if (extra > 0) half = std::max(half, pictures[8].xGetSize() / 2.0f);
                top -=
                    static_cast<float>(pieces * BUILDINGSIZE[support] + extra * BUILDINGSIZE[8] + BUILDINGSIZE[b.type]);
            }
            boxes.push_back({b.x - half, b.x + half, top, bottom});
        }
        for (std::size_t i = 0; i < boxes.size(); ++i)
            for (std::size_t j = i + 1; j < boxes.size(); ++j) {
                const Box &a = boxes[i], &b = boxes[j];
                // Strict comparisons let columns touch: one that ends at x = 32 and another that
                // begins there do not overlap.
                const bool overlap = a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
                EXPECT_FALSE(overlap) << level->name->charString() << ": columns " << i << " and " << j;
            }
    }
}

// The screen shows its pixels 20% taller than wide, so a gate that looks
// round is an ellipse 20% wider than tall, centred where the swirl turns.
TEST_F(AssetTree, GateIsRoundOnTheScreenAndFitsTheSwirlTable)
{
    Sprite gate(String("gate64b"));
    // The swirl table covers 64 by 64 pixels, so a larger gate would reach beyond it.
    ASSERT_LE(gate.xGetSize(), 64);
    ASSERT_LE(gate.yGetSize(), 64);
    const Box b = solidBox(gate);
    EXPECT_NEAR(b.centreX(), 32.0f, 1.0f) << "the swirl turns about (32, 32)";
    EXPECT_NEAR(b.centreY(), 32.0f, 1.0f);
    // Half the width and half the height, each used to scale its own axis below, so the wide
    // ellipse can be tested as a circle of radius 1.
    const float rx = static_cast<float>(b.width()) / 2.0f, ry = static_cast<float>(b.height()) / 2.0f;
    int inside = 0, ring = 0;
    for (int y = 0; y < gate.yGetSize(); ++y)
        for (int x = 0; x < gate.xGetSize(); ++x) {
            // The 0.5 takes the centre of the pixel. With rx = 30, a pixel centre 15 columns from
            // the middle on its row has d = 0.5, and one at 30 has d = 1, on the rim.
            const float d = std::hypot((x + 0.5f - b.centreX()) / rx, (y + 0.5f - b.centreY()) / ry);
            if (d > 1.05f) {
                EXPECT_EQ(gate.pixel(x, y), 0) << "outside the rim " << x << "," << y;
            }
            // A thin band just inside the rim has to be solid everywhere. Between 0.93 and 1.05
            // nothing is checked, since the rounding of a curve to pixels falls there.
            if (d < 0.93f && d > 0.88f) {
                ++ring;
                inside += gate.pixel(x, y) != 0;
            }
        }
    // An empty band would make 0 equal 0 and pass the next line without having looked at a pixel.
    ASSERT_GT(ring, 0);
    EXPECT_EQ(inside, ring) << "the rim is closed all round";
}

TEST_F(AssetTree, TitleIsAFullScreenWithRoomForTheMenu)
{
    Sprite title(String("title"));
    ASSERT_EQ(title.xGetSize(), 320);
    ASSERT_EQ(title.yGetSize(), 200);
    Palette intro(String("intro"));
    // The menu text is drawn at x = 10 from y = 80 to 189: keep it dark there.
    int dark = 0, all = 0;
    // The area is 290 * 110 = 31900 pixels, so at least 30305 have to be dark. The colour is
    // looked up in the intro palette, since the sprite holds only indices.
    for (int y = 80; y < 190; ++y)
        for (int x = 10; x < 300; ++x, ++all) dark += luminance(intro.getRGBColor(title.pixel(x, y))) < 14.0f;
    // Both sides are multiplied instead of divided, which keeps the comparison in whole numbers.
    EXPECT_GE(dark * 100, all * 95);
    // The top holds the name in the bright logo colours.
    int bright = 0;
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 320; ++x) bright += luminance(intro.getRGBColor(title.pixel(x, y))) > 40.0f;
    // More than 2000 of the 320 * 80 = 25600 pixels, about 8 in 100, so a blank or dim top fails.
    EXPECT_GT(bright, 2000);
}

TEST_F(AssetTree, LargeFontHasAllLettersAndEveryTextFitsTheScreen)
{
    Alphabet font(String("font"));
    // The exact count guards the loop below, which reads entries 0 to 36.
    ASSERT_EQ(font.getLetters()->getNumSprites(), 37);
    for (int i = 0; i < 37; ++i) {
        const Sprite& s = *font.getLetters()->getSpritePtr(i);
        EXPECT_EQ(s.yGetSize(), 14) << i;
        EXPECT_GE(s.xGetSize(), 4) << i;
        EXPECT_LE(s.xGetSize(), 12) << i;
    }
    std::vector<String> texts = {"PRESS 1 TO PLAY",
                                 "PRESS 2 FOR MULTIPLAYER GAME",
                                 "PRESS S TO CHANGE STAGE",
                                 "PRESS ESCAPE TO QUIT",
                                 "STAGE 1: EASY",
                                 "STAGE 2: HARD",
                                 "BY VARNOSKELLIT",
                                 "PAUSED",
                                 "9999999"};
    for (const String& s : Game::endMessage1_) texts.push_back(s);
    for (const String& s : Game::endMessage2_) texts.push_back(s);
    for (const String& s : Game::completedMessagesEasy_) texts.push_back(s);
    for (const String& s : Game::completedMessagesHard_) texts.push_back(s);
    // One digit in front of the label gives the length the message has on the screen.
    texts.push_back(String("3") + LevelLink::retriesAwarded_);
    for (const LevelInfo* level : allLevels()) {
        texts.push_back(*level->name);
        texts.push_back(*level->message);
    }
    // The width is measured with the real glyphs, so a wider letter in the font can fail a text
    // that has not changed.
    for (const String& t : texts) EXPECT_LE(font.findDrawLength(t), 320) << t.charString();
    // The title texts start at x = 10 and x = 180.
    EXPECT_LE(10 + font.findDrawLength(String("PRESS 2 FOR MULTIPLAYER GAME")), 320);
    EXPECT_LE(180 + font.findDrawLength(String("STAGE 2: HARD")), 320);
    // This line starts at x = 10 and has to end before column 180, where the texts on the right
    // begin.
    EXPECT_LE(10 + font.findDrawLength(String("BY VARNOSKELLIT")), 180);
}

TEST_F(AssetTree, LevelPalettesCarryTheFlameGradientAndReadableInterfaceColours)
{
    for (const char* name : {"game1", "game2", "game3", "game4", "game5"}) {
        Palette p{String(name)};
        // Lies below any luminance, so the first entry always passes and the comparison proper
        // starts with the second.
        float last = -1.0f;
        for (int i = 192; i < 256; ++i) {
            const float l = luminance(p.getRGBColor(i));
            // Each step may be equal or brighter. The 0.01 absorbs float rounding between two
            // entries of the same brightness.
            EXPECT_GE(l + 0.01f, last) << name << " entry " << i;
            last = l;
        }
        EXPECT_LT(luminance(p.getRGBColor(192)), 6.0f) << name << ": the cold background is dark";
        EXPECT_GT(luminance(p.getRGBColor(255)), 50.0f) << name << ": the hottest is bright";
        // Interface colours stand out from most of the flames they sit on.
        for (int ui : {3, 125, 127, 157, 159}) {
            int clear = 0;
            for (int i = 192; i < 256; ++i) clear += distance(p.getRGBColor(ui), p.getRGBColor(i)) >= 15.0f;
            // 52 of the 64 flame entries must be at least 15 away, so up to 12 may come closer,
            // about a fifth of the gradient.
            EXPECT_GE(clear, 52) << name << " colour " << ui;
        }
    }
}

TEST_F(AssetTree, IndexRolesAreTheSameInEveryLevelPalette)
{
    // Actors and interface look alike in every level; only rock and flames change.
    Palette first{String("game1")};
    for (const char* name : {"game2", "game3", "game4", "game5"}) {
        Palette p{String(name)};
        // Entries 0 to 15 and 64 to 191 are shared by the five palettes; 16 to 63 and 192 to 255
        // are left free to differ. A colour that must look the same in every level has to be in a
        // shared range.
        for (int i = 0; i < 16; ++i) EXPECT_EQ(p.getRGBColor(i), first.getRGBColor(i)) << name << " " << i;
        for (int i = 64; i < 192; ++i) EXPECT_EQ(p.getRGBColor(i), first.getRGBColor(i)) << name << " " << i;
    }
    EXPECT_EQ(first.getRGBColor(0), RGBColor(0, 0, 0));
}

// ---- Reading the actors against the fire -----------------------------------------

const fs::path ASSETGEN = fs::path(SR_BINARY_DIR) / "tools" / "assetgen" / "assetgen";

// Runs a command and gives back what it printed and its exit status.
std::pair<std::string, int> run(const std::string& command)
{
    std::string output;
    std::FILE* pipe = ::popen(command.c_str(), "r");
    // A pipe that cannot be opened gives an empty output and -1, which no program can return as
    // its exit status.
    if (pipe == nullptr) return {"", -1};
    // Lines longer than the buffer arrive in pieces and are joined again, since fgets drops
    // nothing.
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) output += buffer;
    const int status = ::pclose(pipe);
    // pclose returns an encoded wait status. WEXITSTATUS is valid only after a normal exit, so a
    // command killed by a signal is reported as -1.
    return {output, WIFEXITED(status) ? WEXITSTATUS(status) : -1};
}

TEST_F(AssetTree, EveryActorHasADarkOutlineAndStandsOutFromEveryLevelsFlames)
{
    // The quotes keep a path with spaces in one argument, and 2>&1 brings the tool's error text
    // into the report that a failure prints.
    std::string command = "\"";
    command += ASSETGEN.string();
    command += "\" --contrast \"";
    command += DATA.string();
    command += "\" 2>&1";
    const auto [report, status] = run(command);
    EXPECT_EQ(status, 0) << report;
    EXPECT_EQ(report.find("no dark outline"), std::string::npos) << report;
    // The name counts only at the start of a line and with a space after it. A palette that was
    // skipped by the tool is thus noticed even when the exit status is 0.
    for (const char* name : {"game1", "game2", "game3", "game4", "game5"})
        EXPECT_NE(report.find(std::string("\n") + name + " "), std::string::npos) << name << " missing:\n" << report;
}

TEST_F(AssetTree, HottestFlamesStayBelowTheSpritesHighlights)
{
    for (const char* name : {"game1", "game2", "game3", "game4", "game5"}) {
        Palette p{String(name)};
        const float hottest = luminance(p.getRGBColor(255));
        // Entry 255 is the hottest flame. It stays more than 6 below white, while entry 183, the
        // top of the souls' range, may be outshone by less than 1.
        EXPECT_LT(hottest, luminance(p.getRGBColor(1)) - 6.0f) << name << ": white glints";
        EXPECT_LT(hottest, luminance(p.getRGBColor(183)) + 1.0f) << name << ": the souls' glow";
    }
}

// Limits for one soul: the frames may not exceed maxWidth and maxHeight, and standing decides
// whether the figure's height or its width must reach 10 pixels.
struct SoulLook {
    const char* name;
    int maxWidth, maxHeight;
    bool standing;
};

// Souls must fit the places the maps give them, show a figure, move, and
// glow in colours that no level's flames use.
TEST_F(AssetTree, SoulsAreCompactGlowingFiguresThatWave)
{
    const SoulLook souls[] = {
        {"soulman", 14, 16, true}, {"soulwom", 14, 16, true}, {"soulchi", 14, 16, true}, {"soullie", 18, 12, false}};
    // Loaded once before the loops, because every glowing pixel is compared with 5 * 64 = 320
    // flame colours.
    std::vector<Palette> flames;
    for (const char* name : {"game1", "game2", "game3", "game4", "game5"}) flames.emplace_back(String(name));
    for (const SoulLook& soul : souls) {
        Animation a{String(soul.name)};
        // One frame could not wave, and a second one is needed for the comparison with the first.
        ASSERT_GT(a.getNumFrames(), 1) << soul.name;
        const Sprite& first = *a.getSpritePtr(0);
        EXPECT_LE(first.xGetSize(), soul.maxWidth) << soul.name;
        EXPECT_LE(first.yGetSize(), soul.maxHeight) << soul.name;
        bool moves = false;
        for (int f = 0; f < a.getNumFrames(); ++f) {
            const Sprite& s = *a.getSpritePtr(f);
            EXPECT_EQ(s.xGetSize(), first.xGetSize()) << soul.name << " frames keep their size";
            EXPECT_EQ(s.yGetSize(), first.yGetSize()) << soul.name;
            // Frame 0 equals itself, so the flag can be set only by a later frame that differs in
            // at least one pixel.
            moves = moves || !samePixels(s, first);
            const Box b = solidBox(s);
            // The box, unlike the sprite's size, ignores empty margins, so a tiny figure in a
            // large picture fails.
            EXPECT_GE(soul.standing ? b.height() : b.width(), 10) << soul.name << " frame " << f;
            for (int y = 0; y < s.yGetSize(); ++y)
                for (int x = 0; x < s.xGetSize(); ++x) {
                    const int c = s.pixel(x, y);
                    if (c == 0) continue;
                    // The glow: every colour but the dark outline and the dark figure.
                    if (luminance(flames[0].getRGBColor(c)) < 14.0f) continue;
                    // Colours 176 to 183 are in the range shared by all level palettes, so
                    // deciding the brightness with the first palette holds for the other four too.
                    EXPECT_TRUE(c >= 176 && c <= 183) << soul.name << " colour " << c << " is the souls' own";
                    for (const Palette& p : flames)
                        for (int i = 192; i < 256; ++i)
                            ASSERT_GE(distance(p.getRGBColor(c), p.getRGBColor(i)), 12.0f)
                                << soul.name << " colour " << c << " is close to flame " << i;
                }
        }
        EXPECT_TRUE(moves) << soul.name << " stands still";
    }
}

// A soul reads as a person at 1x when its figure is the light part, in a
// dark outline, with its limbs apart: no dark figure inside a solid glow
// (which reads as a capsule), and no row that is one light block.
TEST_F(AssetTree, SoulsAreLightFiguresWithTheirLimbsApart)
{
    Palette p(String("game1"));
    for (const char* name : {"soulman", "soulwom", "soulchi", "soullie"}) {
        Animation a{String(name)};
        for (int f = 0; f < a.getNumFrames(); ++f) {
            const Sprite& s = *a.getSpritePtr(f);
            const int w = s.xGetSize(), h = s.yGetSize();
            // Places outside the picture count as dark and are tested first, so no pixel is read
            // out of bounds. A figure that touches the left edge thus still starts a run at column
            // 0.
            auto dark = [&](int x, int y) {
                return x < 0 || y < 0 || x >= w || y >= h || s.pixel(x, y) == 0 ||
                       luminance(p.getRGBColor(s.pixel(x, y))) < 14.0f;
            };
            // Flood the dark from outside the picture: every dark pixel is reached.
            std::vector<char> reached(static_cast<std::size_t>(w * h), 0);
            std::vector<std::pair<int, int>> todo;
            // The flood starts from dark pixels on the border and from every empty pixel, wherever
            // it lies. Only dark paint that has no connection to either can end up enclosed.
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    if (dark(x, y) && (x == 0 || y == 0 || x == w - 1 || y == h - 1 || s.pixel(x, y) == 0)) {
                        reached[static_cast<std::size_t>(y * w + x)] = 1;
                        todo.emplace_back(x, y);
                    }
            // Pixels are marked when they are put on the stack, so each goes on it once at most
            // and the loop ends. The pair is copied before pop_back(), which would leave a
            // reference dangling.
            while (!todo.empty()) {
                const auto [x, y] = todo.back();
                todo.pop_back();
                // Only the four direct neighbours are followed: dark areas that touch at a corner
                // count as separate.
                for (const auto& [nx, ny] : {std::pair{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}}) {
                    if (nx < 0 || ny < 0 || nx >= w || ny >= h || !dark(nx, ny)) continue;
                    char& r = reached[static_cast<std::size_t>(ny * w + nx)];
                    if (r == 0) r = 1, todo.emplace_back(nx, ny);
                }
            }
            int enclosed = 0, splitRows = 0;
            for (int y = 0; y < h; ++y) {
                int runs = 0;
                for (int x = 0; x < w; ++x) {
                    enclosed += dark(x, y) && reached[static_cast<std::size_t>(y * w + x)] == 0;
                    // A run is counted where a light pixel has a dark one on its left. The row
                    // light, light, dark, light has two runs, so it counts as split.
                    runs += !dark(x, y) && dark(x - 1, y);
                }
                splitRows += runs >= 2;
            }
            // The gaps between the arms and the body may be closed; a dark figure may not.
            EXPECT_LE(enclosed, 6) << name << " frame " << f << ": dark shapes inside a light glow";
            // Two rows with at least two light runs are enough, for example one through the arms
            // and one through the legs.
            EXPECT_GE(splitRows, 2) << name << " frame " << f << ": no limbs apart";
        }
    }
}

// Orbs, round bonuses and the gate look round on the 4:3 screen.
TEST_F(AssetTree, RoundThingsAreDrawnAFifthWiderThanTall)
{
    // Holds plain pointers. The sprites stay in unique_ptrs, so they do not move when those
    // vectors grow, and both vectors live until the loop below is done.
    std::vector<std::pair<std::string, const Sprite*>> round;
    std::vector<std::unique_ptr<Sprite>> singles;
    for (const char* name : {"gate64b", "enBullet", "smaball", "bigball", "fbomb", "redball", "bossSup", "bossEnd"}) {
        singles.push_back(std::make_unique<Sprite>(String(name)));
        round.emplace_back(name, singles.back().get());
    }
    std::vector<std::unique_ptr<Animation>> animations;
    for (const char* name : {"energy", "quick", "circle"}) {
        animations.push_back(std::make_unique<Animation>(String(name)));
        for (int f = 0; f < animations.back()->getNumFrames(); ++f)
            round.emplace_back(std::string(name) + " " + std::to_string(f), animations.back()->getSpritePtr(f));
    }
    for (const auto& [name, sprite] : round) {
        ASSERT_NE(sprite, nullptr) << name;
        const Box b = solidBox(*sprite);
        // A fifth wider means 1.2: a box of 24 by 20 is exact. The limits 1.1 and 1.3 allow for
        // small pictures, where one pixel changes the ratio noticeably.
        const float ratio = static_cast<float>(b.width()) / static_cast<float>(b.height());
        EXPECT_GE(ratio, 1.1f) << name << " " << b.width() << " x " << b.height();
        EXPECT_LE(ratio, 1.3f) << name << " " << b.width() << " x " << b.height();
    }
}

// ---- A HUD and a title that explain themselves ------------------------------------------

const char* const WEAPON_ICONS[] = {"laserpic", "storppic", "heatmpic", "bombpic", "mtorppic", "flamepic", "bbpic"};

// Share of the pixels of picture a that differ from b laid over it with
// its top left at (bx, by) (zero where b does not reach).
float differingShare(const Sprite& a, const Sprite& b, int bx = 0, int by = 0)
{
    int differ = 0;
    for (int y = 0; y < a.yGetSize(); ++y)
        for (int x = 0; x < a.xGetSize(); ++x) {
            // With a negative offset the part of b that sticks out is ignored: for an a of 16
            // columns and a b of 20, bx is -2 and column 0 of a meets column 2 of b.
            const bool inB = x >= bx && y >= by && x - bx < b.xGetSize() && y - by < b.yGetSize();
            differ += a.pixel(x, y) != (inB ? b.pixel(x - bx, y - by) : 0);
        }
    // The share is of a's whole area, empty pixels included, so swapping a and b can change it. An
    // empty a gives 0, which fails a minimum share.
    const int all = a.xGetSize() * a.yGetSize();
    return all == 0 ? 0.0f : static_cast<float>(differ) / static_cast<float>(all);
}

TEST_F(AssetTree, WeaponIconsDifferFromEachOtherAndFromTheirShots)
{
    std::vector<Sprite> icons;
    for (const char* name : WEAPON_ICONS) icons.emplace_back(String(name));
    // Each pair is compared once, laid corner to corner, and the share is taken over the area of
    // the icon with the lower index.
    for (std::size_t i = 0; i < icons.size(); ++i)
        for (std::size_t j = i + 1; j < icons.size(); ++j)
            EXPECT_GE(differingShare(icons[i], icons[j]), 1.0f / 3.0f) << WEAPON_ICONS[i] << " vs " << WEAPON_ICONS[j];
    // Each weapon's shot, centred in its icon.
    SpriteSet sTorp(String("sTorp")), mTorp(String("mTorp")), bomb(String("bomb"));
    AnimationSet heatm(String("heatm"));
    Sprite laser(String("pLaser")), flame(String("flameT")), ball(String("bigball"));
    // Must follow the order of WEAPON_ICONS, since the loop pairs them by index. Shots with two
    // directions use the one that flies right.
    const Sprite* shots[] = {
        &laser, sTorp.getSpritePtr(1), heatm.getSpritePtr(1, 0), bomb.getSpritePtr(1), mTorp.getSpritePtr(1), &flame,
        &ball};
    for (std::size_t i = 0; i < icons.size(); ++i) {
        ASSERT_NE(shots[i], nullptr) << WEAPON_ICONS[i];
        // Half the difference in size centres the shot; it is negative when the shot is larger
        // than its icon, which differingShare allows.
        const int bx = (icons[i].xGetSize() - shots[i]->xGetSize()) / 2;
        const int by = (icons[i].yGetSize() - shots[i]->yGetSize()) / 2;
        EXPECT_GE(differingShare(icons[i], *shots[i], bx, by), 1.0f / 3.0f) << WEAPON_ICONS[i];
    }
}

// Large-font texts the game draws, and the small-font ones: the ships'
// messages and the frame rate.
std::vector<String> largeFontTexts()
{
    // The menu lines are taken from the same constants the intro uses, so a changed text is
    // checked without an edit here. The last two entries bring in all ten digits and the colon of
    // a time.
    std::vector<String> texts = {String(Intro::play_.text),
                                 String(Intro::multiplayer_.text),
                                 String(Intro::changeStage_.text),
                                 String(Intro::quit_.text),
                                 String(Intro::stageEasy_.text),
                                 String(Intro::stageHard_.text),
                                 String(Intro::credit_.text),
                                 Game::pausedText_,
                                 LevelLink::retryLabel_,
                                 String("0123456789"),
                                 String("1:05")};
    for (const String& s : Game::endMessage1_) texts.push_back(s);
    for (const String& s : Game::endMessage2_) texts.push_back(s);
    for (const String& s : Game::completedMessagesEasy_) texts.push_back(s);
    for (const String& s : Game::completedMessagesHard_) texts.push_back(s);
    texts.push_back(LevelLink::retryAwarded_);
    texts.push_back(LevelLink::retriesAwarded_);
    for (const LevelInfo* level : allLevels()) {
        texts.push_back(*level->name);
        texts.push_back(*level->message);
    }
    return texts;
}

// Every text in capitals that the game's own code spells out (the ships'
// messages among them), read from the sources.
std::vector<std::string> textsInTheSources()
{
    std::vector<std::string> texts;
    for (const char* dir : {"actors", "flow", "levels", "display"})
        for (const auto& entry : fs::directory_iterator(fs::path(SR_SOURCE_DIR) / "src" / dir)) {
            if (entry.path().extension() != ".cpp") continue;
            std::ifstream in(entry.path());
            const std::string code{std::istreambuf_iterator<char>(in), {}};
            for (std::size_t at = code.find("String(\""); at != std::string::npos;
                 at = code.find("String(\"", at + 1)) {
                // The search pattern is 8 characters long, so start is the first letter after the
                // opening quote, and the text runs up to the next quote mark.
                const std::size_t start = at + 8, end = code.find('"', start);
                if (end == std::string::npos) break;
                const std::string text = code.substr(start, end - start);
                // Only the first letter is tested, which leaves out names such as "font". The cast
                // is needed because isupper is undefined for negative char values.
                if (!text.empty() && std::isupper(static_cast<unsigned char>(text[0]))) texts.push_back(text);
            }
        }
    return texts;
}

TEST_F(AssetTree, EveryCharacterOfEveryTextHasAGlyph)
{
    Alphabet font(String("font"));
    // A character counts as present when a text of just that character has a width. The space is
    // let through because it needs no picture.
    auto large = [&](char c) { return c == ' ' || font.findDrawLength(String(std::string(1, c).c_str())) > 0; };
    TextSmall small(String("squash"), 8, 6, 128);
    auto smallHas = [&](char c) {
        // The cast comes before the multiplication because char may be signed, and a negative code
        // would point in front of the table.
        const unsigned char* g = small.getGlyphs() + static_cast<unsigned char>(c) * 8;
        return c == ' ' || (g[0] | g[1] | g[2] | g[3] | g[4] | g[5]) != 0;
    };
    for (const String& t : largeFontTexts())
        for (const char* c = t.charString(); *c; ++c) EXPECT_TRUE(large(*c)) << "'" << *c << "' in " << t.charString();
    const std::vector<std::string> sources = textsInTheSources();
    // If the search found no texts, the loop below would pass without checking anything.
    EXPECT_GE(sources.size(), 10u);
    for (const std::string& t : sources)
        for (char c : t) EXPECT_TRUE(large(c) && smallHas(c)) << "'" << c << "' in " << t;
    // The frame rate is a number with a point.
    for (float fps : {70.0f, 69.86f, 0.5f, 123.25f}) {
        const String text(fps);
        for (const char* c = text.charString(); *c; ++c) EXPECT_TRUE(smallHas(*c)) << *c;
    }
}

// The game draws the bar, then the weapon box over it: the box frames
// the bar of either player closely and never covers it.
TEST_F(AssetTree, WeaponBoxFramesEitherPlayersEnergyBarWithoutCoveringIt)
{
    Animation box(String("weapBox"));
    ASSERT_GT(box.getNumFrames(), 0);
    for (int p = 0; p < 2; ++p) {
        const PlayerInfo& info = Game::playerInfo_[p];
        // Screen positions become positions inside the box picture, because both the bar and the
        // box are given in screen coordinates.
        const int x0 = info.energyBarX - info.weaponBoxX, y0 = info.energyBarY - info.weaponBoxY;
        // Rounded up so that a last, partly filled column belongs to the bar: a length of 50.2
        // would count as 51.
        const int length = static_cast<int>(std::ceil(Player::maxEnergy_ * Game::xEnergyRatio_[p]));
        const int height = Game::yEnergySize_[p];
        for (int f = 0; f < box.getNumFrames(); ++f) {
            const Sprite& s = *box.getSpritePtr(f);
            // The extra 1 is the closing column to the right of the full bar, and in the next line
            // the closing row below it; the edge checks read both.
            ASSERT_GE(s.xGetSize(), x0 + length + 1) << "frame " << f;
            ASSERT_GE(s.yGetSize(), y0 + height + 1) << "frame " << f;
            // The box is drawn over the bar, so each pixel above it must be 0 to let it show.
            for (int y = y0; y < y0 + height; ++y)
                for (int x = x0; x < x0 + length; ++x)
                    ASSERT_EQ(s.pixel(x, y), 0) << "player " << p + 1 << " " << x << "," << y;
            // Closed all round: the columns either side and the rows above and below.
            for (int y = y0; y < y0 + height; ++y) {
                EXPECT_NE(s.pixel(x0 - 1, y), 0) << "left edge, player " << p + 1;
                EXPECT_NE(s.pixel(x0 + length, y), 0) << "right edge, player " << p + 1;
            }
            // The frame meets the full bar with no gap: nothing behind shows between.
            int above = 0, below = 0;
            // The gaps are counted over the bar's length only, so the four corners of the frame
            // are free.
            for (int x = x0; x < x0 + length; ++x) {
                above += s.pixel(x, y0 - 1) == 0;
                below += s.pixel(x, y0 + height) == 0;
            }
            EXPECT_EQ(above, 0) << "gap above the bar, player " << p + 1 << ", frame " << f;
            EXPECT_EQ(below, 0) << "gap below the bar, player " << p + 1 << ", frame " << f;
        }
    }
}

TEST_F(AssetTree, SoulBoxShowsASoulBesideTheCount)
{
    Sprite box(String("soulbox"));
    // The count is centred 13 pixels in; two digits of the large font reach 11 either side.
    int soulPixels = 0, besideTheCount = 0;
    for (int y = 0; y < box.yGetSize(); ++y)
        for (int x = 0; x < box.xGetSize(); ++x) {
            const int c = box.pixel(x, y);
            if (c < 176 || c > 183) continue;
            ++soulPixels;
            // 13 + 11 = 24 is the first column that two centred digits cannot reach.
            besideTheCount += x >= 13 + 11;
        }
    EXPECT_GE(soulPixels, 12);
    // Equal counts mean that no soul pixel lies left of column 24.
    EXPECT_EQ(besideTheCount, soulPixels) << "the soul stays clear of the digits";
    // The soul lies wholly inside the picture, closed all round by its outline.
    for (int y = 0; y < box.yGetSize(); ++y)
        for (int x = 0; x < box.xGetSize(); ++x) {
            if (box.pixel(x, y) < 176 || box.pixel(x, y) > 183) continue;
            // For a pixel inside the soul the neighbours are soul pixels and pass anyway, so in
            // effect this tests the ring around the figure. The bounds are asserted before the
            // pixel is read.
            for (const auto& [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
                const int nx = x + dx, ny = y + dy;
                ASSERT_TRUE(nx >= 0 && ny >= 0 && nx < box.xGetSize() && ny < box.yGetSize())
                    << "the soul is cut off at " << x << "," << y;
                EXPECT_NE(box.pixel(nx, ny), 0) << "the soul's outline is open at " << nx << "," << ny;
            }
        }
    // With its corner at (290, 177) the box may be at most 30 wide and 23 high to stay on the 320
    // by 200 screen.
    EXPECT_LE(290 + box.xGetSize(), 320);
    EXPECT_LE(177 + box.yGetSize(), 200);
}

// Where `part` is found in `picture` with every non-zero pixel equal.
bool contains(const Sprite& picture, const Sprite& part)
{
    // Tries every offset at which part fits completely. A part larger than the picture has no such
    // offset, so the answer is false.
    for (int oy = 0; oy + part.yGetSize() <= picture.yGetSize(); ++oy)
        for (int ox = 0; ox + part.xGetSize() <= picture.xGetSize(); ++ox) {
            bool same = true;
            for (int y = 0; y < part.yGetSize() && same; ++y)
                for (int x = 0; x < part.xGetSize() && same; ++x)
                    same = part.pixel(x, y) == 0 || picture.pixel(ox + x, oy + y) == part.pixel(x, y);
            if (same) return true;
        }
    return false;
}

TEST_F(AssetTree, TitleShowsBothShipsAsTheyFlyAndLeavesTheMenuLinesClear)
{
    Sprite title(String("title"));
    for (const char* name : {"p1ship", "p2ship"}) {
        AnimationSet ship{String(name)};
        // The steady picture facing right must appear pixel for pixel, so a scaled or recoloured
        // ship on the title is not found.
        EXPECT_TRUE(contains(title, *ship.getSpritePtr(1, 0))) << name << " at its own scale";
    }
    Palette intro(String("intro"));
    Alphabet font(String("font"));
    for (const Intro::MenuLine* line : {&Intro::play_, &Intro::multiplayer_, &Intro::changeStage_, &Intro::quit_,
                                        &Intro::stageEasy_, &Intro::stageHard_, &Intro::credit_}) {
        const int width = font.findDrawLength(String(line->text));
        int light = 0;
        // 14 rows are the height of the large letters. Not one light pixel is allowed here, which
        // is stricter than the 95 in 100 asked of the menu area as a whole.
        for (int y = line->y; y < line->y + 14; ++y)
            for (int x = line->x; x < line->x + width; ++x)
                light += luminance(intro.getRGBColor(title.pixel(x, y))) >= 14.0f;
        EXPECT_EQ(light, 0) << line->text;
    }
    // The legend the title screen writes over it sits between the logo and
    // the first menu line: white words on the dark, clear of the ships.
    std::vector<unsigned char> shown(320 * 200), bare(320 * 200);
    // Both buffers start as the same title. The legend is drawn into shown only, so any difference
    // from bare is something the legend wrote.
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) shown[y * 320 + x] = bare[y * 320 + x] = title.pixel(x, y);
    const TextSmall label(String("label"), 8, 6, 128);
    const TitleLegend legend(label.getGlyphs());
    legend.draw(legend.lines(TitleLegend::boundKeys()), shown.data());
    int words = 0;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) {
            const bool changed = shown[y * 320 + x] != bare[y * 320 + x];
            // Only changes to index 1, the white, count as words; a dark surround would change
            // pixels too but adds nothing here.
            words += changed && shown[y * 320 + x] == 1;
            // ADD_FAILURE does not stop the test, so each pixel outside the allowed area is
            // reported with its place.
            if (changed && (y < 40 || y >= Intro::play_.y || x < 60)) ADD_FAILURE() << "legend at " << x << "," << y;
        }
    EXPECT_GE(words, 150);
}

TEST_F(AssetTree, FireworksSparksHaveAWhiteCoreAndATrailThatFades)
{
    Palette p(String("game1"));
    for (const char* name : {"fire1", "fire2", "fire3"}) {
        Sprite s{String(name)};
        int coreX = -1, coreY = -1;
        // Later matches overwrite earlier ones, so this ends at the lowest white pixel, and at the
        // rightmost one in that row. The trail is then followed upwards from there.
        for (int y = 0; y < s.yGetSize(); ++y)
            for (int x = 0; x < s.xGetSize(); ++x)
                if (s.pixel(x, y) == 1) coreX = x, coreY = y;
        ASSERT_GE(coreX, 0) << name << " has no white core";
        // Above the core the trail dims step by step.
        int trail = 0;
        float last = luminance(p.getRGBColor(1));
        // Climbs in the core's column until an empty pixel or the top edge. Equal brightness is
        // accepted, so steps may repeat, but no pixel may be brighter than the one below it.
        for (int y = coreY - 1; y >= 0 && s.pixel(coreX, y) != 0; --y, ++trail) {
            const float l = luminance(p.getRGBColor(s.pixel(coreX, y)));
            EXPECT_LE(l, last) << name << " row " << y;
            last = l;
        }
        EXPECT_GE(trail, 4) << name;
    }
}

// The fireworks burst over the finale's flames, dark red to near white:
// on each of its flame colours at least half of every spark stands out.
TEST_F(AssetTree, FireworksSparksStandOutOnEveryFlameOfTheFinale)
{
    // The finale is the last entry of the hard levels. Its palette number counts from 0 while the
    // names count from 1, so 4 means game5.
    const LevelInfo& finale = *HARD_LEVELS[std::size(HARD_LEVELS) - 1];
    Palette p(String(("game" + std::to_string(finale.palette + 1)).c_str()));
    for (const char* name : {"fire1", "fire2", "fire3"}) {
        Sprite s{String(name)};
        const int pixels = solidPixels(s);
        ASSERT_GT(pixels, 0) << name;
        for (int flame = 192; flame < 256; ++flame) {
            int clear = 0;
            for (int y = 0; y < s.yGetSize(); ++y)
                for (int x = 0; x < s.xGetSize(); ++x)
                    clear +=
                        s.pixel(x, y) != 0 && distance(p.getRGBColor(s.pixel(x, y)), p.getRGBColor(flame)) >= 16.0f;
            // Doubling avoids a rounded half: of 7 pixels 4 are needed, whereas 7 / 2 would have
            // let 3 pass.
            EXPECT_GE(2 * clear, pixels) << name << " fades into flame " << flame << ": " << clear << " of " << pixels;
        }
    }
}

// Explosions burn out into smoke that still reads as smoke: solid puffs in
// their pictures, not scattered specks, threads or bare dark rings.
TEST_F(AssetTree, ExplosionsEndInSolidPuffsOfSmokeInsideTheirPictures)
{
    Palette p(String("game1"));
    for (const char* name : {"plexpl1", "plexpl2", "explsm"}) {
        Animation frames{String(name)};
        ASSERT_GT(frames.getNumFrames(), 0) << name;
        for (int f = 0; f < frames.getNumFrames(); ++f) {
            const Sprite& s = *frames.getSpritePtr(f);
            const int w = s.xGetSize(), h = s.yGetSize();
            // The bounds come first, so the square test below may ask about neighbours outside the
            // picture and gets false.
            auto solid = [&](int x, int y) { return x >= 0 && y >= 0 && x < w && y < h && s.pixel(x, y) != 0; };
            int pixels = 0, loose = 0, onTheEdge = 0;
            float light = 0.0f;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    if (!solid(x, y)) continue;
                    ++pixels;
                    light += luminance(p.getRGBColor(s.pixel(x, y)));
                    onTheEdge += x == 0 || y == 0 || x == w - 1 || y == h - 1;
                    // Part of a filled 2 x 2 square.
                    bool inSquare = false;
                    // (ox, oy) moves the upper left corner of a 2 x 2 square, so the loops cover
                    // the four squares that contain this pixel. A line one pixel wide fits in none
                    // of them and counts as loose.
                    for (int oy = -1; oy <= 0; ++oy)
                        for (int ox = -1; ox <= 0; ++ox)
                            inSquare = inSquare || (solid(x + ox, y + oy) && solid(x + ox + 1, y + oy) &&
                                                    solid(x + ox, y + oy + 1) && solid(x + ox + 1, y + oy + 1));
                    loose += !inSquare;
                }
            ASSERT_GT(pixels, 0) << name << " frame " << f;
            EXPECT_EQ(loose, 0) << name << " frame " << f << ": specks or threads";
            // A puff that reaches the border row or column would look sliced off, so every frame
            // needs an empty margin.
            EXPECT_EQ(onTheEdge, 0) << name << " frame " << f << ": cut by the picture's edge";
            // This is the mean over the solid pixels, so some may be darker than 12 if others make
            // up for it.
            EXPECT_GE(light / static_cast<float>(pixels), 12.0f) << name << " frame " << f << ": bare dark";
        }
    }
}

// The generator draws the same files on every run.
TEST_F(AssetTree, GeneratorOutputIsTheSameOnEveryRun)
{
    const fs::path tool = fs::path(SR_BINARY_DIR) / "tools" / "assetgen" / "assetgen";
    ASSERT_TRUE(fs::exists(tool));
    // The process number in the name keeps test runs that go on at the same time out of each
    // other's directory.
    const fs::path again = fs::temp_directory_path() / ("sr-assets-again-" + std::to_string(::getpid()));
    std::string command = "\"";
    command += tool.string();
    command += "\" \"";
    command += again.string();
    command += "\" >/dev/null 2>&1 </dev/null";
    // The redirections detach the tool from the terminal. A non-zero result stops the test before
    // a partial tree is compared.
    ASSERT_EQ(std::system(command.c_str()), 0);
    int compared = 0;
    // The walk follows the new tree, so a file that exists only in the data directory is not
    // looked at.
    for (const auto& entry : fs::recursive_directory_iterator(again)) {
        if (!entry.is_regular_file()) continue;
        const fs::path rel = fs::relative(entry.path(), again);
        // A file missing from the data tree reads as empty and so differs from any new file that
        // has contents.
        std::ifstream a(entry.path(), std::ios::binary), b(DATA / rel, std::ios::binary);
        const std::string x{std::istreambuf_iterator<char>(a), {}}, y{std::istreambuf_iterator<char>(b), {}};
        EXPECT_EQ(x, y) << rel;
        ++compared;
    }
    fs::remove_all(again);
    // Without a minimum, an empty output directory would pass with nothing compared.
    EXPECT_GE(compared, 250) << "the whole tree was compared";
}

}  // namespace
