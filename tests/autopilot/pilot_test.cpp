// The autopilot's model of the game: the motion it predicts for a frame's
// keys is the ship's own, and its distance fields follow the key steps a
// ship can make (2 pixels, a step sideways shows that facing, positions
// between pixels need room on both sides).
#include "pilot.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "actors/key_struct.hpp"
#include "actors/missile.hpp"
#include "actors/player.hpp"
#include "actors/weapon.hpp"
#include "display/keyint.hpp"
#include "flow/game.hpp"
#include "flow/startup.hpp"
#include "foundation/titerator.hpp"
#include "platform/platform.hpp"
#include "support/gamedata.hpp"

namespace {

class PilotTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(data.enter(SR_BINARY_DIR))
            << "the game data is not built: " << support::GameData::treeOf(SR_BINARY_DIR);
    }
    static void TearDownTestSuite() { data.leave(); }
    static inline support::GameData data;
};

void holdKeys(const KeyStruct& keys, const pilot::Keys& k)
{
    KEYLIST[keys.up] = k.y < 0;
    KEYLIST[keys.down] = k.y > 0;
    KEYLIST[keys.left] = k.x < 0;
    KEYLIST[keys.right] = k.x > 0;
}

TEST_F(PilotTest, PredictedMotionIsTheShipsOwn)
{
    const KeyStruct keys = Game::currentKeys_[0];
    // Carried either way on each axis (the up and left keys only add v - 2
    // against a carry), at rest, and at the velocity limit.
    const float velocities[] = {0.0f, 1.5f, -1.5f, 2.0f, -2.0f, 0.3f};
    int cases = 0;
    for (int facing = 0; facing < 2; ++facing)
        for (float vx : velocities)
            for (float vy : velocities)
                for (int ky = -1; ky <= 1; ++ky)
                    for (int kx = -1; kx <= 1; ++kx) {
                        Player ship(0, PlayerInfo{}, keys);
                        ship.startLevel(500.5f, 400.0f, facing ? DIRECTION_RIGHT : DIRECTION_LEFT, FALSE);
                        Player::setBoundary(0, 2000, 0, 2000);
                        ship.xSetVel(vx);
                        ship.ySetVel(vy);
                        const pilot::Keys k{kx, ky, false};
                        const pilot::Motion want = pilot::predict(ship, k);
                        holdKeys(keys, k);
                        ship.move(0.0f, 0.0f);
                        holdKeys(keys, pilot::Keys{});
                        const std::string what = "facing " + std::to_string(facing) + " velocity " +
                                                 std::to_string(vx) + ", " + std::to_string(vy) + " keys " +
                                                 std::to_string(kx) + ", " + std::to_string(ky);
                        EXPECT_EQ(ship.xGetPos(), want.x) << what;
                        EXPECT_EQ(ship.yGetPos(), want.y) << what;
                        EXPECT_EQ(static_cast<int>(ship.getFacing()), want.facing) << what;
                        ++cases;
                    }
    EXPECT_EQ(cases, 2 * 6 * 6 * 9);
}

// A space of w x h positions, all free in both facings unless cleared.
reach::ShipSpace openSpace(int w, int h)
{
    reach::ShipSpace s;
    s.width = w;
    s.height = h;
    for (auto& f : s.free) f.assign(static_cast<std::size_t>(w * h), 1);
    return s;
}

void mark(std::vector<std::uint8_t> (&goal)[2], int w, int x, int y)
{
    for (auto& g : goal) g[static_cast<std::size_t>(y * w + x)] = 1;
}

TEST(DistanceField, CountsTwoPixelStepsAndGoesRoundWalls)
{
    constexpr int W = 60, H = 30;
    reach::ShipSpace space = openSpace(W, H);
    // A wall across at x = 30 with a gap at y 20..23.
    for (int y = 0; y < H; ++y)
        for (auto& f : space.free)
            if (y < 20 || y > 23) f[static_cast<std::size_t>(y * W + 30)] = 0;
    std::vector<std::uint8_t> goal[2];
    for (auto& g : goal) g.assign(W * H, 0);
    // Every parity of the goal cell, so that every position can land on it.
    for (int y = 4; y <= 5; ++y)
        for (int x = 50; x <= 51; ++x) mark(goal, W, x, y);
    const pilot::Field f = pilot::distanceField(space, goal);
    EXPECT_EQ(f.at(1, 50, 4), 0);
    EXPECT_EQ(f.at(0, 48, 4), 1);   // one step right
    EXPECT_EQ(f.at(1, 50, 12), 4);  // four steps up: the facing stays
    EXPECT_EQ(f.at(1, 40, 14), 5);  // diagonal steps count once
    // From the far side of the wall, through the gap: down to it, across, up.
    const int behind = f.at(1, 20, 4);
    EXPECT_GT(behind, 15);  // more than the straight 15 steps
    EXPECT_LE(behind, 15 + 16);
    EXPECT_EQ(f.at(0, 30, 10), pilot::Field::FAR);  // in the wall
}

