// Every level of both stages on the real data, built as the game builds it:
// the planning grid of where a ship can fly agrees with the game's own pixel
// test, the ships start clear of the rock, and every soul and bonus can be
// touched from where a ship can fly from its start.
#include "reach.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "actors/bonus.hpp"
#include "actors/key_struct.hpp"
#include "actors/player.hpp"
#include "actors/soul.hpp"
#include "actors/wall.hpp"
#include "builder/level.hpp"
#include "flow/startup.hpp"
#include "foundation/general.hpp"
#include "foundation/titerator.hpp"
#include "levels/levelsetupseasy.hpp"
#include "levels/levelsetupshard.hpp"
#include "support/gamedata.hpp"

namespace {

constexpr int levelCount = 17;

const LevelInfo& levelRecord(int index)
{
    return index < 8 ? *EASY_LEVELS[index] : *HARD_LEVELS[index - 8];
}

std::string levelName(int index)
{
    return (index < 8 ? "easy " + std::to_string(index + 1) : "hard " + std::to_string(index - 7)) + " " +
           levelRecord(index).name->charString();
}

// A level with its ships, as the game builds it: ships numbered from 0, the
// last made first in the list.
struct Built {
    Built(int levelIndex, int players, unsigned seed) : info(levelRecord(levelIndex))
    {
        randomize(seed);
        for (int i = 0; i < players; ++i) {
            ships.push_back(std::make_unique<Player>(i, PlayerInfo{}, KeyStruct{}));
            list.add(ships.back().get());
        }
        level = std::make_unique<Level>(info, list, static_cast<float>(X_LEVEL_ORIGIN),
                                        static_cast<float>(Y_LEVEL_ORIGIN), FALSE);
    }

    template <typename T>
    std::vector<T*> children() const
    {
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

// As the collision pass tests: solid interior rock is left out.
bool touchesAnyWall(const Object& o, const std::vector<Wall*>& walls)
{
    return std::any_of(walls.begin(), walls.end(), [&](const Wall* w) {
        return !w->isSolidRockWall() && o.b_testOneAgainstOne(0.0f, 0.0f, w, 0.0f, 0.0f) != FALSE;
    });
}

// Shows the picture on the ship, as its controller would.
void show(Player& ship, const reach::ShipPicture& p)
{
    ship.spriteController.selectAnimation(p.animation);
    ship.spriteController.selectSpriteFrame(p.frame);
}

// The frames an object's animation can show.
std::vector<int> framesOf(const Object& o)
{
    SpriteController c(o.spriteController);
    std::vector<int> out;
    for (int f = 0; f < 256; ++f) {
        c.selectSpriteFrame(f);
        if (c.getFrame() != f) break;
        out.push_back(f);
    }
    if (out.empty()) out.push_back(0);
    return out;
}

// The whole pixels the ship's start is tested at that the grid lets it stand on.
std::vector<std::pair<int, int>> startCells(const reach::ShipSpace& space, const Player& p)
{
    std::vector<std::pair<int, int>> out;
    for (const auto& c : reach::cellsAround(p.xGetPos(), p.yGetPos()))
        if (space.ok(p.getFacing(), c.first, c.second)) out.push_back(c);
    return out;
}

// Some reachable position of either facing from which a ship touches o:
// the centres whose boxes overlap o's, nearest first.
bool touchedFromReach(const reach::Reach& r, int playerNumber, const Object& o)
{
    const reach::ShipPicture ship = reach::steadyPictures(playerNumber, 0).at(0);
    const int cx = static_cast<int>(o.xGetPos()), cy = static_cast<int>(o.yGetPos());
    const int rx = (o.xGetSize() + ship.sprite->xGetSize()) / 2 + 1;
    const int ry = (o.yGetSize() + ship.sprite->yGetSize()) / 2 + 1;
    std::vector<std::pair<int, int>> near;
    for (int dy = -ry; dy <= ry; ++dy)
        for (int dx = -rx; dx <= rx; ++dx) near.emplace_back(dx, dy);
    std::stable_sort(near.begin(), near.end(), [](const auto& a, const auto& b) {
        return a.first * a.first + a.second * a.second < b.first * b.first + b.second * b.second;
    });
    for (const auto& [dx, dy] : near)
        for (int f = 0; f < 2; ++f)
            if (r.at(f, cx + dx, cy + dy) && reach::shipTouches(playerNumber, f, cx + dx, cy + dy, o)) return true;
    return false;
}

class ReachTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(data.enter(SR_BINARY_DIR))
            << "the game data is not built: " << support::GameData::treeOf(SR_BINARY_DIR);
    }
    static void TearDownTestSuite()
    {
        reaches.clear();
        spaces.clear();
        data.leave();
    }
    void SetUp() override { ASSERT_TRUE(data.loaded()) << "the game data is not built"; }

