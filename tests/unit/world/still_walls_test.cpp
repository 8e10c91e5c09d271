// The walls that stand still are taken from an index by place: the same
// world played with and without it must report the same pairs in the same
// order, build the same sector grids, draw the same pictures and leave the
// walls' weapons in the same state, while the camera scrolls across it.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <tuple>
#include <vector>

#include "actors/missile.hpp"
#include "actors/wall.hpp"
#include "foundation/general.hpp"
#include "foundation/tarrayext.hpp"
#include "foundation/titerator.hpp"
#include "graphics/spriteset.hpp"
#include "support/screen.hpp"
#include "world/stillchildren.hpp"
#include "world_support.hpp"

using namespace worldtest;

namespace {

// Reports the walls that touch it as well, and steps back from them.
class Feeler : public Probe {
  public:
    using Probe::collision;
    using Probe::Probe;
    // Reports the wall as the tested object and itself as the other one. Reversing the speed, say
    // from 1.5 to -1.5, sends it back from the next move on. The using line above keeps the other
    // collision overloads visible, which this override would otherwise hide.
    void collision(Wall* wall) override
    {
        journal().reports.push_back({wall, this});
        moveDone();
        xSetVel(-xGetVel());
    }
};

// The map measures 48 * 32 = 1536 by 24 * 32 = 768 pixels.
constexpr int kColumns = 48;  // cells of 32 pixels
constexpr int kRows = 24;

// What one play leaves behind. The digests are there to be compared, while the counts also prove
// that enough happened; indexed stays 0 when no index was built.
struct Outcome {
    std::uint64_t pairs = 0, grids = 0, pictures = 0, weapons = 0;
    long reports = 0, entries = 0, drawn = 0, shots = 0;
    std::uint32_t indexed = 0;
};

class StillWalls : public ::testing::Test {
  protected:
    void SetUp() override
    {
        // The colours run from 1 to 33. None is 0, so a wall pixel differs from the cleared
        // background and counts as drawn.
        for (int i = 0; i < 33; ++i) walls.setSprite(i, support::newSolidSprite(32, 32, i + 1));
        Wall::wallSprites_ = SpriteController(static_cast<const SpriteSet*>(&walls));
        dot.reset(support::newSolidSprite(3, 3, 90));
        for (auto& c : Missile::missileSprites_) c = SpriteController(dot.get());
        X_LEVEL_SIZE = kColumns * 32;
        Y_LEVEL_SIZE = kRows * 32;
        X_CAMERA_SIZE = 320;
        Y_CAMERA_SIZE = 200;
    }
    // The static sprite controllers refer to walls and dot, which are destroyed after this runs,
    // so they have to let go of them here.
    void TearDown() override
    {
        Wall::wallSprites_ = SpriteController();
        for (auto& c : Missile::missileSprites_) c = SpriteController();
        Object::setRange(0, 0, 0, 0);
    }

    // Rock with a few armed walls among it, feelers flying through it.
    static void build(Object& root, std::vector<Wall*>& built)
    {
        Lcg lcg{777u};
        for (int r = 0; r < kRows; ++r)
            for (int c = 0; c < kColumns; ++c) {
                // Keeps about a third of the 1152 cells, roughly 384 walls.
                if (lcg.pick(3) != 0) continue;
                const WallType type = static_cast<WallType>(1 + lcg.pick(33));
                const bool armed = lcg.pick(25) == 0;
                // The position is the centre of the cell, 16 for column 0 and 48 for column 1, so
                // walls in adjoining cells touch without a gap.
                auto* wall = new Wall(type, 32 * c + 16.0f, 32 * r + 16.0f, armed ? WEAPON_BALL_LEFT : WEAPON_NONE,
                                      lcg.pick(2) == 0 ? FIRE_NORMAL : FIRE_NONE, 0, 0);
                root.attached.add(wall);
                built.push_back(wall);
            }
        const Sprite* feeler = support::solidSprite(6, 5);
        for (int i = 0; i < 60; ++i) {
            // The two draws in this call may be evaluated in either order. The results are
            // compared between two plays of the same build and not with recorded numbers, so both
            // plays see the same order.
            auto* f = new Feeler(feeler, lcg.range(8.0f, kColumns * 32 - 8.0f), lcg.range(8.0f, kRows * 32 - 8.0f));
            f->xSetVel(lcg.range(-2.0f, 2.0f));
            f->ySetVel(lcg.range(-1.0f, 1.0f));
            root.attached.add(f);
        }
    }

