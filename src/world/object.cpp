/*
 * Implements the tree that level objects live in: each walk handles a node and passes its position
 * on to the children as part of their offset, since positions are relative to the parent. Drawing
 * and animation are limited to one active range shared by all objects. Objects created during a
 * frame wait in pending lists until the retrieve step links them into the tree, and ended ones are
 * unlinked and deleted by the removal step. Players are unlinked but never deleted here.
 */
#include "world/object.hpp"

#include "foundation/general.hpp"
#include "graphics/sprite.hpp"

int Object::idCounter_ = 1;
int Object::xRangePos_ = 0;
int Object::yRangePos_ = 0;
int Object::xRangeSize_ = 0;
int Object::yRangeSize_ = 0;

Object::Object(const SpriteController& controller)
    : xPos(0.0f), yPos(0.0f), end(FALSE), spriteController(controller), id(0), parent(nullptr)
{
    spriteController.randomSpriteFrame();
    // Ids are reused after the counter wraps, so a long-lived object can share its id with a newer
    // one.
    id = static_cast<std::int16_t>(idCounter_);
    ++idCounter_;
    if (idCounter_ >= 32767) idCounter_ = 1;
}

Object::~Object()
{
    deleteAll(attached);
    deleteAll(newObjects);
    deleteAll(newSiblings);
}

void Object::deleteUnlessPlayer(Object* child)
{
    if (!child->isPlayer()) delete child;
}

void Object::deleteAll(TList<Object*>& list)
{
    // Unlink first: a child's destructor must never see itself still listed.
    TList<Object*> old(list);
    list.reset();
    for (TIterator<Object*> it(old); it.more();) deleteUnlessPlayer(it.next());
}

// ---------------------------------------------------------------- the walks

void Object::move(float x, float y)
{
    // The object's own position stays as it is here; a moving kind changes it before calling this.
    for (TIterator<Object*> it(attached); it.more();) it.next()->move(x + xPos, y + yPos);
}

void Object::checkFire(TList<Player*>& players)
{
    for (TIterator<Object*> it(attached); it.more();) it.next()->checkFire(players);
}

void Object::update(float x, float y)
{
    // A still picture has nothing to advance, so its range test is skipped.
    const SourceType source = spriteController.getSourceType();
    if ((source == SOURCE_ANIMATION || source == SOURCE_ANIMATIONSET) && withinRange(x, y)) spriteController.update();
    // Children are visited even when this object is out of range, as they may lie inside it.
    for (TIterator<Object*> it(attached); it.more();) it.next()->update(x + xPos, y + yPos);
}

void Object::draw(float x, float y) const
{
    int sx = 0, sy = 0;
    // The own sprite goes first, so children are painted over it.
    if (const Sprite* sprite = spriteOnScreen(x, y, sx, sy)) sprite->draw(sx, sy, DRAW_ONTO);
    drawAttached(x, y);
}

const Sprite* Object::spriteOnScreen(float x, float y, int& sx, int& sy) const
{
    const Sprite* sprite = spriteController.getSpritePtr();
    if (sprite == nullptr || !spriteWithinRange(sprite, x, y)) return nullptr;
    // The position is the sprite's centre. At level x 100 with the camera at 20, a sprite 33 wide
    // has its left edge at 100 - 20 - 16 = 64.
    sx = static_cast<int>(xPos + x - X_CAMERA_POS - (sprite->xGetSize() >> 1));
    sy = static_cast<int>(yPos + y - Y_CAMERA_POS - (sprite->yGetSize() >> 1));
    return sprite;
}

void Object::drawAttached(float x, float y) const
{
    for (TIterator<Object*> it(attached); it.more();) it.next()->draw(x + xPos, y + yPos);
}

void Object::xSetPos(float x)
{
    xPos = x;
}
void Object::ySetPos(float y)
{
    yPos = y;
}
void Object::moveDone() {}

// ----------------------------------------------------- size, state and range

Bool Object::isAnimationFinished() const
{
    return spriteController.isAnimationFinished() ? TRUE : FALSE;
}

