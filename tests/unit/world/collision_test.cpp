/*
 * Builds small object trees below a root called level and checks which pairs the collision code
 * finds. The a_ methods call handlers, which leave reports in the shared journal; the b_ methods
 * only answer whether something collides. The sector variants first enter objects into a grid of
 * 64-pixel squares and then test the pairs within each square, so a pair that shares several
 * squares can be reported several times. A pair has to pass the box test and then have set pixels
 * that meet. Counts add up until the journal is cleared, so tests with several passes clear it in
 * between.
 */
#include <gtest/gtest.h>

#include "actors/effect.hpp"
#include "foundation/general.hpp"
#include "world/object.hpp"
#include "world_support.hpp"

using namespace worldtest;

namespace {

// The 320 x 200 camera at the level's top left: a 448 x 384 range starting
// at (-64, -64), 7 x 6 sectors. Range-relative sector borders lie at level
// x = 0, 64, 128, ... and y = 0, 64, ...
class Collisions : public ::testing::Test {
  protected:
    // The journal, the camera and the range are shared by all tests, so they are set anew here; a
    // test may leave the camera moved.
    void SetUp() override
    {
        journal().clear();
        X_CAMERA_POS = 0;
        Y_CAMERA_POS = 0;
        Object::setRange(-64, -64, 448, 384);
        s16 = solidSprite(16, 16);
    }
    void TearDown() override { Object::setRange(0, 0, 0, 0); }

    // The new probe goes to the front of the level's children, so of two probes the one added last
    // is the tested object. The position is relative to level.
    Probe* add(const Sprite* s, float x, float y, Kind kind = Kind::plain)
    {
        auto* p = new Probe(s, x, y, kind);
        level.attached.add(p);
        return p;
    }