TEST(DistanceField, AStepSidewaysNeedsRoomForThatFacing)
{
    constexpr int W = 40, H = 10;
    reach::ShipSpace space = openSpace(W, H);
    // A ship that cannot face left anywhere: only steps right and up or down.
    space.free[0].assign(W * H, 0);
    std::vector<std::uint8_t> goal[2];
    for (auto& g : goal) g.assign(W * H, 0);
    for (int x = 20; x <= 21; ++x) mark(goal, W, x, 5);
    const pilot::Field f = pilot::distanceField(space, goal);
    EXPECT_EQ(f.at(1, 10, 5), 5);                  // from the left: steps right
    EXPECT_EQ(f.at(1, 30, 5), pilot::Field::FAR);  // from the right it would have to face left
    EXPECT_EQ(f.at(0, 10, 5), pilot::Field::FAR);  // nothing stands facing left
}

TEST(ShipSpaceKinds, BetweenPixelsNeedsRoomOnBothSides)
{
    constexpr int W = 8, H = 8;
    reach::ShipSpace whole = openSpace(W, H);
    for (auto& f : whole.free) f[static_cast<std::size_t>(4 * W + 4)] = 0;  // one blocked pixel at (4, 4)
    EXPECT_EQ(pilot::kindOf(3.0f, 3.0f), 0);
    EXPECT_EQ(pilot::kindOf(3.5f, 3.0f), 1);
    EXPECT_EQ(pilot::kindOf(3.0f, 12.5f), 2);
    EXPECT_EQ(pilot::kindOf(3.25f, 3.5f), 3);
    const reach::ShipSpace halfY = pilot::spaceOfKind(whole, 2);
    EXPECT_TRUE(halfY.ok(0, 4, 2));   // y 2.5 needs 2 and 3
    EXPECT_FALSE(halfY.ok(0, 4, 3));  // y 3.5 needs 3 and 4: 4 is blocked
    EXPECT_FALSE(halfY.ok(0, 4, 4));
    EXPECT_TRUE(halfY.ok(0, 3, 3));
    const reach::ShipSpace both = pilot::spaceOfKind(whole, 3);
    EXPECT_FALSE(both.ok(1, 3, 3));  // (3.5, 3.5) needs (4, 4) too
    EXPECT_TRUE(both.ok(1, 2, 3));
}

}  // namespace

namespace {

// The seeker the planner follows turns as the game's heat missile does,
// towards the nearer of two ships, one of which moves across its path, the
// other straight below its start.
TEST_F(PilotTest, SeekersFlyAsTheGamesHeatMissiles)
{
    const KeyStruct keys = Game::currentKeys_[0];
    Player a(0, PlayerInfo{}, keys), b(1, PlayerInfo{}, Game::currentKeys_[1]);
    a.startLevel(300.0f, 100.0f, DIRECTION_RIGHT, FALSE);
    b.startLevel(200.0f, 180.0f, DIRECTION_LEFT, FALSE);  // straight below: a level dx turns it left
    TList<Player*> players;
    players.addToBack(&a);
    players.addToBack(&b);
    Missile m(MISSILE_HEAT_MISSILE, 200.0f, 150.0f, DIRECTION_POS, 0, 0.0f, 0.0f, nullptr, 0, 0);
    pilot::duel::Seeker s{200.0f, 150.0f, 0.0f, 0.0f, 4, 4, 0, 0};
    float fastestDown = 0;
    for (int t = 0; t < 300; ++t) {
        // Ship a flies left across, so the nearer ship changes on the way.
        a.xSetPos(300.0f - static_cast<float>(t));
        m.move(0.0f, 0.0f);
        m.checkFire(players);
        pilot::duel::stepSeeker(s, {{a.xGetPos(), a.yGetPos()}, {b.xGetPos(), b.yGetPos()}});
        ASSERT_FLOAT_EQ(s.x, m.xGetPos()) << "frame " << t;
        ASSERT_FLOAT_EQ(s.y, m.yGetPos()) << "frame " << t;
        ASSERT_FLOAT_EQ(s.vx, m.xGetVel()) << "frame " << t;
        ASSERT_FLOAT_EQ(s.vy, m.yGetVel()) << "frame " << t;
        fastestDown = std::max(fastestDown, s.vy);
    }
    EXPECT_FLOAT_EQ(fastestDown, 1.0f);  // it reached its vertical limit on the way to ship b
}

}  // namespace

