/*
 * Exercises the tree of world objects through journaling probes: an object holds its children in
 * attached and hands over what it spawns through newObjects or newSiblings. The passes under test
 * start at a root and walk down, adding up parent positions, so a child's coordinates are relative
 * to its parent. A frame runs update, move, checkFire, collision, retrieval and removal, and
 * several tests depend on that order. The journal, the id counter and the visible range are shared
 * by the whole process, so the fixture clears the journal and empties the range before a test.
 * Objects made with new pass to the list they are added to, except players, which the test must
 * delete itself.
 */
#include <gtest/gtest.h>

#include "display/screen.hpp"
#include "foundation/general.hpp"
#include "support/screen.hpp"
#include "world/object.hpp"
#include "world_support.hpp"

using namespace worldtest;

namespace {

class ObjectTree : public ::testing::Test {
  protected:
    void SetUp() override
    {
        journal().clear();
        // With an empty range nothing counts as visible; tests that need culling, sectors or
        // drawing set their own range afterwards.
        Object::setRange(0, 0, 0, 0);
        sprite16 = solidSprite(16, 16);
    }
    void TearDown() override { Object::setRange(0, 0, 0, 0); }

    // Returns a raw pointer that belongs to nobody until it is added to a list. The 16 by 16
    // sprite reaches 8 pixels to either side of the position.
    Probe* make(float x, float y, Kind kind = Kind::plain, const char* name = "")
    {
        auto* p = new Probe(sprite16, x, y, kind);
        p->name = name;
        return p;
    }

