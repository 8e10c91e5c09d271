// The rock watcher against ships put where their pictures meet no rock, the
// rock of an edge wall, or only solid interior rock (which the collision pass
// leaves out, and the watcher must not).
#include "rockwatch.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>

#include "actors/player.hpp"
#include "builder/level.hpp"
#include "display/screen.hpp"
#include "flow/game.hpp"
#include "foundation/general.hpp"
#include "foundation/titerator.hpp"
#include "graphics/sprite.hpp"
#include "reach.hpp"
#include "support/gamedata.hpp"
#include "support/headless.hpp"
#include "support/screen.hpp"

namespace {

// What lies under a ship's picture at a place: nothing within a pixel of its
// box, or one kind of rock only, and that under one of its opaque pixels for
// sure (with every pixel around it: the collision pass may place a picture
// a pixel off a position between pixels).
enum class Under { Nothing, InteriorOnly, EdgeOnly, Unsure };

Under under(const reach::WallMask& m, const Sprite& s, int cx, int cy)
{
    bool interior = false, edge = false, sure = false;
    const int left = cx - s.xGetSize() / 2, top = cy - s.yGetSize() / 2;
    for (int y = -1; y <= s.yGetSize(); ++y)
        for (int x = -1; x <= s.xGetSize(); ++x) {
            const int lx = left + x, ly = top + y;
            if (!m.at(lx, ly)) continue;
            (m.interiorAt(lx, ly) ? interior : edge) = true;
            if (x < 0 || y < 0 || x >= s.xGetSize() || y >= s.yGetSize() || s.pixel(x, y) == 0) continue;
            bool all = true;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) all = all && m.at(lx + dx, ly + dy);
            sure = sure || all;
        }
    if (!interior && !edge) return Under::Nothing;
    if (interior == edge || !sure) return Under::Unsure;
    return interior ? Under::InteriorOnly : Under::EdgeOnly;
}

// The first place (scanning rows, every 4 pixels) where the picture lies on
// what `want` says; false when there is none.
bool findPlace(const reach::WallMask& m, const Sprite& s, Under want, int* x, int* y)
{
    for (int cy = 40; cy < m.height - 40; cy += 4)
        for (int cx = 40; cx < m.width - 40; cx += 4)
            if (under(m, s, cx, cy) == want) {
                *x = cx;
                *y = cy;
                return true;
            }
    return false;
}

class RockWatchTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(data.enter(SR_BINARY_DIR))
            << "the game data is not built: " << support::GameData::treeOf(SR_BINARY_DIR);
    }
    static void TearDownTestSuite() { data.leave(); }

    void SetUp() override
    {
        ASSERT_TRUE(data.loaded());
        ASSERT_TRUE(headless.emplace().started());
        screen.emplace();
        SCREEN->cameraToMatchScreen();
        savedStartEasy = START_EASY;
        START_EASY = TRUE;
        game = new Game();
    }
    void TearDown() override
    {
        if (game) {
            game->leaveLevel();
            delete game;
        }
        START_EASY = savedStartEasy;
        screen.reset();
        headless.reset();
    }

    // The ship of player `number` in the level entered.
    Player& ship(int number)
    {
        for (TIterator<Player*> it(game->getPlayers()); it.more();) {
            Player* p = it.next();
            if (p->getPlayerNumber() == number) return *p;
        }
        throw std::runtime_error("no such ship");
    }

    static void put(Player& p, int x, int y)
    {
        p.xSetPos(static_cast<float>(x));
        p.ySetPos(static_cast<float>(y));
    }

    static inline support::GameData data;
    std::optional<support::ScopedHeadless> headless;
    std::optional<support::ScopedScreen> screen;
    Bool savedStartEasy = TRUE;
    Game* game = nullptr;
};

// Easy 4 is mostly solid interior rock, edged by walls of other types.
TEST_F(RockWatchTest, AShipMeetingAnyRockIsCaughtInteriorRockToo)
{
    game->enterLevel(TRUE, 3, 1);
    const reach::WallMask walls = reach::wallMask(*game->getLevel());
    Player& p = ship(0);
    const Sprite& s = *p.spriteController.getSpritePtr();
    struct Case {
        Under place;
        const char* expect;  // in the fault; "" for none
    };
    const Case cases[] = {
        {Under::Nothing, ""},
        {Under::InteriorOnly, "meets wall type 1 "},
        {Under::EdgeOnly, "meets wall type "},
    };
    for (const Case& c : cases) {
        int x = 0, y = 0;
        ASSERT_TRUE(findPlace(walls, s, c.place, &x, &y)) << static_cast<int>(c.place);
        put(p, x, y);
        const std::string fault = pilot::rockFault(*game);
        const std::string where = "at (" + std::to_string(x) + ", " + std::to_string(y) + ")";
        if (*c.expect == 0) {
            EXPECT_EQ(fault, "") << where;
            continue;
        }
        EXPECT_NE(fault.find(c.expect), std::string::npos) << where << ": " << fault;
        EXPECT_NE(fault.find("easy 4 (TUNNELS OF DOOM), ship 1 at (" + std::to_string(x) + ".00, " + std::to_string(y) +
                             ".00)"),
                  std::string::npos)
            << fault;
        if (c.place == Under::EdgeOnly) {
            EXPECT_EQ(fault.find("meets wall type 1 "), std::string::npos) << fault;
        }
    }
}

// Every ship is watched, not only the first; a wrecked one (its explosion
// shows) is not.
TEST_F(RockWatchTest, TheSecondShipIsWatchedAndAWreckIsNot)
{
    game->enterLevel(TRUE, 3, 2);
    const reach::WallMask walls = reach::wallMask(*game->getLevel());
    Player& first = ship(0);
    Player& second = ship(1);
    int fx = 0, fy = 0, rx = 0, ry = 0;
    ASSERT_TRUE(findPlace(walls, *first.spriteController.getSpritePtr(), Under::Nothing, &fx, &fy));
    ASSERT_TRUE(findPlace(walls, *second.spriteController.getSpritePtr(), Under::InteriorOnly, &rx, &ry));
    put(first, fx, fy);
    put(second, rx, ry);
    EXPECT_NE(pilot::rockFault(*game).find("ship 2 at"), std::string::npos);
    // A damage step at each update, the last one wrecks the ship.
    second.decreaseEnergy(10000);
    for (int i = 0; i < Player::NUM_DAMAGE_STEPS && !second.isDead(); ++i) second.update(0, 0);
    ASSERT_TRUE(second.isDead());
    EXPECT_EQ(pilot::rockFault(*game), "");
}

}  // namespace
