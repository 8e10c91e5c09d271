// A crowded, seeded scene run for many frames. Every pair the collision
// passes report, in order, the sector grid they build and the state the
// handlers leave behind are folded into digests recorded from a known-good
// run: any change to which pairs are tested, in which order, or to what a
// handler sees at the moment of its test shows up here.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "foundation/general.hpp"
#include "foundation/tarrayext.hpp"
#include "foundation/titerator.hpp"
#include "world/object.hpp"
#include "world_support.hpp"

using namespace worldtest;

namespace {

// Steps back and changes its picture on every hit, so a later test in the
// same pass sees another position and another size.
class Shover : public Probe {
  public:
    // The first picture is also the one the Probe starts with, which matches which being 0.
    Shover(const Sprite* a, const Sprite* b, float x, float y) : Probe(a, x, y), pictures{a, b} {}
    // The base class handles the hit before anything here changes. Hits alternate: the first moves
    // the object by +13 and shows the second picture, the next moves it by -21 and returns to the
    // first, so two hits leave it 8 to the left.
    void collision(Object* other) override
    {
        Probe::collision(other);
        moveDone();
        xSetPos(xPos + (which == 0 ? 13.0f : -21.0f));
        which ^= 1;
        spriteController = SpriteController(pictures[which]);
    }

  private:
    const Sprite* pictures[2];
    int which = 0;
};

// Builds the same scene for each run and offers one folding function for each kind of result. The
// recorded numbers depend on all of it, down to the order in which objects are created.
class PairOrder : public ::testing::Test {
  protected:
    void SetUp() override
    {
        journal().clear();
        X_CAMERA_POS = 0;
        Y_CAMERA_POS = 0;
        // Foldgrid's 448 and 384 repeat this size, so the two have to change together.
        Object::setRange(-64, -64, 448, 384);
        // Ids are handed out in order of creation and are what the digests contain, so the counter
        // must be reset before the root is made.
        Object::idCounter_ = 1;
        root = new Probe(SpriteController{});
        build();
    }
    void TearDown() override
    {
        root->removeAllAttached();  // never deletes the ship
        delete root;
        // The ship outlives its removal from the list, so the fixture deletes it itself.
        delete ship;
        Object::setRange(0, 0, 0, 0);
    }

