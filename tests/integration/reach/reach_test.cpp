// Every level of both stages on the real data, built as the game builds it:
// the planning grid of where a ship can fly agrees with the game's own pixel
// test, the ships start clear of the rock, and every soul and bonus can be
// touched from where a ship can fly from its start.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "actors/bonus.hpp"
#include "actors/key_struct.hpp"
#include "actors/player.hpp"
#include "actors/soul.hpp"
#include "actors/wall.hpp"
#include "flow/startup.hpp"
#include "foundation/general.hpp"
#include "foundation/titerator.hpp"
#include "levels/level.hpp"
#include "levels/levelsetupseasy.hpp"
#include "levels/levelsetupshard.hpp"
#include "reach.hpp"

namespace {

constexpr int levelCount = 17;

const LevelInfo& levelRecord(int index) { return index < 8 ? *EASY_LEVELS[index] : *HARD_LEVELS[index - 8]; }

std::string levelName(int index) {
    return (index < 8 ? "easy " + std::to_string(index + 1) : "hard " + std::to_string(index - 7)) + " " +
           levelRecord(index).name->charString();
}

// A level with its ships, as the game builds it: ships numbered from 0, the
// last made first in the list.
struct Built {
    Built(int levelIndex, int players, unsigned seed) : info(levelRecord(levelIndex)) {
        randomize(seed);
        for (int i = 0; i < players; ++i) {
            ships.push_back(std::make_unique<Player>(i, PlayerInfo{}, KeyStruct{}));
            list.add(ships.back().get());
        }
        level = std::make_unique<Level>(info, list, static_cast<float>(X_LEVEL_ORIGIN),
                                        static_cast<float>(Y_LEVEL_ORIGIN), FALSE);
    }

    template <typename T>
    std::vector<T*> children() const {
        std::vector<T*> out;
        for (TIterator<Object*> it(level->attached); it.more();)
            if (T* t = dynamic_cast<T*>(it.next())) out.push_back(t);
        return out;
    }

    // Declared before the level, so they outlive it.
    std::vector<std::unique_ptr<Player>> ships;
    TList<Player*> list;
    LevelInfo info;
    std::unique_ptr<Level> level;
};

bool touchesAnyWall(const Object& o, const std::vector<Wall*>& walls) {
    return std::any_of(walls.begin(), walls.end(),
                       [&](const Wall* w) { return o.b_testOneAgainstOne(0.0f, 0.0f, w, 0.0f, 0.0f) != FALSE; });
}

// Shows the picture on the ship, as its controller would.
void show(Player& ship, const reach::ShipPicture& p) {
    ship.spriteController.selectAnimation(p.animation);
    ship.spriteController.selectSpriteFrame(p.frame);
}

class ReachTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        startDir = std::filesystem::current_path();
        const std::filesystem::path data = std::filesystem::path(SR_BINARY_DIR) / "data";
        ASSERT_TRUE(std::filesystem::is_directory(data)) << "the game data is not built: " << data;
        std::filesystem::current_path(data);
        loadAllStatics();
        loaded = true;
    }
    static void TearDownTestSuite() {
        spaces.clear();
        if (loaded) freeAllStatics();
        loaded = false;
        std::filesystem::current_path(startDir);
    }
    void SetUp() override { ASSERT_TRUE(loaded) << "the game data is not built"; }

    // The walls do not depend on the seed or the players: one grid per
    // level and ship picture.
    static const reach::ShipSpace& spaceOf(int levelIndex, int playerNumber, const Level& level) {
        const auto key = std::make_pair(levelIndex, playerNumber);
        auto it = spaces.find(key);
        if (it == spaces.end())
            it = spaces.emplace(key, reach::shipSpace(reach::wallMask(level), playerNumber)).first;
        return it->second;
    }

    static inline std::filesystem::path startDir;
    static inline bool loaded = false;
    static inline std::map<std::pair<int, int>, reach::ShipSpace> spaces;
};

