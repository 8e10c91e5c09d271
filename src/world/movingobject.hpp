#pragma once

#include "world/direction.hpp"
#include "world/object.hpp"

// An object with a clamped velocity whose last move can be undone.
class MovingObject : public Object {
  public:
    explicit MovingObject(const SpriteController& controller);
    ~MovingObject() override;

    void iniOldPos();
    void move(float x, float y) override;
    void xSetPos(float x) override;
    void ySetPos(float y) override;
    void setOldPos();
    void moveDone() override;

    void setMaxVel(float xMax, float yMax);
    void xSetVel(float v);
    void ySetVel(float v);
    float xGetVel() const { return xVel; }
    float yGetVel() const { return yVel; }
    float xGetMaxVel() const { return xMaxVel; }
    float yGetMaxVel() const { return yMaxVel; }
    float xGetOldPos() const { return xOldPos; }
    float yGetOldPos() const { return yOldPos; }
    void accelerate(float dx, float dy);
    void resetVelocity();

    // Both step back and bounce: the ends of the two parent chains.
    void preventOverlap(MovingObject* other);
    // Only this object's chain end steps back; `other` stays.
    void preventOverlap(Object* other);

    float xVel;
    float yVel;
    float xMaxVel;
    float yMaxVel;
    float xOldPos;
    float yOldPos;
};
