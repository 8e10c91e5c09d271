// The collision family of Object: the sector grid, the pair tests and the
// read-only queries.
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "foundation/general.hpp"
#include "graphics/sprite.hpp"
#include "world/object.hpp"
#include "world/stillchildren.hpp"

namespace {

constexpr int sectorShift = 6;  // sectors are 64 x 64 pixels

// Truncation toward zero; a position far beyond any level saturates instead
// of overflowing the conversion (such an object is outside the range anyway).
int truncToInt(float v)
{
    constexpr float limit = static_cast<float>(1 << 29);
    if (!(v < limit)) return v != v ? 0 : (1 << 29);
    if (!(v > -limit)) return -(1 << 29);
    return static_cast<int>(v);
}

// A range narrower or lower than one sector gives no sectors at all.
void sectorCounts(int& xSectors, int& ySectors, int& numSectors)
{
    xSectors = Object::xRangeSize_ >> sectorShift;
    ySectors = Object::yRangeSize_ >> sectorShift;
    if (xSectors <= 0 || ySectors <= 0) {
        xSectors = ySectors = 0;
    }
    numSectors = xSectors * ySectors;
}

// An object's picture and its size, looked up once per test.
struct Shape {
    const Sprite* sprite;
    int w;
    int h;
};

Shape shapeOf(const Object* o)
{
    const Sprite* s = o->spriteController.getSpritePtr();
    return s != nullptr ? Shape{s, s->xGetSize(), s->yGetSize()} : Shape{nullptr, 0, 0};
}

// Exact halves; the other box's far edge touching ours counts, its near
// edge touching ours does not.
bool boxesOverlap(float ax, float ay, float hw, float hh, float bx, float by, float ohw, float ohh)
{
    return bx - ohw < ax + hw && bx + ohw >= ax - hw && by - ohh < ay + hh && by + ohh >= ay - hh;
}

bool boxesOverlap(const Object* a, const Shape& sa, int x, int y, const Object* b, const Shape& sb, int ox, int oy)
{
    return boxesOverlap(a->xPos + static_cast<float>(x), a->yPos + static_cast<float>(y),
                        static_cast<float>(sa.w) / 2.0f, static_cast<float>(sa.h) / 2.0f,
                        b->xPos + static_cast<float>(ox), b->yPos + static_cast<float>(oy),
                        static_cast<float>(sb.w) / 2.0f, static_cast<float>(sb.h) / 2.0f);
}

bool pixelsMeet(const Object* a, const Shape& sa, int x, int y, const Object* b, const Shape& sb, int ox, int oy)
{
    if (sa.sprite == nullptr || sb.sprite == nullptr) return false;
    float lx = static_cast<float>(a->xPos + x - X_CAMERA_POS - sa.w / 2.0);
    float ty = static_cast<float>(a->yPos + y - Y_CAMERA_POS - sa.h / 2.0);
    float olx = static_cast<float>(b->xPos + ox - X_CAMERA_POS - sb.w / 2.0);
    float oty = static_cast<float>(b->yPos + oy - Y_CAMERA_POS - sb.h / 2.0);
    return sa.sprite->pixelTest(sb.sprite, truncToInt(olx - lx), truncToInt(oty - ty));
}

// ------------------------------------------------------------ the grid

// One entered object together with what the pair test reads of it, shared by
// every sector it is entered into. Between two handler calls nothing in the
// pass can change an object, so that state is looked up once and looked up
// again only after a handler has run (`stamp` behind the pass's
// `generation`, which grows with every handler call). An indexed still
// child never changes at all: its stamp never falls behind. One cell fills
// one cache line.
struct alignas(64) Cell {
    static constexpr std::uint32_t never = UINT32_MAX;

    // What the pair test reads of every pair, first. The box edges exactly
    // as the box test computes them: centre plus or minus the exact half
    // size, each rounded to float once.
    float left, right, top, bottom;
    Object* object;
    std::uint32_t stamp;
    bool wall;  // a type query: fixed for the object's life
    bool ended;
    // What only a pair whose boxes meet reads.
    int ix, iy;  // the parent's origin, as the pair test truncates it
    Shape shape;
    float x, y;  // the same, as its entries carry it

