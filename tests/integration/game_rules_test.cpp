// The rules that end levels and games, played on the real levels with a
// fixed seed; the ships are flown by test code.
#include <gtest/gtest.h>

#include "actors/missile.hpp"
#include "display/keycodes.hpp"
#include "game_fixture.hpp"
#include "platform/replay/inspection.hpp"
#include "platform/replay/replay.hpp"

namespace {

std::string nameOf(const LevelInfo* info)
{
    return info->name->charString();
}

void setTimeLeft(Timer& t, int secondsLeft)
{
    t.minutes = static_cast<std::int16_t>(secondsLeft / 60);
    t.seconds = static_cast<std::int16_t>(secondsLeft % 60);
    t.framesLeft = 0;
}

}  // namespace

// Rescuing every soul of LEVEL1 and leaving through the gate wins it, fast or
// not by the time left; LEVEL2 follows.
TEST_F(GameTest, CompletingLevelOneGivesFastTimeOrLevelCompleteByTimeLeft)
{
    for (const bool slow : {false, true}) {
        SCOPED_TRACE(slow ? "slow" : "fast");
        links.clear();
        ended.clear();
        platform::init(platform::Options{platform::Backend::Headless, false, 0, false, "", "", true, ""});
        installKeyboardInt();
        maxLinks = 2;
        int decidedAt = -1;
        int soulsAtStart = -1;
        int soulsLeftWhenDecided = -1;
        int frame = 0;
        game->onAnimate = [&](Game& g) {
            if (g.getLevelIndex() != 0 || decidedAt >= 0) return;
            Player* p = playersOf(g)[0];
            if (frame++ == 0) {
                soulsAtStart = Soul::numberOfSouls();
                p->decreaseEnergy(20);
                if (slow) setTimeLeft(g.getTimer(), LEVEL1.fastTime - 5);
            }
            rescueAndLeave(g.getLevel(), p);
            if (g.getGameState().primary() != PLAYING) {
                decidedAt = g.getTimer().getTimeLeft();
                soulsLeftWhenDecided = Soul::numberOfSouls();
            }
        };
        GameState s = game->go(1);
        EXPECT_EQ(s.tertiary(), QUIT_TO_SYSTEM);
        ASSERT_EQ(ended.size(), 1u);
        EXPECT_EQ(ended[0].levelIndex, 0);
        ASSERT_GE(decidedAt, 0);
        // The level was won the long way: every soul rescued, then the gate.
        EXPECT_GT(soulsAtStart, 0);
        EXPECT_EQ(soulsLeftWhenDecided, 0);
        const TertiaryGameState expected = decidedAt >= LEVEL1.fastTime ? FAST_TIME : LEVEL_COMPLETE;
        EXPECT_EQ(ended[0].outcome, expected);
        EXPECT_EQ(expected, slow ? LEVEL_COMPLETE : FAST_TIME);
        // Only a fast time refills the energy.
        EXPECT_EQ(ended[0].firstEnergy == Player::maxEnergy_, !slow);
        ASSERT_EQ(links.size(), 2u);
        EXPECT_EQ(links[0].name, nameOf(&LEVEL1));
        EXPECT_EQ(links[1].name, nameOf(&LEVEL2));
        EXPECT_EQ(links[1].players, 1);
    }
}

TEST_F(GameTest, OnePlayerDyingWithoutRetriesIsGameOver)
{
    int frame = 0;
    game->onAnimate = [&](Game& g) {
        if (++frame == 10) kill(playersOf(g)[0]);
    };
    GameState s = game->go(1);
    EXPECT_EQ(s.tertiary(), GAME_OVER);
    EXPECT_EQ(s.secondary(), LEVEL_LOST);
    EXPECT_TRUE(game->getPlayers().isEmpty());
    ASSERT_EQ(ended.size(), 1u);
    EXPECT_EQ(ended[0].outcome, GAME_OVER);
    EXPECT_EQ(links.size(), 1u);
}

