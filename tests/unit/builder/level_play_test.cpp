// The level during play: the gate, the fireworks, and placement that ends
// when nothing can pass.

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <vector>

#include "level_support.hpp"
#include "levels/levelsetupseasy.hpp"
#include "levels/levelsetupshard.hpp"

using namespace leveltest;

namespace {

// Builds levels from altered level records and checks them from outside, through the attached list
// and the static soul and alien counters. A test seeds the random numbers, makes a Level on the
// stack, calls checkIfOpenGateTime or fireworks, then looks at what was added. The fixture's base
// installs sprites first, because placement and touch tests need pictures. Ships and their list
// belong to the fixture and outlive the levels. New gates are looked for at the back of the list,
// new firework missiles at the front.
class LevelPlay : public ActorSprites {
  protected:
    // The level's gate: its last attached object when there is one.
    static Gate* gateOf(Level& level)
    {
        // The cast gives null when the last child is something else, so a null result means that
        // no gate has been added yet. This relies on the gate being appended at the back of the
        // list.
        std::vector<Object*> all;
        for (TIterator<Object*> it(level.attached); it.more();) all.push_back(it.next());
        return all.empty() ? nullptr : dynamic_cast<Gate*>(all.back());
    }

    // The gate stands in the level, inside the screen at least 16 pixels
    // from its edges, touching none of the level's children.
    static void expectGateClearOnScreen(Level& level, Gate* gate)
    {
        // A failed ASSERT leaves just this helper; the calling test goes on. The null check has to
        // come before the position is read.
        ASSERT_NE(gate, nullptr);
        EXPECT_EQ(childrenOf<Gate>(level).size(), 1u);
        EXPECT_TRUE(level.inLevel(gate));
        const float x = gate->xGetPos(), y = gate->yGetPos();
        // With the fixture's camera at 0, 0 and a 320 by 200 screen, x must lie in 16 up to but
        // not including 304, and y in 16 up to but not including 184.
        EXPECT_GE(x, X_CAMERA_POS + 16.0f);
        EXPECT_LT(x, X_CAMERA_POS + X_CAMERA_SIZE - 16.0f);
        EXPECT_GE(y, Y_CAMERA_POS + 16.0f);
        EXPECT_LT(y, Y_CAMERA_POS + Y_CAMERA_SIZE - 16.0f);
        for (TIterator<Object*> it(level.attached); it.more();) {
            Object* o = it.next();
            if (o != gate) {
                EXPECT_FALSE(o->b_testOneAgainstOne(0.0f, 0.0f, gate, 0.0f, 0.0f))
                    << "touches the object at " << o->xGetPos() << ", " << o->yGetPos();
            }
        }
    }

