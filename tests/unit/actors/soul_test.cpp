/*
 * Checks how souls are counted, how a ship rescues them and what passes through them. The fixture
 * points the static sprite tables at one small figure so that objects have a size and can meet.
 * Tests then put souls and ships in a Root and run its collision pass. A rescue shows at once in
 * the ship's score and message, while the soul count drops after the end-of-frame steps that
 * follow.
 */
#include "actors/soul.hpp"

#include <gtest/gtest.h>

#include <memory>

#include "actors/missile.hpp"
#include "actors/player.hpp"
#include "foundation/general.hpp"
#include "foundation/string.hpp"
#include "graphics/sprite.hpp"
#include "unit/actors/actor_support.hpp"

namespace {

using namespace actortest;

class SoulTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        fillSprite(figure, 12, 12, 40);
        for (auto& c : Soul::soulSprites_) c = SpriteController(&figure);
        Player::playerSprites_[0] = SpriteController(&figure);
        Player::playerSprites_[1] = SpriteController(&figure);
        X_CAMERA_POS = 0;
        Y_CAMERA_POS = 0;
        X_CAMERA_SIZE = 320;
        Y_CAMERA_SIZE = 200;
        Object::setRange(-64, -64, 448, 384);
    }
    // The static tables outlive the fixture, but figure is a member of it. Without this reset they
    // would keep pointing to a destroyed sprite.
    void TearDown() override
    {
        for (auto& c : Soul::soulSprites_) c = SpriteController();
        Player::playerSprites_[0] = SpriteController();
        Player::playerSprites_[1] = SpriteController();
        Object::setRange(0, 0, 0, 0);
    }

    // The caller keeps ownership, so a ship that is added to a Root must be removed from it again
    // before the test ends.
    std::unique_ptr<Player> makePlayer(int number, float x, float y)
    {
        auto p = std::make_unique<Player>(number, PlayerInfo{}, KeyStruct{});
        p->startLevel(x, y, DIRECTION_RIGHT, TRUE);
        return p;
    }

    // One frame's collision pass and end-of-frame steps.
    static void collideAndTidy(Root& root)
    {
        root.a_testAllDescendantsUsingSectors();
        root.startRetrieveNewObjects();
        root.removeRedundantAttached();
    }

    Sprite figure;
};

TEST_F(SoulTest, CountFollowsConstructionAndDestruction)
{
    // The count is static, so the checks are relative to the value found at the start.
    const int before = Soul::numberOfSouls();
    Soul* a = new Soul(SOUL_MAN, 10, 10);
    {
        // The inner block ends b's life before a's, which takes the count from before + 2 to
        // before + 1.
        Soul b(SOUL_CHILD, 20, 20);
        EXPECT_EQ(Soul::numberOfSouls(), before + 2);
        EXPECT_EQ(b.getSoulType(), SOUL_CHILD);
        EXPECT_FLOAT_EQ(b.xGetPos(), 20.0f);
    }
    EXPECT_EQ(Soul::numberOfSouls(), before + 1);
    delete a;
    EXPECT_EQ(Soul::numberOfSouls(), before);
}

TEST_F(SoulTest, RescuedSoulScoresAndLeavesTheCountAtTheEndOfTheFrame)
{
    const int before = Soul::numberOfSouls();
    Root root;
    root.attached.add(new Soul(SOUL_MAN, 50, 50));
    root.attached.add(new Soul(SOUL_WOMAN, 250, 150));
    root.attached.add(new Soul(SOUL_LYING, 100, 100));
    EXPECT_EQ(Soul::numberOfSouls(), before + 3);
    // The ship is 4 away from the lying soul at 100, 100, less than the figure's width of 12. The
    // other two souls are far out of reach, so exactly one rescue is expected.
    auto ship = makePlayer(0, 104, 100);
    root.attached.add(ship.get());

    // The steps of collideAndTidy are written out here so that the state between collision and
    // removal can be checked.
    root.a_testAllDescendantsUsingSectors();
    EXPECT_EQ(ship->getScore(), 5);
    EXPECT_TRUE(ship->isMessageShown());
    EXPECT_STREQ(ship->getMessage().charString(), "RESCUED SOUL");
    EXPECT_EQ(Soul::numberOfSouls(), before + 3);  // still in the tree this frame
    root.startRetrieveNewObjects();
    root.removeRedundantAttached();
    EXPECT_EQ(Soul::numberOfSouls(), before + 2);

    collideAndTidy(root);  // nothing left to rescue there
    EXPECT_EQ(ship->getScore(), 5);
    // ship is declared after root and is destroyed first, so root would be left with a dangling
    // pointer.
    root.attached.remove(ship.get());
}

TEST_F(SoulTest, TwoShipsOnOneSoulRescueItOnce)
{
    const int before = Soul::numberOfSouls();
    Root root;
    root.attached.add(new Soul(SOUL_MAN, 100, 100));
    // Both ships overlap the soul in the same pass, one from 96 and one from 104. The sum must be
    // 5, not 10, and it leaves open which ship gets the points.
    auto one = makePlayer(0, 96, 100);
    auto two = makePlayer(1, 104, 100);
    root.attached.add(one.get());
    root.attached.add(two.get());
    collideAndTidy(root);
    EXPECT_EQ(one->getScore() + two->getScore(), 5);
    EXPECT_EQ(Soul::numberOfSouls(), before);
    root.attached.remove(one.get());
    root.attached.remove(two.get());
}

TEST_F(SoulTest, MissilesAndOthersPassThrough)
{
    Soul soul(SOUL_MAN, 100, 100);
    Missile shot(MISSILE_PLAYER_LASER, 100, 100, DIRECTION_POS, 0, 0, 0, nullptr, 0, 0);
    // Each object takes a turn as the receiver, because the reaction depends on whose collision()
    // is called.
    soul.collision(&shot);
    shot.collision(&soul);
    EXPECT_FALSE(soul.isEnd());
    EXPECT_FALSE(shot.isEnd());
    Soul other(SOUL_CHILD, 100, 100);
    soul.collision(&other);
    EXPECT_FALSE(soul.isEnd());
    EXPECT_FALSE(other.isEnd());
}

}  // namespace