namespace {

// The shots a wall's weapon will fire are foreseen to the frame: a flame
// turret on its cooldown, a fountain that keeps to its on-phases.
TEST_F(PilotTest, WallShotsAreForeseenToTheFrame)
{
    struct Case {
        WeaponType weapon;
        FireType fire;
        int warmUp;  // frames of firing before the forecast
    };
    const Case cases[] = {{WEAPON_FLAME_LEFT, FIRE_FAST, 7},
                          {WEAPON_BALL_DOWN, FIRE_NORMAL, 0},
                          {WEAPON_FOUNTAIN, FIRE_BURST_1, 50},
                          {WEAPON_FOUNTAIN, FIRE_BURST_2, 123},
                          {WEAPON_FLAME_UP, FIRE_NONE, 3}};
    for (const Case& c : cases) {
        Weapon gun;
        gun.start(c.weapon, c.fire);
        TList<Object*> shots;
        auto tick = [&] {
            gun.reduceTimer();
            const int before = shots.size();
            gun.fire(shots, nullptr, DIRECTION_POS, 0, 0);
            return shots.size() > before;
        };
        for (int i = 0; i < c.warmUp; ++i) tick();
        const std::vector<int> foreseen = pilot::duel::shotsAhead(gun, 300);
        std::vector<int> fired;
        for (int t = 1; t <= 300; ++t)
            if (tick()) fired.push_back(t);
        EXPECT_EQ(foreseen, fired) << "weapon " << c.weapon << " fire " << c.fire;
        if (c.fire != FIRE_NONE) {
            EXPECT_GT(fired.size(), 3u) << "weapon " << c.weapon;
        }
        for (TIterator<Object*> it(shots); it.more();) delete it.next();
    }
}

}  // namespace

namespace {

// A boss between a seeker and a ship that holds still: the seeker flies at
// the ship through the boss.
struct Lure {
    pilot::duel::Arena arena;
    pilot::duel::ShipPlan ship{260.0f, 100.0f, 16.0f, 12.0f, 0, {}};
    std::vector<pilot::Keys> still = std::vector<pilot::Keys>(60);
    static constexpr int BOSS = 7;

    Lure(int age, int owner, bool arm)
    {
        arena.levelW = 640;
        arena.levelH = 400;
        arena.rock = [](int, int) { return false; };
        arena.shipFree = [](int, float, float) { return true; };
        pilot::duel::Boss boss{200.0f, 100.0f, 0.0f, 0.0f, 20.0f, 20.0f, BOSS, 0.0f, {}, 30.0f};
        // An arm that stands across the seeker's way in.
        if (arm) boss.arm.push_back({18.0f, 3.14159f, 6.0f, 30.0f, false});
        arena.bosses.push_back(boss);
        arena.seekers.push_back({140.0f, 100.0f, 2.0f, 0.0f, 4.0f, 4.0f, age, owner});
    }
    double value() const { return pilot::duel::score(arena, ship, still); }
};

TEST(Lure, ASeekerHurtsTheBossOnlyOnceOldEnough)
{
    // Old enough: it bursts on the boss and the ship is spared.
    EXPECT_GT(Lure(50, Lure::BOSS, false).value(), 100);
    // Young, it passes through the boss and on into the ship.
    EXPECT_LT(Lure(0, Lure::BOSS, false).value(), -100);
}

TEST(Lure, ArmsStopSeekersOfAnotherOwnerAndTheirOwnOnceOld)
{
    const double own = Lure(50, Lure::BOSS, true).value();        // passes its own boss's arm, hits the boss
    const double other = Lure(50, Lure::BOSS + 1, true).value();  // cuts the other boss's arm instead
    const double old = Lure(100, Lure::BOSS, true).value();       // old enough to cut its own boss's arm
    EXPECT_GT(own, other + 100);
    EXPECT_GT(other, 0);
    EXPECT_NEAR(old, other, 1);
}

TEST(Lure, TheBestCourseDodgesAYoungSeeker)
{
    Lure lure(0, Lure::BOSS, false);
    const int segments[3] = {5, 15, 40};
    double best = 0;
    const std::vector<pilot::Keys> course = pilot::duel::bestCourse(lure.arena, lure.ship, &best, segments);
    EXPECT_GT(best, lure.value() + 200);  // holding still is hit; the course is not
    std::vector<std::array<float, 2>> path;
    pilot::duel::score(lure.arena, lure.ship, course, &path);
    ASSERT_EQ(path.size(), course.size());
    EXPECT_NE(path.front()[1], lure.ship.y);  // it leaves the seeker's row at once
}

}  // namespace
