/*
 * Steers an object to a target point by choosing a velocity for each axis separately, then letting
 * the base class apply it. Far from the target it accelerates, and inside the stop distance it
 * follows a braking curve built from the same acceleration step. The stop distances are cached and
 * derive from the maximum velocity, so setMaxVel has to come before setAcceleration.
 */
#include "world/dest_object.hpp"

DestObject::DestObject(const SpriteController& controller)
    : MovingObject(controller),
      xAcceleration(0.0f),
      yAcceleration(0.0f),
      xStopDistance(0.0f),
      yStopDistance(0.0f),
      xDest(0),
      yDest(0)
{
}

DestObject::~DestObject() = default;

namespace {

// Distance covered while braking from the limit to 0, one step per frame.
// A step that is not positive could never reach the limit: it gives 0.
float stopDistance(float maxVel, float acceleration)
{
    if (!(acceleration > 0.0f)) return 0.0f;
    float speed = 0.0f;
    float distance = 0.0f;
    // The speed is added after each step, so a limit of 2 with step 0.5 gives 0.5 + 1 + 1.5 + 2 =
    // 5.
    while (maxVel > speed) {
        float next = acceleration + speed;
        if (next == speed) break;  // the step no longer counts at this speed
        speed = next;
        distance = speed + distance;
    }
    return distance;
}

// The smallest multiple of the step whose braking distance reaches r.
float brakingSpeed(float acceleration, float r)
{
    if (!(acceleration > 0.0f)) return 0.0f;
    float v = 0.0f;
    float sum = 0.0f;
    // With step 0.5 and r = 3 the sums run 0.5, 1.5, 3 and the result is 1.5; r = 2 also gives
    // 1.5, because the sum must reach r. An r of 0 gives 0.
    while (sum < r) {
        float next = acceleration + v;
        float nextSum = next + sum;
        if (next == v || nextSum == sum) break;  // an unreachable distance
        v = next;
        sum = nextSum;
    }
    return v;
}

}  // namespace

float DestObject::calcXStopDistance() const
{
    return stopDistance(xMaxVel, xAcceleration);
}
float DestObject::calcYStopDistance() const
{
    return stopDistance(yMaxVel, yAcceleration);
}

void DestObject::setAcceleration(float xAcc, float yAcc)
{
    xAcceleration = xAcc;
    yAcceleration = yAcc;
    // Cached here only: a later change of the maximum velocity leaves these values stale until
    // this is called again.
    xStopDistance = calcXStopDistance();
    yStopDistance = calcYStopDistance();
}

void DestObject::setDest(int x, int y)
{
    xDest = x;
    yDest = y;
}

void DestObject::xSpeedUp(DirectionPosNeg d)
{
    xSetVel(xVel + xAcceleration * static_cast<float>(d));
}
void DestObject::ySpeedUp(DirectionPosNeg d)
{
    ySetVel(yVel + yAcceleration * static_cast<float>(d));
}

void DestObject::xSlowDown(DirectionPosNeg d, float remaining)
{
    float dir = static_cast<float>(d);
    float v = brakingSpeed(xAcceleration, remaining);
    // Multiplying by dir measures speed towards the target, so motion away from it is negative and
    // takes the other branch.
    if (xVel * dir >= v) {
        xSetVel(v * dir);
    } else {
        xSpeedUp(d);
        if (xVel > remaining) xSetVel(remaining);
    }
}

void DestObject::ySlowDown(DirectionPosNeg d, float remaining)
{
    float dir = static_cast<float>(d);
    float v = brakingSpeed(yAcceleration, remaining);
    if (yVel * dir >= v) {
        ySetVel(v * dir);
    } else {
        ySpeedUp(d);
        if (yVel > remaining) ySetVel(remaining);
    }
}

Bool DestObject::moveTowardsDest(float x, float y)
{
    float dx = static_cast<float>(xDest);
    // With a destination of 100 and a stop distance of 5, positions below 95 accelerate, 95 to 100
    // brake, and those above 105 accelerate back.
    if (dx - xStopDistance > xPos)
        xSpeedUp(DIRECTION_POS);
    else if (dx >= xPos)
        xSlowDown(DIRECTION_POS, dx - xPos);
    else if (dx + xStopDistance < xPos)
        xSpeedUp(DIRECTION_NEG);
    else
        xSlowDown(DIRECTION_NEG, xPos - dx);

    float dy = static_cast<float>(yDest);
    if (dy - yStopDistance > yPos)
        ySpeedUp(DIRECTION_POS);
    else if (dy >= yPos)
        ySlowDown(DIRECTION_POS, dy - yPos);
    else if (dy + yStopDistance < yPos)
        ySpeedUp(DIRECTION_NEG);
    else
        ySlowDown(DIRECTION_NEG, yPos - dy);

    MovingObject::move(x, y);
    // Exact comparison, made after the move: an axis that is merely close does not count as
    // arrived.
    return (xPos == dx && yPos == dy) ? TRUE : FALSE;
}