TEST_F(GameTest, TimeRunningOutLosesTheLevelAndItIsPlayedAgain)
{
    maxLinks = 2;
    int frame = 0;
    game->onAnimate = [&](Game& g) {
        if (++frame == 5) setTimeLeft(g.getTimer(), 0);
    };
    game->go(1);
    ASSERT_GE(ended.size(), 1u);
    EXPECT_EQ(ended[0].outcome, OUT_OF_TIME);
    // Without retries the ship that is not through the gate is gone.
    EXPECT_EQ(links.size(), 1u);
    EXPECT_TRUE(game->getPlayers().isEmpty());
}

TEST_F(GameTest, TwoPlayersOneDiesOneLeavesWithoutRetries)
{
    maxLinks = 2;
    game->onAnimate = [&](Game& g) {
        if (g.getLevelIndex() != 0) return;
        std::vector<Player*> ps = playersOf(g);
        kill(ps[1]);
        rescueAndLeave(g.getLevel(), ps[0]);
    };
    game->go(2);
    ASSERT_EQ(ended.size(), 1u);
    EXPECT_TRUE(ended[0].outcome == FAST_TIME || ended[0].outcome == LEVEL_COMPLETE) << ended[0].outcome;
    EXPECT_EQ(ended[0].players, 2);
    ASSERT_EQ(links.size(), 2u);
    EXPECT_EQ(links[1].name, nameOf(&LEVEL2));
    EXPECT_EQ(links[1].players, 1);  // the dead one is removed
}

TEST_F(GameTest, TimeOutWithOneShipThroughTheGateWinsWithSurvivors)
{
    maxLinks = 2;
    game->onAnimate = [&](Game& g) {
        if (g.getLevelIndex() != 0) return;
        std::vector<Player*> ps = playersOf(g);
        if (rescueAndLeave(g.getLevel(), ps[0]) && g.getTimer().getTimeLeft() > 0) setTimeLeft(g.getTimer(), 0);
    };
    game->go(2);
    ASSERT_EQ(ended.size(), 1u);
    EXPECT_EQ(ended[0].outcome, OUT_OF_TIME_SURVIVORS);
    ASSERT_EQ(links.size(), 2u);
    EXPECT_EQ(links[1].name, nameOf(&LEVEL2));
    EXPECT_EQ(links[1].players, 1);  // the one left behind is removed
}

// Winning easy level 7 grants one retry per player, shown on the link screen
// of level 8; there one ship dies, is brought back by a retry, and the stage
// ends with its two closing lines.
TEST_F(GameTest, EasyRetriesAwardedBeforeLevelEightAndTheStageCompleted)
{
    game->warpTo(TRUE, 6);
    game->onAnimate = [&](Game& g) {
        std::vector<Player*> ps = playersOf(g);
        if (g.getLevelIndex() == 6) {
            for (Player* p : ps) {
                p->fullEnergy();
                rescueAndLeave(g.getLevel(), p);
            }
        } else if (g.getLevelIndex() == 7) {
            kill(ps[1]);
            ps[0]->fullEnergy();
            rescueAndLeave(g.getLevel(), ps[0]);
        }
    };
    GameState s = game->go(2);
    EXPECT_EQ(s.secondary(), GAME_COMPLETED);
    ASSERT_EQ(links.size(), 3u);
    EXPECT_EQ(links[0].name, nameOf(EASY_LEVELS[6]));
    EXPECT_FALSE(links[0].showRetries);

    EXPECT_EQ(links[1].name, nameOf(EASY_LEVELS[7]));
    EXPECT_EQ(links[1].text, "2 RETRIES AWARDED");
    EXPECT_EQ(links[1].retries, 2);
    EXPECT_TRUE(links[1].showRetries);

    EXPECT_EQ(links[2].name, "WELL DONE");
    EXPECT_EQ(links[2].text, "NOW TRY THE HARD STAGE");
    EXPECT_FALSE(links[2].showRetries);
    // The dead ship was brought back with a retry.
    EXPECT_EQ(links[2].players, 2);
    EXPECT_EQ(game->getRetries(), 1);
}

TEST_F(GameTest, HardRetriesAwardedBeforeLevelThree)
{
    maxLinks = 2;
    game->warpTo(FALSE, 1);
    game->onAnimate = [&](Game& g) {
        if (g.getLevelIndex() != 1) return;
        Player* p = playersOf(g)[0];
        p->fullEnergy();
        rescueAndLeave(g.getLevel(), p);
    };
    game->go(1);
    ASSERT_EQ(links.size(), 2u);
    EXPECT_EQ(links[1].name, nameOf(HARD_LEVELS[2]));
    EXPECT_EQ(links[1].text, "2 RETRIES AWARDED");
    EXPECT_EQ(links[1].retries, 2);
    EXPECT_TRUE(links[1].showRetries);
}

