// The collision family of Object: the sector grid, the pair tests and the
// read-only queries.
#include <climits>
#include <cstddef>
#include <cstdint>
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

// One grid entry together with what the pair test reads of its object.
// Between two handler calls nothing in the pass can change an object, so
// that state is looked up once per entry and looked up again only after a
// handler has run (`stamp` behind the pass's `generation`).
struct Cell {
    // Looked up as entered: nothing runs between entering and the first
    // test that could change the object (the pass starts at generation 1).
    Cell(Object* o, float x, float y, const Shape& shape)
        : entry(o, x, y), ix(truncToInt(x)), iy(truncToInt(y)), sector(0), wall(o->isWall() != FALSE)
    {
        lookUp(shape);
    }

    ObjectAddEntry entry;
    int ix, iy;  // the parent origin as the pair test truncates it
    int sector;
    bool wall;  // a type query: fixed for the object's life

    std::size_t stamp = 1;
    bool ended = false;
    Shape shape{nullptr, 0, 0};
    // The box edges exactly as the box test computes them: centre plus or
    // minus the exact half size, each rounded to float once.
    float left = 0.0f, right = 0.0f, top = 0.0f, bottom = 0.0f;

    void refresh(std::size_t generation)
    {
        if (stamp == generation) return;
        lookUp(shapeOf(entry.object));
        stamp = generation;
    }

    void lookUp(const Shape& now)
    {
        const Object* o = entry.object;
        ended = o->isEnd() != FALSE;
        shape = now;
        const float cx = o->xPos + static_cast<float>(ix);
        const float cy = o->yPos + static_cast<float>(iy);
        const float hw = static_cast<float>(shape.w) / 2.0f;
        const float hh = static_cast<float>(shape.h) / 2.0f;
        left = cx - hw;
        right = cx + hw;
        top = cy - hh;
        bottom = cy + hh;
    }
};

// b is the other box, as in boxesOverlap above. Bitwise: the outcome is
// hard to predict, one branch on the whole is cheaper than four.
bool boxesOverlap(const Cell& a, const Cell& b)
{
    return (b.left < a.right) & (b.right >= a.left) & (b.top < a.bottom) & (b.bottom >= a.top);
}

bool pixelsMeet(const Cell& a, const Cell& b)
{
    return pixelsMeet(a.entry.object, a.shape, a.ix, a.iy, b.entry.object, b.shape, b.ix, b.iy);
}

void collectCells(const Object& parent, std::vector<Cell>& cells, int xSectors, int numSectors, float x, float y);

// Enters `child`, whose parent's origin is (x, y) and which shows `shape`,
// into the sectors under its corners.
void enterBox(Object* child, const Shape& shape, std::vector<Cell>& cells, int xSectors, int numSectors, float x,
              float y)
{
    int w = shape.w;
    int h = shape.h;
    int left = truncToInt(child->xPos + x) - (w >> 1);
    int top = truncToInt(child->yPos + y) - (h >> 1);
    int rx = left - Object::xRangePos_;
    int ry = top - Object::yRangePos_;
    if (rx + w < 0 || rx >= Object::xRangeSize_ || ry + h < 0 || ry >= Object::yRangeSize_) return;

    // Corners only, and the column is not clamped: a corner just left of
    // the range wraps into the row above. Indices are kept below
    // numSectors, so a wrapped corner never leaves the grid.
    int sx0 = rx >> sectorShift;
    int sx1 = (rx + w - 1) >> sectorShift;
    int sy0 = ry >> sectorShift;
    int sy1 = (ry + h - 1) >> sectorShift;
    int corners[4] = {sx0 + sy0 * xSectors, sx1 + sy0 * xSectors, sx0 + sy1 * xSectors, sx1 + sy1 * xSectors};
    const Cell entered(child, x, y, shape);
    for (int c = 0; c < 4; ++c) {
        int index = corners[c];
        if (static_cast<unsigned>(index) >= static_cast<unsigned>(numSectors)) continue;
        bool seen = false;
        for (int d = 0; d < c; ++d) seen = seen || corners[d] == index;
        if (seen) continue;
        cells.push_back(entered);
        cells.back().sector = index;
    }
}

// Enters `child`, whose parent's origin is (x, y), after its subtree.
void enterChild(Object* child, std::vector<Cell>& cells, int xSectors, int numSectors, float x, float y)
{
    if (child->isSolidRockWall()) return;  // interior rock: unreachable, never tested
    const Shape shape = shapeOf(child);
    // Descendants carry the whole-pixel centre as their origin.
    collectCells(*child, cells, xSectors, numSectors, static_cast<float>(truncToInt(child->xPos + x)),
                 static_cast<float>(truncToInt(child->yPos + y)));
    enterBox(child, shape, cells, xSectors, numSectors, x, y);
}

// Enters the descendants of `parent` in the order the sector lists get them:
// a child's subtree before the child, children in list order. Of the still
// children only those near the range can be entered.
void collectCells(const Object& parent, std::vector<Cell>& cells, int xSectors, int numSectors, float x, float y)
{
    auto enter = [&](Object* child) { enterChild(child, cells, xSectors, numSectors, x, y); };
    StillChildren* still = parent.getStillChildren();
    // A still child has no subtree and its picture is known.
    auto enterStill = [&](std::uint32_t number) {
        const StillChildren::Look& look = still->look(number);
        if (!look.solidRock)
            enterBox(still->child(number), Shape{look.sprite, look.w, look.h}, cells, xSectors, numSectors, x, y);
    };
    walkChildren(parent.attached, still, enter,
                 [&](const StillChildren::Run& run) { visitNearRange(*still, run, x, y, enterStill); });
}