    // Looked up as entered: nothing runs between entering and the first
    // test that could change the object (the pass starts at generation 1).
    static Cell moving(Object* o, float x, float y, const Shape& shape)
    {
        Cell c = origin(o, x, y, o->isWall() != FALSE, 1);
        c.lookUp(o->xPos, o->yPos, shape, o->isEnd() != FALSE);
        return c;
    }

    static Cell still(Object* o, float x, float y, const StillChildren::Look& look)
    {
        Cell c = origin(o, x, y, look.wall, never);
        c.lookUp(look.x, look.y, Shape{look.sprite, look.w, look.h}, false);
        return c;
    }

    ObjectAddEntry entry() const { return ObjectAddEntry(object, x, y); }

    void refresh(std::uint32_t generation)
    {
        if (stamp >= generation) return;
        lookUp(object->xPos, object->yPos, shapeOf(object), object->isEnd() != FALSE);
        stamp = generation;
    }

  private:
    static Cell origin(Object* o, float x, float y, bool wall, std::uint32_t stamp)
    {
        Cell c;
        c.object = o;
        c.x = x;
        c.y = y;
        c.ix = truncToInt(x);
        c.iy = truncToInt(y);
        c.wall = wall;
        c.stamp = stamp;
        return c;
    }

    void lookUp(float xPos, float yPos, const Shape& now, bool isEnded)
    {
        ended = isEnded;
        shape = now;
        const float cx = xPos + static_cast<float>(ix);
        const float cy = yPos + static_cast<float>(iy);
        const float hw = static_cast<float>(shape.w) / 2.0f;
        const float hh = static_cast<float>(shape.h) / 2.0f;
        left = cx - hw;
        right = cx + hw;
        top = cy - hh;
        bottom = cy + hh;
    }
};

static_assert(sizeof(Cell) == 64);

// b is the other box, as in boxesOverlap above. Bitwise: the outcome is
// hard to predict, one branch on the whole is cheaper than four.
bool boxesOverlap(const Cell& a, const Cell& b)
{
    return (b.left < a.right) & (b.right >= a.left) & (b.top < a.bottom) & (b.bottom >= a.top);
}

bool pixelsMeet(const Cell& a, const Cell& b)
{
    return pixelsMeet(a.object, a.shape, a.ix, a.iy, b.object, b.shape, b.ix, b.iy);
}

// The grid as one array of cell numbers: sector i holds at(first[i]) ..
// at(first[i + 1] - 1), each sector in the order its entries were made.
struct Grid {
    struct Entry {
        std::uint32_t sector;
        std::uint32_t cell;
    };

    int xSectors = 0;
    int numSectors = 0;
    std::vector<Cell> cells;
    std::vector<Entry> entries;  // in the order the sector lists get them
    std::vector<std::uint32_t> order;
    std::vector<std::uint32_t> first;
    std::vector<std::uint32_t> scratch;

    Cell& at(std::size_t k) { return cells[order[k]]; }
    std::size_t size() const { return order.size(); }

    // Enters the cell that `make()` gives into the sectors under the corners
    // of its w x h box, whose top left lies at (left, top) in level pixels;
    // nothing is made for a box that enters no sector.
    template <typename Make>
    void enter(int left, int top, int w, int h, Make make)
    {
        int rx = left - Object::xRangePos_;
        int ry = top - Object::yRangePos_;
        if (rx + w < 0 || rx >= Object::xRangeSize_ || ry + h < 0 || ry >= Object::yRangeSize_) return;

        // Corners only, and the column is not clamped: a corner just left
        // of the range wraps into the row above. Indices are kept below
        // numSectors, so a wrapped corner never leaves the grid.
        int sx0 = rx >> sectorShift;
        int sx1 = (rx + w - 1) >> sectorShift;
        int sy0 = ry >> sectorShift;
        int sy1 = (ry + h - 1) >> sectorShift;
        int corners[4] = {sx0 + sy0 * xSectors, sx1 + sy0 * xSectors, sx0 + sy1 * xSectors, sx1 + sy1 * xSectors};
        const auto number = static_cast<std::uint32_t>(cells.size());
        bool made = false;
        for (int c = 0; c < 4; ++c) {
            int index = corners[c];
            if (static_cast<unsigned>(index) >= static_cast<unsigned>(numSectors)) continue;
            bool seen = false;
            for (int d = 0; d < c; ++d) seen = seen || corners[d] == index;
            if (seen) continue;
            if (!made) cells.push_back(make());
            made = true;
            entries.push_back(Entry{static_cast<std::uint32_t>(index), number});
        }
    }