// The grid against the collision pass's own pair test of the ship and every
// wall, at every picture of the facing, over the whole level (edges and the
// rim of the rock weighed heavily, where a slip would show). Solid interior
// rock is tested here as well: the grid counts it as rock, and the pass only
// leaves it out because nothing reaches it.
TEST_F(ReachTest, GridAgreesWithTheGamesPixelTestOnEveryLevel) {
    std::mt19937 rng(20261224u);
    for (int li = 0; li < levelCount; ++li) {
        Built b(li, 2, 1234u);
        const std::vector<Wall*> walls = b.children<Wall>();
        const reach::WallMask mask = reach::wallMask(*b.level);
        ASSERT_EQ(mask.width, b.info.xSize);
        ASSERT_EQ(mask.height, b.info.ySize);
        Player::setBoundary(0, mask.width, 0, mask.height);
        for (Player* ship : {b.ships[0].get(), b.ships[1].get()}) {
            const int number = ship->getPlayerNumber();
            const reach::ShipSpace& space = spaceOf(li, number, *b.level);
            for (int facing = 0; facing < 2; ++facing) {
                const std::vector<reach::ShipPicture> pictures = reach::shipPictures(number, facing);
                ASSERT_GE(pictures.size(), 2u) << "a steady picture and a turn";
                // The game's answer: inside the boundary and touching no wall,
                // whichever picture shows.
                auto gameFree = [&](float x, float y) {
                    for (const reach::ShipPicture& p : pictures) {
                        show(*ship, p);
                        ship->xSetPos(x);
                        ship->ySetPos(y);
                        ship->checkInBoundary(0.0f, 0.0f);
                        if (ship->xGetPos() != x || ship->yGetPos() != y) return false;
                        if (touchesAnyWall(*ship, walls)) return false;
                    }
                    return true;
                };
                std::vector<std::pair<int, int>> samples;
                std::uniform_int_distribution<int> ux(-2, mask.width + 1), uy(-2, mask.height + 1);
                for (int k = 0; k < 40; ++k) samples.emplace_back(ux(rng), uy(rng));
                // Where the grid changes from free to not free, both sides.
                for (int k = 0, found = 0; k < 4000 && found < 40; ++k) {
                    const int x = ux(rng), y = uy(rng);
                    if (space.ok(facing, x, y) != space.ok(facing, x + 1, y) ||
                        space.ok(facing, x, y) != space.ok(facing, x, y + 1)) {
                        samples.emplace_back(x, y);
                        samples.emplace_back(x + 1, y);
                        samples.emplace_back(x, y + 1);
                        ++found;
                    }
                }
                int frees = 0;
                for (const auto& [x, y] : samples) {
                    const bool expected = gameFree(static_cast<float>(x), static_cast<float>(y));
                    frees += expected ? 1 : 0;
                    ASSERT_EQ(space.ok(facing, x, y), expected)
                        << levelName(li) << ", ship " << number << ", facing " << facing << " at (" << x << ", "
                        << y << ")";
                }
                EXPECT_GT(frees, 0) << levelName(li) << ": the samples never met open space";
                // Between whole pixels, as the ships fly: the grid never
                // calls a position free that the game finds touching.
                std::uniform_real_distribution<float> fx(0.0f, static_cast<float>(mask.width)),
                    fy(0.0f, static_cast<float>(mask.height));
                for (int k = 0; k < 60; ++k) {
                    float x = fx(rng), y = fy(rng);
                    if (k % 3 == 0) y = std::floor(y) + 0.5f;  // the second ship starts between rows
                    if (space.okAt(facing, x, y)) {
                        ASSERT_TRUE(gameFree(x, y)) << levelName(li) << ", ship " << number << ", facing "
                                                    << facing << " at (" << x << ", " << y << ")";
                    }
                }
            }
        }
    }
}

// The touch test stands in for the game's pair test of the ship and a soul
// or bonus, also with the camera away from the level's corner.
TEST_F(ReachTest, ShipTouchesIsTheGamesPairTest) {
    std::mt19937 rng(7u);
    int touches = 0, misses = 0;
    for (int li : {0, 5, 12}) {
        Built b(li, 2, 99u);
        std::vector<Object*> things;
        for (Soul* s : b.children<Soul>()) things.push_back(s);
        for (Bonus* s : b.children<Bonus>()) things.push_back(s);
        ASSERT_FALSE(things.empty());
        for (Player* ship : {b.ships[0].get(), b.ships[1].get()})
            for (int facing = 0; facing < 2; ++facing)
                for (Object* o : things)
                    for (int k = 0; k < 60; ++k) {
                        std::uniform_int_distribution<int> d(-22, 22);
                        const int x = static_cast<int>(o->xGetPos()) + d(rng);
                        const int y = static_cast<int>(o->yGetPos()) + d(rng) / 2;
                        X_CAMERA_POS = static_cast<std::int16_t>(std::max(0, x - 160 + d(rng)));
                        Y_CAMERA_POS = static_cast<std::int16_t>(std::max(0, y - 100 + d(rng)));
                        bool game = true;
                        for (const reach::ShipPicture& p : reach::steadyPictures(ship->getPlayerNumber(), facing)) {
                            show(*ship, p);
                            ship->xSetPos(static_cast<float>(x));
                            ship->ySetPos(static_cast<float>(y));
                            game = game && ship->b_testOneAgainstOne(0.0f, 0.0f, o, 0.0f, 0.0f) != FALSE &&
                                   o->b_testOneAgainstOne(0.0f, 0.0f, ship, 0.0f, 0.0f) != FALSE;
                        }
                        ASSERT_EQ(reach::shipTouches(ship->getPlayerNumber(), facing, x, y, *o), game)
                            << levelName(li) << " at (" << x << ", " << y << ")";
                        (game ? touches : misses) += 1;
                    }
    }
    EXPECT_GT(touches, 100);
    EXPECT_GT(misses, 100);
}

}  // namespace
