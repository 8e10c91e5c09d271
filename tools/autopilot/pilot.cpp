#include "pilot.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <deque>

#include "actors/alien.hpp"
#include "actors/building.hpp"
#include "actors/gate.hpp"
#include "actors/missile.hpp"
#include "actors/player.hpp"
#include "actors/soul.hpp"
#include "flow/game.hpp"
#include "foundation/titerator.hpp"
#include "levels/level.hpp"

namespace pilot {

namespace {

constexpr int STEP = 2;                // pixels a held key moves a ship per frame
constexpr int HUNT_REFRESH = 8;        // frames between fields towards moving aliens
constexpr int STUCK_FRAMES = 6;        // frames without motion before trying another way
constexpr int GIVE_UP_FRAMES = 450;    // frames without getting closer before another goal
constexpr int SHUN_FRAMES = 700;       // how long a goal given up is passed over
constexpr int FIRE_REACH = 220;        // pixels ahead a shot is worth firing at

std::size_t cell(int width, int x, int y)
{
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x);
}

int nearest(float v) { return static_cast<int>(std::floor(v + 0.5f)); }

// The largest picture a ship of this player shows, either facing.
std::pair<int, int> shipSize(int playerNumber)
{
    int w = 0, h = 0;
    for (int f = 0; f < 2; ++f)
        for (const reach::ShipPicture& p : reach::shipPictures(playerNumber, f)) {
            w = std::max(w, static_cast<int>(p.sprite->xGetSize()));
            h = std::max(h, static_cast<int>(p.sprite->yGetSize()));
        }
    return {w, h};
}

// Every piece of an object and its descendants, at absolute positions.
void pieces(const Object& o, float ox, float oy, std::vector<std::array<float, 4>>& out)
{
    const float x = ox + o.xGetPos(), y = oy + o.yGetPos();
    if (o.xGetSize() > 0) out.push_back({x, y, static_cast<float>(o.xGetSize()), static_cast<float>(o.yGetSize())});
    for (TIterator<Object*> it(o.attached); it.more();) {
        const Object* c = it.next();
        if (!c->isEnd()) pieces(*c, x, y, out);
    }
}

// Boxes (centre x, y, width, height) that overlap.
bool boxesMeet(float ax, float ay, float aw, float ah, const std::array<float, 4>& b)
{
    return std::fabs(ax - b[0]) * 2 < aw + b[2] && std::fabs(ay - b[1]) * 2 < ah + b[3];
}

template <typename T>
std::vector<T*> living(const Level& level)
{
    std::vector<T*> out;
    for (TIterator<Object*> it(level.attached); it.more();) {
        T* t = dynamic_cast<T*>(it.next());
        if (t && !t->isEnd()) out.push_back(t);
    }
    return out;
}

}  // namespace

// ---- distance fields ----------------------------------------------------------

std::uint16_t Field::at(int facing, int x, int y) const
{
    if (facing < 0 || facing > 1 || x < 0 || y < 0 || x >= width || y >= height) return FAR;
    return d[facing][cell(width, x, y)];
}

std::uint16_t Field::atPos(int facing, float x, float y) const { return at(facing, nearest(x), nearest(y)); }

Field distanceField(const reach::ShipSpace& space, const std::vector<std::uint8_t> (&goal)[2])
{
    Field f;
    f.width = space.width;
    f.height = space.height;
    struct State {
        int facing, x, y;
    };
    std::deque<State> todo;
    for (int facing = 0; facing < 2; ++facing) {
        f.d[facing].assign(static_cast<std::size_t>(f.width) * static_cast<std::size_t>(f.height), Field::FAR);
        for (int y = 0; y < f.height; ++y)
            for (int x = 0; x < f.width; ++x)
                if (goal[facing][cell(f.width, x, y)] && space.ok(facing, x, y)) {
                    f.d[facing][cell(f.width, x, y)] = 0;
                    todo.push_back({facing, x, y});
                }
    }
    // Backwards: which positions step onto this one with one frame's keys.
    while (!todo.empty()) {
        const State s = todo.front();
        todo.pop_front();
        const std::uint16_t next = static_cast<std::uint16_t>(f.d[s.facing][cell(f.width, s.x, s.y)] + 1);
        for (int dy = -STEP; dy <= STEP; dy += STEP)
            for (int dx = -STEP; dx <= STEP; dx += STEP) {
                if (dx == 0 && dy == 0) continue;
                // A step sideways shows the facing of its direction.
                if ((dx < 0 && s.facing != 0) || (dx > 0 && s.facing != 1)) continue;
                const int x = s.x - dx, y = s.y - dy;
                for (int from = 0; from < 2; ++from) {
                    if (dx == 0 && from != s.facing) continue;
                    if (!space.ok(from, x, y)) continue;
                    std::uint16_t& d = f.d[from][cell(f.width, x, y)];
                    if (d != Field::FAR) continue;
                    d = next;
                    todo.push_back({from, x, y});
                }
            }
    }
    return f;
}