void Object::setRange(int xPos, int yPos, int xSize, int ySize)
{
    // Static, so it applies to every object at once. Before the first call the size is 0 and no
    // range test can succeed.
    xRangePos_ = xPos;
    yRangePos_ = yPos;
    xRangeSize_ = xSize;
    yRangeSize_ = ySize;
}

namespace {

// Left and top edges may touch the range border, right and bottom may not.
Bool boxWithinRange(float cx, float cy, float hx, float hy)
{
    // The whole box must fit. For a range from 0 to 640 and a half width of 16, the centre may lie
    // from 16 up to but not including 624.
    bool inside = cx - hx >= static_cast<float>(Object::xRangePos_) &&
                  cx + hx < static_cast<float>(Object::xRangePos_ + Object::xRangeSize_) &&
                  cy - hy >= static_cast<float>(Object::yRangePos_) &&
                  cy + hy < static_cast<float>(Object::yRangePos_ + Object::yRangeSize_);
    return inside ? TRUE : FALSE;
}

}  // namespace

Bool Object::withinRange(float x, float y) const
{
    return spriteWithinRange(spriteController.getSpritePtr(), x, y);
}

Bool Object::spriteWithinRange(const Sprite* sprite, float x, float y) const
{
    // Without a sprite the box shrinks to a point, and the test is on the position alone.
    int w = sprite != nullptr ? sprite->xGetSize() : 0;
    int h = sprite != nullptr ? sprite->yGetSize() : 0;
    return boxWithinRange(xPos + x, yPos + y, static_cast<float>(w >> 1), static_cast<float>(h >> 1));
}

Bool Object::withinExtraRange(float x, float y, float xSize, float ySize) const
{
    // Cutting to whole pixels matches the halving of sprite sizes: 33 gives 16 in both.
    float hx = static_cast<float>(static_cast<int>(xSize / 2.0));
    float hy = static_cast<float>(static_cast<int>(ySize / 2.0));
    return boxWithinRange(xPos + x, yPos + y, hx, hy);
}

// ------------------------------------------------------ end-of-frame steps

void Object::startRetrieveNewObjects()
{
    // The children are asked with offset 0, so the created objects end up relative to this object,
    // whose list they join.
    for (TIterator<Object*> it(attached); it.more();) it.next()->retrieveNewObjects(attached, 0.0f, 0.0f);
}

void Object::retrieveNewObjects(TList<Object*>& rootList, float x, float y)
{
    for (TIterator<Object*> it(newObjects); it.more();) {
        Object* created = it.next();
        // Converts from creator-relative to root-relative: an object created at 3 by a parent at
        // 10, itself inside a child at 100, lands at 3 + 10 + 100 = 113.
        created->xSetPos((created->xGetPos() + xPos) + x);
        created->ySetPos((created->yGetPos() + yPos) + y);
    }
    rootList.addList(newObjects);
    // The root list owns these objects now; leaving them here too would delete them twice.
    newObjects.reset();

    // Siblings land in front of our list, behind the cursor: not visited now.
    for (TIterator<Object*> it(attached); it.more();) {
        Object* child = it.next();
        child->retrieveNewObjects(rootList, x + xPos, y + yPos);
        // Siblings need no shift, because their positions are already relative to this same
        // parent.
        attached.addList(child->newSiblings);
        child->newSiblings.reset();
    }
}

void Object::removeRedundantAttached()
{
    for (TIterator<Object*> it(attached); it.more();) {
        Object* child = it.next();
        // Descends first, so ended objects deeper down are gone before this child may be deleted
        // along with the rest of its subtree.
        child->removeRedundantAttached();
        if (child->isPlayer()) {
            // A player also leaves the tree on passing well through a gate, without having ended,
            // and is only unlinked.
            if (child->isEnd() || child->isWellThroughGate()) attached.remove(child);
        } else if (child->isEnd()) {
            // Unlinking comes before the delete so the list never holds a dangling pointer. The
            // walk depends on the iterator tolerating removal of the element it has just returned.
            attached.remove(child);
            delete child;
        }
    }
}

void Object::removeAllAttached()
{
    // Objects still waiting in newObjects and newSiblings are not touched.
    deleteAll(attached);
}
