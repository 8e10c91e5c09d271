#pragma once

// The children of an object that stand still for good (the level's rock),
// indexed by place so that the frame's walks need not touch the far ones.
//
// A child qualifies when none of the walks can change anything through it
// but its drawing and its collisions: it answers standsStill(), has no
// children, nothing pending, is not ended and shows a still picture. The
// children that qualify and follow each other in the list form runs; a
// walk passes a run over whole, or takes from it, in list order, exactly
// the children near the active range.
//
// While indexed, a child is never moved, ended, given children or unlinked
// from its list, and its picture never changes; nothing in the game does
// so. The list itself may grow at either end and lose other children.

#include <cstdint>
#include <vector>

#include "foundation/titerator.hpp"
#include "foundation/tlist.hpp"
#include "foundation/tlistnode.hpp"

class Object;
class Sprite;

class StillChildren {
  public:
    // One stretch of the list, from `first` to `last` (both links of it),
    // holding the children numbered begin .. end - 1.
    struct Run {
        const TListNode<Object*>* first;
        const TListNode<Object*>* last;
        std::uint32_t begin;
        std::uint32_t end;
    };

    // Null when no child of `list` qualifies.
    static StillChildren* build(TList<Object*>& list);

    // The numbers, ascending, of the children whose centre lies near the
    // active range when their parent's origin stands at (x, y): every child
    // any part of which lies inside the range is among them.
    const std::vector<std::uint32_t>& nearRange(float x, float y);

    // What a still child shows, fixed while it is indexed.
    struct Look {
        const Sprite* sprite;
        int w, h;
        float x, y;      // its position relative to the parent
        bool wall;       // its isWall()
        bool solidRock;  // left out of collisions with its subtree
    };

    Object* child(std::uint32_t number) const { return children[number]; }
    const Look& look(std::uint32_t number) const { return looks[number]; }
    const std::vector<Run>& getRuns() const { return runs; }
    std::uint32_t size() const { return static_cast<std::uint32_t>(children.size()); }

    // Tells one index from every other built in this run of the program,
    // even one built where a deleted one stood.
    std::uint64_t getSerial() const { return serial; }

    // The checkFire walks of the parent that passed the children over.
    std::uint32_t checkFireWalks = 0;

  private:
    // A child's place: the square of bucketSize_ pixels its centre lies in.
    struct Place {
        int row, column;
        std::uint32_t number;
    };
    static constexpr int bucketSize_ = 64;

    std::uint64_t serial = 0;
    std::vector<Run> runs;
    std::vector<Object*> children;  // by number, in list order
    std::vector<Look> looks;        // by number
    std::vector<Place> places;      // by row, column, number
    int margin = 0;                 // pixels around the range a centre may lie in

    // The squares of the last query and what it found.
    int lastRows[2] = {1, 0}, lastColumns[2] = {1, 0};
    std::vector<std::uint32_t> found;
};

// Visits the children of `list` in order: `visit(child)` for each one not
// indexed, `run(run)` for each run of still children.
template <typename Visit, typename VisitRun>
void walkChildren(const TList<Object*>& list, const StillChildren* still, Visit visit, VisitRun run)
{
    TIterator<Object*> it(list);
    const StillChildren::Run* next = nullptr;
    const StillChildren::Run* end = nullptr;
    if (still != nullptr) {
        next = still->getRuns().data();
        end = next + still->getRuns().size();
    }
    while (it.more()) {
        if (next != end && it.place() == next->first) {
            run(*next);
            it.skipPast(next->last);
            ++next;
            continue;
        }
        visit(it.next());
    }
}

// Calls `visit(number)` for the children of the run near the active range,
// in list order, their parent's origin standing at (x, y).
template <typename Visit>
void visitNearRange(StillChildren& still, const StillChildren::Run& run, float x, float y, Visit visit)
{
    const std::vector<std::uint32_t>& near = still.nearRange(x, y);
    auto it = near.begin();
    while (it != near.end() && *it < run.begin) ++it;
    for (; it != near.end() && *it < run.end; ++it) visit(*it);
}