// ---- goals ----------------------------------------------------------------------

struct Pilot::Goal {
    const Object* object = nullptr;  // null: the hunt for the aliens
    std::unique_ptr<Field> field[2];
    int builtAt[2] = {-1000, -1000};
};

Pilot::Pilot(unsigned seed) : rng(seed) {}
Pilot::~Pilot() = default;

void Pilot::enterLevel(Level* lv, Game& game)
{
    level = lv;
    frame = 0;
    walls = reach::wallMask(*lv);
    for (auto& s : spaces) s.reset();
    for (TIterator<Player*> it(game.getPlayers()); it.more();) {
        const int n = std::min(it.next()->getPlayerNumber(), 1);
        if (!spaces[n]) spaces[n] = std::make_unique<reach::ShipSpace>(reach::shipSpace(walls, n));
    }
    goals.clear();
    hunt.reset();
    current = nullptr;
    bestSoFar = Field::FAR;
    sinceBetter = 0;
    shunned.clear();
    for (ShipState& s : ship) s = ShipState();
}

const Field& Pilot::fieldFor(Goal& goal, int n)
{
    const bool moving = goal.object == nullptr;
    if (goal.field[n] && !(moving && frame - goal.builtAt[n] >= HUNT_REFRESH)) return *goal.field[n];
    const reach::ShipSpace& space = *spaces[n];
    const auto [sw, sh] = shipSize(n);
    std::vector<std::uint8_t> marks[2];
    for (auto& m : marks) m.assign(static_cast<std::size_t>(space.width) * static_cast<std::size_t>(space.height), 0);
    auto markBox = [&](const std::array<float, 4>& b, bool exact) {
        const int rx = (sw + static_cast<int>(b[2])) / 2 + 1, ry = (sh + static_cast<int>(b[3])) / 2 + 1;
        const int cx = nearest(b[0]), cy = nearest(b[1]);
        bool any = false;
        for (int y = std::max(0, cy - ry); y <= std::min(space.height - 1, cy + ry); ++y)
            for (int x = std::max(0, cx - rx); x <= std::min(space.width - 1, cx + rx); ++x)
                for (int f = 0; f < 2; ++f) {
                    if (!space.ok(f, x, y)) continue;
                    const bool touch = exact ? reach::shipTouches(n, f, x, y, *goal.object)
                                             : boxesMeet(static_cast<float>(x), static_cast<float>(y),
                                                         static_cast<float>(sw), static_cast<float>(sh), b);
                    if (touch) marks[f][cell(space.width, x, y)] = 1, any = true;
                }
        return any;
    };
    if (goal.object) {
        const std::array<float, 4> box = {goal.object->xGetPos(), goal.object->yGetPos(),
                                          static_cast<float>(goal.object->xGetSize()),
                                          static_cast<float>(goal.object->yGetSize())};
        // Where no whole picture touches it, close enough that the boxes meet.
        if (!markBox(box, true)) markBox(box, false);
    } else {
        std::vector<std::array<float, 4>> parts;
        for (const Alien* a : living<Alien>(*level)) {
            std::vector<std::array<float, 4>> own;
            for (TIterator<Object*> it(a->attached); it.more();) {
                const Object* c = it.next();
                // The boss falls to its arms, which break on a ship.
                if (!c->isEnd() && dynamic_cast<const Missile*>(c)) pieces(*c, a->xGetPos(), a->yGetPos(), own);
            }
            if (own.empty()) own.push_back({a->xGetPos(), a->yGetPos(), static_cast<float>(a->xGetSize()),
                                            static_cast<float>(a->yGetSize())});
            parts.insert(parts.end(), own.begin(), own.end());
        }
        for (const auto& b : parts) markBox(b, false);
    }
    goal.field[n] = std::make_unique<Field>(distanceField(space, marks));
    goal.builtAt[n] = frame;
    return *goal.field[n];
}

