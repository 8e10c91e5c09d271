#pragma once

#include "foundation/enums.hpp"
#include "world/movingobject.hpp"

// A moving object that steers towards a destination point, accelerating by
// a fixed step per frame and braking inside its stop distance.
class DestObject : public MovingObject {
  public:
    explicit DestObject(const SpriteController& controller);
    ~DestObject() override;

    void setAcceleration(float xAcc, float yAcc);
    void setDest(int x, int y);
    int xGetDest() const { return xDest; }
    int yGetDest() const { return yDest; }
    Bool moveTowardsDest(float x, float y);

    void xSpeedUp(DirectionPosNeg d);
    void ySpeedUp(DirectionPosNeg d);
    void xSlowDown(DirectionPosNeg d, float remaining);
    void ySlowDown(DirectionPosNeg d, float remaining);
    float calcXStopDistance() const;
    float calcYStopDistance() const;

    float xAcceleration;
    float yAcceleration;
    float xStopDistance;
    float yStopDistance;
    int xDest;
    int yDest;
};