    // A stable counting sort by sector keeps each sector's order.
    void sort()
    {
        first.assign(static_cast<std::size_t>(numSectors) + 1, 0);
        for (const Entry& e : entries) ++first[e.sector + 1];
        for (std::size_t i = 1; i < first.size(); ++i) first[i] += first[i - 1];
        scratch.assign(first.begin(), first.end() - 1);
        order.resize(entries.size());
        for (const Entry& e : entries) order[scratch[e.sector]++] = e.cell;
    }
};

void collectCells(const Object& parent, Grid& grid, float x, float y);

// Enters `child`, whose parent's origin is (x, y), after its subtree.
void enterChild(Object* child, Grid& grid, float x, float y)
{
    if (child->isSolidRockWall()) return;  // interior rock: unreachable, never tested
    const Shape shape = shapeOf(child);
    // Descendants carry the whole-pixel centre as their origin.
    const int cx = truncToInt(child->xPos + x);
    const int cy = truncToInt(child->yPos + y);
    if (!child->attached.isEmpty()) collectCells(*child, grid, static_cast<float>(cx), static_cast<float>(cy));
    grid.enter(cx - (shape.w >> 1), cy - (shape.h >> 1), shape.w, shape.h,
               [&] { return Cell::moving(child, x, y, shape); });
}

// The cells and entries that the still children of one index make, run by
// run. They change only with the range, the grid's shape or the parent's
// origin: while those stay, which is most frames, a pass copies them instead
// of looking at the children.
// The browser build's library has no std::bit_cast.
std::uint32_t bitsOf(float v)
{
    std::uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    return bits;
}

class StillEntries {
  public:
    // Ready for `still` with its parent's origin at (x, y), for the range of
    // the grid now built.
    void update(StillChildren& still, const Grid& grid, float x, float y)
    {
        const Key now{still.getSerial(),   bitsOf(x),           bitsOf(y),     Object::xRangePos_, Object::yRangePos_,
                      Object::xRangeSize_, Object::yRangeSize_, grid.xSectors, grid.numSectors};
        if (now == key) return;
        key = now;
        made.xSectors = grid.xSectors;
        made.numSectors = grid.numSectors;
        made.cells.clear();
        made.entries.clear();
        runCells.assign(1, 0);
        runEntries.assign(1, 0);
        // A still child has no subtree and its picture and place are known.
        auto enterStill = [&](std::uint32_t number) {
            const StillChildren::Look& look = still.look(number);
            if (look.solidRock) return;
            made.enter(truncToInt(look.x + x) - (look.w >> 1), truncToInt(look.y + y) - (look.h >> 1), look.w, look.h,
                       [&] { return Cell::still(still.child(number), x, y, look); });
        };
        for (const StillChildren::Run& run : still.getRuns()) {
            visitNearRange(still, run, x, y, enterStill);
            runCells.push_back(static_cast<std::uint32_t>(made.cells.size()));
            runEntries.push_back(static_cast<std::uint32_t>(made.entries.size()));
        }
    }

    // Enters the cells of run number `run` into `grid`.
    void copy(std::size_t run, Grid& grid) const
    {
        const std::uint32_t firstCell = runCells[run];
        const auto base = static_cast<std::uint32_t>(grid.cells.size());
        grid.cells.insert(grid.cells.end(), made.cells.begin() + firstCell, made.cells.begin() + runCells[run + 1]);
        for (std::uint32_t e = runEntries[run]; e < runEntries[run + 1]; ++e)
            grid.entries.push_back(Grid::Entry{made.entries[e].sector, made.entries[e].cell - firstCell + base});
    }

  private:
    struct Key {
        std::uint64_t serial;  // 0 for none
        std::uint32_t x, y;    // the origin's bits: -0 is kept apart from 0
        int xRange, yRange, xRangeSize, yRangeSize, xSectors, numSectors;
        bool operator==(const Key&) const = default;
    };