    // A record of the given size whose every cell is rock of type 2.
    static LevelInfo fullLevel(std::int16_t xSize, std::int16_t ySize)
    {
        // Starting from a copy of LEVEL1 keeps valid values in the fields that are not set here. A
        // size of 320 by 256 fills 10 * 8 = 80 cells, and the cells beyond them stay 0.
        LevelInfo info = LEVEL1;
        info.xSize = xSize;
        info.ySize = ySize;
        info.map.fill(0);
        for (int cell = 0; cell < (xSize / 32) * (ySize / 32); ++cell) info.map[cell] = 2;
        // The counts copied from LEVEL1 must go to zero, or its own entries would be created among
        // the rock and upset the object counts in the tests.
        info.numberOfWallSpecs = info.numberOfBonuses = info.numberOfSouls = 0;
        info.numberOfAliens = info.numberOfBuildings = 0;
        return info;
    }
};

TEST_F(LevelPlay, LevelWithoutSoulsOpensItsGateOnTheFirstCheck)
{
    LevelInfo info = LEVEL16;  // no souls, two bosses
    randomize(21u);
    makePlayers(2);
    Level level(info, players, 0.0f, 0.0f, FALSE);
    // The counter is static and shared by all levels, so it reads zero here just when no earlier
    // level has left a soul behind.
    EXPECT_EQ(Soul::numberOfSouls(), 0);
    level.checkIfOpenGateTime();
    EXPECT_TRUE(level.isGateOpened());
    expectGateClearOnScreen(level, gateOf(level));
}

TEST_F(LevelPlay, GateOpensOnceOnly)
{
    LevelInfo info = FINISHEDLEVEL;
    // Without souls the gate opens at the first check, so the two later checks can show that an
    // open gate is not added again.
    info.numberOfSouls = 0;
    randomize(22u);
    Level level(info, players, 0.0f, 0.0f, FALSE);
    level.checkIfOpenGateTime();
    Gate* gate = gateOf(level);
    ASSERT_NE(gate, nullptr);
    const int size = level.attached.size();
    level.checkIfOpenGateTime();
    level.checkIfOpenGateTime();
    EXPECT_EQ(level.attached.size(), size);
    EXPECT_EQ(gateOf(level), gate);
}

TEST_F(LevelPlay, GateWaitsForTheLastSoul)
{
    LevelInfo info = LEVEL1;
    randomize(23u);
    makePlayers(1);
    Level level(info, players, 0.0f, 0.0f, FALSE);
    for (int frame = 0; frame < 3; ++frame) level.checkIfOpenGateTime();
    EXPECT_FALSE(level.isGateOpened());
    EXPECT_EQ(gateOf(level), nullptr);

    std::vector<Soul*> souls = childrenOf<Soul>(level);
    ASSERT_EQ(souls.size(), 3u);
    // Setting end does not take a soul out of the list; removeRedundantAttached does. One of the
    // three souls is then left, which must be enough to keep the gate shut.
    souls[0]->end = TRUE;
    souls[1]->end = TRUE;
    level.removeRedundantAttached();
    level.checkIfOpenGateTime();
    EXPECT_FALSE(level.isGateOpened());

    removeAll<Soul>(level);  // the aliens do not count without allAlien
    // Aliens must still be alive here, otherwise the opening gate would not show that they are
    // ignored.
    ASSERT_GT(Alien::numberOfAliens(), 0);
    level.checkIfOpenGateTime();
    EXPECT_TRUE(level.isGateOpened());
    expectGateClearOnScreen(level, gateOf(level));
}

TEST_F(LevelPlay, AllAlienWaitsForSoulsAndAliens)
{
    struct Case {
        const char* name;
        bool soulsFirst;
    };
    // Both orders are run, so a check that looked at one group alone would open the gate too early
    // in one of the two cases.
    for (const Case c : {Case{"souls first", true}, Case{"aliens first", false}}) {
        SCOPED_TRACE(c.name);
        LevelInfo info = LEVEL1;
        randomize(24u);
        Level level(info, players, 0.0f, 0.0f, TRUE);
        EXPECT_TRUE(level.isAllAlien());
        if (c.soulsFirst)
            removeAll<Soul>(level);
        else
            removeAll<Alien>(level);
        level.checkIfOpenGateTime();
        EXPECT_FALSE(level.isGateOpened()) << "one group is left";
        if (c.soulsFirst)
            removeAll<Alien>(level);
        else
            removeAll<Soul>(level);
        level.checkIfOpenGateTime();
        EXPECT_TRUE(level.isGateOpened());
        EXPECT_NE(gateOf(level), nullptr);
    }
}

TEST_F(LevelPlay, AllAlienLevelWithoutSoulsWaitsForItsAliens)
{
    LevelInfo info = LEVEL16;
    randomize(25u);
    Level level(info, players, 0.0f, 0.0f, TRUE);
    level.checkIfOpenGateTime();
    EXPECT_FALSE(level.isGateOpened());
    // With no souls from the start, the aliens are the one thing holding the gate shut, so
    // removing them must be enough.
    removeAll<Alien>(level);
    level.checkIfOpenGateTime();
    EXPECT_TRUE(level.isGateOpened());
}

TEST_F(LevelPlay, GateAvoidsTheObjectsOnScreen)
{
    // The finale's screen holds walls all round, and souls, bonuses and two
    // ships inside; any gate position must keep clear of them all.
    for (unsigned seed = 30; seed < 40; ++seed) {
        SCOPED_TRACE(seed);
        LevelInfo info = FINISHEDLEVEL;
        info.numberOfSouls = 0;
        randomize(seed);
        // The fixture lasts through the whole loop, so the ships of the previous seed and the list
        // pointing to them must both be emptied, or ships would pile up. The previous level is
        // already gone, as it was local to the loop body.
        ships.clear();
        players.reset();
        makePlayers(2);
        Level level(info, players, 0.0f, 0.0f, FALSE);
        level.checkIfOpenGateTime();
        expectGateClearOnScreen(level, gateOf(level));
    }
}

// ---- bounded placement --------------------------------------------------------

TEST_F(LevelPlay, GateOnAFullScreenSearchesTheLevel)
{
    // The screen shows only rock; the right half of the level is open.
    LevelInfo info = fullLevel(640, 256);
    // The map has 640 / 32 = 20 cells per row, so the first cleared cell is 1 * 20 + 11 = 31. The
    // opening covers x from 352 to 607 and y from 32 to 223, while the screen ends at x 320.
    for (int r = 1; r < 7; ++r)
        for (int c = 11; c < 19; ++c) info.map[r * 20 + c] = 0;
    randomize(41u);
    Level level(info, players, 0.0f, 0.0f, FALSE);
    level.checkIfOpenGateTime();
    Gate* gate = gateOf(level);
    ASSERT_NE(gate, nullptr);
    EXPECT_EQ(childrenOf<Gate>(level).size(), 1u);
    EXPECT_TRUE(level.inLevel(gate));
    EXPECT_GT(gate->xGetPos(), 352.0f);
    // The gate may lie off screen here, so expectGateClearOnScreen does not fit; the walls are
    // tested directly instead.
    for (Wall* w : childrenOf<Wall>(level)) EXPECT_FALSE(w->b_testOneAgainstOne(0.0f, 0.0f, gate, 0.0f, 0.0f));
}

TEST_F(LevelPlay, GateInAFullLevelStillOpens)
{
    LevelInfo info = fullLevel(320, 256);
    randomize(42u);
    Level level(info, players, 0.0f, 0.0f, FALSE);
    level.checkIfOpenGateTime();
    EXPECT_TRUE(level.isGateOpened());
    EXPECT_EQ(childrenOf<Gate>(level).size(), 1u);
    ASSERT_NE(gateOf(level), nullptr);
    // One wall for each of the 80 cells plus the gate makes 81, so failed attempts at placing the
    // gate must leave nothing in the list.
    EXPECT_EQ(level.attached.size(), 10 * 8 + 1);
}

TEST_F(LevelPlay, RandomEntriesInAFullLevelAreStillCreated)
{
    LevelInfo info = fullLevel(320, 256);
    info.numberOfBonuses = 2;
    info.bonuses[0] = {BONUS_ENERGY, FALSE, 0, 0};
    info.bonuses[1] = {BONUS_SPECIAL, FALSE, 0, 0};
    info.numberOfSouls = 3;
    for (int k = 0; k < 3; ++k) info.souls[k] = {SOUL_WOMAN, FALSE, 0, 0};
    info.numberOfAliens = 1;
    info.aliens[0] = {ALIEN_CIRCLE, FALSE, 0, 0};
    // The counters are read before the level exists, so that the checks compare differences and do
    // not depend on a start at zero.
    const int souls = Soul::numberOfSouls();
    const int aliens = Alien::numberOfAliens();
    randomize(43u);
    {
        // The inner block destroys the level before the last two checks. A rejected draw that was
        // not deleted would leave a counter too high.
        Level level(info, players, 0.0f, 0.0f, FALSE);
        // One object per entry; the rejected draws were all deleted.
        EXPECT_EQ(childrenOf<Bonus>(level).size(), 2u);
        EXPECT_EQ(childrenOf<Soul>(level).size(), 3u);
        EXPECT_EQ(childrenOf<Alien>(level).size(), 1u);
        EXPECT_EQ(Soul::numberOfSouls(), souls + 3);
        EXPECT_EQ(Alien::numberOfAliens(), aliens + 1);
        // Each took the level's draws: a position of the level.
        for (Soul* s : childrenOf<Soul>(level)) {
            EXPECT_GE(s->xGetPos(), 0.0f);
            EXPECT_LT(s->xGetPos(), 320.0f);
            EXPECT_GE(s->yGetPos(), 0.0f);
            EXPECT_LT(s->yGetPos(), 256.0f);
        }
    }
    EXPECT_EQ(Soul::numberOfSouls(), souls);
    EXPECT_EQ(Alien::numberOfAliens(), aliens);
}

// ---- fireworks ----------------------------------------------------------------

TEST_F(LevelPlay, FireworkBurstsHoldFiveToElevenAlikeMissiles)
{
    LevelInfo info = FINISHEDLEVEL;
    randomize(50u);
    Level level(info, players, 0.0f, 0.0f, FALSE);
    std::map<int, int> burstSizes;
    std::set<int> types;
    int calls = 0;
    for (; calls < 3000; ++calls) {
        // Whether a call fired is told by the growth of the list alone. Bursts are removed after
        // each look, so the list does not grow over the 3000 calls.
        const int before = level.attached.size();
        level.fireworks();
        const int added = level.attached.size() - before;
        if (added == 0) continue;
        ++burstSizes[added];
        // The burst is at the front of the list.
        std::vector<Missile*> burst;
        TIterator<Object*> it(level.attached);
        for (int k = 0; k < added; ++k) burst.push_back(dynamic_cast<Missile*>(it.next()));
        // The first missile is checked before the loop because its type and position are the
        // pattern that the others are compared with.
        ASSERT_NE(burst[0], nullptr);
        const MissileType type = burst[0]->getMissileType();
        types.insert(type);
        EXPECT_GE(type, MISSILE_FIREWORK_1);
        EXPECT_LE(type, MISSILE_FIREWORK_BOMB);
        const float x = burst[0]->xGetPos(), y = burst[0]->yGetPos();
        EXPECT_GE(x, 80.0f);
        EXPECT_LT(x, 240.0f);
        EXPECT_GE(y, 80.0f);
        EXPECT_LT(y, 176.0f);
        for (Missile* m : burst) {
            ASSERT_NE(m, nullptr);
            EXPECT_EQ(m->getMissileType(), type);
            EXPECT_EQ(m->xGetPos(), x);
            EXPECT_EQ(m->yGetPos(), y);
            EXPECT_GE(m->xGetVel(), -1.0f);
            EXPECT_LE(m->xGetVel(), 1.0f);
            EXPECT_GE(m->yGetVel(), -3.0f);
            EXPECT_LE(m->yGetVel(), 1.0f);
        }
        // Keep the list short: the burst has been looked at.
        for (Missile* m : burst) m->end = TRUE;
        level.removeRedundantAttached();
    }
    // 3000 / 13 is 230 in integer division, so totals from 116 to 459 pass. The wide band allows
    // for chance.
    int bursts = 0;
    for (auto [size, n] : burstSizes) {
        EXPECT_GE(size, 5);
        EXPECT_LE(size, 11);
        bursts += n;
    }
    // About one call in thirteen; the size is drawn anew before each missile,
    // so small bursts are the common ones.
    EXPECT_GT(bursts, 3000 / 13 / 2);
    EXPECT_LT(bursts, 3000 / 13 * 2);
    // Indexing the map adds an empty entry for size 5 if none was seen, so this belongs after the
    // loop over the sizes.
    EXPECT_GT(burstSizes[5], 0);
    EXPECT_GT(burstSizes.size(), 2u);
    EXPECT_EQ(types.size(), 4u);
}

}  // namespace
