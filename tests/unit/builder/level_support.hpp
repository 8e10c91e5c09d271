#pragma once

// Sprites made in memory for every actor a level creates, and helpers that
// look into a level's tree.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "actors/alien.hpp"
#include "actors/bonus.hpp"
#include "actors/building.hpp"
#include "actors/effect.hpp"
#include "actors/gate.hpp"
#include "actors/key_struct.hpp"
#include "actors/missile.hpp"
#include "actors/player.hpp"
#include "actors/soul.hpp"
#include "actors/wall.hpp"
#include "builder/level.hpp"
#include "foundation/general.hpp"
#include "foundation/titerator.hpp"
#include "graphics/sprite.hpp"
#include "graphics/spriteset.hpp"
#include "support/sprites.hpp"

namespace leveltest {

inline Sprite* filledSprite(int w, int h, unsigned char value = 70)
{
    return support::newSolidSprite(w, h, value);
}

// A disc filling a size x size square, like the gate.
inline Sprite* discSprite(int size)
{
    const float r = static_cast<float>(size) / 2.0f;
    return support::newPaintedSprite(size, size, [r](int x, int y) {
        const float dx = static_cast<float>(x) + 0.5f - r;
        const float dy = static_cast<float>(y) + 0.5f - r;
        return dx * dx + dy * dy <= r * r ? 80 : 0;
    });
}

// Sizes of the in-memory pictures, pixels.
constexpr int wallSize = 32;
constexpr int gateSize = 48;
constexpr int playerWidth = 20, playerHeight = 12;
constexpr int soulWidth = 10, soulHeight = 14;
constexpr int bonusSize = 10;
constexpr int alienSize = 16, bossSize = 40;
constexpr int supportWidth = 8, buildingWidth = 18;
constexpr int missileSize = 3;

// Installs the pictures into the actors' prototype controllers for the
// fixture's lifetime, and gives the camera the screen's size.
class ActorSprites : public ::testing::Test {
  protected:
    void SetUp() override
    {
        for (int i = 0; i < 33; ++i) walls.setSprite(i, filledSprite(wallSize, wallSize, 20 + i));
        Wall::wallSprites_ = SpriteController(&walls);
        for (int t = 0; t < Building::NUM_BUILDING_TYPES; ++t) {
            const bool support = t >= BUILDING_SUPPORT && t <= BUILDING_SUPPORT3;
            keep(filledSprite(support ? supportWidth : buildingWidth, BUILDINGSIZE[t]));
            Building::buildingSprites_[t] = SpriteController(owned.back().get());
        }
        keep(filledSprite(bonusSize, bonusSize));
        for (int t = 0; t < Bonus::NUM_BONUS_TYPES; ++t) Bonus::bonusSprites_[t] = SpriteController(owned.back().get());
        keep(filledSprite(soulWidth, soulHeight));
        for (auto& c : Soul::soulSprites_) c = SpriteController(owned.back().get());
        keep(filledSprite(alienSize, alienSize));
        for (auto& c : Alien::alienSprites_) c = SpriteController(owned.back().get());
        keep(filledSprite(bossSize, bossSize));
        Alien::alienSprites_[ALIEN_BOSS] = SpriteController(owned.back().get());
        keep(filledSprite(missileSize, missileSize));
        for (auto& c : Missile::missileSprites_) c = SpriteController(owned.back().get());
        for (auto& c : Effect::effectSprites_) c = SpriteController(owned.back().get());
        keep(filledSprite(playerWidth, playerHeight));
        Player::playerSprites_[0] = SpriteController(owned.back().get());
        Player::playerSprites_[1] = SpriteController(owned.back().get());
        keep(discSprite(gateSize));
        Gate::gateSprites_ = SpriteController(owned.back().get());

        X_CAMERA_SIZE = 320;
        Y_CAMERA_SIZE = 200;
        X_CAMERA_POS = 0;
        Y_CAMERA_POS = 0;
    }

    void TearDown() override
    {
        Wall::wallSprites_ = SpriteController();
        for (auto& c : Building::buildingSprites_) c = SpriteController();
        for (auto& c : Bonus::bonusSprites_) c = SpriteController();
        for (auto& c : Soul::soulSprites_) c = SpriteController();
        for (auto& c : Alien::alienSprites_) c = SpriteController();
        for (auto& c : Missile::missileSprites_) c = SpriteController();
        for (auto& c : Effect::effectSprites_) c = SpriteController();
        Player::playerSprites_[0] = SpriteController();
        Player::playerSprites_[1] = SpriteController();
        Gate::gateSprites_ = SpriteController();
    }

    void keep(Sprite* s) { owned.emplace_back(s); }

    // Ships as the game makes them: the second one created is first in the list.
    void makePlayers(int n)
    {
        for (int k = 1; k <= n; ++k) {
            ships.push_back(std::make_unique<Player>(k, PlayerInfo{}, KeyStruct{}));
            players.add(ships.back().get());
        }
    }

    SpriteSet walls;
    std::vector<std::unique_ptr<Sprite>> owned;
    // Declared before any level a test makes, so they outlive it.
    std::vector<std::unique_ptr<Player>> ships;
    TList<Player*> players;
};

// The level's direct children of type T, front to back.
template <typename T>
std::vector<T*> childrenOf(Level& level)
{
    std::vector<T*> out;
    for (TIterator<Object*> it(level.attached); it.more();)
        if (T* t = dynamic_cast<T*>(it.next())) out.push_back(t);
    return out;
}

template <typename T>
std::vector<T*> reversed(std::vector<T*> v)
{
    return std::vector<T*>(v.rbegin(), v.rend());
}

// Ends every direct child of type T and removes it, as the end of a frame does.
template <typename T>
void removeAll(Level& level)
{
    for (T* t : childrenOf<T>(level)) t->end = TRUE;
    level.removeRedundantAttached();
}

}  // namespace leveltest