    // All choices come from one seeded sequence. Adding, dropping or reordering a single draw
    // shifts every later one and changes the recorded digests.
    void build()
    {
        const Sprite* ring = maskedSprite(12, 12, [](int x, int y) {
            // Doubled coordinates keep the centre, at 5.5, in whole numbers. The limits are 11 and
            // 7 squared, so radii of 5.5 and 3.5 pixels: (1,5) gives 82 and is set, (5,5) gives 2
            // and is in the hole, (0,0) gives 242 and is outside.
            int dx = 2 * x - 11, dy = 2 * y - 11;
            int d = dx * dx + dy * dy;
            return d <= 121 && d >= 49;
        });
        // Two clear columns follow each tooth, so another object's box can overlap this one
        // without any set pixels meeting.
        const Sprite* comb = maskedSprite(20, 9, [](int x, int) { return x % 3 == 0; });
        const Sprite* sprites[] = {solidSprite(4, 4),
                                   solidSprite(16, 16),
                                   solidSprite(15, 7),
                                   solidSprite(100, 8),
                                   solidSprite(8, 70),
                                   solidSprite(33, 33),
                                   ring,
                                   comb,
                                   solidSprite(1, 1)};
        const int kinds = static_cast<int>(sizeof sprites / sizeof sprites[0]);
        Lcg lcg{20240611u};

        for (int i = 0; i < 90; ++i) {
            Probe* p = nullptr;
            // One draw per statement: the order of arguments is unspecified.
            const Sprite* s = sprites[lcg.pick(kinds)];
            const float x = lcg.range(-90.0f, 300.0f);
            const float y = lcg.range(-90.0f, 250.0f);
            // Of the nine values one gives a wall, one a rock wall with a child, two a Shover and
            // the other five a plain Probe.
            switch (lcg.pick(9)) {
                case 0:
                    p = new Probe(s, x, y, Kind::wall);
                    break;
                case 1: {
                    // Rock and its subtree are left out of the pass.
                    p = new Probe(s, x, y, Kind::rockWall);
                    p->attached.add(new Probe(sprites[1], 3.0f, 2.0f));
                    break;
                }
                case 2:
                case 3: {
                    // Drawn in this branch alone, so the kind of an object also decides which
                    // numbers the following ones get.
                    const Sprite* second = sprites[lcg.pick(kinds)];
                    p = new Shover(s, second, x, y);
                    break;
                }
                default:
                    p = new Probe(s, x, y);
                    break;
            }
            p->xSetVel(lcg.range(-3.0f, 3.0f));
            p->ySetVel(lcg.range(-3.0f, 3.0f));
            p->endPartnerOnHit = lcg.pick(11) == 0;
            p->endSelfOnHit = lcg.pick(7) == 0;
            // Children and grandchildren at fractional offsets.
            if (lcg.pick(4) == 0) {
                const Sprite* cs = sprites[lcg.pick(kinds)];
                const float cx = lcg.range(-20.0f, 20.0f);
                const float cy = lcg.range(-20.0f, 20.0f);
                auto* child = new Probe(cs, cx, cy);
                child->xSetVel(lcg.range(-1.0f, 1.0f));
                if (lcg.pick(2) == 0) {
                    const Sprite* gs = sprites[lcg.pick(kinds)];
                    const float gx = lcg.range(-9.5f, 9.5f);
                    const float gy = lcg.range(-9.5f, 9.5f);
                    child->attached.add(new Probe(gs, gx, gy));
                }
                p->attached.add(child);
            }
            root->attached.add(p);
        }
        ship = new Probe(sprites[5], 150.0f, 120.0f, Kind::player);
        ship->xSetVel(1.5f);
        ship->endSelfOnHit = true;
        // add puts an object at the front of the list, so the ship, added last, is the first child
        // of the root.
        root->attached.add(ship);
    }

    // Folds the reports in the order they were made and empties the journal, so that each pass is
    // folded by itself. The reports hold pointers, so this has to run before
    // removeRedundantAttached takes ended objects out.
    void fold(Digest& d)
    {
        for (const Report& r : journal().reports) {
            d.add(static_cast<std::uint32_t>(r.tested->getId()));
            d.add(static_cast<std::uint32_t>(r.other->getId()));
            ++d.count;
        }
        journal().reports.clear();
    }

    void foldGrid(Digest& d)
    {
        // Sectors are 64 wide and high, which gives 7 by 6, or 42 of them.
        const int xs = 448 >> 6, ys = 384 >> 6, n = xs * ys;
        TArrayExt<TList<ObjectAddEntry>> grid(n);
        root->putObjectsIntoSectors(grid, xs, ys, n, 0.0f, 0.0f);
        for (int i = 0; i < n; ++i) {
            // Marks the start of each sector, empty ones included, so an entry that moves to the
            // neighbouring sector changes the digest even when the order of entries stays the
            // same.
            d.add(static_cast<std::uint32_t>(0x5EC70000u + static_cast<std::uint32_t>(i)));
            for (TIterator<ObjectAddEntry> it(grid[i]); it.more();) {
                const ObjectAddEntry& e = it.next();
                d.add(static_cast<std::uint32_t>(e.object->getId()));
                d.add(e.xOffset);
                d.add(e.yOffset);
                ++d.count;
            }
        }
    }