TEST_F(GameTest, TwoPlayersOneDiesOneLeavesWithARetry)
{
    // Hard level 3 starts with two retries per player.
    int playersOnLevelFour = -1;
    int secondEnergyOnLevelFour = -1;
    bool secondDeadOnLevelFour = true;
    game->warpTo(FALSE, 1);
    game->onAnimate = [&](Game& g) {
        std::vector<Player*> ps = playersOf(g);
        if (g.getLevelIndex() == 1) {
            for (Player* p : ps) {
                p->fullEnergy();
                rescueAndLeave(g.getLevel(), p);
            }
        } else if (g.getLevelIndex() == 2) {
            kill(ps[1]);
            ps[0]->fullEnergy();
            rescueAndLeave(g.getLevel(), ps[0]);
        } else if (g.getLevelIndex() == 3 && playersOnLevelFour < 0) {
            // The first step of the next level is enough to see who flies it.
            playersOnLevelFour = static_cast<int>(ps.size());
            if (ps.size() == 2) {
                secondEnergyOnLevelFour = ps[1]->getEnergy();
                secondDeadOnLevelFour = ps[1]->isDead() != FALSE || ps[1]->isEnd() != FALSE;
            }
            platform::requestQuit();
        }
    };
    GameState s = game->go(2);
    EXPECT_EQ(s.tertiary(), QUIT_TO_SYSTEM);
    ASSERT_EQ(links.size(), 3u);
    EXPECT_EQ(links[1].retries, 4);
    EXPECT_EQ(links[2].name, nameOf(HARD_LEVELS[3]));
    EXPECT_EQ(links[2].players, 2);
    EXPECT_EQ(links[2].retries, 3);
    EXPECT_FALSE(links[2].text.find("AWARDED") != std::string::npos);
    // The dead ship was brought back whole and flies the next level.
    EXPECT_EQ(playersOnLevelFour, 2);
    EXPECT_EQ(secondEnergyOnLevelFour, Player::maxEnergy_);
    EXPECT_FALSE(secondDeadOnLevelFour);
}

TEST_F(GameTest, TheFinaleHasFireworksAndNoTimeLimit)
{
    game->warpTo(FALSE, 8);
    int frame = 0;
    int fireworks = 0;
    game->onAnimate = [&](Game& g) {
        if (++frame == 2) setTimeLeft(g.getTimer(), 0);
        for (TIterator<Object*> it(g.getLevel()->attached); it.more();) {
            const Missile* m = dynamic_cast<const Missile*>(it.next());
            if (m && m->getMissileType() >= MISSILE_FIREWORK_1 && m->getMissileType() <= MISSILE_FIREWORK_BOMB)
                ++fireworks;
        }
        EXPECT_EQ(g.getGameState().primary(), PLAYING) << "frame " << frame;
        if (frame == 600) platform::requestQuit();
    };
    GameState s = game->go(1);
    EXPECT_EQ(s.tertiary(), QUIT_TO_SYSTEM);
    EXPECT_GT(fireworks, 0);
    ASSERT_EQ(links.size(), 1u);
    EXPECT_FALSE(links[0].showRetries);
}