    Key key{0, 0, 0, 0, 0, 0, 0, 0, 0};
    Grid made;                              // cell numbers within `made`
    std::vector<std::uint32_t> runCells;    // run r made cells runCells[r] .. runCells[r + 1] - 1
    std::vector<std::uint32_t> runEntries;  // and the entries of the same numbers
};

// One index's still entries are kept; a tree with several indexes makes
// some afresh, with the same outcome.
StillEntries stillEntries;

// Enters the descendants of `parent` in the order the sector lists get them:
// a child's subtree before the child, children in list order. Of the still
// children only those near the range can be entered.
void collectCells(const Object& parent, Grid& grid, float x, float y)
{
    auto enter = [&](Object* child) { enterChild(child, grid, x, y); };
    StillChildren* still = parent.getStillChildren();
    if (still == nullptr) {
        for (TIterator<Object*> it(parent.attached); it.more();) enter(it.next());
        return;
    }
    stillEntries.update(*still, grid, x, y);
    const StillChildren::Run* runs = still->getRuns().data();
    walkChildren(parent.attached, still, enter, [&](const StillChildren::Run& run) {
        stillEntries.copy(static_cast<std::size_t>(&run - runs), grid);
    });
}

// Lets every cell be looked up again from generation 1 on: the generation
// after a pass's four billionth handler call.
std::uint32_t lookUpAll(Grid& grid)
{
    for (Cell& c : grid.cells)
        if (c.stamp != Cell::never) c.stamp = 0;
    return 1;
}

void buildGrid(const Object& root, Grid& grid, int xSectors, int numSectors, float x, float y)
{
    grid.xSectors = xSectors;
    grid.numSectors = numSectors;
    grid.cells.clear();
    grid.entries.clear();
    collectCells(root, grid, x, y);
    grid.sort();
}

// Every pass builds its grid in the same buffers, which keep their size from
// one frame to the next; a pass started while another runs (from a handler)
// gets buffers of its own.
Grid sharedGrid;
bool sharedGridBusy = false;

class GridLease {
  public:
    GridLease() : shared(!sharedGridBusy) { sharedGridBusy = true; }
    ~GridLease()
    {
        if (shared) sharedGridBusy = false;
    }
    GridLease(const GridLease&) = delete;
    GridLease& operator=(const GridLease&) = delete;

    Grid& grid() { return shared ? sharedGrid : own; }

  private:
    bool shared;
    Grid own;
};

}  // namespace

ObjectAddEntry::ObjectAddEntry(Object* object, float xOffset, float yOffset)
    : object(object), xOffset(xOffset), yOffset(yOffset)
{
}

// ------------------------------------------------------------ the grid pass

void Object::a_testAllDescendantsUsingSectors()
{
    int xSectors, ySectors, numSectors;
    sectorCounts(xSectors, ySectors, numSectors);
    GridLease lease;
    Grid& grid = lease.grid();
    buildGrid(*this, grid, xSectors, numSectors, 0.0f, 0.0f);

    // The pairs of each sector as a_testChildrenAgainstChildrenEntries walks
    // them, with a_testOneAgainstOne's guards and tests on the cached state.
    // An ended `a` can report nothing, so no handler can revive it: the rest
    // of its row is skipped.
    // Two walls are never tested: a wall's row goes from one entry that is
    // not a wall to the next (nextOther, within the sector).
    grid.scratch.resize(grid.size());
    // Handlers cannot reach these buffers (a pass they start has its own),
    // so they are read through plain pointers that calls leave alone.
    std::uint32_t* const nextOther = grid.scratch.data();
    const std::uint32_t* const first = grid.first.data();
    const std::uint32_t* const order = grid.order.data();
    Cell* const cells = grid.cells.data();
    for (int s = 0; s < numSectors; ++s) {
        std::uint32_t other = first[s + 1];
        for (std::uint32_t i = other; i-- > first[s];) {
            nextOther[i] = other;
            if (!cells[order[i]].wall) other = i;
        }
    }
    std::uint32_t generation = 1;
    for (int s = 0; s < numSectors; ++s) {
        const std::uint32_t end = first[s + 1];
        for (std::uint32_t i = first[s]; i < end; ++i) {
            Cell& a = cells[order[i]];
            a.refresh(generation);
            if (a.ended) continue;
            for (std::uint32_t j = a.wall ? nextOther[i] : i + 1; j < end; j = a.wall ? nextOther[j] : j + 1) {
                Cell& b = cells[order[j]];
                // Looking b up is harmless even for a wall pair that is
                // skipped; the tests are combined without branches.
                b.refresh(generation);
                const bool candidate = !(a.wall & b.wall) & (b.object != a.object) & !b.ended & boxesOverlap(a, b);
                if (!candidate || !pixelsMeet(a, b)) continue;
                a.object->collision(b.object);
                // The handler may have changed anything.
                if (++generation == Cell::never) generation = lookUpAll(grid);
                a.refresh(generation);
                if (a.ended) break;
            }
        }
    }
}