    // Plays the world from a fixed start: journal, id counter, random seed and camera limits are
    // reset first, so the index is the one thing in which two plays differ.
    Outcome play(bool indexed)
    {
        support::ScopedScreen screen;
        X_CAMERA_MIN = 0;
        X_CAMERA_MAX = 319;
        Y_CAMERA_MIN = 0;
        Y_CAMERA_MAX = 199;
        journal().clear();
        Object::idCounter_ = 1;
        randomize(99u);
        auto root = std::make_unique<Probe>(SpriteController{});
        std::vector<Wall*> built;
        build(*root, built);
        // Built once the children are attached, so the index covers the complete list.
        if (indexed) root->indexStillChildren();
        Outcome out;
        if (root->getStillChildren() != nullptr) out.indexed = root->getStillChildren()->size();

        TList<Player*> noPlayers;
        Digest pairs, grids, pictures;
        for (int frame = 0; frame < 400; ++frame) {
            // Back and forth over the whole map, crossing many squares.
            const int t = frame % 200;
            // The camera runs from -40 at t = 0 to 100 * 12 - 40 = 1160 at t = 100 and back again,
            // beginning beyond the left edge of the map.
            X_CAMERA_POS = static_cast<std::int16_t>((t < 100 ? t : 200 - t) * 12 - 40);
            // Moves 7 pixels a frame and wraps after 768 - 100 = 668: frame 95 stands at 635, and
            // frame 96 jumps to -26. The sudden jump changes the visible part at once, not just by
            // a strip.
            Y_CAMERA_POS = static_cast<std::int16_t>((frame * 7) % (kRows * 32 - 100) - 30);
            // Follows the camera with a margin of 64 pixels to the left and top. The width is 320
            // + 128 = 448, or 7 sectors.
            Object::setRange(X_CAMERA_POS - 64, Y_CAMERA_POS - 64, X_CAMERA_SIZE + 128, upTo64(Y_CAMERA_SIZE + 128));
            root->update(0.0f, 0.0f);
            root->move(0.0f, 0.0f);
            root->checkFire(noPlayers);
            root->a_testAllDescendantsUsingSectors();
            // The ids are read before removal below can delete a reported object.
            for (const Report& r : journal().reports) {
                pairs.add(static_cast<std::uint32_t>(r.tested->getId()));
                pairs.add(static_cast<std::uint32_t>(r.other->getId()));
                ++out.reports;
            }
            journal().reports.clear();
            root->startRetrieveNewObjects();
            root->removeRedundantAttached();

            const int xs = Object::xRangeSize_ >> 6, ys = Object::yRangeSize_ >> 6, n = xs * ys;
            // A fresh grid for the frame, filled after retrieval and removal, so missiles that
            // have just joined the root are part of it.
            TArrayExt<TList<ObjectAddEntry>> grid(n);
            root->putObjectsIntoSectors(grid, xs, ys, n, 0.0f, 0.0f);
            for (int i = 0; i < n; ++i)
                for (TIterator<ObjectAddEntry> it(grid[i]); it.more();) {
                    const ObjectAddEntry& e = it.next();
                    // The sector number goes in with the entry, so the same object in another
                    // sector gives another digest.
                    grids.add(static_cast<std::uint32_t>(i));
                    grids.add(static_cast<std::uint32_t>(e.object->getId()));
                    ++out.entries;
                }

            // Without this, pixels of earlier frames would remain and blur a difference in the
            // current picture.
            SCREEN->clearBuffer();
            root->draw(0.0f, 0.0f);
            const unsigned char* p = SCREEN->getBufferPtr();
            for (int i = 0; i < 320 * 200; ++i) {
                pictures.add(static_cast<std::uint32_t>(p[i]));
                if (p[i] != 0) ++out.drawn;
            }
            // Counts a missile again in each frame it spends among the root's children, so the sum
            // is larger than the number of missiles fired.
            for (TIterator<Object*> it(root->attached); it.more();)
                if (dynamic_cast<Missile*>(it.next()) != nullptr) ++out.shots;
        }
        Digest weapons;
        // The index is still in place here, so getWeapon has to give current values even for walls
        // that the walk passed over. It must also happen before removeAllAttached deletes the
        // walls.
        for (const Wall* w : built) {
            const Weapon& weapon = w->getWeapon();
            weapons.add(static_cast<std::uint32_t>(weapon.getPhase()));
            weapons.add(static_cast<std::uint32_t>(weapon.getPhaseTimer()));
            weapons.add(static_cast<std::uint32_t>(weapon.getTimer()));
            weapons.add(static_cast<std::uint32_t>(weapon.isReady()));
        }
        out.pairs = pairs.h;
        out.grids = grids.h;
        out.pictures = pictures.h;
        out.weapons = weapons.h;
        root->removeAllAttached();
        return out;
    }