// P pauses; Escape and F10 only end the pause, the game goes on.
TEST_F(GameTest, PauseIgnoresEscapeAndF10ExceptToEndIt)
{
    std::uint64_t start = 0;
    std::vector<std::uint64_t> steps;
    int calls = 0;
    game->onAnimate = [&](Game& g) {
        if (g.getLevelIndex() != 0) return;
        playersOf(g)[0]->fullEnergy();
        const std::uint64_t now = platform::framesPresented();
        steps.push_back(now);
        // Keys act in the level loop, so wait until the fade-in is over.
        if (++calls == 100) {
            start = now;
            std::string script;
            auto at = [&](int d, const char* what) { script += std::to_string(now + d) + " " + what + "\n"; };
            at(5, "down P"), at(6, "up P");
            at(20, "down ESC"), at(21, "up ESC");
            at(40, "down P"), at(41, "up P");
            at(60, "down F10"), at(61, "up F10");
            at(100, "down ESC"), at(101, "up ESC");
            ASSERT_TRUE(platform::loadInputScriptText(script));
        }
    };
    GameState s = game->go(1);
    EXPECT_EQ(s.tertiary(), ESCAPE_PRESSED);
    ASSERT_FALSE(steps.empty());
    auto movedBetween = [&](std::uint64_t a, std::uint64_t b) {
        for (std::uint64_t f : steps)
            if (f > start + a && f < start + b) return true;
        return false;
    };
    EXPECT_FALSE(movedBetween(7, 20)) << "the world moved during the pause";
    EXPECT_TRUE(movedBetween(22, 40)) << "Escape ended the game, not the pause";
    EXPECT_FALSE(movedBetween(42, 60));
    EXPECT_TRUE(movedBetween(62, 100)) << "F10 ended the game, not the pause";
}

// A death with a retry left fails the mission and the level is played again,
// the retry spent; the death that finds none left ends the game.
TEST_F(GameTest, ADeathWithARetryLeftFailsTheMissionUntilTheRetriesAreSpent)
{
    game->warpTo(FALSE, 1);
    game->onAnimate = [&](Game& g) {
        Player* p = playersOf(g)[0];
        if (g.getLevelIndex() == 1) {
            p->fullEnergy();
            rescueAndLeave(g.getLevel(), p);
        } else {
            kill(p);
        }
    };
    GameState s = game->go(1);
    EXPECT_EQ(s.tertiary(), GAME_OVER);
    ASSERT_EQ(ended.size(), 4u);
    EXPECT_EQ(ended[0].levelIndex, 1);
    const TertiaryGameState outcomes[] = {MISSION_FAILED, MISSION_FAILED, GAME_OVER};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(ended[i + 1].levelIndex, 2);
        EXPECT_EQ(ended[i + 1].outcome, outcomes[i]);
        // Hard level 3 is entered with two retries, then each failure spends one.
        ASSERT_EQ(links.size(), 4u);
        EXPECT_EQ(links[i + 1].name, nameOf(HARD_LEVELS[2]));
        EXPECT_EQ(links[i + 1].retries, 2 - i);
    }
    EXPECT_TRUE(game->getPlayers().isEmpty());
}

// The controls: up, down, left, right and fire of each ship, as scan codes.
TEST_F(GameTest, EachShipHasItsOwnKeys)
{
    const KeyStruct keys[Game::maxPlayers_] = {
        {72, 80, 75, 77, 29},  // cursor keys, Ctrl
        {33, 46, 44, 45, 57},  // F, C, Z, X, Space
        {38, 51, 49, 50, 39},  // L, comma, N, M, semicolon
        {16, 16, 16, 16, 16},  // Q
    };
    for (int i = 0; i < Game::maxPlayers_; ++i) {
        SCOPED_TRACE(i);
        const KeyStruct& k = Game::currentKeys_[i];
        EXPECT_EQ(k.up, keys[i].up);
        EXPECT_EQ(k.down, keys[i].down);
        EXPECT_EQ(k.left, keys[i].left);
        EXPECT_EQ(k.right, keys[i].right);
        EXPECT_EQ(k.fire, keys[i].fire);
    }
}

// The second ship flies left while Z is held and right while X is held.
TEST_F(GameTest, TheSecondShipFliesLeftOnZAndRightOnX)
{
    int frame = 0;
    float start = 0, afterLeft = 0, afterRight = 0;
    game->onAnimate = [&](Game& g) {
        Player* second = playersOf(g)[1];
        ++frame;
        if (frame == 1) {
            start = second->xGetPos();
            KEYLIST[KEY_Z] = 1;
        } else if (frame == 11) {
            afterLeft = second->xGetPos();
            KEYLIST[KEY_Z] = 0;
            KEYLIST[KEY_X] = 1;
        } else if (frame == 31) {
            afterRight = second->xGetPos();
            KEYLIST[KEY_X] = 0;
            platform::requestQuit();
        }
    };
    game->go(2);
    ASSERT_EQ(frame, 31);
    EXPECT_LT(afterLeft, start);
    EXPECT_GT(afterRight, afterLeft);
}