Pilot::Goal* Pilot::chooseGoal(Level& lv, const std::vector<Player*>& ships)
{
    std::vector<const Object*> targets;
    for (const Soul* s : living<Soul>(lv)) targets.push_back(s);
    const std::vector<Gate*> gates = living<Gate>(lv);
    if (targets.empty() && gates.empty()) {
        // No soul and no gate: the gate waits for the aliens.
        if (living<Alien>(lv).empty()) return nullptr;
        if (!hunt) hunt = std::make_unique<Goal>();
        return hunt.get();
    }
    if (targets.empty())
        for (const Gate* g : gates) targets.push_back(g);
    // Keep to a goal while it lasts, unless it was given up.
    for (const Object* t : targets)
        if (current && current->object == t) return current;
    auto passedOver = [&](const Object* t) {
        auto it = shunned.find({t, t->getId()});
        return it != shunned.end() && it->second > frame;
    };
    const bool allShunned = std::all_of(targets.begin(), targets.end(), passedOver);
    Goal* best = nullptr;
    int bestValue = Field::FAR + 1;
    for (const Object* t : targets) {
        if (!allShunned && passedOver(t)) continue;
        std::unique_ptr<Goal>& g = goals[{t, t->getId()}];
        if (!g) {
            g = std::make_unique<Goal>();
            g->object = t;
        }
        for (Player* p : ships) {
            const int n = std::min(p->getPlayerNumber(), 1);
            const int v = fieldFor(*g, n).atPos(p->getFacing(), p->xGetPos(), p->yGetPos());
            if (v < bestValue) bestValue = v, best = g.get();
        }
    }
    return best;
}

// ---- steering ---------------------------------------------------------------------

namespace {

struct Motion {
    float x, y;
    int facing;
};

// Where one frame's keys take a ship, by the ship's own rules: a held key
// makes the motion 2 on its axis (up and left only v - 2 against a carry),
// the velocity adds, and only a push sideways turns the ship.
Motion predict(const Player& p, const Keys& k)
{
    const float vx = p.xGetVel(), vy = p.yGetVel();
    float px = 0, py = 0;
    if (k.y < 0) py = std::min(0.0f, vy < 0 ? -2.0f - vy : vy - 2.0f);
    if (k.y > 0) py = std::max(0.0f, 2.0f - vy);
    if (k.x < 0) px = std::min(0.0f, vx < 0 ? -2.0f - vx : vx - 2.0f);
    if (k.x > 0) px = std::max(0.0f, 2.0f - vx);
    int facing = p.getFacing();
    if (px < 0) facing = 0;
    if (px > 0) facing = 1;
    return {p.xGetPos() + vx + px, p.yGetPos() + vy + py, facing};
}

// The field's value near a position, for a ship that stands where no step
// of the field begins (pushed into a corner, or a start the turns do not fit).
int valueNear(const Field& field, int facing, float x, float y, int radius)
{
    int best = Field::FAR;
    const int cx = nearest(x), cy = nearest(y);
    for (int dy = -radius; dy <= radius; ++dy)
        for (int dx = -radius; dx <= radius; ++dx) {
            const int v = field.at(facing, cx + dx, cy + dy);
            if (v != Field::FAR) best = std::min(best, v + std::max(std::abs(dx), std::abs(dy)));
        }
    return best;
}

}  // namespace

Keys Pilot::steer(Player& p, const Field& field, const std::vector<std::array<float, 4>>& avoid, ShipState& st,
                  bool* improved)
{
    const int n = std::min(p.getPlayerNumber(), 1);
    const reach::ShipSpace& space = *spaces[n];
    const float w = static_cast<float>(p.xGetSize()), h = static_cast<float>(p.yGetSize());
    const int here = field.atPos(p.getFacing(), p.xGetPos(), p.yGetPos());
    struct Choice {
        Keys keys;
        long score;
    };
    std::vector<Choice> open;
    for (int ky = -1; ky <= 1; ++ky)
        for (int kx = -1; kx <= 1; ++kx) {
            Keys k{kx, ky, false};
            const Motion m = predict(p, k);
            if (!space.okAt(m.facing, m.x, m.y)) continue;
            bool blocked = false;
            for (const auto& b : avoid) blocked = blocked || boxesMeet(m.x, m.y, w + 2, h + 2, b);
            if (blocked) continue;
            int v = field.atPos(m.facing, m.x, m.y);
            if (v == Field::FAR) {
                v = valueNear(field, m.facing, m.x, m.y, 8);
                if (v != Field::FAR) v += 8;
            }
            long score = static_cast<long>(v) * 8 + (k == st.last ? 0 : 1) + (m.facing != p.getFacing() ? 2 : 0);
            open.push_back({k, score});
        }
    if (open.empty()) return Keys{};
    std::sort(open.begin(), open.end(), [](const Choice& a, const Choice& b) { return a.score < b.score; });
    Keys chosen = open.front().keys;
    *improved = here == Field::FAR || open.front().score / 8 < here;

    // Held fast (by a building, an alien, the other ship, the screen's edge):
    // some frames of another open way.
    const bool moved = std::fabs(p.xGetPos() - st.lastX) + std::fabs(p.yGetPos() - st.lastY) > 0.5f;
    st.lastX = p.xGetPos();
    st.lastY = p.yGetPos();
    if (st.wiggle > 0) {
        --st.wiggle;
        for (const Choice& c : open)
            if (c.keys == st.wiggleKeys) chosen = c.keys;
    } else if (!moved && (st.last.x != 0 || st.last.y != 0)) {
        if (++st.stillFrames >= STUCK_FRAMES) {
            st.stillFrames = 0;
            std::vector<Keys> others;
            for (const Choice& c : open)
                if (!(c.keys == chosen) && (c.keys.x != 0 || c.keys.y != 0)) others.push_back(c.keys);
            if (!others.empty()) {
                st.wiggleKeys = others[rng() % others.size()];
                st.wiggle = 8 + static_cast<int>(rng() % 16);
                chosen = st.wiggleKeys;
            }
        }
    } else {
        st.stillFrames = 0;
    }
    st.last = chosen;
    return chosen;
}