    Probe level{SpriteController{}};
    const Sprite* s16 = nullptr;
};

// The expected count covers reports in either direction, whichever of the two was the tested
// object.
struct SectorCase {
    const char* where;
    float ax, ay, bx, by;
    int reports;
};

// At x 64 a 16-pixel box runs from 56 to 72 and crosses the border at 64. Its partner at 66 does
// the same, so both are entered in two sectors and meet twice. On a corner the same happens on
// both axes, which makes four.
TEST_F(Collisions, PairsAreReportedOncePerSharedSector)
{
    const SectorCase cases[] = {
        {"inside one sector", 20, 20, 24, 24, 1},          {"across a vertical border", 64, 20, 66, 22, 2},
        {"across a horizontal border", 20, 64, 22, 66, 2}, {"on a sector corner", 64, 64, 66, 66, 4},
        {"apart in one sector", 10, 10, 40, 40, 0},
    };
    for (const SectorCase& c : cases) {
        journal().clear();
        Probe* a = add(s16, c.ax, c.ay);
        Probe* b = add(s16, c.bx, c.by);
        level.a_testAllDescendantsUsingSectors();
        EXPECT_EQ(countReports(a, b), c.reports) << c.where;
        // Without this the probes of one case would collide with those of the next.
        level.removeAllAttached();
    }
}

TEST_F(Collisions, TheEarlierEntryOfASectorIsTheTestedObject)
{
    Probe* first = add(s16, 20, 20);   // added first: later in the list
    Probe* second = add(s16, 24, 24);  // front of the root list
    level.a_testAllDescendantsUsingSectors();
    ASSERT_EQ(journal().reports.size(), 1u);
    // Sector lists keep the child order of the root: `second` comes first.
    EXPECT_EQ(journal().reports[0].tested, second);
    EXPECT_EQ(journal().reports[0].other, first);
}

struct BoxCase {
    const char* edge;
    float bx, by;
    bool overlap;
};

// Touching counts on the left and top of the object whose method is called, not on its right and
// bottom. At x 84 the other box ends at 92, exactly on the left edge, and overlaps; at 116 it
// begins at 108, on the right edge, and does not. Swapping the two objects can therefore change
// the answer when edges only touch.
TEST_F(Collisions, BoxTestTreatsTheTwoSidesDifferently)
{
    // A centred on (100, 100), 16 x 16: its box runs from 92 to 108.
    Probe a(s16, 100, 100);
    const BoxCase cases[] = {
        {"other's right edge on my left edge", 84, 100, true},
        {"other's left edge on my right edge", 116, 100, false},
        {"other's bottom edge on my top edge", 100, 84, true},
        {"other's top edge on my bottom edge", 100, 116, false},
        {"one pixel further left", 83, 100, false},
        {"one pixel inside on the right", 115, 100, true},
    };
    for (const BoxCase& c : cases) {
        Probe b(s16, c.bx, c.by);
        EXPECT_EQ(bool(a.boundaryTest(0, 0, &b, 0, 0)), c.overlap) << c.edge;
    }
}

TEST_F(Collisions, BoxTestUsesExactHalvesOfOddSizes)
{
    const Sprite* s15 = solidSprite(15, 15);
    Probe a(s15, 100, 100);        // 92.5 .. 107.5
    Probe touching(s15, 85, 100);  // right edge 92.5
    // The right edge is at 84.5 + 7.5 = 92, half a pixel short of 92.5. An offset of 1 takes it to
    // 93.
    Probe short1(s15, 84.5f, 100);
    EXPECT_TRUE(a.boundaryTest(0, 0, &touching, 0, 0));
    EXPECT_FALSE(a.boundaryTest(0, 0, &short1, 0, 0));
    // Offsets enter as whole pixels added to the positions.
    EXPECT_TRUE(a.boundaryTest(0, 0, &short1, 1, 0));
}

TEST_F(Collisions, PixelTestNeedsNonZeroPixelsToMeet)
{
    // Left half set in one, right half in the other: the boxes overlap fully.
    const Sprite* left = maskedSprite(16, 16, [](int x, int) { return x < 8; });
    const Sprite* right = maskedSprite(16, 16, [](int x, int) { return x >= 8; });
    Probe a(left, 100, 100);
    Probe b(right, 100, 100);
    EXPECT_TRUE(a.boundaryTest(0, 0, &b, 0, 0));
    EXPECT_FALSE(a.pixelTest(0, 0, &b, 0, 0));
    Probe c(right, 92, 100);  // shifted left by 8: right half meets left half
    EXPECT_TRUE(a.pixelTest(0, 0, &c, 0, 0));
    // The box runs from 76 to 92 and only touches a's left edge, which the box test accepts. The
    // set pixels fill columns 84 to 91, while those of a begin at 92.
    Probe d(right, 84, 100);  // its pixels end just left of a's
    EXPECT_TRUE(a.boundaryTest(0, 0, &d, 0, 0));
    EXPECT_FALSE(a.pixelTest(0, 0, &d, 0, 0));
    EXPECT_TRUE(a.pixelTest(0, 0, &d, 1, 0));  // the offset moves it one pixel right
}

TEST_F(Collisions, PixelTestDependsOnTheCameraOnlyThroughDifferences)
{
    Probe a(s16, 100, 100);
    // Object a covers columns 92 to 107 and b covers 107 to 122, so they share one column. The
    // camera shifts both alike and changes nothing, while an offset of 1 on b separates them.
    Probe b(s16, 115, 100);
    X_CAMERA_POS = 37;
    Y_CAMERA_POS = -5;
    EXPECT_TRUE(a.pixelTest(0, 0, &b, 0, 0));
    EXPECT_FALSE(a.pixelTest(0, 0, &b, 1, 0));
}

TEST_F(Collisions, BoxesThatMeetWithoutPixelsAreNotReported)
{
    // The set pixels are the top row and the left column, at level 22 on either axis. The dot has
    // its one pixel at (31, 31), inside the ring's box but away from both lines.
    const Sprite* ring = maskedSprite(16, 16, [](int x, int y) { return x == 0 || y == 0; });
    const Sprite* dot = maskedSprite(4, 4, [](int x, int y) { return x == 3 && y == 3; });
    Probe* a = add(ring, 30, 30);
    Probe* b = add(dot, 30, 30);
    level.a_testAllDescendantsUsingSectors();
    EXPECT_EQ(countReports(a, b), 0);
}

TEST_F(Collisions, ObjectsWithoutSpriteNeverCollide)
{
    Probe* a = add(s16, 30, 30);
    // It has no sprite and stands exactly on the other probe, so the missing sprite is the only
    // thing that prevents a collision.
    auto* blind = new Probe(SpriteController{});
    blind->xSetPos(30);
    blind->ySetPos(30);
    level.attached.add(blind);
    EXPECT_FALSE(a->pixelTest(0, 0, blind, 0, 0));
    level.a_testAllDescendantsUsingSectors();
    EXPECT_TRUE(journal().reports.empty());
}

TEST_F(Collisions, WallsAreNeverTestedAgainstWallsButTheQueryFindsThem)
{
    // All three boxes overlap one another, so the missing report between the walls comes from
    // their kind and not from their places.
    Probe* w1 = add(s16, 20, 20, Kind::wall);
    Probe* w2 = add(s16, 24, 24, Kind::wall);
    Probe* ship = add(s16, 30, 30);
    level.a_testAllDescendantsUsingSectors();
    EXPECT_EQ(countReports(w1, w2), 0);
    EXPECT_EQ(countReports(w1, ship), 1);
    EXPECT_EQ(countReports(w2, ship), 1);

    TList<ObjectAddEntry> walls;
    walls.add(ObjectAddEntry(w1, 0, 0));
    walls.add(ObjectAddEntry(w2, 0, 0));
    EXPECT_TRUE(level.b_testChildrenAgainstChildrenEntries(walls));
}

TEST_F(Collisions, SolidRockAndItsChildrenNeverCollide)
{
    Probe* rock = add(s16, 20, 20, Kind::rockWall);
    // The position is relative to the rock, which makes it (22, 22), the same place as the ship.
    auto* onRock = new Probe(s16, 2, 2);
    rock->attached.add(onRock);
    Probe* ship = add(s16, 22, 22);
    level.a_testAllDescendantsUsingSectors();
    EXPECT_TRUE(journal().reports.empty());
    // An edge wall in the same place does collide.
    rock->kind = Kind::wall;
    level.a_testAllDescendantsUsingSectors();
    EXPECT_EQ(countReports(rock, ship), 1);
    EXPECT_EQ(countReports(onRock, ship), 1);
}

TEST_F(Collisions, EndedObjectsNeitherReportNorAreReported)
{
    Probe* a = add(s16, 20, 20);
    Probe* b = add(s16, 24, 24);
    // The object added first is the later entry of the pair, so this covers an ended partner.
    // Ending b afterwards covers an ended tested object.
    a->end = TRUE;
    level.a_testAllDescendantsUsingSectors();
    EXPECT_TRUE(journal().reports.empty());
    a->end = FALSE;
    b->end = TRUE;
    level.a_testAllDescendantsUsingSectors();
    EXPECT_TRUE(journal().reports.empty());
}

TEST_F(Collisions, AnObjectEndedByAHandlerTakesNoPartInLaterSectors)
{
    Probe* a = add(s16, 64, 64);
    Probe* b = add(s16, 66, 66);
    // Both probes get the flag, so it does not matter which of them is the tested object. Without
    // it this pair would be reported four times, once per shared sector.
    a->endPartnerOnHit = true;
    b->endPartnerOnHit = true;
    level.a_testAllDescendantsUsingSectors();  // four shared sectors
    EXPECT_EQ(countReports(a, b), 1);
}

TEST_F(Collisions, AWideObjectIsMissingFromTheColumnsItsMiddleCovers)
{
    const Sprite* wide = solidSprite(100, 16);
    const Sprite* s8 = solidSprite(8, 8);
    // Left edge at level x 50, range-relative 114: columns 1, 2 and 3.
    Probe* bar = add(wide, 100, 20);
    Probe* inMiddle = add(s8, 96, 20);     // wholly inside column 2
    Probe* atRightEnd = add(s8, 140, 20);  // column 3
    level.a_testAllDescendantsUsingSectors();
    EXPECT_EQ(countReports(bar, inMiddle), 0);
    EXPECT_EQ(countReports(bar, atRightEnd), 1);
    // The direct test does find the overlap, so the missing report above comes from the grid
    // alone.
    EXPECT_TRUE(bar->b_testOneAgainstOne(0, 0, inMiddle, 0, 0));
}

TEST_F(Collisions, OutsideObjectsAreLeftOutButTheirInsideChildrenAreNot)
{
    // This object and its partner overlap each other, yet neither gets an entry. The walk still
    // goes down to the children, whose own absolute position decides.
    auto* far = add(s16, -1000, 20);
    auto* child = new Probe(s16, 1020, 0);  // absolute (20, 20)
    far->attached.add(child);
    Probe* ship = add(s16, 22, 22);
    Probe* farPartner = add(s16, -1002, 20);
    level.a_testAllDescendantsUsingSectors();
    EXPECT_EQ(countReports(child, ship), 1);
    EXPECT_EQ(countReports(far, farPartner), 0);
}

TEST_F(Collisions, ChildrenAreEnteredWithTheTruncatedCentreOfTheirParent)
{
    auto* parent = add(s16, 30.75f, 30.25f);
    auto* child = new Probe(s16, 1, 1);
    parent->attached.add(child);
    TArrayExt<TList<ObjectAddEntry>> grid(42);
    // Takes the grid, its 7 columns and 6 rows, their product and the offset of the root.
    level.putObjectsIntoSectors(grid, 7, 6, 42, 0, 0);
    // Level (30, 30) is range-relative (94, 94): sector 1 + 1 * 7.
    TIterator<ObjectAddEntry> it(grid[8]);
    ASSERT_TRUE(it.more());
    ObjectAddEntry first = it.next();  // descendants come before their parent
    EXPECT_EQ(first.object, child);
    // The parent's 30.75 is cut to 30 before it is passed down. The offset in an entry is the
    // parent's place, to which the object's own position is still to be added.
    EXPECT_EQ(first.xOffset, 30.0f);
    EXPECT_EQ(first.yOffset, 30.0f);
    ASSERT_TRUE(it.more());
    EXPECT_EQ(it.next().object, parent);
}

TEST_F(Collisions, UnclampedColumnsWrapIntoNeighbouringRowsButStayInTheGrid)
{
    TArrayExt<TList<ObjectAddEntry>> grid(42);
    // Straddles the range's left border on sector row 2: its left corners
    // fall in column -1, which is the last column of row 1.
    Probe* leftEdge = add(s16, -64, 80);
    // Straddles the range's right border and the border of the last row:
    // its top-right corner wraps to the first column of the last row, its
    // bottom-right corner would be index 42, which does not exist.
    Probe* rightEdge = add(s16, 384, 260);
    // The index is column + row * 7. The left probe gives -1 + 2 * 7 = 13, which is also 6 + 1 *
    // 7. The right probe spans columns 6 and 7 on rows 4 and 5: 34, 35, 41 and the dropped 42.
    level.putObjectsIntoSectors(grid, 7, 6, 42, 0, 0);
    EXPECT_EQ(grid.size(), 42);
    EXPECT_TRUE(grid[6 + 1 * 7].contains(ObjectAddEntry(leftEdge, 0, 0)));  // wrapped
    EXPECT_TRUE(grid[0 + 2 * 7].contains(ObjectAddEntry(leftEdge, 0, 0)));
    EXPECT_TRUE(grid[6 + 4 * 7].contains(ObjectAddEntry(rightEdge, 0, 0)));
    EXPECT_TRUE(grid[0 + 5 * 7].contains(ObjectAddEntry(rightEdge, 0, 0)));  // wrapped
    EXPECT_TRUE(grid[6 + 5 * 7].contains(ObjectAddEntry(rightEdge, 0, 0)));
    int entries = 0;
    for (int i = 0; i < 42; ++i) entries += grid[i].size();
    // Corners that fall in the same sector make one entry, so the left probe has two entries for
    // its four corners.
    EXPECT_EQ(entries, 2 + 3);
    EXPECT_EQ(grid.size(), 42);

    // A wrapped candidate far away is rejected by the box test.
    Probe* topRight = add(s16, 376, 20);  // column 6 of row 1
    level.a_testAllDescendantsUsingSectors();
    EXPECT_EQ(countReports(leftEdge, topRight), 0);
}

TEST_F(Collisions, ARangeBelowOneSectorTestsNothing)
{
    add(s16, 20, 20);
    add(s16, 22, 22);
    // A width of 63 holds no whole sector, so the grid has no columns and even the overlapping
    // pair goes unseen.
    Object::setRange(-64, -64, 63, 384);
    level.a_testAllDescendantsUsingSectors();
    EXPECT_FALSE(level.b_testAllDescendantsUsingSectors());
    Object::setRange(-64, -64, -128, -128);  // no negative grid either
    level.a_testAllDescendantsUsingSectors();
    EXPECT_TRUE(journal().reports.empty());
}

TEST_F(Collisions, FarAwayPositionsDoNotBreakTheGrid)
{
    // These values do not fit a 32-bit int, and converting such a float directly is undefined in
    // C++. The near pair must still be found exactly once.
    add(s16, 3.0e9f, -3.0e9f);
    add(s16, 1.0e38f, 20);
    Probe* a = add(s16, 20, 20);
    Probe* b = add(s16, 22, 22);
    level.a_testAllDescendantsUsingSectors();
    EXPECT_EQ(countReports(a, b), 1);
}

TEST_F(Collisions, AnEffectHandsItselfTypedToItsPartner)
{
    // The sprite table is static and outlives the test, so the last line empties the entry again.
    Effect::effectSprites_[EFFECT_SMALL_EXPLOSION] = SpriteController(s16);
    auto* boom = new Effect(EFFECT_SMALL_EXPLOSION, 20, 20);
    level.attached.add(boom);
    Probe* ship = add(s16, 24, 24);  // front: the tested object
    level.a_testAllDescendantsUsingSectors();
    // The ship was tested and reported; now the effect as the tested one.
    EXPECT_EQ(countReports(ship, boom), 1);
    EXPECT_TRUE(journal().effectReports.empty());
    journal().clear();
    boom->a_testOneAgainstOne(0, 0, ship, 0, 0);
    ASSERT_EQ(journal().effectReports.size(), 1u);
    EXPECT_EQ(journal().effectReports[0].tested, boom);
    EXPECT_EQ(journal().effectReports[0].other, ship);
    Effect::effectSprites_[EFFECT_SMALL_EXPLOSION] = SpriteController();
}

TEST_F(Collisions, AnObjectIsNeverTestedAgainstItself)
{
    Probe* a = add(s16, 20, 20);
    a->a_testOneAgainstOne(0, 0, a, 0, 0);
    EXPECT_TRUE(journal().reports.empty());
    EXPECT_TRUE(a->b_testOneAgainstOne(0, 0, a, 0, 0));  // the query has no such guard
}

TEST_F(Collisions, QueriesAnswerWithoutCallingHandlers)
{
    Probe* a = add(s16, 20, 20);
    Probe* b = add(s16, 200, 200);
    Probe probe(s16, 0, 0);
    EXPECT_FALSE(level.b_testAllDescendants());
    EXPECT_FALSE(level.b_testAllDescendantsUsingSectors());
    // The probe stands at (0, 0), so the offsets are its place: (25, 25) overlaps a, (195, 195)
    // overlaps b, and (100, 100) meets neither.
    EXPECT_TRUE(level.b_testAllDescendantsAgainstOne(0, 0, &probe, 25, 25));
    EXPECT_TRUE(level.b_testAllDescendantsAgainstOne(0, 0, &probe, 195, 195));
    EXPECT_FALSE(level.b_testAllDescendantsAgainstOne(0, 0, &probe, 100, 100));
    b->xSetPos(30);
    b->ySetPos(30);
    EXPECT_TRUE(level.b_testAllDescendants());
    EXPECT_TRUE(level.b_testAllDescendantsUsingSectors());
    // An ended object is left out of the queries too, so no pair remains.
    a->end = TRUE;
    EXPECT_FALSE(level.b_testAllDescendants());
    EXPECT_TRUE(journal().reports.empty());
}

TEST_F(Collisions, ChildQueryOffsetsTheChildrenByTheParent)
{
    Probe gateParent(SpriteController{});
    gateParent.xSetPos(100);
    gateParent.ySetPos(0);
    auto* child = new Probe(s16, 10, 10);  // absolute (110, 10)
    gateParent.attached.add(child);
    Probe other(s16, 110, 10);
    EXPECT_TRUE(gateParent.b_testChildrenAgainstOne(0, 0, &other, 0, 0));
    // The first pair of offsets moves the parent and its children with it: the child goes to x
    // 160, and its box from 152 to 168 misses the other's, which ends at 118.
    EXPECT_FALSE(gateParent.b_testChildrenAgainstOne(50, 0, &other, 0, 0));
}

TEST_F(Collisions, UnusedReportingFamilyFindsPairs)
{
    Probe* a = add(s16, 20, 20);
    Probe* b = add(s16, 24, 24);
    level.a_testChildrenAgainstChildren();
    EXPECT_EQ(countReports(a, b), 1);
    journal().clear();
    level.a_testAllDescendants();
    EXPECT_EQ(countReports(a, b), 1);
    journal().clear();
    // This probe is not attached to level, so it is met only as the argument and placed by the
    // offsets.
    Probe outsider(s16, 0, 0);
    level.a_testAllDescendantsAgainstOne(0, 0, &outsider, 22, 22);
    EXPECT_EQ(countReports(a, &outsider), 1);
    EXPECT_EQ(countReports(b, &outsider), 1);
}

}  // namespace