    const Sprite* sprite16 = nullptr;
};

TEST_F(ObjectTree, IdsRunUpTo32766ThenStartAgainAtOne)
{
    // The counter holds the next id to hand out, so the first probe gets 32765 itself. After 32766
    // it wraps to 1, which skips both 32767 and 0.
    Object::idCounter_ = 32765;
    // The braces matter: with SpriteController() in their place this line would declare a
    // function, not an object.
    Probe a(SpriteController{});
    Probe b(SpriteController{});
    Probe c(SpriteController{});
    EXPECT_EQ(a.getId(), 32765);
    EXPECT_EQ(b.getId(), 32766);
    EXPECT_EQ(c.getId(), 1);
    EXPECT_EQ(Object::idCounter_, 2);
}

TEST_F(ObjectTree, FreshObjectIsEmptyAndUnended)
{
    Probe p(SpriteController{});
    EXPECT_EQ(p.xGetPos(), 0.0f);
    EXPECT_EQ(p.yGetPos(), 0.0f);
    EXPECT_FALSE(p.isEnd());
    EXPECT_EQ(p.getParent(), nullptr);
    EXPECT_TRUE(p.attached.isEmpty());
    EXPECT_TRUE(p.newObjects.isEmpty());
    EXPECT_EQ(p.xGetSize(), 0);  // no sprite, no size
    EXPECT_EQ(p.yGetSize(), 0);
}

// Walks are pre-order: a parent is logged before its children, and siblings follow in list order.
// Since add puts an object at the front, the one added last is visited first.
TEST_F(ObjectTree, WalksVisitChildrenInListOrderWithAccumulatedOffsets)
{
    Probe root(SpriteController{});
    root.name = "root";
    Probe* a = make(100, 50, Kind::plain, "a");
    Probe* b = make(7, 3, Kind::plain, "b");
    Probe* c = make(1, 2, Kind::plain, "c");
    a->attached.add(c);  // c at (1, 2) relative to a
    root.attached.add(b);
    root.attached.add(a);  // front: a is walked before b

    root.update(0, 0);
    TList<Player*> players;
    root.checkFire(players);
    // No velocity was set, so a is still at (100, 50) and c receives the same offset as in update.
    root.move(0, 0);

    // The fire entries show 0,0 even for c, because checkFire takes no offset. For update and
    // move, c gets the position of a, not its own (1, 2).
    std::vector<std::string> expected = {
        "update:root:0,0", "update:a:0,0", "update:c:100,50", "update:b:0,0", "fire:root:0,0", "fire:a:0,0",
        "fire:c:0,0",      "fire:b:0,0",   "move:root:0,0",   "move:a:0,0",   "move:c:100,50", "move:b:0,0",
    };
    EXPECT_EQ(journal().calls, expected);
}

// A new object starts out relative to its creator. Retrieval adds the creator's absolute position,
// here 100 + 10 = 110 and 50 + 0 = 50, and makes it a direct child of the root.
TEST_F(ObjectTree, RetrievalMovesNewObjectsToTheRootAtAbsolutePositions)
{
    Probe level(SpriteController{});
    Probe* ship = make(100, 50, Kind::player, "ship");
    level.attached.add(ship);
    Probe* missile = make(10, 0, Kind::plain, "missile");
    missile->setMaxVel(5, 5);
    // The speed stays below the maximum of 5, so the later move adds the full 3: 110 + 3 = 113.
    missile->xSetVel(3);
    ship->newObjects.add(missile);

    level.startRetrieveNewObjects();

    EXPECT_TRUE(ship->newObjects.isEmpty());
    ASSERT_EQ(level.attached.size(), 2);
    TIterator<Object*> it(level.attached);
    EXPECT_EQ(it.next(), missile);  // in front of the old children
    EXPECT_FLOAT_EQ(missile->xGetPos(), 110);
    EXPECT_FLOAT_EQ(missile->yGetPos(), 50);
    // Placed through the virtual setters: the old position is the relative one.
    EXPECT_FLOAT_EQ(missile->xGetOldPos(), 10);

    level.move(0, 0);  // the next frame moves it
    EXPECT_FLOAT_EQ(missile->xGetPos(), 113);
    // The root's destructor spares players, so the test has to delete the ship. It is unlinked
    // first so that level is not left with a dangling pointer when it is destroyed at the end of
    // the scope.
    level.attached.remove(ship);
    delete ship;
}

TEST_F(ObjectTree, RetrievalReachesDeepCreatorsAndHandsSiblingsUp)
{
    Probe level(SpriteController{});
    Probe* boss = make(200, 100, Kind::plain, "boss");
    Probe* arm = make(-20, 5, Kind::plain, "arm");
    boss->attached.add(arm);
    level.attached.add(boss);

    Probe* shot = make(1, 1, Kind::plain, "shot");
    arm->newObjects.add(shot);
    Probe* sibling = make(4, 4, Kind::plain, "sibling");
    // A sibling goes into the list its creator is in, here boss->attached. Its coordinates are
    // then relative to boss, just as those of arm are, so no conversion is needed.
    arm->newSiblings.add(sibling);

    level.startRetrieveNewObjects();

    EXPECT_TRUE(level.attached.contains(shot));
    EXPECT_FLOAT_EQ(shot->xGetPos(), 181);  // 200 - 20 + 1
    EXPECT_FLOAT_EQ(shot->yGetPos(), 106);  // 100 + 5 + 1
    EXPECT_TRUE(boss->attached.contains(sibling));
    EXPECT_TRUE(arm->newSiblings.isEmpty());
    EXPECT_FLOAT_EQ(sibling->xGetPos(), 4);  // siblings keep their position
}

// Retrieval collects from the descendants of the object it is called on, not from that object
// itself. The pending probe needs no delete here, since an object's destructor also deletes what
// is left in its newObjects.
TEST_F(ObjectTree, RootOwnNewObjectsAreNotRetrieved)
{
    Probe level(SpriteController{});
    Probe* pending = make(5, 5);
    level.newObjects.add(pending);
    level.startRetrieveNewObjects();
    EXPECT_TRUE(level.attached.isEmpty());
    EXPECT_TRUE(level.newObjects.contains(pending));
}

// Two cases in one pass: alien is ended and takes its live child flame along, while deadChild is
// ended below a parent that stays.
TEST_F(ObjectTree, RemovalDeletesEndedObjectsWithTheirSubtreesDepthFirst)
{
    Probe level(SpriteController{});
    Probe* alien = make(10, 10);
    Probe* flame = make(0, 0);
    alien->attached.add(flame);
    Probe* keeper = make(50, 50);
    Probe* deadChild = make(1, 1);
    keeper->attached.add(deadChild);
    level.attached.add(alien);
    level.attached.add(keeper);

    alien->end = TRUE;
    deadChild->end = TRUE;
    level.removeRedundantAttached();

    // From here on alien, flame and deadChild point to deleted objects; they may be handed to
    // isAlive but not dereferenced.
    EXPECT_FALSE(isAlive(alien));
    EXPECT_FALSE(isAlive(flame));
    EXPECT_FALSE(isAlive(deadChild));
    EXPECT_TRUE(isAlive(keeper));
    EXPECT_TRUE(keeper->attached.isEmpty());
    EXPECT_EQ(level.attached.size(), 1);
}

// A player leaves the tree for either of two reasons, end or wellThrough, and in both cases the
// object itself must outlive the removal.
TEST_F(ObjectTree, EndedOrGonePlayersAreUnlinkedButNeverDeleted)
{
    Probe level(SpriteController{});
    Probe* dead = make(10, 10, Kind::player);
    Probe* through = make(20, 20, Kind::player);
    Probe* flying = make(30, 30, Kind::player);
    level.attached.add(dead);
    level.attached.add(through);
    level.attached.add(flying);
    dead->end = TRUE;
    through->wellThrough = true;

    level.removeRedundantAttached();

    EXPECT_TRUE(isAlive(dead));
    EXPECT_TRUE(isAlive(through));
    EXPECT_FALSE(level.attached.contains(dead));
    EXPECT_FALSE(level.attached.contains(through));
    EXPECT_TRUE(level.attached.contains(flying));
    // These two are already out of the list and can be deleted directly; flying is still linked
    // and has to be removed first.
    delete dead;
    delete through;
    level.attached.remove(flying);
    delete flying;
}

TEST_F(ObjectTree, WellThroughGateCountsOnlyForPlayers)
{
    Probe level(SpriteController{});
    Probe* plain = make(10, 10);
    plain->wellThrough = true;
    level.attached.add(plain);
    level.removeRedundantAttached();
    EXPECT_TRUE(level.attached.contains(plain));
}

// One object hangs in each kind of list: flame in attached, pendingShot in newObjects, sibling in
// newSiblings. Their fate follows their holder, so sibling goes with the wall while the other two
// live as long as their players.
TEST_F(ObjectTree, DeletingTheRootSparesBothPlayers)
{
    auto* level = new Probe(SpriteController{});
    Probe* p1 = make(10, 10, Kind::player);
    Probe* p2 = make(20, 20, Kind::player);
    Probe* wall = make(30, 30);
    Probe* flame = make(0, 0);
    Probe* pendingShot = make(1, 1);
    Probe* sibling = make(2, 2);
    p1->attached.add(flame);
    p2->newObjects.add(pendingShot);
    wall->newSiblings.add(sibling);
    level->attached.add(p1);
    level->attached.add(wall);
    level->attached.add(p2);

    delete level;

    EXPECT_TRUE(isAlive(p1));
    EXPECT_TRUE(isAlive(p2));
    EXPECT_FALSE(isAlive(wall));
    EXPECT_FALSE(isAlive(sibling));
    // The players' own children go when the game deletes the players.
    EXPECT_TRUE(isAlive(flame));
    delete p1;
    delete p2;
    EXPECT_FALSE(isAlive(flame));
    EXPECT_FALSE(isAlive(pendingShot));
}

// In list order the player stands between the two flames, so the loop has to carry on correctly
// after it has unlinked an object without deleting it.
TEST_F(ObjectTree, RemoveAllAttachedDropsEverythingButPlayers)
{
    Probe alien(SpriteController{});
    Probe* flame1 = make(0, 0);
    Probe* flame2 = make(1, 0);
    Probe* rider = make(2, 0, Kind::player);
    alien.attached.add(flame1);
    alien.attached.add(rider);
    alien.attached.add(flame2);

    alien.removeAllAttached();

    EXPECT_TRUE(alien.attached.isEmpty());
    EXPECT_FALSE(isAlive(flame1));
    EXPECT_FALSE(isAlive(flame2));
    EXPECT_TRUE(isAlive(rider));
    delete rider;
}

// Retrieval has to come before removal. In the other order the explosion would still be in the
// alien's newObjects and would be deleted together with it.
TEST_F(ObjectTree, NewObjectsOfAnEndedCreatorSurviveTheFrame)
{
    Probe level(SpriteController{});
    Probe* alien = make(100, 100);
    level.attached.add(alien);
    Probe* explosion = make(0, 0);
    alien->newObjects.add(explosion);
    alien->end = TRUE;

    level.startRetrieveNewObjects();
    level.removeRedundantAttached();

    EXPECT_FALSE(isAlive(alien));
    EXPECT_TRUE(isAlive(explosion));
    EXPECT_TRUE(level.attached.contains(explosion));
    EXPECT_FLOAT_EQ(explosion->xGetPos(), 100);
}

// Centre position of a 10 by 10 sprite and the expected answer; the edges lie 5 pixels from the
// centre.
struct RangeCase {
    float x;
    float y;
    bool inside;
};

// The range starts at 64 and is 100 long, so it ends at 164. A left edge passes from 64 on (69 - 5
// = 64), whereas a right edge has to stay below 164 (158 + 5 = 163).
TEST_F(ObjectTree, WithinRangeLetsLeftAndTopTouchButNotRightAndBottom)
{
    Object::setRange(64, 64, 100, 100);
    const Sprite* s10 = solidSprite(10, 10);
    const RangeCase cases[] = {
        {68, 100, false},   // left edge 63
        {69, 100, true},    // left edge 64
        {100, 69, true},    // top edge 64
        {100, 68, false},   // top edge 63
        {158, 100, true},   // right edge 163 < 164
        {159, 100, false},  // right edge 164
        {100, 159, false},  // bottom edge 164
        {100, 158, true},
    };
    for (const RangeCase& c : cases) {
        Probe p(s10, c.x, c.y);
        EXPECT_EQ(bool(p.withinRange(0, 0)), c.inside) << c.x << "," << c.y;
    }
    // The offset is the parent's absolute origin.
    Probe child(s10, 8, 0);
    // 60 + 8 - 5 = 63 lies just outside, and an offset of 61 brings the left edge to 64.
    EXPECT_FALSE(child.withinRange(60, 100));
    EXPECT_TRUE(child.withinRange(61, 100));
}

// The probe has no sprite and so no size of its own; the last two arguments supply it. At x = 69 a
// width of 10 puts the left edge at 64, and a width of 12 puts it at 63.
TEST_F(ObjectTree, WithinExtraRangeUsesTheGivenBoxInstead)
{
    Object::setRange(64, 64, 100, 100);
    Probe p(SpriteController{});
    p.xSetPos(69);
    p.ySetPos(100);
    EXPECT_TRUE(p.withinExtraRange(0, 0, 10, 10));
    EXPECT_TRUE(p.withinExtraRange(0, 0, 11, 10));  // half 5, truncated
    EXPECT_FALSE(p.withinExtraRange(0, 0, 12, 10));
}

// The probe is a point at 0 and the range runs from 0 to 0: the left edge passes, but the right
// edge would have to be less than 0.
TEST_F(ObjectTree, NothingIsWithinAnEmptyRange)
{
    Probe p(SpriteController{});
    EXPECT_FALSE(p.withinRange(0, 0));
}

// Fires one shot at (30, 0) relative to itself in its first fire step.
class Shooter : public Probe {
  public:
    using Probe::Probe;
    // The shot pointer doubles as the "already fired" mark. It stays set after the tree has
    // deleted the shot, so a Shooter fires once in its life. The shot goes into newObjects and
    // therefore stays out of the walks until retrieval.
    void checkFire(TList<Player*>& players) override
    {
        Probe::checkFire(players);
        if (shot != nullptr) return;
        shot = new Probe(sprite, 30, 0);
        shot->name = "shot";
        shot->setMaxVel(8, 8);
        shot->xSetVel(2);
        shot->endSelfOnHit = true;
        newObjects.add(shot);
    }
    // Has to be set before the first checkFire, because the shot is built from it and the
    // inherited constructors leave it null.
    const Sprite* sprite = nullptr;
    Probe* shot = nullptr;
};

// One simulated frame in the game's order.
void frame(Object& root)
{
    Object::setRange(-64, -64, 448, 384);
    root.update(0, 0);
    root.move(0, 0);
    TList<Player*> players;
    root.checkFire(players);
    // Collision runs before retrieval, so a shot fired in this frame is not tested yet. Removal
    // comes last, so what a hit has ended is gone by the end of the same frame.
    root.a_testAllDescendantsUsingSectors();
    root.startRetrieveNewObjects();
    root.removeRedundantAttached();
}

// In the first frame the shot is placed at 100 + 30 = 130. In the second it moves by 2 to 132,
// right onto the target, and ends itself on the hit. Sector borders lie at multiples of 64, and
// the target spans 124 to 140 across the one at 128.
TEST_F(ObjectTree, AShotJoinsTheWorldAfterItsFrameAndActsFromTheNext)
{
    Probe level(SpriteController{});
    auto* ship = new Shooter(sprite16, 100, 50, Kind::player);
    ship->sprite = sprite16;
    level.attached.add(ship);
    // Stands where the shot appears; both straddle a sector border.
    auto* target = new Probe(sprite16, 132, 50);
    level.attached.add(target);

    frame(level);
    Probe* shot = ship->shot;
    ASSERT_NE(shot, nullptr);
    EXPECT_TRUE(level.attached.contains(shot));
    EXPECT_FLOAT_EQ(shot->xGetPos(), 130);     // placed, not yet moved
    EXPECT_EQ(countReports(shot, target), 0);  // not tested in its first frame

    journal().clear();
    frame(level);
    // Reported once: the shot ends in the first sector and is skipped in the second.
    EXPECT_EQ(countReports(shot, target), 1);
    EXPECT_FALSE(isAlive(shot));  // deleted at the frame's end
    EXPECT_TRUE(isAlive(target));
    EXPECT_TRUE(level.attached.contains(ship));
    level.attached.remove(ship);
    delete ship;
}

class ObjectDrawing : public ObjectTree {
  protected:
    void SetUp() override
    {
        // Has to come first, since the base SetUp empties the range that is set below.
        ObjectTree::SetUp();
        SCREEN->clearBuffer();
        X_CAMERA_POS = 0;
        Y_CAMERA_POS = 0;
        support::ScopedScreen::clipToScreen();
        Object::setRange(-64, -64, 448, 384);
    }
    // Returns the value given as third argument to solidSprite, or 0 where the cleared buffer was
    // left untouched.
    unsigned char at(int x, int y) { return SCREEN->getPixelPtr(x, y)[0]; }