// The grid as one array of entry numbers: sector i holds at(first[i]) ..
// at(first[i + 1] - 1), each sector in the order its entries were made. The
// entries stay where they were made: sorting numbers copies far less.
struct Grid {
    std::vector<Cell> entered;
    std::vector<std::uint32_t> order;
    std::vector<std::size_t> first;

    Cell& at(std::size_t k) { return entered[order[k]]; }
    std::size_t size() const { return order.size(); }
};

// Entries of the last pass, to size the next one in one go.
std::size_t cellsHint = 0;

std::vector<Cell> enterCells(const Object& root, int xSectors, int numSectors, float x, float y)
{
    std::vector<Cell> entered;
    entered.reserve(cellsHint);
    collectCells(root, entered, xSectors, numSectors, x, y);
    if (entered.size() > cellsHint) cellsHint = entered.size();
    return entered;
}

// A stable counting sort by sector keeps each sector's order.
void sortIntoGrid(std::vector<Cell>&& entered, Grid& grid, int numSectors)
{
    grid.entered = std::move(entered);
    const std::vector<Cell>& cells = grid.entered;
    grid.first.assign(static_cast<std::size_t>(numSectors) + 1, 0);
    for (const Cell& c : cells) ++grid.first[static_cast<std::size_t>(c.sector) + 1];
    for (std::size_t i = 1; i < grid.first.size(); ++i) grid.first[i] += grid.first[i - 1];
    std::vector<std::size_t> next(grid.first.begin(), grid.first.end() - 1);
    grid.order.resize(cells.size());
    for (std::size_t i = 0; i < cells.size(); ++i)
        grid.order[next[static_cast<std::size_t>(cells[i].sector)]++] = static_cast<std::uint32_t>(i);
}

void buildGrid(const Object& root, Grid& grid, int xSectors, int numSectors)
{
    sortIntoGrid(enterCells(root, xSectors, numSectors, 0.0f, 0.0f), grid, numSectors);
}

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
    Grid grid;
    buildGrid(*this, grid, xSectors, numSectors);

    // The pairs of each sector as a_testChildrenAgainstChildrenEntries walks
    // them, with a_testOneAgainstOne's guards and tests on the cached state.
    // An ended `a` can report nothing, so no handler can revive it: the rest
    // of its row is skipped.
    // Two walls are never tested: a wall's row goes from one entry that is
    // not a wall to the next (nextOther, within the sector).
    std::vector<std::size_t> nextOther(grid.size());
    for (int s = 0; s < numSectors; ++s) {
        std::size_t other = grid.first[static_cast<std::size_t>(s) + 1];
        for (std::size_t i = other; i-- > grid.first[static_cast<std::size_t>(s)];) {
            nextOther[i] = other;
            if (!grid.at(i).wall) other = i;
        }
    }
    std::size_t generation = 1;
    for (int s = 0; s < numSectors; ++s) {
        const std::size_t end = grid.first[static_cast<std::size_t>(s) + 1];
        for (std::size_t i = grid.first[static_cast<std::size_t>(s)]; i < end; ++i) {
            Cell& a = grid.at(i);
            a.refresh(generation);
            if (a.ended) continue;
            for (std::size_t j = a.wall ? nextOther[i] : i + 1; j < end; j = a.wall ? nextOther[j] : j + 1) {
                Cell& b = grid.at(j);
                // Looking b up is harmless even for a wall pair that is
                // skipped; the tests are combined without branches.
                b.refresh(generation);
                const bool candidate =
                    !(a.wall & b.wall) & (b.entry.object != a.entry.object) & !b.ended & boxesOverlap(a, b);
                if (!candidate || !pixelsMeet(a, b)) continue;
                a.entry.object->collision(b.entry.object);
                ++generation;  // the handler may have changed anything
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
    Grid grid;
    buildGrid(*this, grid, xSectors, numSectors);
    return grid.size();
}

Bool Object::b_testAllDescendantsUsingSectors() const
{
    int xSectors, ySectors, numSectors;
    sectorCounts(xSectors, ySectors, numSectors);
    Grid grid;
    buildGrid(*this, grid, xSectors, numSectors);

    // As b_testChildrenAgainstChildrenEntries per sector; no handler runs,
    // so every cell is looked up once.
    for (int s = 0; s < numSectors; ++s) {
        const std::size_t end = grid.first[static_cast<std::size_t>(s) + 1];
        for (std::size_t i = grid.first[static_cast<std::size_t>(s)]; i < end; ++i) {
            Cell& a = grid.at(i);
            a.refresh(1);
            if (a.ended) continue;
            for (std::size_t j = i + 1; j < end; ++j) {
                Cell& b = grid.at(j);
                b.refresh(1);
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
    std::vector<Cell> entered = enterCells(*this, xSectors, numSectors, x, y);
    // Index the array in entry order first: it grows exactly as it would
    // when filled entry by entry.
    for (const Cell& c : entered) (void)sectors[c.sector];
    Grid grid;
    sortIntoGrid(std::move(entered), grid, numSectors);
    for (int s = 0; s < numSectors; ++s) {
        const std::size_t begin = grid.first[static_cast<std::size_t>(s)];
        std::size_t end = grid.first[static_cast<std::size_t>(s) + 1];
        if (begin == end) continue;
        TList<ObjectAddEntry>& list = sectors[s];
        if (list.isEmpty()) {
            // Front insertion from the last entry gives the entry order.
            while (end > begin) list.add(grid.at(--end).entry);
        } else {
            for (std::size_t i = begin; i < end; ++i) list.addToBack(grid.at(i).entry);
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
