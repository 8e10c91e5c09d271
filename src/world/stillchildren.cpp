/*
 * Picks out the children of a list that need no per-frame work and sorts them into a grid of
 * squares, so that walks can step over whole runs of them and drawing can look only near the
 * active range. One pass over the list gives each such child a number, which ties together its
 * run, its look and its square. A range query turns the range into squares, searches the sorted
 * places and yields those numbers. Looks and squares are copies taken while building, so a child
 * that moves or changes its sprite later no longer matches them.
 */
#include "world/stillchildren.hpp"

#include <algorithm>
#include <cmath>
#include <tuple>

#include "graphics/sprite.hpp"
#include "world/object.hpp"

namespace {

// Pending newObjects or newSiblings rule a child out, because the end-of-frame walk passes over
// still children and would not collect them.
bool qualifies(const Object& o)
{
    const SourceType source = o.spriteController.getSourceType();
    const bool animated = source == SOURCE_ANIMATION || source == SOURCE_ANIMATIONSET;
    return o.standsStill() && !o.isEnd() && !animated && o.attached.isEmpty() && o.newObjects.isEmpty() &&
           o.newSiblings.isEmpty();
}

// The square a coordinate lies in, kept far from int's ends.
int squareOf(double v, int size)
{
    // Rounding down keeps squares equally wide across zero: with size 100, -1 falls in square -1,
    // where integer division would give 0.
    const double s = std::floor(v / size);
    return static_cast<int>(std::clamp(s, -1e9, 1e9));
}

}  // namespace

StillChildren* StillChildren::build(TList<Object*>& list)
{
    static std::uint64_t built = 0;
    auto* still = new StillChildren;
    still->serial = ++built;
    bool inRun = false;
    for (TIterator<Object*> it(list); it.more();) {
        const TListNode<Object*>* place = it.place();
        Object* o = it.next();
        if (!qualifies(*o)) {
            inRun = false;
            continue;
        }
        const std::uint32_t number = still->size();
        // Runs are half-open: if the third of four children does not qualify, the runs are numbers
        // 0 to 2 and 2 to 3.
        if (!inRun) still->runs.push_back(Run{place, place, number, number});
        inRun = true;
        Run& run = still->runs.back();
        run.last = place;
        run.end = number + 1;
        still->children.push_back(o);
        const Sprite* sprite = o->spriteController.getSpritePtr();
        still->looks.push_back(Look{sprite, o->xGetSize(), o->yGetSize(), o->xGetPos(), o->yGetPos(),
                                    o->isWall() != FALSE, o->isSolidRockWall() != FALSE});
        still->places.push_back(
            Place{squareOf(o->yGetPos(), bucketSize_), squareOf(o->xGetPos(), bucketSize_), number});
        still->margin = std::max({still->margin, o->xGetSize(), o->yGetSize()});
    }
    if (still->children.empty()) {
        delete still;
        return nullptr;
    }
    // A pixel or two beyond half the largest picture: float rounding never
    // matters, the squares do the rest.
    still->margin = still->margin / 2 + 2;
    std::sort(still->places.begin(), still->places.end(), [](const Place& a, const Place& b) {
        return std::tie(a.row, a.column, a.number) < std::tie(b.row, b.column, b.number);
    });
    return still;
}

const std::vector<std::uint32_t>& StillChildren::nearRange(float x, float y)
{
    // Children are placed relative to their parent, so its origin (x, y) is taken off the range.
    const double left = static_cast<double>(Object::xRangePos_) - x - margin;
    const double right = static_cast<double>(Object::xRangePos_) + Object::xRangeSize_ - x + margin;
    const double top = static_cast<double>(Object::yRangePos_) - y - margin;
    const double bottom = static_cast<double>(Object::yRangePos_) + Object::yRangeSize_ - y + margin;
    const int rows[2] = {squareOf(top, bucketSize_), squareOf(bottom, bucketSize_)};
    const int columns[2] = {squareOf(left, bucketSize_), squareOf(right, bucketSize_)};
    // The same squares hold the same children: the range moves by less than
    // a square in most frames.
    if (std::equal(rows, rows + 2, lastRows) && std::equal(columns, columns + 2, lastColumns)) return found;
    std::copy(rows, rows + 2, lastRows);
    std::copy(columns, columns + 2, lastColumns);

    found.clear();
    if (places.empty()) return found;
    // Limits the loop to rows that hold children, however large the range is.
    const int firstRow = std::max(rows[0], places.front().row);
    const int lastRow = std::min(rows[1], places.back().row);
    for (int row = firstRow; row <= lastRow; ++row) {
        auto it = std::lower_bound(places.begin(), places.end(), std::make_pair(row, columns[0]),
                                   [](const Place& p, const std::pair<int, int>& key) {
                                       return std::tie(p.row, p.column) < std::tie(key.first, key.second);
                                   });
        for (; it != places.end() && it->row == row && it->column <= columns[1]; ++it) found.push_back(it->number);
    }
    // Matches come out by row and column; sorting by number restores list order.
    std::sort(found.begin(), found.end());
    return found;
}