std::size_t Object::buildSectorGridOnly() const
{
    int xSectors, ySectors, numSectors;
    sectorCounts(xSectors, ySectors, numSectors);
    GridLease lease;
    Grid& grid = lease.grid();
    buildGrid(*this, grid, xSectors, numSectors, 0.0f, 0.0f);
    return grid.size();
}

Bool Object::b_testAllDescendantsUsingSectors() const
{
    int xSectors, ySectors, numSectors;
    sectorCounts(xSectors, ySectors, numSectors);
    GridLease lease;
    Grid& grid = lease.grid();
    buildGrid(*this, grid, xSectors, numSectors, 0.0f, 0.0f);

    // As b_testChildrenAgainstChildrenEntries per sector; no handler runs,
    // so every cell stands as it was looked up.
    for (int s = 0; s < numSectors; ++s) {
        const std::uint32_t end = grid.first[static_cast<std::size_t>(s) + 1];
        for (std::uint32_t i = grid.first[static_cast<std::size_t>(s)]; i < end; ++i) {
            const Cell& a = grid.at(i);
            if (a.ended) continue;
            for (std::uint32_t j = i + 1; j < end; ++j) {
                const Cell& b = grid.at(j);
                if ((!b.ended & boxesOverlap(a, b)) && pixelsMeet(a, b)) return TRUE;
            }
        }
    }
    return FALSE;
}

void Object::putObjectsIntoSectors(TArrayExt<TList<ObjectAddEntry>>& sectors, int xSectors, int ySectors,
                                   int numSectors, float x, float y) const
{
    (void)ySectors;
    GridLease lease;
    Grid& grid = lease.grid();
    buildGrid(*this, grid, xSectors, numSectors, x, y);
    // Index the array in entry order first: it grows exactly as it would
    // when filled entry by entry.
    for (const Grid::Entry& e : grid.entries) (void)sectors[static_cast<int>(e.sector)];
    for (int s = 0; s < numSectors; ++s) {
        const std::uint32_t begin = grid.first[static_cast<std::size_t>(s)];
        std::uint32_t end = grid.first[static_cast<std::size_t>(s) + 1];
        if (begin == end) continue;
        TList<ObjectAddEntry>& list = sectors[s];
        if (list.isEmpty()) {
            // Front insertion from the last entry gives the entry order.
            while (end > begin) list.add(grid.at(--end).entry());
        } else {
            for (std::uint32_t i = begin; i < end; ++i) list.addToBack(grid.at(i).entry());
        }
    }
}

void Object::putObjectsIntoList(TList<ObjectAddEntry>& list, float x, float y) const
{
    for (TIterator<Object*> it(attached); it.more();) {
        Object* child = it.next();
        child->putObjectsIntoList(list, child->xPos + x, child->yPos + y);
        list.add(ObjectAddEntry(child, x, y));
    }
}

// ------------------------------------------------------- reporting tests

void Object::a_testChildrenAgainstChildrenEntries(TList<ObjectAddEntry>& list)
{
    for (TIterator<ObjectAddEntry> outer(list); outer.more();) {
        ObjectAddEntry a = outer.next();
        TIterator<ObjectAddEntry> inner(list);
        inner.cursorTo(outer);
        while (inner.more()) {
            ObjectAddEntry b = inner.next();
            if (a.object->isWall() && b.object->isWall()) continue;
            a.object->a_testOneAgainstOne(a.xOffset, a.yOffset, b.object, b.xOffset, b.yOffset);
        }
    }
}