    // Walks the tree depth first, each object before its children, so a change in list order shows
    // as well as a change in state.
    static void foldState(Digest& d, Object* o)
    {
        for (TIterator<Object*> it(o->attached); it.more();) {
            Object* c = it.next();
            d.add(static_cast<std::uint32_t>(c->getId()));
            d.add(c->xGetPos());
            d.add(c->yGetPos());
            // Packs both sizes into one number: 16 by 16 becomes 16016. This is unambiguous while
            // heights stay below 1000, and the largest here is 70.
            d.add(static_cast<std::uint32_t>(c->xGetSize() * 1000 + c->yGetSize()));
            d.add(static_cast<std::uint32_t>(c->isEnd()));
            ++d.count;
            foldState(d, c);
        }
    }

    Probe* root = nullptr;
    Probe* ship = nullptr;
};

TEST_F(PairOrder, CrowdedSceneReportsTheRecordedPairsInTheRecordedOrder)
{
    Digest sectorPairs, listPairs, grid, queries, state;
    std::vector<std::pair<int, int>> firstPairs;
    TList<Player*> players;
    for (int frame = 0; frame < 40; ++frame) {
        root->update(0.0f, 0.0f);
        root->move(0.0f, 0.0f);
        root->checkFire(players);
        journal().calls.clear();

        // The grid and the yes-or-no queries are taken before the reporting pass, whose handlers
        // move objects and change their pictures.
        foldGrid(grid);
        queries.add(static_cast<std::uint32_t>(root->b_testAllDescendantsUsingSectors()));
        queries.add(static_cast<std::uint32_t>(root->b_testAllDescendants()));
        ++queries.count;
        // Every top-level object asked against every other one.
        for (TIterator<Object*> it(root->attached); it.more();) {
            const Object* c = it.next();
            for (TIterator<Object*> jt(root->attached); jt.more();) {
                const Object* d = jt.next();
                // Only the object itself is skipped, so each pair is asked both ways round.
                if (c == d) continue;
                queries.add(static_cast<std::uint32_t>(c->b_testOneAgainstOne(0.0f, 0.0f, d, 0.0f, 0.0f)));
            }
        }

        root->a_testAllDescendantsUsingSectors();
        // The first twelve pairs are kept in plain form, because a failed digest alone would not
        // show where the order first differs.
        if (frame == 0)
            for (const Report& r : journal().reports)
                if (firstPairs.size() < 12) firstPairs.emplace_back(r.tested->getId(), r.other->getId());
        fold(sectorPairs);

        // The tree walk without sectors, every few frames.
        if (frame % 5 == 4) {
            // Runs in frames 4, 9 and so on to 39, eight times in all, on the scene as the sector
            // pass has just left it. Its handlers act too, so leaving it out would change all
            // later frames.
            root->a_testAllDescendants();
            fold(listPairs);
        }
        root->removeRedundantAttached();
        // Taken after the removal, so the digest also records which objects are gone.
        foldState(state, root);
    }

    // A pair may be reported more than once in a frame, as 114 with 54 is here, so repeats belong
    // to the recorded result.
    const std::vector<std::pair<int, int>> expectedFirst = {{83, 77},  {83, 64},   {103, 54}, {112, 29},
                                                            {111, 87}, {114, 103}, {114, 54}, {103, 54},
                                                            {103, 47}, {84, 47},   {114, 54}, {104, 46}};
    EXPECT_EQ(firstPairs, expectedFirst);
    // The counts help to read a failure: a wrong count means pairs were gained or lost, while a
    // right count with a wrong digest points to their order or to which objects they name.
    EXPECT_EQ(sectorPairs.count, 1245);
    EXPECT_EQ(sectorPairs.h, 3920880908635487694ull);
    EXPECT_EQ(listPairs.count, 597);
    EXPECT_EQ(listPairs.h, 16364682566314457078ull);
    EXPECT_EQ(grid.count, 4877);
    EXPECT_EQ(grid.h, 11668886811855431699ull);
    EXPECT_EQ(queries.h, 12258524868909104787ull);
    EXPECT_EQ(state.count, 4552);
    EXPECT_EQ(state.h, 2668873967406838589ull);
}

}  // namespace
