// The collision family of Object: the sector grid, the pair tests and the
// read-only queries.
#include <climits>

#include "foundation/general.hpp"
#include "graphics/sprite.hpp"
#include "world/object.hpp"

namespace {

constexpr int sectorShift = 6;  // sectors are 64 x 64 pixels

// Truncation toward zero; a position far beyond any level saturates instead
// of overflowing the conversion (such an object is outside the range anyway).
int truncToInt(float v) {
    constexpr float limit = static_cast<float>(1 << 29);
    if (!(v < limit)) return v != v ? 0 : (1 << 29);
    if (!(v > -limit)) return -(1 << 29);
    return static_cast<int>(v);
}

TList<Object*>& mutableList(const TList<Object*>& list) {
    return const_cast<TList<Object*>&>(list);
}

// A range narrower or lower than one sector gives no sectors at all.
void sectorCounts(int& xSectors, int& ySectors, int& numSectors) {
    xSectors = Object::xRangeSize_ >> sectorShift;
    ySectors = Object::yRangeSize_ >> sectorShift;
    if (xSectors <= 0 || ySectors <= 0) {
        xSectors = ySectors = 0;
    }
    numSectors = xSectors * ySectors;
}

}  // namespace

ObjectAddEntry::ObjectAddEntry(Object* object, float xOffset, float yOffset)
    : object(object), xOffset(xOffset), yOffset(yOffset) {}

// ------------------------------------------------------------ the grid pass

void Object::a_testAllDescendantsUsingSectors() {
    int xSectors, ySectors, numSectors;
    sectorCounts(xSectors, ySectors, numSectors);
    TArrayExt<TList<ObjectAddEntry>> sectors(numSectors);
    putObjectsIntoSectors(sectors, xSectors, ySectors, numSectors, 0.0f, 0.0f);
    for (int i = 0; i < numSectors; ++i) a_testChildrenAgainstChildrenEntries(sectors[i]);
}

Bool Object::b_testAllDescendantsUsingSectors() const {
    int xSectors, ySectors, numSectors;
    sectorCounts(xSectors, ySectors, numSectors);
    TArrayExt<TList<ObjectAddEntry>> sectors(numSectors);
    putObjectsIntoSectors(sectors, xSectors, ySectors, numSectors, 0.0f, 0.0f);
    for (int i = 0; i < numSectors; ++i)
        if (b_testChildrenAgainstChildrenEntries(sectors[i])) return TRUE;
    return FALSE;
}

void Object::putObjectsIntoSectors(TArrayExt<TList<ObjectAddEntry>>& sectors, int xSectors,
                                   int ySectors, int numSectors, float x, float y) const {
    for (TIterator<Object*> it(mutableList(attached)); it.more();) {
        Object* child = it.next();
        if (child->isSolidRockWall()) continue;  // interior rock: unreachable, never tested

        int w = child->xGetSize();
        int h = child->yGetSize();
        int cx = truncToInt(child->xGetPos() + x);
        int cy = truncToInt(child->yGetPos() + y);
        int left = cx - (w >> 1);
        int top = cy - (h >> 1);

        // Descendants carry the whole-pixel centre as their origin.
        child->putObjectsIntoSectors(sectors, xSectors, ySectors, numSectors,
                                     static_cast<float>(cx), static_cast<float>(cy));

        int rx = left - xRangePos_;
        int ry = top - yRangePos_;
        if (rx + w < 0 || rx >= xRangeSize_ || ry + h < 0 || ry >= yRangeSize_) continue;

        // Corners only, and the column is not clamped: a corner just left of
        // the range wraps into the row above. Indices are kept below
        // numSectors, so a wrapped corner never leaves the grid.
        int sx0 = rx >> sectorShift;
        int sx1 = (rx + w - 1) >> sectorShift;
        int sy0 = ry >> sectorShift;
        int sy1 = (ry + h - 1) >> sectorShift;
        int corners[4] = {sx0 + sy0 * xSectors, sx1 + sy0 * xSectors, sx0 + sy1 * xSectors,
                          sx1 + sy1 * xSectors};
        for (int c = 0; c < 4; ++c) {
            int index = corners[c];
            if (static_cast<unsigned>(index) >= static_cast<unsigned>(numSectors)) continue;
            bool seen = false;
            for (int d = 0; d < c; ++d) seen = seen || corners[d] == index;
            if (!seen) sectors[index].addToBack(ObjectAddEntry(child, x, y));
        }
    }
}

void Object::putObjectsIntoList(TList<ObjectAddEntry>& list, float x, float y) const {
    for (TIterator<Object*> it(mutableList(attached)); it.more();) {
        Object* child = it.next();
        child->putObjectsIntoList(list, child->xPos + x, child->yPos + y);
        list.add(ObjectAddEntry(child, x, y));
    }
}

// ------------------------------------------------------- reporting tests