bool Pilot::shouldFire(const Player& p, const Level& lv, const std::vector<Player*>& ships) const
{
    if (p.getWeapon().getWeaponType() == WEAPON_NONE) return false;
    const float dir = p.getFacing() == 1 ? 1.0f : -1.0f;
    float target = -1;
    auto consider = [&](const Object& o) {
        const float ahead = (o.xGetPos() - p.xGetPos()) * dir;
        if (ahead > 0 && ahead < FIRE_REACH && std::fabs(o.yGetPos() - p.yGetPos()) * 2 < o.yGetSize() + 12 &&
            (target < 0 || ahead < target))
            target = ahead;
    };
    for (const Alien* a : living<Alien>(lv)) consider(*a);
    for (const Building* b : living<Building>(lv)) consider(*b);
    if (target < 0) return false;
    // Never through the other ship: shots hurt it.
    for (const Player* o : ships) {
        if (o == &p) continue;
        const float ahead = (o->xGetPos() - p.xGetPos()) * dir;
        if (ahead > -8 && ahead < target + 40 && std::fabs(o->yGetPos() - p.yGetPos()) < 20) return false;
    }
    return true;
}

std::array<Keys, 2> Pilot::step(Game& game)
{
    std::array<Keys, 2> out{};
    Level* lv = game.getLevel();
    if (!lv) return out;
    if (lv != level) enterLevel(lv, game);
    ++frame;
    std::vector<Player*> all, ships;
    for (TIterator<Player*> it(game.getPlayers()); it.more();) {
        Player* p = it.next();
        if (p->isEnd()) continue;
        all.push_back(p);
        if (!p->isDead() && !p->isThroughGate()) ships.push_back(p);
    }
    if (ships.empty()) return out;
    Goal* goal = chooseGoal(*lv, ships);
    if (goal != current) {
        current = goal;
        bestSoFar = Field::FAR;
        sinceBetter = 0;
    }
    if (!goal) return out;

    // The ship nearer the goal moves first; the other keeps clear of where it goes.
    std::vector<std::pair<int, Player*>> order;
    for (Player* p : ships) {
        const int n = std::min(p->getPlayerNumber(), 1);
        order.push_back({fieldFor(*goal, n).atPos(p->getFacing(), p->xGetPos(), p->yGetPos()), p});
    }
    std::sort(order.begin(), order.end(), [](const auto& a, const auto& b) {
        return a.first != b.first ? a.first < b.first : a.second->getPlayerNumber() < b.second->getPlayerNumber();
    });
    std::vector<std::array<float, 4>> planned;  // boxes of ships already steered, where they go
    int nearestValue = Field::FAR;
    for (std::size_t i = 0; i < order.size(); ++i) {
        Player* p = order[i].second;
        nearestValue = std::min(nearestValue, order[i].first);
        const int n = std::min(p->getPlayerNumber(), 1);
        std::vector<std::array<float, 4>> avoid = planned;
        for (const Player* o : all) {
            const bool steeredBefore = std::any_of(order.begin(), order.begin() + static_cast<long>(i),
                                                   [&](const auto& e) { return e.second == o; });
            if (o != p && !steeredBefore)
                avoid.push_back({o->xGetPos(), o->yGetPos(), static_cast<float>(o->xGetSize()),
                                 static_cast<float>(o->yGetSize())});
        }
        bool improved = false;
        Keys k = steer(*p, fieldFor(*goal, n), avoid, ship[n], &improved);
        k.fire = shouldFire(*p, *lv, all);
        const Motion m = predict(*p, k);
        planned.push_back({m.x, m.y, static_cast<float>(p->xGetSize()), static_cast<float>(p->yGetSize())});
        out[static_cast<std::size_t>(n)] = k;
    }
    // A goal the ships get no nearer to is passed over for a while.
    if (nearestValue < bestSoFar) {
        bestSoFar = nearestValue;
        sinceBetter = 0;
    } else if (++sinceBetter > GIVE_UP_FRAMES && goal->object) {
        shunned[{goal->object, goal->object->getId()}] = frame + SHUN_FRAMES;
        current = nullptr;
    }
    return out;
}

}  // namespace pilot