    // The walls do not depend on the seed or the players: one grid per
    // level and ship picture.
    static const reach::ShipSpace& spaceOf(int levelIndex, int playerNumber, const Level& level)
    {
        const auto key = std::make_pair(levelIndex, playerNumber);
        auto it = spaces.find(key);
        if (it == spaces.end()) it = spaces.emplace(key, reach::shipSpace(reach::wallMask(level), playerNumber)).first;
        return it->second;
    }

    // Where a ship flies from its start through the caves; the start depends
    // on the level and the number of players only.
    static const reach::Reach& reachOf(int levelIndex, int players, const Player& ship, const Level& level)
    {
        const auto key = std::make_tuple(levelIndex, players, ship.getPlayerNumber());
        auto it = reaches.find(key);
        if (it == reaches.end()) {
            const reach::ShipSpace& space = spaceOf(levelIndex, ship.getPlayerNumber(), level);
            it = reaches.emplace(key, reach::reachFrom(space, startCells(space, ship), ship.getFacing())).first;
        }
        return it->second;
    }

    static inline support::GameData data;
    static inline std::map<std::pair<int, int>, reach::ShipSpace> spaces;
    static inline std::map<std::tuple<int, int, int>, reach::Reach> reaches;
};

// The grid against the collision pass's own pair test of the ship and every
// wall, at every picture of the facing, over the whole level (edges and the
// rim of the rock weighed heavily, where a slip would show).
TEST_F(ReachTest, GridAgreesWithTheGamesPixelTestOnEveryLevel)
{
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
                // whichever picture shows; and not inside solid rock.
                auto gameFree = [&](float x, float y) {
                    for (const auto& [cx, cy] : reach::cellsAround(x, y))
                        if (mask.interiorAt(cx, cy)) return false;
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
                    ASSERT_EQ(space.ok(facing, x, y), expected) << levelName(li) << ", ship " << number << ", facing "
                                                                << facing << " at (" << x << ", " << y << ")";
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
                        ASSERT_TRUE(gameFree(x, y)) << levelName(li) << ", ship " << number << ", facing " << facing
                                                    << " at (" << x << ", " << y << ")";
                    }
                }
            }
        }
    }
}

