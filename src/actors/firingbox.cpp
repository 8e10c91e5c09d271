/*
 * Scans the ships once and calls back for each one in the box, so several ships can draw several
 * shots.
 */
#include "actors/firingbox.hpp"

#include <cstdlib>

#include "actors/player.hpp"
#include "foundation/titerator.hpp"

void forShipsInFiringBox(TList<Player*>& players, float x, float y, int xRange, int yRange,
                         const std::function<void(int dx, int dy)>& fire)
{
    TIterator<Player*> it(players);
    while (it.more()) {
        Player* player = it.next();
        // Null entries and ended ships are skipped before their positions are read.
        if (player == nullptr || player->isEnd()) continue;
        const int dx = static_cast<int>(player->xGetPos() - x);
        const int dy = static_cast<int>(player->yGetPos() - y);
        if (std::abs(dx) < xRange && std::abs(dy) < yRange) fire(dx, dy);
    }
}