void Object::a_testChildrenAgainstChildrenEntries(TList<ObjectAddEntry>& list) {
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

void Object::a_testOneAgainstOne(float x, float y, Object* other, float ox, float oy) {
    if (other == this || end || other->isEnd()) return;
    int ix = truncToInt(x), iy = truncToInt(y);
    int iox = truncToInt(ox), ioy = truncToInt(oy);
    if (boundaryTest(ix, iy, other, iox, ioy) && pixelTest(ix, iy, other, iox, ioy)) collision(other);
}

void Object::a_testChildrenAgainstChildren() {
    for (TIterator<Object*> outer(attached); outer.more();) {
        Object* a = outer.next();
        TIterator<Object*> inner(attached);
        inner.cursorTo(outer);
        while (inner.more()) a->a_testOneAgainstOne(0.0f, 0.0f, inner.next(), 0.0f, 0.0f);
    }
}

void Object::a_testAllDescendants() {
    TList<ObjectAddEntry> list;
    putObjectsIntoList(list, 0.0f, 0.0f);
    a_testChildrenAgainstChildrenEntries(list);
}

void Object::a_testAllDescendantsAgainstOne(float x, float y, Object* other, float ox, float oy) {
    TList<ObjectAddEntry> list;
    putObjectsIntoList(list, x, y);
    for (TIterator<ObjectAddEntry> it(list); it.more();) {
        ObjectAddEntry e = it.next();
        e.object->a_testOneAgainstOne(e.xOffset, e.yOffset, other, ox, oy);
    }
}

// ------------------------------------------------------------ the queries

Bool Object::b_testOneAgainstOne(float x, float y, const Object* other, float ox, float oy) const {
    if (end || other->isEnd()) return FALSE;
    int ix = truncToInt(x), iy = truncToInt(y);
    int iox = truncToInt(ox), ioy = truncToInt(oy);
    return (boundaryTest(ix, iy, other, iox, ioy) && pixelTest(ix, iy, other, iox, ioy)) ? TRUE
                                                                                          : FALSE;
}

Bool Object::b_testChildrenAgainstOne(float x, float y, const Object* other, float ox,
                                      float oy) const {
    for (TIterator<Object*> it(mutableList(attached)); it.more();)
        if (it.next()->b_testOneAgainstOne(xPos + x, yPos + y, other, ox, oy)) return TRUE;
    return FALSE;
}

Bool Object::b_testAllDescendantsAgainstOne(float x, float y, const Object* other, float ox,
                                            float oy) const {
    TList<ObjectAddEntry> list;
    putObjectsIntoList(list, x, y);
    for (TIterator<ObjectAddEntry> it(list); it.more();) {
        ObjectAddEntry e = it.next();
        if (e.object->b_testOneAgainstOne(e.xOffset, e.yOffset, other, ox, oy)) return TRUE;
    }
    return FALSE;
}

Bool Object::b_testChildrenAgainstChildrenEntries(TList<ObjectAddEntry>& list) const {
    for (TIterator<ObjectAddEntry> outer(list); outer.more();) {
        ObjectAddEntry a = outer.next();
        TIterator<ObjectAddEntry> inner(list);
        inner.cursorTo(outer);
        while (inner.more()) {
            ObjectAddEntry b = inner.next();
            if (a.object->b_testOneAgainstOne(a.xOffset, a.yOffset, b.object, b.xOffset, b.yOffset))
                return TRUE;
        }
    }
    return FALSE;
}

Bool Object::b_testAllDescendants() const {
    TList<ObjectAddEntry> list;
    putObjectsIntoList(list, 0.0f, 0.0f);
    return b_testChildrenAgainstChildrenEntries(list);
}

// ------------------------------------------------------- box and pixels

Bool Object::boundaryTest(int x, int y, const Object* other, int ox, int oy) const {
    // Exact halves; the other box's far edge touching ours counts, its near
    // edge touching ours does not.
    float hw = static_cast<float>(xGetSize()) / 2.0f;
    float hh = static_cast<float>(yGetSize()) / 2.0f;
    float ohw = static_cast<float>(other->xGetSize()) / 2.0f;
    float ohh = static_cast<float>(other->yGetSize()) / 2.0f;
    float ax = xPos + static_cast<float>(x);
    float ay = yPos + static_cast<float>(y);
    float bx = other->xPos + static_cast<float>(ox);
    float by = other->yPos + static_cast<float>(oy);
    bool overlap = bx - ohw < ax + hw && bx + ohw >= ax - hw && by - ohh < ay + hh &&
                   by + ohh >= ay - hh;
    return overlap ? TRUE : FALSE;
}

Bool Object::pixelTest(int x, int y, const Object* other, int ox, int oy) const {
    const Sprite* mine = spriteController.getSpritePtr();
    const Sprite* theirs = other->spriteController.getSpritePtr();
    if (mine == nullptr || theirs == nullptr) return FALSE;
    float lx = static_cast<float>(xPos + x - X_CAMERA_POS - xGetSize() / 2.0);
    float ty = static_cast<float>(yPos + y - Y_CAMERA_POS - yGetSize() / 2.0);
    float olx = static_cast<float>(other->xPos + ox - X_CAMERA_POS - other->xGetSize() / 2.0);
    float oty = static_cast<float>(other->yPos + oy - Y_CAMERA_POS - other->yGetSize() / 2.0);
    return mine->pixelTest(theirs, truncToInt(olx - lx), truncToInt(oty - ty)) ? TRUE : FALSE;
}