// The touch test stands in for the game's pair test of the ship and a soul
// or bonus, also with the camera away from the level's corner.
TEST_F(ReachTest, ShipTouchesIsTheGamesPairTest)
{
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

// A ship that touches a wall goes back to where it was every frame: at the
// start, that is where it stays.
TEST_F(ReachTest, EveryShipStartsClearOfTheRockAndOfTheOtherShip)
{
    for (int li = 0; li < levelCount; ++li)
        for (int players = 1; players <= 2; ++players) {
            Built b(li, players, 1234u);
            const std::vector<Wall*> walls = b.children<Wall>();
            for (const auto& ship : b.ships) {
                const std::string where = levelName(li) + ", " + std::to_string(players) + " player(s), ship " +
                                          std::to_string(ship->getPlayerNumber());
                EXPECT_FALSE(touchesAnyWall(*ship, walls)) << where << " starts in the rock";
                for (const auto& other : b.ships) {
                    if (other == ship) continue;
                    EXPECT_FALSE(ship->b_testOneAgainstOne(0.0f, 0.0f, other.get(), 0.0f, 0.0f))
                        << where << " starts on the other ship";
                }
                EXPECT_FALSE(startCells(spaceOf(li, ship->getPlayerNumber(), *b.level), *ship).empty())
                    << where << ": the grid has no free pixel at the start";
            }
        }
}

// Random souls and bonuses go where the seed puts them: a few seeds.
constexpr unsigned placementSeeds[] = {1234u, 7u, 2026u};

// Fixed things no tile can bring within reach, and why.
struct Unreachable {
    int level;
    int x, y;
    const char* why;
};
const Unreachable knownUnreachable[] = {
    // Inside the dressed stone of the bottom course: a notch cut for it would
    // show in every block of that kind and open pockets for random
    // placements. The level's map must move it.
    {14, 660, 310, "energy bonus inside the bottom course of stone"},
};

const Unreachable* knownAt(int level, const Object& o)
{
    for (const Unreachable& u : knownUnreachable)
        if (u.level == level && static_cast<float>(u.x) == o.xGetPos() && static_cast<float>(u.y) == o.yGetPos())
            return &u;
    return nullptr;
}

// From each ship's start, with one and with two players, every soul (whatever
// frame of its animation shows) and every bonus can be touched, flying
// through the caves (never inside solid rock). The special bonus only
// silences the weapon of the wall it acts on (the wall and its rock stay), so
// the walls are the same before and after it.
TEST_F(ReachTest, EverySoulAndBonusCanBeTouchedFromWhereEachShipFlies)
{
    struct Row {
        std::string name;
        double share[3] = {0, 0, 0};  // one player; two players, ships 0 and 1
        long intoRock = 0;            // positions inside solid rock the game would let ship 0 reach
    };
    std::vector<Row> table;
    for (int li = 0; li < levelCount; ++li) {
        Row row{levelName(li)};
        for (int players = 1; players <= 2; ++players)
            for (unsigned seed : placementSeeds) {
                Built b(li, players, seed);
                for (const auto& ship : b.ships) {
                    const int number = ship->getPlayerNumber();
                    const std::string where = levelName(li) + ", " + std::to_string(players) + " player(s), seed " +
                                              std::to_string(seed) + ", ship " + std::to_string(number);
                    const reach::Reach& r = reachOf(li, players, *ship, *b.level);
                    ASSERT_GT(r.reachedCount(), 0) << where << " cannot move";
                    if (seed == placementSeeds[0]) {
                        const long free = spaceOf(li, number, *b.level).freeCount();
                        row.share[players - 1 + number] =
                            static_cast<double>(r.reachedCount()) / static_cast<double>(free);
                    }
                    for (Soul* soul : b.children<Soul>()) {
                        std::vector<const Sprite*> seen;
                        for (int f : framesOf(*soul)) {
                            soul->spriteController.selectSpriteFrame(f);
                            const Sprite* s = soul->spriteController.getSpritePtr();
                            if (std::find(seen.begin(), seen.end(), s) != seen.end()) continue;
                            seen.push_back(s);
                            EXPECT_TRUE(touchedFromReach(r, number, *soul))
                                << where << ": soul at (" << soul->xGetPos() << ", " << soul->yGetPos() << "), frame "
                                << f;
                        }
                    }
                    for (Bonus* bonus : b.children<Bonus>()) {
                        const Unreachable* known = knownAt(li, *bonus);
                        EXPECT_EQ(touchedFromReach(r, number, *bonus), known == nullptr)
                            << where << ": bonus at (" << bonus->xGetPos() << ", " << bonus->yGetPos() << ")"
                            << (known ? std::string(": listed as out of reach, ") + known->why : std::string());
                    }
                }
            }
        // The collision pass leaves solid rock out: where the tiles let a ship
        // slip into it, the game would let it fly on inside.
        Built b(li, 1, placementSeeds[0]);
        const reach::WallMask mask = reach::wallMask(*b.level);
        const reach::ShipSpace space = reach::shipSpace(mask, 0, true);
        const reach::Reach loose = reach::reachFrom(space, startCells(space, *b.ships[0]), b.ships[0]->getFacing());
        for (int y = 0; y < loose.height; ++y)
            for (int x = 0; x < loose.width; ++x)
                row.intoRock += (loose.at(0, x, y) || loose.at(1, x, y)) && mask.interiorAt(x, y) ? 1 : 0;
        table.push_back(row);
    }
    std::printf("%-44s %9s %9s %9s %10s\n", "reachable share of the free area", "1 player", "2p ship1", "2p ship2",
                "into rock");
    for (const Row& row : table)
        std::printf("%-44s %8.2f%% %8.2f%% %8.2f%% %10ld\n", row.name.c_str(), 100.0 * row.share[0],
                    100.0 * row.share[1], 100.0 * row.share[2], row.intoRock);
}

// A fixed soul stands clear of every wall's pixels, whatever frame shows,
// with a pixel of air round its box so that a slightly larger picture fits.
TEST_F(ReachTest, FixedSoulsStandClearOfTheRock)
{
    for (int li = 0; li < levelCount; ++li) {
        Built b(li, 1, 1234u);
        const reach::WallMask mask = reach::wallMask(*b.level);
        const std::vector<Wall*> walls = b.children<Wall>();
        for (int k = 0; k < b.info.numberOfSouls; ++k) {
            const Placement& p = b.info.souls[k];
            if (!p.fixed) continue;
            const auto souls = b.children<Soul>();
            const auto it = std::find_if(souls.begin(), souls.end(), [&](const Soul* s) {
                return s->xGetPos() == static_cast<float>(p.x) && s->yGetPos() == static_cast<float>(p.y);
            });
            ASSERT_NE(it, souls.end()) << levelName(li) << ": no soul at (" << p.x << ", " << p.y << ")";
            Soul& soul = **it;
            for (int f : framesOf(soul)) {
                soul.spriteController.selectSpriteFrame(f);
                EXPECT_FALSE(std::any_of(
                    walls.begin(), walls.end(),
                    [&](const Wall* w) { return soul.b_testOneAgainstOne(0.0f, 0.0f, w, 0.0f, 0.0f) != FALSE; }))
                    << levelName(li) << ": soul at (" << p.x << ", " << p.y << ") frame " << f << " overlaps a wall";
                const int hw = soul.xGetSize() / 2 + 1, hh = soul.yGetSize() / 2 + 1;
                long rock = 0;
                for (int y = p.y - hh; y < p.y + hh; ++y)
                    for (int x = p.x - hw; x < p.x + hw; ++x) rock += mask.at(x, y) || mask.interiorAt(x, y) ? 1 : 0;
                EXPECT_EQ(rock, 0) << levelName(li) << ": rock round the soul at (" << p.x << ", " << p.y << ")";
            }
        }
    }
}

}  // namespace

