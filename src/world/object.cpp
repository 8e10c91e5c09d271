#include "world/object.hpp"

#include "foundation/general.hpp"
#include "graphics/sprite.hpp"
#include "world/stillchildren.hpp"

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
    // The indexed children go with the rest: none needs telling.
    delete stillChildren;
    stillChildren = nullptr;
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

namespace {

// Still children neither move, animate, fire, create nor end.
void passOver(const StillChildren::Run&) {}

}  // namespace

void Object::indexStillChildren()
{
    forgetStillChildren();
    stillChildren = StillChildren::build(attached);
    if (stillChildren == nullptr) return;
    for (std::uint32_t i = 0; i < stillChildren->size(); ++i)
        stillChildren->child(i)->passedOverBy(&stillChildren->checkFireWalks);
}

void Object::forgetStillChildren()
{
    if (stillChildren == nullptr) return;
    for (std::uint32_t i = 0; i < stillChildren->size(); ++i) stillChildren->child(i)->passedOverBy(nullptr);
    delete stillChildren;
    stillChildren = nullptr;
}

void Object::move(float x, float y)
{
    walkChildren(
        attached, stillChildren, [&](Object* child) { child->move(x + xPos, y + yPos); }, passOver);
}

void Object::checkFire(TList<Player*>& players)
{
    if (stillChildren != nullptr) ++stillChildren->checkFireWalks;
    walkChildren(
        attached, stillChildren, [&](Object* child) { child->checkFire(players); }, passOver);
}

void Object::update(float x, float y)
{
    // A still picture has nothing to advance, so its range test is skipped.
    const SourceType source = spriteController.getSourceType();
    if ((source == SOURCE_ANIMATION || source == SOURCE_ANIMATIONSET) && withinRange(x, y)) spriteController.update();
    walkChildren(
        attached, stillChildren, [&](Object* child) { child->update(x + xPos, y + yPos); }, passOver);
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
    return placeOnScreen(spriteController.getSpritePtr(), x, y, sx, sy);
}

namespace {

// The active range and the camera as the float sums of the range test and
// the screen position use them, converted once for all the objects of a walk.
struct Placing {
    float left, right, top, bottom;
    float xCamera, yCamera;
};

Placing currentPlacing()
{
    return Placing{static_cast<float>(Object::xRangePos_), static_cast<float>(Object::xRangePos_ + Object::xRangeSize_),
                   static_cast<float>(Object::yRangePos_), static_cast<float>(Object::yRangePos_ + Object::yRangeSize_),
                   static_cast<float>(X_CAMERA_POS),       static_cast<float>(Y_CAMERA_POS)};
}

// Left and top edges may touch the range border, right and bottom may not.
inline bool insideRange(const Placing& p, float cx, float cy, float hx, float hy)
{
    return cx - hx >= p.left && cx + hx < p.right && cy - hy >= p.top && cy + hy < p.bottom;
}

// withinRange and the screen position of the top left for a sprite whose
// centre stands at (ax, ay).
inline bool place(const Placing& p, const Sprite& sprite, float ax, float ay, int& sx, int& sy)
{
    const float hx = static_cast<float>(sprite.xGetSize() >> 1);
    const float hy = static_cast<float>(sprite.yGetSize() >> 1);
    if (!insideRange(p, ax, ay, hx, hy)) return false;
    sx = static_cast<int>(ax - p.xCamera - hx);
    sy = static_cast<int>(ay - p.yCamera - hy);
    return true;
}

}  // namespace

const Sprite* Object::placeOnScreen(const Sprite* sprite, float x, float y, int& sx, int& sy) const
{
    if (sprite == nullptr || !place(currentPlacing(), *sprite, xPos + x, yPos + y, sx, sy)) return nullptr;
    return sprite;
}

void Object::drawAttached(float x, float y) const
{
    // Most objects have no children: nothing to set up for them.
    if (attached.isEmpty()) return;
    const float cx = x + xPos, cy = y + yPos;
    auto drawChild = [&](Object* child) { child->draw(cx, cy); };
    // A still child draws as Object::draw does, its picture known and no
    // children under it; most of those near the range are off the screen.
    const Placing placing = currentPlacing();
    auto drawStill = [&](std::uint32_t number) {
        const Sprite* sprite = stillChildren->look(number).sprite;
        if (sprite == nullptr) return;
        const Object* child = stillChildren->child(number);
        int sx = 0, sy = 0;
        if (place(placing, *sprite, child->xPos + cx, child->yPos + cy, sx, sy) && sprite->meetsWindow(sx, sy))
            sprite->draw(sx, sy, DRAW_ONTO);
    };
    walkChildren(attached, stillChildren, drawChild,
                 [&](const StillChildren::Run& run) { visitNearRange(*stillChildren, run, cx, cy, drawStill); });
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

Bool boxWithinRange(float cx, float cy, float hx, float hy)
{
    return insideRange(currentPlacing(), cx, cy, hx, hy) ? TRUE : FALSE;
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
    walkChildren(
        attached, stillChildren, [&](Object* child) { child->retrieveNewObjects(attached, 0.0f, 0.0f); }, passOver);
}

void Object::retrieveNewObjects(TList<Object*>& rootList, float x, float y)
{
    for (TIterator<Object*> it(newObjects); it.more();) {
        Object* created = it.next();
        created->xSetPos((created->xGetPos() + xPos) + x);
        created->ySetPos((created->yGetPos() + yPos) + y);
    }
    rootList.addList(newObjects);
    newObjects.reset();

    // Siblings land in front of our list, behind the cursor: not visited now.
    walkChildren(
        attached, stillChildren,
        [&](Object* child) {
            child->retrieveNewObjects(rootList, x + xPos, y + yPos);
            attached.addList(child->newSiblings);
            child->newSiblings.reset();
        },
        passOver);
}

void Object::removeRedundantAttached()
{
    walkChildren(
        attached, stillChildren,
        [&](Object* child) {
            child->removeRedundantAttached();
            if (child->isPlayer()) {
                if (child->isEnd() || child->isWellThroughGate()) attached.remove(child);
            } else if (child->isEnd()) {
                attached.remove(child);
                delete child;
            }
        },
        passOver);
}

void Object::removeAllAttached()
{
    forgetStillChildren();
    deleteAll(attached);
}