    // Owns the wall pictures that Wall::wallSprites_ refers to during a test.
    SpriteSet walls;
    std::unique_ptr<Sprite> dot;
};

// Plays the same world first by walking the list and then with the index, and expects equal
// results. Nothing is compared with stored digests, so the world may be changed freely as long as
// the lower bounds still hold.
TEST_F(StillWalls, TheIndexChangesNoPairNoGridNoPixelAndNoWeapon)
{
    const Outcome walked = play(false);
    const Outcome indexed = play(true);

    // The world is busy enough to show a difference, and the index is used.
    EXPECT_EQ(walked.indexed, 0u);
    EXPECT_GT(indexed.indexed, 200u);
    EXPECT_GT(walked.reports, 500);
    EXPECT_GT(walked.entries, 10000);
    // Out of 400 frames of 64,000 pixels, 25.6 million in all, at least this many must show
    // something.
    EXPECT_GT(walked.drawn, 1000000);
    EXPECT_GT(walked.shots, 100);

    EXPECT_EQ(indexed.reports, walked.reports);
    EXPECT_EQ(indexed.pairs, walked.pairs);
    EXPECT_EQ(indexed.entries, walked.entries);
    EXPECT_EQ(indexed.grids, walked.grids);
    EXPECT_EQ(indexed.drawn, walked.drawn);
    EXPECT_EQ(indexed.pictures, walked.pictures);
    EXPECT_EQ(indexed.shots, walked.shots);
    EXPECT_EQ(indexed.weapons, walked.weapons);
}

// The pass keeps what the still walls enter while the range stands. With
// the camera held for stretches of frames, the range now and then shorter
// or narrower where it stands, walls near it taken out and
// others put in (the index built anew) and a second world tested in
// between, the pairs must be those of the same worlds walked unindexed.
TEST_F(StillWalls, KeptEntriesFollowTheRangeTheIndexAndTheWorld)
{
    auto run = [](bool indexed) {
        journal().clear();
        Object::idCounter_ = 1;
        randomize(5u);
        auto first = std::make_unique<Probe>(SpriteController{});
        auto second = std::make_unique<Probe>(SpriteController{});
        std::vector<Wall*> firstWalls, secondWalls;
        build(*first, firstWalls);
        build(*second, secondWalls);
        if (indexed) {
            first->indexStillChildren();
            second->indexStillChildren();
        }
        TList<Player*> noPlayers;
        auto frame = [&](Object& root) {
            root.update(0.0f, 0.0f);
            root.move(0.0f, 0.0f);
            root.checkFire(noPlayers);
            root.a_testAllDescendantsUsingSectors();
            root.startRetrieveNewObjects();
            root.removeRedundantAttached();
        };
        Digest pairs;
        long reports = 0, swapped = 0;
        for (int f = 0; f < 240; ++f) {
            // Held for 8 frames, then a step across or a step down.
            const int held = f / 8;
            X_CAMERA_POS = static_cast<std::int16_t>(((held + 1) / 2 * 37) % (kColumns * 32 - 300) - 40);
            Y_CAMERA_POS = static_cast<std::int16_t>((held / 2 * 23) % (kRows * 32 - 100) - 30);
            // Half-way through some stretches the range, where it stands,
            // turns a sector shorter or a sector narrower (a smaller view).
            const bool late = f % 8 >= 4;
            const int shorter = late && held % 5 == 4 ? 64 : 0, narrower = late && held % 5 == 2 ? 64 : 0;
            Object::setRange(X_CAMERA_POS - 64, Y_CAMERA_POS - 64, X_CAMERA_SIZE + 128 - narrower,
                             upTo64(Y_CAMERA_SIZE + 128) - shorter);
            if (f == 120) {
                // Unarmed edge walls inside the range go; new ones stand
                // where rock was not.
                if (indexed) first->forgetStillChildren();
                for (Wall* w : firstWalls) {
                    const bool inside = w->xGetPos() >= Object::xRangePos_ + 40 &&
                                        w->xGetPos() < Object::xRangePos_ + Object::xRangeSize_ - 40 &&
                                        w->yGetPos() >= Object::yRangePos_ + 40 &&
                                        w->yGetPos() < Object::yRangePos_ + Object::yRangeSize_ - 40;
                    if (!inside || w->isSolidRockWall() || !w->standsStill() || swapped >= 6) continue;
                    first->attached.remove(w);
                    const float x = w->xGetPos() + 16.0f, y = w->yGetPos() - 16.0f;
                    delete w;
                    first->attached.addToBack(new Wall(static_cast<WallType>(5), x, y, WEAPON_NONE, FIRE_NONE, 0, 0));
                    ++swapped;
                }
                if (indexed) first->indexStillChildren();
            }
            frame(*first);
            if (f % 3 == 0) frame(*second);
            for (const Report& r : journal().reports) {
                pairs.add(static_cast<std::uint32_t>(r.tested->getId()));
                pairs.add(static_cast<std::uint32_t>(r.other->getId()));
                ++reports;
            }
            journal().reports.clear();
        }
        first->removeAllAttached();
        second->removeAllAttached();
        return std::make_tuple(pairs.h, reports, swapped);
    };
    const auto [walkedPairs, walkedReports, walkedSwaps] = run(false);
    const auto [indexedPairs, indexedReports, indexedSwaps] = run(true);
    EXPECT_GT(walkedReports, 300);
    EXPECT_EQ(walkedSwaps, 6);
    EXPECT_EQ(indexedSwaps, walkedSwaps);
    EXPECT_EQ(indexedReports, walkedReports);
    EXPECT_EQ(indexedPairs, walkedPairs);
}

// A firing wall splits the still walls into two runs, so the kept entries
// of the second run are copied behind other cells: each must still name its
// own wall. A feeler beside each run touches one wall of it.
TEST_F(StillWalls, TheSecondRunsEntriesNameItsOwnWalls)
{
    support::ScopedScreen screen;
    for (const bool indexed : {false, true}) {
        SCOPED_TRACE(indexed ? "indexed" : "walked");
        journal().clear();
        auto root = std::make_unique<Probe>(SpriteController{});
        auto wall = [&](float x) {
            return new Wall(static_cast<WallType>(3), x, 16.0f, WEAPON_NONE, FIRE_NORMAL, 0, 0);
        };
        // List order: two still, one armed, three still, the feelers.
        Wall* first[] = {wall(16), wall(48)};
        auto* armed = new Wall(static_cast<WallType>(3), 80, 16, WEAPON_BALL_LEFT, FIRE_NORMAL, 0, 0);
        Wall* second[] = {wall(112), wall(144), wall(176)};
        for (Object* o : std::vector<Object*>{first[0], first[1], armed, second[0], second[1], second[2]})
            root->attached.addToBack(o);
        const Sprite* feeler = support::solidSprite(6, 6);
        auto* nearFirst = new Feeler(feeler, 20.0f, 33.0f);    // under the first wall
        auto* nearSecond = new Feeler(feeler, 180.0f, 33.0f);  // under the last one
        root->attached.addToBack(nearFirst);
        root->attached.addToBack(nearSecond);
        if (indexed) {
            root->indexStillChildren();
            ASSERT_NE(root->getStillChildren(), nullptr);
            ASSERT_EQ(root->getStillChildren()->getRuns().size(), 2u);
        }
        Object::setRange(-64, -64, 384, 192);
        // The second pass copies what the first kept.
        for (int pass = 0; pass < 2; ++pass) {
            SCOPED_TRACE(pass);
            journal().reports.clear();
            root->a_testAllDescendantsUsingSectors();
            std::vector<Report> walls;
            for (const Report& r : journal().reports)
                if (dynamic_cast<const Wall*>(r.tested) != nullptr) walls.push_back(r);
            EXPECT_EQ(walls, (std::vector<Report>{{first[0], nearFirst}, {second[2], nearSecond}}));
        }
        root->removeAllAttached();
    }
}

// Covers the reasons for being left out: a weapon that fires, a child of its own, and being ended.
// A wall with a weapon but FIRE_NONE still counts as standing still, and so does one with
// FIRE_NORMAL but no weapon.
TEST_F(StillWalls, OnlyWallsThatNeverFireStandStillAndTheirRunsFollowTheList)
{
    auto root = std::make_unique<Probe>(SpriteController{});
    auto* armed = new Wall(static_cast<WallType>(3), 16, 16, WEAPON_BALL_LEFT, FIRE_NORMAL, 0, 0);
    auto* silenced = new Wall(static_cast<WallType>(3), 48, 16, WEAPON_BALL_LEFT, FIRE_NONE, 0, 0);
    auto* plain = new Wall(static_cast<WallType>(3), 80, 16, WEAPON_NONE, FIRE_NORMAL, 0, 0);
    auto* parent = new Wall(static_cast<WallType>(3), 112, 16, WEAPON_NONE, FIRE_NORMAL, 0, 0);
    parent->attached.add(new Probe(support::solidSprite(2, 2), 0, 0));
    auto* ended = new Wall(static_cast<WallType>(3), 144, 16, WEAPON_NONE, FIRE_NORMAL, 0, 0);
    ended->end = TRUE;
    auto* last = new Wall(static_cast<WallType>(1), 176, 16, WEAPON_NONE, FIRE_NORMAL, 0, 0);
    // List order: last, ended, parent, plain, silenced, armed.
    for (Object* o : std::vector<Object*>{armed, silenced, plain, parent, ended, last}) root->attached.add(o);
    root->indexStillChildren();

    const StillChildren* still = root->getStillChildren();
    // The pointer is dereferenced right below, so a missing index has to stop the test here.
    ASSERT_NE(still, nullptr);
    ASSERT_EQ(still->size(), 3u);
    EXPECT_EQ(still->child(0), last);
    EXPECT_EQ(still->child(1), plain);
    EXPECT_EQ(still->child(2), silenced);
    // Runs are half-open spans of index positions that stand side by side in the list. Ended and
    // parent separate last from plain, which gives 0 to 1 for last and 1 to 3 for plain and
    // silenced.
    ASSERT_EQ(still->getRuns().size(), 2u);
    EXPECT_EQ(still->getRuns()[0].begin, 0u);
    EXPECT_EQ(still->getRuns()[0].end, 1u);
    EXPECT_EQ(still->getRuns()[1].begin, 1u);
    EXPECT_EQ(still->getRuns()[1].end, 3u);

    // Forgotten, the walls are walked again and their weapons are current.
    TList<Player*> none;
    // The index is in force during these 777 steps. Forgetting it has to leave the plain wall's
    // weapon where a wall stepped 777 times one by one would be.
    for (int f = 0; f < 777; ++f) root->checkFire(none);
    root->forgetStillChildren();
    EXPECT_EQ(root->getStillChildren(), nullptr);
    // Has the same type, weapon and fire settings as plain and differs in position alone. It is
    // stepped directly and belongs to no tree.
    Wall reference(static_cast<WallType>(3), 0, 0, WEAPON_NONE, FIRE_NORMAL, 0, 0);
    for (int f = 0; f < 777; ++f) reference.checkFire(none);
    EXPECT_EQ(plain->getWeapon().getPhase(), reference.getWeapon().getPhase());
    EXPECT_EQ(plain->getWeapon().getPhaseTimer(), reference.getWeapon().getPhaseTimer());
    EXPECT_EQ(plain->getWeapon().isReady(), reference.getWeapon().isReady());
    root->removeAllAttached();
}

}  // namespace
