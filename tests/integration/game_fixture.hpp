// A whole game, headless, on the real assets and a fixed seed; test code
// flies the ships through the observers of the game.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "actors/gate.hpp"
#include "actors/player.hpp"
#include "actors/soul.hpp"
#include "builder/level.hpp"
#include "display/keyint.hpp"
#include "display/screen.hpp"
#include "flow/game.hpp"
#include "flow/startup.hpp"
#include "foundation/general.hpp"
#include "foundation/titerator.hpp"
#include "graphics/alphabet.hpp"
#include "levels/levelsetupseasy.hpp"
#include "levels/levelsetupshard.hpp"
#include "platform/platform.hpp"
#include "support/gamedata.hpp"
#include "support/headless.hpp"
#include "support/screen.hpp"

struct LinkShown {
    std::string name;
    std::string text;
    int retries;
    bool showRetries;
    int players;  // in the game when the screen is shown
};

struct LevelEnded {
    int levelIndex;
    TertiaryGameState outcome;
    int timeLeft;
    int players;      // before the players not in the gate are removed
    int firstEnergy;  // of player 1, if still in the game
};

class GameTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(data.enter(SR_BINARY_DIR))
            << "the game data is not built: " << support::GameData::treeOf(SR_BINARY_DIR);
    }
    static void TearDownTestSuite() { data.leave(); }

    void SetUp() override
    {
        ASSERT_TRUE(data.loaded()) << "the game data is not built";
        ASSERT_TRUE(headless.emplace().started());
        randomize(1234u);
        screen.emplace();
        ABC = new Alphabet(String("font"));
        SCREEN->cameraToMatchScreen();
        installKeyboardInt();
        KEYPRESS = 0;
        savedStartEasy = START_EASY;
        START_EASY = TRUE;
        game = new Game();
        game->onLink = [this](const String& name, const String& text, int retries, Bool show) {
            links.push_back({name.charString(), text.charString(), retries, show != FALSE, game->getPlayers().size()});
            if (static_cast<int>(links.size()) >= maxLinks) platform::requestQuit();
        };
        game->onLevelEnd = [this](Game& g, GameState s) {
            const std::vector<Player*> ps = playersOf(g);
            const int energy = (!ps.empty() && ps[0]->getPlayerNumber() == 0) ? ps[0]->getEnergy() : -1;
            ended.push_back(
                {g.getLevelIndex(), s.tertiary(), g.getTimer().getTimeLeft(), g.getPlayers().size(), energy});
        };
    }
    void TearDown() override
    {
        if (!data.loaded()) return;
        delete game;
        uninstallKeyboardInt();
        delete ABC;
        ABC = nullptr;
        screen.reset();
        START_EASY = savedStartEasy;
        headless.reset();
    }

    static std::vector<Player*> playersOf(Game& g)
    {
        std::vector<Player*> v;
        for (TIterator<Player*> it(g.getPlayers()); it.more();) v.push_back(it.next());
        // The list holds the players in reverse order of creation.
        std::sort(v.begin(), v.end(), [](Player* a, Player* b) { return a->getPlayerNumber() < b->getPlayerNumber(); });
        return v;
    }

    template <typename T>
    static T* firstLiving(Level* level)
    {
        for (TIterator<Object*> it(level->attached); it.more();) {
            T* t = dynamic_cast<T*>(it.next());
            if (t && !t->isEnd()) return t;
        }
        return nullptr;
    }

    // Puts the ship on (x, y), with the camera and the ships' boundary
    // centred there, as if it had flown.
    static void flyTo(Level* level, Player* p, float x, float y)
    {
        const int cx = std::clamp(static_cast<int>(x) - X_CAMERA_SIZE / 2, 0, level->xGetSize() - X_CAMERA_SIZE);
        const int cy = std::clamp(static_cast<int>(y) - Y_CAMERA_SIZE / 2, 0, level->yGetSize() - Y_CAMERA_SIZE);
        X_CAMERA_POS = static_cast<std::int16_t>(cx);
        Y_CAMERA_POS = static_cast<std::int16_t>(cy);
        Player::setBoundary(cx, cx + X_CAMERA_SIZE, cy, cy + Y_CAMERA_SIZE);
        p->xSetPos(x);
        p->ySetPos(y);
    }

    // One step of a ship that rescues every soul and then leaves through the
    // gate. Returns true once it is through.
    static bool rescueAndLeave(Level* level, Player* p)
    {
        if (p->isThroughGate()) return true;
        if (Soul* soul = firstLiving<Soul>(level)) {
            flyTo(level, p, soul->xGetPos(), soul->yGetPos());
        } else if (Gate* gate = firstLiving<Gate>(level)) {
            flyTo(level, p, gate->xGetPos(), gate->yGetPos());
        }
        return false;
    }

    static void kill(Player* p)
    {
        if (!p->isDead()) p->decreaseEnergy(10000);
    }

    std::optional<support::ScopedHeadless> headless;
    std::optional<support::ScopedScreen> screen;
    Game* game = nullptr;
    std::vector<LinkShown> links;
    std::vector<LevelEnded> ended;
    int maxLinks = 1000;  // the link screen of this number ends the game as F10 would
    Bool savedStartEasy = TRUE;
    static inline support::GameData data;
};
