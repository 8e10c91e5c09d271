/*
 * Adds velocity and a one-step undo to the object tree. Each position change through the setters
 * first saves the old coordinate, and moveDone restores it and reverses the velocity. Velocity is
 * clamped per axis, and overlaps are resolved at the top of a parent chain so that linked objects
 * react as one.
 */
#include "world/movingobject.hpp"

MovingObject::MovingObject(const SpriteController& controller)
    : Object(controller), xVel(0.0f), yVel(0.0f), xMaxVel(0.0f), yMaxVel(0.0f), xOldPos(0.0f), yOldPos(0.0f)
{
}

MovingObject::~MovingObject() = default;

void MovingObject::iniOldPos()
{
    // Makes the saved position equal the current one, so an undo before the next move changes
    // nothing.
    xOldPos = xPos;
    yOldPos = yPos;
}

void MovingObject::move(float x, float y)
{
    xSetPos(xPos + xVel);
    ySetPos(yPos + yVel);
    // Runs after the own step, so the children are passed the new position as their origin.
    Object::move(x, y);
}

void MovingObject::xSetPos(float x)
{
    xOldPos = xPos;
    xPos = x;
}

void MovingObject::ySetPos(float y)
{
    yOldPos = yPos;
    yPos = y;
}

void MovingObject::setOldPos()
{
    // Writes the fields directly: going through the setters would overwrite the saved position,
    // and a repeated undo now stays put.
    xPos = xOldPos;
    yPos = yOldPos;
}

void MovingObject::moveDone()
{
    setOldPos();
    xSetVel(-xGetVel());
    ySetVel(-yGetVel());
}

void MovingObject::setMaxVel(float xMax, float yMax)
{
    // The current velocity is not clamped again until the next xSetVel or ySetVel.
    xMaxVel = xMax;
    yMaxVel = yMax;
}

void MovingObject::xSetVel(float v)
{
    // The limit starts at 0, which pins the velocity to 0 until setMaxVel is called.
    xVel = v;
    if (xVel > xMaxVel) xVel = xMaxVel;
    if (xVel < -xMaxVel) xVel = -xMaxVel;
}

void MovingObject::ySetVel(float v)
{
    yVel = v;
    if (yVel > yMaxVel) yVel = yMaxVel;
    if (yVel < -yMaxVel) yVel = -yMaxVel;
}

void MovingObject::accelerate(float dx, float dy)
{
    xSetVel(xVel + dx);
    ySetVel(yVel + dy);
}

void MovingObject::resetVelocity()
{
    xVel = 0.0f;
    yVel = 0.0f;
}

// Parent links only ever name movable objects (missile chains, aliens); a
// parent of another kind ends the chain and takes the plain step back.
void MovingObject::preventOverlap(MovingObject* other)
{
    // Climbs this object's chain first. At its top the call is repeated from the other chain with
    // the roles swapped, so both tops end up in the last branch and each steps back once.
    if (Object* p = getParent()) {
        if (auto* mp = dynamic_cast<MovingObject*>(p))
            mp->preventOverlap(other);
        else
            p->moveDone();
    } else if (Object* op = other->getParent()) {
        if (auto* mop = dynamic_cast<MovingObject*>(op))
            mop->preventOverlap(this);
        else
            op->moveDone();
    } else {
        moveDone();
        other->moveDone();
    }
}

void MovingObject::preventOverlap(Object* other)
{
    if (Object* p = getParent()) {
        if (auto* mp = dynamic_cast<MovingObject*>(p))
            mp->preventOverlap(other);
        else
            p->moveDone();
    } else {
        moveDone();
    }
}