    // As a member it is constructed before SetUp runs and destroyed after TearDown.
    support::ScopedScreen screen;
};

TEST_F(ObjectDrawing, DrawsTheSpriteCentredOnThePositionRelativeToTheCamera)
{
    Probe level(SpriteController{});
    auto* p = new Probe(solidSprite(8, 8, 5), 100.7f, 50);
    level.attached.add(p);
    X_CAMERA_POS = 20;
    level.draw(0, 0);
    // The sprite covers columns 76 to 83 and rows 46 to 53. Two opposite corners are probed, then
    // pixels just outside.
    EXPECT_EQ(at(76, 46), 5);  // 100.7 - 20 - 4 truncates to 76
    EXPECT_EQ(at(83, 53), 5);
    EXPECT_EQ(at(75, 46), 0);
    EXPECT_EQ(at(84, 46), 0);
    EXPECT_EQ(at(76, 45), 0);
}

TEST_F(ObjectDrawing, ScreenPositionsTruncateTowardZero)
{
    Probe level(SpriteController{});
    level.attached.add(new Probe(solidSprite(8, 8, 5), 0.5f, 50));
    level.draw(0, 0);
    // 0.5 - 4 = -3.5 becomes -3, so columns 0 .. 4 show.
    EXPECT_EQ(at(4, 50), 5);
    EXPECT_EQ(at(5, 50), 0);
}

// The big sprite's left edge is at 20 - 100 = -80, outside the range that begins at -64, so it is
// culled although much of it would be on the screen.
TEST_F(ObjectDrawing, CulledObjectsStillHaveTheirChildrenDrawn)
{
    Probe level(SpriteController{});
    // 200 wide: its left edge lies beyond the range's 64-pixel margin.
    auto* big = new Probe(solidSprite(200, 4, 7), 20, 20);
    auto* child = new Probe(solidSprite(4, 4, 9), 30, 0);  // at (50, 20)
    big->attached.add(child);
    level.attached.add(big);
    level.draw(0, 0);
    EXPECT_EQ(at(20, 20), 0);
    EXPECT_EQ(at(49, 20), 9);
    EXPECT_EQ(at(50, 20), 9);
}

// The newer child stands at the front of the list and is drawn first, so the older one paints over
// it.
TEST_F(ObjectDrawing, ChildrenAddedLaterAreDrawnUnderTheOlderOnes)
{
    Probe level(SpriteController{});
    Probe* parent = new Probe(solidSprite(8, 8, 1), 100, 100);
    level.attached.add(parent);
    parent->attached.add(new Probe(solidSprite(8, 8, 2), 0, 0));  // older
    parent->attached.add(new Probe(solidSprite(8, 8, 3), 0, 0));  // newer
    level.draw(0, 0);
    EXPECT_EQ(at(100, 100), 2);  // children on top of the parent, the older last
}

TEST_F(ObjectDrawing, NothingIsDrawnBeforeTheFirstRangeIsSet)
{
    Object::setRange(0, 0, 0, 0);
    Probe level(SpriteController{});
    level.attached.add(new Probe(solidSprite(8, 8, 5), 100, 100));
    level.draw(0, 0);
    EXPECT_EQ(at(100, 100), 0);
}

}  // namespace