namespace {

// Where each picture stands clear, and where it covers solid rock, agree
// with the collision pass's own pair test of the ship and every wall, at
// samples over every level, the rims of the rock weighed heavily.
TEST_F(ReachTest, PicturePlacesAgreeWithTheGamesPixelTest)
{
    std::mt19937 rng(20270103u);
    for (int li = 0; li < levelCount; ++li) {
        Built b(li, 2, 1234u);
        const std::vector<Wall*> walls = b.children<Wall>();
        const reach::WallMask mask = reach::wallMask(*b.level);
        Player::setBoundary(0, mask.width, 0, mask.height);
        for (Player* ship : {b.ships[0].get(), b.ships[1].get()}) {
            const reach::PictureMachine m = reach::pictureMachine(ship->getPlayerNumber());
            std::map<int, reach::PicturePlaces> placesOf;
            std::vector<const Sprite*> seen;
            for (const auto& state : m.states) {
                if (state.sprite == nullptr || std::find(seen.begin(), seen.end(), state.sprite) != seen.end())
                    continue;
                seen.push_back(state.sprite);
                auto at = placesOf.find(state.picture);
                if (at == placesOf.end())
                    at = placesOf
                             .emplace(state.picture,
                                      reach::picturePlaces(mask, m.pictures[static_cast<std::size_t>(state.picture)]))
                             .first;
                const reach::PicturePlaces& places = at->second;
                // Show the state's own picture on the ship.
                for (int a = 0; a < 4; ++a) {
                    ship->spriteController.selectAnimation(a);
                    bool found = false;
                    for (int f = 0; f < 8 && !found; ++f) {
                        ship->spriteController.selectSpriteFrame(f);
                        found = ship->spriteController.getSpritePtr() == state.sprite;
                    }
                    if (found) break;
                }
                ASSERT_EQ(ship->spriteController.getSpritePtr(), state.sprite);
                std::uniform_int_distribution<int> ux(0, mask.width - 1), uy(0, mask.height - 1);
                std::vector<std::pair<int, int>> samples;
                for (int k = 0; k < 20; ++k) samples.emplace_back(ux(rng), uy(rng));
                for (int k = 0, found = 0; k < 4000 && found < 20; ++k) {
                    const int x = ux(rng), y = uy(rng);
                    if (places.clear.get(x, y) != places.clear.get(x + 1, y) ||
                        places.clear.get(x, y) != places.clear.get(x, y + 1)) {
                        samples.emplace_back(x, y);
                        samples.emplace_back(x + 1, y);
                        samples.emplace_back(x, y + 1);
                        ++found;
                    }
                }
                for (const auto& [x, y] : samples) {
                    ship->xSetPos(static_cast<float>(x));
                    ship->ySetPos(static_cast<float>(y));
                    ship->checkInBoundary(0.0f, 0.0f);
                    const bool inside =
                        ship->xGetPos() == static_cast<float>(x) && ship->yGetPos() == static_cast<float>(y);
                    ship->xSetPos(static_cast<float>(x));
                    ship->ySetPos(static_cast<float>(y));
                    const bool clear = inside && !touchesAnyWall(*ship, walls);
                    const bool onSolid = std::any_of(walls.begin(), walls.end(), [&](const Wall* w) {
                        return w->isSolidRockWall() && ship->b_testOneAgainstOne(0.0f, 0.0f, w, 0.0f, 0.0f) != FALSE;
                    });
                    ASSERT_EQ(places.clear.get(x, y), clear)
                        << levelName(li) << ", ship " << ship->getPlayerNumber() << " at (" << x << ", " << y << ")";
                    ASSERT_EQ(places.onSolid.get(x, y), onSolid)
                        << levelName(li) << ", ship " << ship->getPlayerNumber() << " at (" << x << ", " << y << ")";
                }
            }
        }
    }
}

// How it stood before the tiles sealed solid rock again and the ship
// pictures were made alike in every turn: measured with this check on those
// tiles and pictures, beside the starts of the first records. For the table
// only.
struct Before {
    long inSolidRock[3], turnedIntoRock[3];
    int xStart, yStart;
};
const Before before[levelCount] = {
    {{6953, 6953, 6875}, {7577, 7577, 7663}, 60, 75},         {{10430, 10430, 10369}, {11631, 11631, 11815}, 60, 160},
    {{35897, 35897, 35456}, {18070, 18070, 18177}, 750, 100}, {{63313, 63313, 62976}, {25581, 25581, 26020}, 260, 60},
    {{58790, 58790, 58597}, {20798, 20798, 21165}, 150, 380}, {{0, 0, 0}, {15406, 15406, 14578}, 190, 70},
    {{45473, 45473, 45470}, {10350, 10350, 10266}, 970, 100}, {{38895, 38895, 38484}, {18774, 18774, 18841}, 100, 100},
    {{14104, 14104, 14071}, {12932, 12932, 13190}, 45, 130},  {{45554, 45554, 45226}, {31936, 31936, 32457}, 45, 260},
    {{16265, 16265, 16088}, {24190, 24190, 24177}, 60, 75},   {{16616, 16616, 16403}, {24770, 24770, 25224}, 40, 100},
    {{54312, 54312, 52853}, {29167, 29167, 29031}, 65, 75},   {{22424, 22424, 22164}, {41288, 41288, 41448}, 40, 320},
    {{9745, 9745, 9673}, {32193, 32193, 32611}, 400, 160},    {{32195, 32195, 31665}, {18273, 18273, 17642}, 42, 160},
    {{20045, 20045, 19606}, {6950, 6950, 6900}, 60, 160},
};

// As the game flies it, frame by frame with every turn: no ship of either
// player, one or two players, comes to stand with a pixel on solid rock, and
// no turn puts a picture on rock. The table: the positions where a ship's
// steady picture stands clear of all rock, the share of them the one-player
// ship reaches, per ship (one player; two players, ships 1 and 2) the
// positions where a picture it shows covers solid rock, and where a turn left
// it on rock (before and now), and the starts that moved.
TEST_F(ReachTest, NoShipGetsIntoTheRockAsTheGameFliesIt)
{
    std::printf("%-38s %6s %7s  %-26s %-26s %s\n", "level", "free", "reached", "in solid rock before > now",
                "turned into rock before > now", "start moved");
    for (int li = 0; li < levelCount; ++li) {
        long inRock[3] = {0, 0, 0}, turned[3] = {0, 0, 0}, free = 0;
        double share = 0;
        for (int players = 1; players <= 2; ++players) {
            Built b(li, players, placementSeeds[0]);
            const reach::WallMask mask = reach::wallMask(*b.level);
            for (const auto& ship : b.ships) {
                const int number = ship->getPlayerNumber();
                const std::string where =
                    levelName(li) + ", " + std::to_string(players) + " player(s), ship " + std::to_string(number);
                const reach::PictureMachine machine = reach::pictureMachine(number);
                const reach::Flight f =
                    reach::fly(mask, machine, reach::cellsAround(ship->xGetPos(), ship->yGetPos()), ship->getFacing());
                const int column = players - 1 + number;
                inRock[column] = f.inSolidRock.count();
                turned[column] = f.turnedIntoRock.count();
                if (players == 1) {
                    reach::Bits clear(mask.width, mask.height);
                    for (int facing = 0; facing < 2; ++facing) {
                        const reach::PicturePlaces p = reach::picturePlaces(
                            mask, machine.pictures[static_cast<std::size_t>(
                                      machine.states[static_cast<std::size_t>(machine.steady[facing])].picture)]);
                        clear |= p.clear.andNot(p.onSolid);
                    }
                    free = clear.count();
                    clear &= f.anywhere;
                    share = static_cast<double>(clear.count()) / static_cast<double>(std::max(free, 1L));
                }
                EXPECT_EQ(inRock[column], 0) << where << ": the ship gets into solid rock";
                EXPECT_EQ(turned[column], 0) << where << ": a turn puts the ship's picture on rock";
            }
        }
        const Before& was = before[li];
        const LevelInfo& info = levelRecord(li);
        char solid[64], turn[64], moved[64] = "";
        std::snprintf(solid, sizeof solid, "%ld/%ld/%ld > %ld/%ld/%ld", was.inSolidRock[0], was.inSolidRock[1],
                      was.inSolidRock[2], inRock[0], inRock[1], inRock[2]);
        std::snprintf(turn, sizeof turn, "%ld/%ld/%ld > %ld/%ld/%ld", was.turnedIntoRock[0], was.turnedIntoRock[1],
                      was.turnedIntoRock[2], turned[0], turned[1], turned[2]);
        if (info.xPlayerStart != was.xStart || info.yPlayerStart != was.yStart)
            std::snprintf(moved, sizeof moved, "(%d, %d) > (%d, %d)", was.xStart, was.yStart, info.xPlayerStart,
                          info.yPlayerStart);
        std::printf("%-38s %6ld %6.2f%%  %-26s %-26s %s\n", levelName(li).c_str(), free, 100.0 * share, solid, turn,
                    moved);
    }
}

}  // namespace

