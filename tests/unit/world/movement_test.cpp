/*
 * Checks how objects change velocity and position, how a move is undone after a collision, and how
 * a DestObject steers to a point. Velocities are clamped when they are set, against limits that
 * start at 0, so setMaxVel has to come before any velocity. A move keeps the old position, and
 * moveDone and preventOverlap rely on it to step back. Stop distances follow from limit and
 * acceleration and tell a steering object when to brake.
 */
#include <gtest/gtest.h>

#include <memory>

#include "support/inert.hpp"
#include "world/dest_object.hpp"
#include "world/movingobject.hpp"
#include "world_support.hpp"

using namespace worldtest;

namespace {

class Steered : public support::Inert<DestObject> {
  public:
    Steered() : Inert(SpriteController{}) {}
};

class Movement : public ::testing::Test {
  protected:
    void SetUp() override { journal().clear(); }
};

// The limits start at 0, so a velocity of 3 or -3 is clamped to nothing.
TEST_F(Movement, NothingMovesBeforeALimitIsSet)
{
    Probe p(SpriteController{});
    p.xSetVel(3);
    p.ySetVel(-3);
    EXPECT_EQ(p.xGetVel(), 0.0f);
    EXPECT_EQ(p.yGetVel(), 0.0f);
}

struct VelCase {
    float start;
    float set;
    float accelerate;
    float expected;
};

TEST_F(Movement, VelocitiesAreClampedToTheirLimit)
{
    const VelCase cases[] = {
        {0, 5, 0, 2}, {0, -5, 0, -2}, {0, 1.5f, 0, 1.5f}, {1.5f, 1.5f, 1, 2}, {-1.5f, -1.5f, -1, -2},
    };
    for (const VelCase& c : cases) {
        Probe p(SpriteController{});
        p.setMaxVel(2, 2);
        p.xSetVel(c.set);
        // The sum is clamped as well: 1.5 + 1 = 2.5 becomes 2.
        p.accelerate(c.accelerate, 0);
        EXPECT_EQ(p.xGetVel(), c.expected) << c.set << " + " << c.accelerate;
    }
}

TEST_F(Movement, NewLimitsDoNotClampVelocitiesAlreadySet)
{
    Probe p(SpriteController{});
    p.setMaxVel(4, 4);
    p.xSetVel(4);
    // Clamping happens when a velocity is set, so a lower limit leaves the present 4 alone.
    p.setMaxVel(1, 1);
    EXPECT_EQ(p.xGetVel(), 4.0f);
    p.resetVelocity();
    EXPECT_EQ(p.xGetVel(), 0.0f);
}

TEST_F(Movement, MoveDoneUndoesTheMoveAndBounces)
{
    Probe p(SpriteController{});
    p.xSetPos(10);
    p.ySetPos(20);
    p.setMaxVel(2, 2);
    p.xSetVel(1);
    p.ySetVel(-0.5f);
    p.move(0, 0);
    EXPECT_FLOAT_EQ(p.xGetPos(), 11);
    EXPECT_FLOAT_EQ(p.yGetPos(), 19.5f);
    p.moveDone();
    EXPECT_FLOAT_EQ(p.xGetPos(), 10);
    EXPECT_FLOAT_EQ(p.yGetPos(), 20);
    EXPECT_FLOAT_EQ(p.xGetVel(), -1);
    EXPECT_FLOAT_EQ(p.yGetVel(), 0.5f);
    // A second undo in the same frame restores the same place again.
    p.moveDone();
    EXPECT_FLOAT_EQ(p.xGetPos(), 10);
    // Each undo turns the velocity round, so the second one restores the original direction while
    // the position stays put.
    EXPECT_FLOAT_EQ(p.xGetVel(), 1);
}

TEST_F(Movement, MoveCarriesTheChildrenWithTheNewPosition)
{
    Probe parent(SpriteController{});
    parent.name = "parent";
    auto* child = new Probe(SpriteController{});
    child->name = "child";
    parent.attached.add(child);
    parent.setMaxVel(5, 5);
    parent.xSetVel(5);
    parent.move(100, 0);
    ASSERT_EQ(journal().calls.size(), 2u);
    // The parent moves first, from 0 to 5, and hands down 100 + 5. The first journal entry is its
    // own move.
    EXPECT_EQ(journal().calls[1], "move:child:105,0");
}

TEST_F(Movement, IniOldPosAndSetOldPos)
{
    Probe p(SpriteController{});
    p.xSetPos(5);
    // The setter keeps the previous position as the old one, here 5.
    p.xSetPos(8);
    EXPECT_FLOAT_EQ(p.xGetOldPos(), 5);
    p.iniOldPos();
    EXPECT_FLOAT_EQ(p.xGetOldPos(), 8);
    p.xPos = 30;  // moved without the setter
    p.setOldPos();
    EXPECT_FLOAT_EQ(p.xGetPos(), 8);
    EXPECT_FLOAT_EQ(p.xGetOldPos(), 8);
}

TEST_F(Movement, StopDistances)
{
    Steered a;
    // The limits come first because setAcceleration computes the stop distances from them; the
    // second object below shows that limits of 0 give 0.
    a.setMaxVel(2, 1);
    a.setAcceleration(0.5f, 0.02f);
    EXPECT_FLOAT_EQ(a.xStopDistance, 5.0f);  // 0.5 + 1 + 1.5 + 2
    // 50 float additions of 0.02 stay just below 1: 51 steps.
    EXPECT_NEAR(a.yStopDistance, 26.52f, 0.001f);
    EXPECT_GT(a.yStopDistance, 26.0f);
    Steered still;
    still.setAcceleration(0.5f, 0.5f);  // limits still 0
    EXPECT_EQ(still.xStopDistance, 0.0f);
}

TEST_F(Movement, AZeroAccelerationGivesNoStopDistanceInsteadOfHanging)
{
    Steered a;
    a.setMaxVel(2, 2);
    // Adding up steps of zero or less would never reach the limit, so both axes get a distance of
    // 0.
    a.setAcceleration(0, -1);
    EXPECT_EQ(a.xStopDistance, 0.0f);
    EXPECT_EQ(a.yStopDistance, 0.0f);
    a.setDest(100, 100);
    a.xSlowDown(DIRECTION_POS, 10);  // must return
    EXPECT_EQ(a.xGetVel(), 0.0f);
}

TEST_F(Movement, DestObjectArrivesExactlyOnTheDestination)
{
    Steered a;
    a.setMaxVel(2, 2);
    a.setAcceleration(0.5f, 0.5f);
    a.resetVelocity();
    a.setDest(100, 0);

    std::vector<float> firstVelocities;
    Bool arrived = FALSE;
    int calls = 0;
    // The bound ends the loop with a failed check instead of a hang if the object never arrives.
    while (!arrived && calls < 200) {
        arrived = a.moveTowardsDest(0, 0);
        ++calls;
        if (calls <= 5) firstVelocities.push_back(a.xGetVel());
        EXPECT_LE(a.xGetPos(), 100.0f);  // never overshoots
    }
    EXPECT_EQ(firstVelocities, (std::vector<float>{0.5f, 1, 1.5f, 2, 2}));
    // Speeding up takes 4 calls for 5 pixels, full speed 45 calls for 90, and braking at 2, 1.5, 1
    // and 0.5 takes 4 calls for the last 5.
    EXPECT_EQ(calls, 53);
    EXPECT_EQ(a.xGetPos(), 100.0f);
    // The call that arrives keeps its last step as the velocity; the next call brings it to 0.
    EXPECT_EQ(a.xGetVel(), 0.5f);
    a.moveTowardsDest(0, 0);
    EXPECT_EQ(a.xGetVel(), 0.0f);
    EXPECT_EQ(a.xGetPos(), 100.0f);
}

TEST_F(Movement, DestObjectSteersBackwardsToo)
{
    Steered a;
    a.xSetPos(100);
    a.ySetPos(100);
    a.setMaxVel(2, 2);
    a.setAcceleration(0.5f, 0.5f);
    // The axes have different ways to go, 100 and 60, so y is there first and has to stay at 40
    // until x arrives.
    a.setDest(0, 40);
    int calls = 0;
    while (!a.moveTowardsDest(0, 0) && calls < 500) ++calls;
    EXPECT_LT(calls, 500);
    EXPECT_EQ(a.xGetPos(), 0.0f);
    EXPECT_EQ(a.yGetPos(), 40.0f);
}

// The remaining distance is positive in both directions; d alone gives the sign of the resulting
// velocity.
struct SlowCase {
    const char* what;
    float vel;
    DirectionPosNeg d;
    float remaining;
    float expected;
};

TEST_F(Movement, Braking)
{
    const SlowCase cases[] = {
        {"nothing left", 1.5f, DIRECTION_POS, 0, 0},
        {"fast enough: exactly the braking speed", 2, DIRECTION_POS, 3, 1.5f},  // 0.5+1+1.5 >= 3
        {"too slow: speeds up", 0, DIRECTION_POS, 3, 0.5f},
        {"speeding up capped by the distance", 0.5f, DIRECTION_POS, 0.75f, 0.75f},
        {"backwards, fast enough", -2, DIRECTION_NEG, 3, -1.5f},
        {"backwards, too slow", 0, DIRECTION_NEG, 3, -0.5f},
    };
    for (const SlowCase& c : cases) {
        Steered a;
        a.setMaxVel(2, 2);
        a.setAcceleration(0.5f, 0.5f);
        a.xSetVel(c.vel);
        // With 3 left, the steps 0.5 + 1 + 1.5 just fit, so 1.5 is the speed to brake from. With
        // 0.75 left, speeding up from 0.5 would give 1 and overshoot, so the distance caps it.
        a.xSlowDown(c.d, c.remaining);
        EXPECT_FLOAT_EQ(a.xGetVel(), c.expected) << c.what;
    }
}

TEST_F(Movement, PreventOverlapWithAFixedObjectMovesTheTopOfTheChain)
{
    Probe alien(SpriteController{});
    alien.xSetPos(50);
    alien.setMaxVel(3, 3);
    alien.xSetVel(2);
    alien.move(0, 0);  // now at 52, old 50
    Probe missile(SpriteController{});
    missile.xSetPos(7);
    missile.setMaxVel(3, 3);
    missile.xSetVel(1);
    missile.move(0, 0);  // 8, old 7
    missile.setParent(&alien);
    Probe wall(SpriteController{}, Kind::wall);
    wall.xSetPos(60);

    // The cast passes the wall as a plain Object, the form for a partner that stays in place. The
    // missile has a parent, so the alien at the top of the chain steps back and turns round
    // instead.
    missile.preventOverlap(static_cast<Object*>(&wall));

    EXPECT_FLOAT_EQ(alien.xGetPos(), 50);
    EXPECT_FLOAT_EQ(alien.xGetVel(), -2);
    EXPECT_FLOAT_EQ(missile.xGetPos(), 8);
    EXPECT_FLOAT_EQ(missile.xGetVel(), 1);
    EXPECT_FLOAT_EQ(wall.xGetPos(), 60);
}

TEST_F(Movement, PreventOverlapBetweenMovablesBouncesBothChainEnds)
{
    // Returns a probe that has just made one step, from x to x + v, so there is an old position to
    // go back to. The caller owns it.
    auto mover = [](float x, float v) {
        auto* p = new Probe(SpriteController{});
        p->xSetPos(x);
        p->setMaxVel(5, 5);
        p->xSetVel(v);
        p->move(0, 0);
        return p;
    };
    // Plain pair: both step back.
    std::unique_ptr<Probe> a(mover(0, 1)), b(mover(10, -1));
    a->preventOverlap(b.get());
    EXPECT_FLOAT_EQ(a->xGetPos(), 0);
    EXPECT_FLOAT_EQ(b->xGetPos(), 10);
    EXPECT_FLOAT_EQ(a->xGetVel(), -1);
    EXPECT_FLOAT_EQ(b->xGetVel(), 1);

    // The other one belongs to a boss, two links up: boss and a step back.
    std::unique_ptr<Probe> boss(mover(100, 2)), link(mover(20, 1)), end(mover(30, 1));
    std::unique_ptr<Probe> ship(mover(40, 3));
    link->setParent(boss.get());
    end->setParent(link.get());
    // The partner's chain is followed from end over link to boss, and only boss is moved back,
    // from 102 to 100. The ship has no parent and steps back itself.
    ship->preventOverlap(end.get());
    EXPECT_FLOAT_EQ(boss->xGetPos(), 100);
    EXPECT_FLOAT_EQ(boss->xGetVel(), -2);
    EXPECT_FLOAT_EQ(ship->xGetPos(), 40);
    EXPECT_FLOAT_EQ(ship->xGetVel(), -3);
    EXPECT_FLOAT_EQ(link->xGetPos(), 21);  // untouched
    EXPECT_FLOAT_EQ(end->xGetPos(), 31);
}

}  // namespace
