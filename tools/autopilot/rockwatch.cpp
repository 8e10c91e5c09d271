#include "rockwatch.hpp"

#include <cmath>
#include <cstdio>

#include "actors/player.hpp"
#include "actors/wall.hpp"
#include "builder/level.hpp"
#include "flow/game.hpp"
#include "foundation/general.hpp"
#include "foundation/titerator.hpp"
#include "platform/replay/inspection.hpp"

namespace pilot {

namespace {

// Boxes that cannot meet are passed over before the pixel test: the level
// holds thousands of walls and a ship is near a handful.
bool near(const Object& a, const Object& b)
{
    const float dx = std::fabs(a.xGetPos() - b.xGetPos()), dy = std::fabs(a.yGetPos() - b.yGetPos());
    return dx <= (a.xGetSize() + b.xGetSize()) / 2.0f + 1 && dy <= (a.yGetSize() + b.yGetSize()) / 2.0f + 1;
}

std::string describe(const Game& game, const Level& level, const Player& p, const Wall& w)
{
    const SpriteController& c = p.spriteController;
    char line[320];
    std::snprintf(line, sizeof line,
                  "rock: frame %llu, %s %d (%s), ship %d at (%.2f, %.2f) facing %s, picture %d:%d, meets wall type %d "
                  "at (%.0f, %.0f)",
                  static_cast<unsigned long long>(platform::framesPresented()), START_EASY ? "easy" : "hard",
                  game.getLevelIndex() + 1, level.getLevelInfo().name->charString(), p.getPlayerNumber() + 1,
                  static_cast<double>(p.xGetPos()), static_cast<double>(p.yGetPos()),
                  p.getFacing() == DIRECTION_LEFT ? "left" : "right", c.getAnimationIndex(), c.getFrame(),
                  w.getWallType(), static_cast<double>(w.xGetPos()), static_cast<double>(w.yGetPos()));
    return line;
}

}  // namespace

std::string rockFault(Game& game)
{
    const Level* level = game.getLevel();
    if (!level) return "";
    // The collision pass tests the level's children at the level's origin.
    const float lx = level->xGetPos(), ly = level->yGetPos();
    for (TIterator<Player*> it(game.getPlayers()); it.more();) {
        const Player* p = it.next();
        // A wrecked ship shows its explosion, and one well through the gate is gone.
        if (p->isDead() || p->isEnd() || p->isWellThroughGate()) continue;
        for (TIterator<Object*> o(level->attached); o.more();) {
            const Object* x = o.next();
            if (!x->isWall() || !near(*p, *x)) continue;
            if (p->b_testOneAgainstOne(lx, ly, x, lx, ly))
                return describe(game, *level, *p, static_cast<const Wall&>(*x));
        }
    }
    return "";
}

}  // namespace pilot