void Object::a_testOneAgainstOne(float x, float y, Object* other, float ox, float oy)
{
    if (other != this && b_testOneAgainstOne(x, y, other, ox, oy)) collision(other);
}

void Object::a_testChildrenAgainstChildren()
{
    for (TIterator<Object*> outer(attached); outer.more();) {
        Object* a = outer.next();
        TIterator<Object*> inner(attached);
        inner.cursorTo(outer);
        while (inner.more()) a->a_testOneAgainstOne(0.0f, 0.0f, inner.next(), 0.0f, 0.0f);
    }
}

void Object::a_testAllDescendants()
{
    TList<ObjectAddEntry> list;
    putObjectsIntoList(list, 0.0f, 0.0f);
    a_testChildrenAgainstChildrenEntries(list);
}

void Object::a_testAllDescendantsAgainstOne(float x, float y, Object* other, float ox, float oy)
{
    TList<ObjectAddEntry> list;
    putObjectsIntoList(list, x, y);
    for (TIterator<ObjectAddEntry> it(list); it.more();) {
        ObjectAddEntry e = it.next();
        e.object->a_testOneAgainstOne(e.xOffset, e.yOffset, other, ox, oy);
    }
}

// ------------------------------------------------------------ the queries

Bool Object::b_testOneAgainstOne(float x, float y, const Object* other, float ox, float oy) const
{
    if (end || other->isEnd()) return FALSE;
    int ix = truncToInt(x), iy = truncToInt(y);
    int iox = truncToInt(ox), ioy = truncToInt(oy);
    const Shape mine = shapeOf(this), theirs = shapeOf(other);
    return (boxesOverlap(this, mine, ix, iy, other, theirs, iox, ioy) &&
            pixelsMeet(this, mine, ix, iy, other, theirs, iox, ioy))
               ? TRUE
               : FALSE;
}

Bool Object::b_testChildrenAgainstOne(float x, float y, const Object* other, float ox, float oy) const
{
    for (TIterator<Object*> it(attached); it.more();)
        if (it.next()->b_testOneAgainstOne(xPos + x, yPos + y, other, ox, oy)) return TRUE;
    return FALSE;
}

Bool Object::b_testAllDescendantsAgainstOne(float x, float y, const Object* other, float ox, float oy) const
{
    TList<ObjectAddEntry> list;
    putObjectsIntoList(list, x, y);
    for (TIterator<ObjectAddEntry> it(list); it.more();) {
        ObjectAddEntry e = it.next();
        if (e.object->b_testOneAgainstOne(e.xOffset, e.yOffset, other, ox, oy)) return TRUE;
    }
    return FALSE;
}

Bool Object::b_testChildrenAgainstChildrenEntries(TList<ObjectAddEntry>& list) const
{
    for (TIterator<ObjectAddEntry> outer(list); outer.more();) {
        ObjectAddEntry a = outer.next();
        TIterator<ObjectAddEntry> inner(list);
        inner.cursorTo(outer);
        while (inner.more()) {
            ObjectAddEntry b = inner.next();
            if (a.object->b_testOneAgainstOne(a.xOffset, a.yOffset, b.object, b.xOffset, b.yOffset)) return TRUE;
        }
    }
    return FALSE;
}

Bool Object::b_testAllDescendants() const
{
    TList<ObjectAddEntry> list;
    putObjectsIntoList(list, 0.0f, 0.0f);
    return b_testChildrenAgainstChildrenEntries(list);
}

// ------------------------------------------------------- box and pixels

Bool Object::boundaryTest(int x, int y, const Object* other, int ox, int oy) const
{
    return boxesOverlap(this, shapeOf(this), x, y, other, shapeOf(other), ox, oy) ? TRUE : FALSE;
}

Bool Object::pixelTest(int x, int y, const Object* other, int ox, int oy) const
{
    return pixelsMeet(this, shapeOf(this), x, y, other, shapeOf(other), ox, oy) ? TRUE : FALSE;
}