namespace {

enum Way { UP, DOWN, LEFT, RIGHT };
constexpr const char* wayName[] = {"up", "down", "left", "right"};
constexpr int wayX[] = {0, 0, -1, 1}, wayY[] = {-1, 1, 0, 0};

// Holding one key from the start as the game flies it: two pixels a frame,
// the pictures frame by frame (a turn first when the key is against the
// facing), a frame that would touch tested rock leaving the ship where it
// was. How far it gets, up to `limit`.
int flownFromStart(const reach::PictureMachine& m, const std::vector<reach::PicturePlaces>& places, float x, float y,
                   int facing, Way way, int limit)
{
    auto clear = [&](int state, float px, float py) {
        const reach::Bits& c =
            places[static_cast<std::size_t>(m.states[static_cast<std::size_t>(state)].picture)].clear;
        for (const auto& [cx, cy] : reach::cellsAround(px, py))
            if (!c.get(cx, cy)) return false;
        return true;
    };
    int state = m.steady[facing];
    float px = x, py = y;
    // A turn takes a few frames; a ship held back by its turn may yet go on.
    for (int frame = 0; frame < 2 * limit + 60; ++frame) {
        const int to = wayX[way] < 0 ? 0 : (wayX[way] > 0 ? 1 : facing);
        if (to != facing) {
            facing = to;
            state = m.turnStart[to];
        }
        const float nx = px + 2.0f * static_cast<float>(wayX[way]), ny = py + 2.0f * static_cast<float>(wayY[way]);
        if (clear(state, nx, ny)) {
            px = nx;
            py = ny;
        }
        state = m.states[static_cast<std::size_t>(state)].next;
        const int flown = static_cast<int>(std::fabs(px - x) + std::fabs(py - y));
        if (flown >= limit) return flown;
    }
    return static_cast<int>(std::fabs(px - x) + std::fabs(py - y));
}

// Whether the map itself closes that side: the strip the ship's box sweeps
// `length` pixels that way meets a cell of solid rock or dressed stone, a
// wall cell of the map's border, or leaves the level.
bool mapClosesWay(const LevelInfo& info, float x, float y, int w, int h, Way way, int length)
{
    float x0 = x - static_cast<float>(w) / 2.0f, x1 = x + static_cast<float>(w) / 2.0f;
    float y0 = y - static_cast<float>(h) / 2.0f, y1 = y + static_cast<float>(h) / 2.0f;
    const float d = static_cast<float>(length);
    if (way == UP) {
        y1 = y0;
        y0 -= d;
    } else if (way == DOWN) {
        y0 = y1;
        y1 += d;
    } else if (way == LEFT) {
        x1 = x0;
        x0 -= d;
    } else {
        x0 = x1;
        x1 += d;
    }
    if (x0 < 0 || y0 < 0 || x1 > static_cast<float>(info.xSize) || y1 > static_cast<float>(info.ySize)) return true;
    const int cols = info.xSize / LevelInfo::cellSize_, rows = info.ySize / LevelInfo::cellSize_;
    for (int r = static_cast<int>(y0) / LevelInfo::cellSize_; r <= static_cast<int>(y1 - 1) / LevelInfo::cellSize_; ++r)
        for (int c = static_cast<int>(x0) / LevelInfo::cellSize_; c <= static_cast<int>(x1 - 1) / LevelInfo::cellSize_;
             ++c) {
            const int t = info.map[static_cast<std::size_t>(r * cols + c)];
            const bool border = c == 0 || r == 0 || c == cols - 1 || r == rows - 1;
            if (t == 1 || (t >= 30 && t <= 33) || (border && t != 0)) return true;
        }
    return false;
}

// From each start, one and two players, a ship flies at least its own length
// each way, unless the map closes that side within that length.
TEST_F(ReachTest, EveryStartHasRoomToFlyEachWay)
{
    for (int li = 0; li < levelCount; ++li)
        for (int players = 1; players <= 2; ++players) {
            Built b(li, players, placementSeeds[0]);
            const reach::WallMask mask = reach::wallMask(*b.level);
            for (const auto& ship : b.ships) {
                const int number = ship->getPlayerNumber();
                const reach::PictureMachine m = reach::pictureMachine(number);
                std::vector<reach::PicturePlaces> places;
                for (const reach::Picture& p : m.pictures) places.push_back(reach::picturePlaces(mask, p));
                const int length = ship->xGetSize();
                for (Way way : {UP, DOWN, LEFT, RIGHT}) {
                    const int flown =
                        flownFromStart(m, places, ship->xGetPos(), ship->yGetPos(), ship->getFacing(), way, length);
                    const bool room = flown >= length || mapClosesWay(b.info, ship->xGetPos(), ship->yGetPos(),
                                                                      ship->xGetSize(), ship->yGetSize(), way, length);
                    EXPECT_TRUE(room) << levelName(li) << ", " << players << " player(s), ship " << number << " flies "
                                      << flown << " of " << length << " pixels " << wayName[way];
                }
            }
        }
}

// ---- The flight check on small fixtures: what it must find ------------------

// A solid w x h block, grown by `left` and `right` columns on its sides; the
// picture is as much wider on both sides, so that its centre stays the
// block's.
reach::Picture box(int w, int h, int left = 0, int right = 0)
{
    const int g = std::max(left, right);
    reach::Picture p;
    p.w = w + 2 * g;
    p.h = h;
    p.opaque.assign(static_cast<std::size_t>(p.w * p.h), 0);
    for (int y = 0; y < h; ++y)
        for (int x = g - left; x < g + w + right; ++x) p.opaque[static_cast<std::size_t>(y * p.w + x)] = 1;
    return p;
}

// Steady pictures 0 and 1 (left, right); each turn shows `turn` for
// `frames` frames, then the steady picture of its new facing.
reach::PictureMachine machineOf(const reach::Picture& steady, const reach::Picture& turnLeft,
                                const reach::Picture& turnRight, int frames)
{
    reach::PictureMachine m;
    m.pictures = {steady, turnLeft, turnRight};
    m.states.push_back({0, 0, 0});
    m.states.push_back({0, 1, 1});
    m.steady[0] = 0;
    m.steady[1] = 1;
    for (int to = 0; to < 2; ++to) {
        m.turnStart[to] = static_cast<int>(m.states.size());
        for (int k = 0; k < frames; ++k) {
            const int self = static_cast<int>(m.states.size());
            m.states.push_back({1 + to, to, k + 1 < frames ? self + 1 : m.steady[to]});
        }
    }
    return m;
}

// A level 200 x 80: solid rock left of x = 60, then `band` columns of tested
// rock, open to the right; `gapRows` rows of the band open from row 30.
reach::WallMask wallFixture(int band, int gapRows = 0)
{
    reach::WallMask m;
    m.width = 200;
    m.height = 80;
    m.rock.assign(static_cast<std::size_t>(m.width * m.height), 0);
    m.interior = m.rock;
    for (int y = 0; y < m.height; ++y)
        for (int x = 0; x < 60 + band; ++x) {
            const bool inGap = x >= 60 && y >= 30 && y < 30 + gapRows;
            if (inGap) continue;
            m.rock[static_cast<std::size_t>(y * m.width + x)] = 1;
            if (x < 60) m.interior[static_cast<std::size_t>(y * m.width + x)] = 1;
        }
    return m;
}

TEST(FlightCheck, FindsWhatTurnsAndGapsLetIntoSolidRock)
{
    const reach::Picture steady = box(20, 8);
    struct Case {
        const char* what;
        int band, gapRows;
        reach::Picture turnLeft, turnRight;
        bool intoSolid, turnedIn;
    } cases[] = {
        {"the same pixels in every picture, a band of 2", 2, 0, steady, steady, false, false},
        {"a turn to the left reaching 6 further left, a band of 3", 3, 0, box(20, 8, 6, 0), box(20, 8, 0, 6), true,
         true},
        {"a turn reaching 6 further, a band of 8", 8, 0, box(20, 8, 6, 0), box(20, 8, 0, 6), false, true},
        {"a turn reaching 3 further on both sides, a band of 2", 2, 0, box(20, 8, 3, 3), box(20, 8, 3, 3), true, true},
        {"a turn to the right reaching further right only", 2, 0, steady, box(20, 8, 0, 6), false, false},
        {"a gap of 10 rows in the band", 4, 10, steady, steady, true, false},
        {"a gap of 6 rows, lower than the ship", 4, 6, steady, steady, false, false},
    };
    for (const Case& c : cases) {
        const reach::WallMask walls = wallFixture(c.band, c.gapRows);
        const reach::PictureMachine m = machineOf(steady, c.turnLeft, c.turnRight, 10);
        const reach::Flight f = reach::fly(walls, m, {{150, 40}}, 1);
        EXPECT_TRUE(f.anywhere.get(100, 40)) << c.what;
        EXPECT_EQ(f.inSolidRock.any(), c.intoSolid) << c.what << ": " << f.inSolidRock.count();
        EXPECT_EQ(f.turnedIntoRock.any(), c.turnedIn) << c.what << ": " << f.turnedIntoRock.count();
    }
}

// A frame's move jumps a thin wall that smaller moves never cross: a
// picture of two blocks with a gap between them.
TEST(FlightCheck, AFramesMoveJumpsWhatSmallerMovesCannot)
{
    reach::Picture forks = box(20, 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 3; x < 17; ++x) forks.opaque[static_cast<std::size_t>(y * 20 + x)] = 0;
    reach::WallMask walls;
    walls.width = 200;
    walls.height = 80;
    walls.rock.assign(static_cast<std::size_t>(walls.width * walls.height), 0);
    walls.interior = walls.rock;
    for (int y = 0; y < walls.height; ++y) walls.rock[static_cast<std::size_t>(y * walls.width + 100)] = 1;
    const reach::PictureMachine m = machineOf(forks, forks, forks, 5);
    EXPECT_TRUE(reach::fly(walls, m, {{150, 40}}, 1, 4).anywhere.get(60, 40)) << "four pixels a frame";
    EXPECT_FALSE(reach::fly(walls, m, {{150, 40}}, 1, 2).anywhere.get(60, 40)) << "two pixels a frame";
}

// The ship's own animations, as its controller plays them: a turn shows the
// turning pictures one after another, then the steady picture of the new
// facing; the steady pictures stay.
TEST_F(ReachTest, PictureMachinePlaysTheShipsTurnsFrameByFrame)
{
    for (int number = 0; number < 2; ++number) {
        const reach::PictureMachine m = reach::pictureMachine(number);
        for (int facing = 0; facing < 2; ++facing) {
            const auto& steady = m.states[static_cast<std::size_t>(m.steady[facing])];
            EXPECT_EQ(steady.facing, facing);
            EXPECT_EQ(m.states[static_cast<std::size_t>(steady.next)].picture, steady.picture);
            int s = m.turnStart[facing], frames = 0, changes = 0;
            const Sprite* picture = nullptr;
            while (s != m.steady[facing] && frames < 1000) {
                const auto& st = m.states[static_cast<std::size_t>(s)];
                EXPECT_EQ(st.facing, facing);
                if (st.sprite != picture) ++changes;
                picture = st.sprite;
                s = st.next;
                ++frames;
            }
            // Five pictures of five frames each.
            EXPECT_EQ(frames, 25) << "ship " << number << ", turning to " << facing;
            EXPECT_EQ(changes, 5) << "ship " << number << ", turning to " << facing;
        }
    }
}

}  // namespace
