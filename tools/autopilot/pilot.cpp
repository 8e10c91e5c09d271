#include "pilot.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <functional>

#include "actors/alien.hpp"
#include "actors/bonus.hpp"
#include "actors/building.hpp"
#include "actors/gate.hpp"
#include "actors/missile.hpp"
#include "actors/player.hpp"
#include "actors/soul.hpp"
#include "actors/wall.hpp"
#include "actors/weapon.hpp"
#include "builder/level.hpp"
#include "flow/game.hpp"
#include "foundation/general.hpp"
#include "foundation/titerator.hpp"
#include "passage.hpp"
#include "weave.hpp"

namespace pilot {

namespace {

constexpr int STEP = 2;                 // pixels a held key moves a ship per frame
constexpr int STOP_NEAR = 4;            // a field for one ship is complete this far around it
constexpr int HUNT_REFRESH = 8;         // frames between fields towards moving goals
constexpr int STUCK_FRAMES = 6;         // frames without motion before trying another way
constexpr int NO_PROGRESS_FRAMES = 60;  // frames a ship gets no nearer before trying another way
constexpr float ALIEN_MARGIN = 6;       // pixels kept clear of an alien's box
constexpr int BIG_BALL_HARM = 1000;     // what taking the big ball is taken to cost: it can end the ship
constexpr int ALIEN_TOUCH = 3;          // what a frame beside an alien is taken to cost (it pushes, fires, hurts)
constexpr int RAM_FRAMES = 120;         // frames a ship that got stuck ignores the aliens and shots
constexpr float APART_X = 150;          // two ships further apart than this: the leader waits
constexpr float APART_Y = 64;
constexpr float JOIN_BOX_X = 60;  // how near the leader counts as closed up
constexpr float JOIN_BOX_Y = 30;
constexpr float JOIN_MOVED = 12;       // pixels the leader moves before the follower's field is made again
constexpr int SHOT_LOOKAHEAD = 6;      // frames ahead a hostile shot's path is kept clear of
constexpr float SHOT_MARGIN = 3;       // pixels kept clear of it
constexpr int GIVE_UP_FRAMES = 450;    // frames without getting closer before another goal
constexpr int SHUN_FRAMES = 700;       // how long a goal given up is passed over
constexpr int FIRE_REACH = 220;        // pixels ahead a shot is worth firing at
constexpr float BIG_BALL_REACH = 120;  // pixels a big ball must fly before it bursts
constexpr int LOW_ENERGY = 90;         // energy below which a ship turns aside for an energy bonus
constexpr int ENERGY_DETOUR = 200;     // frames of detour an energy bonus is worth then
constexpr int KEEP_GOAL = 40;          // frames another goal must be nearer to be taken instead
constexpr int SIEGE_MARGIN = 12;       // pixels kept beyond a fort's firing box, and inside a shot's reach
constexpr int SIEGE_ROWS = 3;          // rows above and below a fort's centre a ship shoots it from
constexpr float GUARD_MARGIN = 40;     // a fort this near a soul guards it
constexpr int SIEGE_WORTH = 400;       // frames of detour a fort guarding a soul is worth
constexpr int TIMER_STEPS = 60;        // steps of the level's clock a second
constexpr int SIEGE_PATIENCE = 240;    // frames a fort may go unhurt before its siege counts as stuck

std::size_t cell(int width, int x, int y)
{
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x);
}

int nearest(float v)
{
    return static_cast<int>(std::floor(v + 0.5f));
}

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

int kindOf(float x, float y)
{
    return (std::floor(x) != x ? 1 : 0) | (std::floor(y) != y ? 2 : 0);
}

reach::ShipSpace spaceOfKind(const reach::ShipSpace& whole, int kind)
{
    reach::ShipSpace s = whole;
    const int dx = kind & 1, dy = (kind >> 1) & 1;
    if (kind == 0) return s;
    for (int f = 0; f < 2; ++f)
        for (int y = 0; y < s.height; ++y)
            for (int x = 0; x < s.width; ++x)
                s.free[f][cell(s.width, x, y)] = whole.ok(f, x, y) && whole.ok(f, x + dx, y) &&
                                                 whole.ok(f, x, y + dy) && whole.ok(f, x + dx, y + dy);
    return s;
}

Field distanceField(const reach::ShipSpace& space, const std::vector<std::uint8_t> (&goal)[2], const int* stopNear)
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
    int limit = Field::FAR;
    while (!todo.empty()) {
        const State s = todo.front();
        todo.pop_front();
        const int here = f.d[s.facing][cell(f.width, s.x, s.y)];
        if (here > limit) break;
        if (stopNear && limit == Field::FAR && std::abs(s.x - stopNear[0]) <= STOP_NEAR &&
            std::abs(s.y - stopNear[1]) <= STOP_NEAR)
            limit = here + 2 * STOP_NEAR;
        const std::uint16_t next = static_cast<std::uint16_t>(here + 1);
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

// ---- leading the bosses' heat missiles -----------------------------------------------

namespace duel {

namespace {

constexpr float HOMING_STEP = 0.05f;  // a seeker's turn, each axis, each frame
constexpr float SEEKER_MAX_X = 2.5f, SEEKER_MAX_Y = 1.0f;
constexpr int HARMLESS_AGE = 40;                     // frames a seeker passes through aliens
constexpr int OWN_ARM_AGE = 80;                      // frames before it cuts its own boss's arms
constexpr int SHIP_STEP = 2;                         // pixels a held key moves a ship a frame
constexpr double ENERGY = 6;                         // worth of one point of a ship's energy
constexpr double BODY_HIT = 260;                     // a seeker in a boss: a quarter of it
constexpr double LINK_CUT = 70;                      // an arm link cut
constexpr double END_DENT = 15;                      // an arm's tip, which takes four
constexpr float BAIT_DISTANCE = 100;                 // pixels from the nearest boss a ship waits at
constexpr float TOGETHER_X = 240, TOGETHER_Y = 140;  // two ships further apart: the camera holds them
constexpr int SPAWN_CLEAR = 4;                       // frames a shot flies before rock can stop it
constexpr double CUT_OFF = 1000;                     // frames to go where the goal cannot be reached from
constexpr float SCROLL_MARGIN_X = 80, SCROLL_MARGIN_Y = 60, SCROLL_SPEED = 2;  // the game's camera
constexpr float RANGE_MARGIN = 64;  // things this far outside the camera still move

bool meet(float ax, float ay, float aw, float ah, float bx, float by, float bw, float bh)
{
    return std::fabs(ax - bx) * 2 < aw + bw && std::fabs(ay - by) * 2 < ah + bh;
}

float clampTo(float v, float limit)
{
    return std::max(-limit, std::min(limit, v));
}

}  // namespace

void stepSeeker(Seeker& s, const std::vector<std::array<float, 2>>& ships)
{
    s.x += s.vx;
    s.y += s.vy;
    int best = 6000, tdx = 0, tdy = 0;
    bool found = false;
    for (const auto& p : ships) {
        const int dx = static_cast<int>(p[0] - s.x), dy = static_cast<int>(p[1] - s.y);
        if (std::abs(dx) + std::abs(dy) < best) best = std::abs(dx) + std::abs(dy), tdx = dx, tdy = dy, found = true;
    }
    if (found) {
        s.vx = clampTo(s.vx + (tdx <= 0 ? -HOMING_STEP : HOMING_STEP), SEEKER_MAX_X);
        s.vy = clampTo(s.vy + (tdy <= 0 ? -HOMING_STEP : HOMING_STEP), SEEKER_MAX_Y);
    }
    ++s.age;
}

std::vector<int> shotsAhead(const Weapon& weapon, int frames)
{
    std::vector<int> out;
    const int w = weapon.getWeaponType(), f = weapon.getFireType();
    int timer = weapon.getTimer(), phase = weapon.getPhase(), phaseTimer = weapon.getPhaseTimer();
    bool ready = weapon.isReady();
    for (int t = 1; t <= frames; ++t) {
        if (timer > 0) --timer;
        if (timer <= 0) ready = true;
        if (phaseTimer > 0) --phaseTimer;
        if (phaseTimer <= 0) {
            phase = phase == Weapon::NUM_PHASES - 1 ? 0 : phase + 1;
            phaseTimer = Weapon::phaseTimes_[f][phase];
        }
        if (!ready || (w == WEAPON_FOUNTAIN && (phase & 1) != 0) || f == FIRE_NONE) continue;
        ready = false;
        timer = Weapon::intervalTimes_[w][f];
        out.push_back(t);
    }
    return out;
}

double score(const Arena& a, const ShipPlan& ship, const std::vector<Keys>& keys,
             std::vector<std::array<float, 2>>* path)
{
    const int frames = static_cast<int>(keys.size());
    float x = ship.x, y = ship.y;
    int facing = ship.facing;
    std::vector<Seeker> seekers = a.seekers;
    std::vector<char> live(seekers.size(), 1);
    std::vector<std::array<float, 2>> boss(a.bosses.size());
    std::vector<std::uint64_t> touched(a.bosses.size(), 0);  // arm pieces the ship has already broken
    for (std::size_t b = 0; b < a.bosses.size(); ++b) boss[b] = {a.bosses[b].x, a.bosses[b].y};
    std::vector<char> hazardLive(a.hazards.size(), 1);
    std::vector<std::array<float, 2>> ships;
    float camX = a.cameraX, camY = a.cameraY;
    double value = 0;
    if (path) path->clear();
    for (int t = 1; t <= frames; ++t) {
        const Keys& k = keys[static_cast<std::size_t>(t - 1)];
        const float nx = x + static_cast<float>(k.x * SHIP_STEP), ny = y + static_cast<float>(k.y * SHIP_STEP);
        const int nf = k.x < 0 ? 0 : k.x > 0 ? 1 : facing;
        const bool two = !ship.other.empty();
        float ox = 0, oy = 0;
        if (two) {
            const auto& o = ship.other[std::min(ship.other.size() - 1, static_cast<std::size_t>(t - 1))];
            ox = o[0], oy = o[1];
        }
        // The two ships push each other back.
        const bool intoOther = two && meet(nx, ny, ship.w, ship.h, ox, oy, ship.w, ship.h) &&
                               !meet(x, y, ship.w, ship.h, ox, oy, ship.w, ship.h);
        // A step into rock is undone whole, as the game's wall response does.
        // A ship where the planning grid has no room (pushed off it) may
        // take a step back onto it.
        if (intoOther) {
        } else if (a.shipFree(nf, nx, ny)) {
            x = nx, y = ny, facing = nf;
        } else if (!a.shipFree(facing, x, y)) {
            x = nx, y = ny, facing = nf;
            value -= 2;
        }
        if (path) path->push_back({x, y});
        ships.assign(1, {x, y});
        if (two) {
            ships.push_back({ox, oy});
            if (std::fabs(ox - x) > TOGETHER_X || std::fabs(oy - y) > TOGETHER_Y) value -= 4;
        }
        // The camera scrolls when a ship comes near its edge.
        for (const auto& s : ships) {
            if (s[0] < camX + SCROLL_MARGIN_X) camX -= SCROLL_SPEED;
            if (s[0] > camX + a.cameraW - SCROLL_MARGIN_X) camX += SCROLL_SPEED;
            if (s[1] < camY + SCROLL_MARGIN_Y) camY -= SCROLL_SPEED;
            if (s[1] > camY + a.cameraH - SCROLL_MARGIN_Y) camY += SCROLL_SPEED;
            camX = std::max(0.0f, std::min(a.levelW - a.cameraW, camX));
            camY = std::max(0.0f, std::min(a.levelH - a.cameraH, camY));
        }
        // Near enough the bosses to draw their fire, far enough to lead it: the sooner the better.
        float nearest = 1e9f;
        for (const auto& b : boss) nearest = std::min(nearest, std::hypot(b[0] - x, b[1] - y));
        if (!boss.empty()) value -= 0.05 * std::max(0.0f, std::fabs(nearest - BAIT_DISTANCE) - 30);
        // Events further ahead are less sure.
        const double sure = 1.0 - 0.5 * t / frames;
        for (std::size_t b = 0; b < a.bosses.size(); ++b) {
            const Boss& B = a.bosses[b];
            // Away from the camera a boss stands idle: it must be drawn into range.
            if (boss[b][0] - B.w / 2 < camX - RANGE_MARGIN || boss[b][0] + B.w / 2 >= camX + a.cameraW + RANGE_MARGIN ||
                boss[b][1] - B.h / 2 < camY - RANGE_MARGIN || boss[b][1] + B.h / 2 >= camY + a.rangeH - RANGE_MARGIN) {
                value -= 3;
            } else {
                const float decay = std::pow(0.97f, static_cast<float>(t));
                boss[b][0] += B.vx * decay;
                boss[b][1] += B.vy * decay;
            }
            // The ship against the arms: each piece it meets bursts on it.
            if (std::fabs(x - boss[b][0]) > B.reach + ship.w || std::fabs(y - boss[b][1]) > B.reach + ship.h) continue;
            if (meet(x, y, ship.w, ship.h, boss[b][0], boss[b][1], B.w, B.h)) value -= ENERGY * 3;
            for (std::size_t i = 0; i < B.arm.size() && i < 64; ++i) {
                if (touched[b] >> i & 1) continue;
                const ArmPiece& p = B.arm[i];
                const float ang = p.angle + B.angleStep * static_cast<float>(t);
                if (meet(x, y, ship.w, ship.h, boss[b][0] + p.radius * std::cos(ang),
                         boss[b][1] + p.radius * std::sin(ang), p.w, p.h)) {
                    touched[b] |= std::uint64_t{1} << i;
                    value -= ENERGY * (p.end ? 50 : 40);
                }
            }
        }
        for (std::size_t h = 0; h < a.hazards.size(); ++h) {
            if (!hazardLive[h]) continue;
            const Hazard& z = a.hazards[h];
            if (t < z.from) continue;
            const float ft = static_cast<float>(t - z.from);
            const float hx = z.x + z.vx * ft, hy = z.y + z.vy * ft + z.ay * ft * ft / 2;
            // A wall's own shot starts at its edge: the rock it leaves is no end for it.
            if (z.shot && t - z.from > SPAWN_CLEAR &&
                a.rock(static_cast<int>(std::floor(hx)), static_cast<int>(std::floor(hy)))) {
                hazardLive[h] = 0;
                continue;
            }
            if (meet(x, y, ship.w, ship.h, hx, hy, z.w, z.h)) {
                // A shot bursts on the ship; an alien goes on hurting it while they touch.
                if (z.shot) hazardLive[h] = 0;
                value -= ENERGY * z.power;
            }
        }
        for (std::size_t m = 0; m < seekers.size(); ++m) {
            if (!live[m]) continue;
            Seeker& s = seekers[m];
            stepSeeker(s, ships);
            const int age = s.age - 1;  // as the collisions of the frame see it
            if (a.rock(static_cast<int>(std::floor(s.x)), static_cast<int>(std::floor(s.y))) || s.x + s.w / 2 < camX ||
                s.x - s.w / 2 > camX + a.cameraW || s.y + s.h / 2 < camY || s.y - s.h / 2 > camY + a.cameraH) {
                live[m] = 0;
                continue;
            }
            if (meet(x, y, ship.w, ship.h, s.x, s.y, s.w, s.h) ||
                (two && meet(ox, oy, ship.w, ship.h, s.x, s.y, s.w, s.h))) {
                live[m] = 0;
                value -= ENERGY * 50;
                continue;
            }
            for (std::size_t b = 0; b < a.bosses.size() && live[m]; ++b) {
                const Boss& B = a.bosses[b];
                if (std::fabs(s.x - boss[b][0]) > B.reach + s.w || std::fabs(s.y - boss[b][1]) > B.reach + s.h)
                    continue;
                const bool cuts = s.owner != B.id || age > OWN_ARM_AGE;
                if (cuts)
                    for (const ArmPiece& p : B.arm) {
                        const float ang = p.angle + B.angleStep * static_cast<float>(t);
                        if (meet(s.x, s.y, s.w, s.h, boss[b][0] + p.radius * std::cos(ang),
                                 boss[b][1] + p.radius * std::sin(ang), p.w, p.h)) {
                            live[m] = 0;
                            value += sure * (p.end ? END_DENT : LINK_CUT);
                            break;
                        }
                    }
                if (live[m] && age > HARMLESS_AGE && meet(s.x, s.y, s.w, s.h, boss[b][0], boss[b][1], B.w, B.h)) {
                    live[m] = 0;
                    value += sure * BODY_HIT;
                }
            }
            // Seekers of the two bosses meet and both burst.
            for (std::size_t o = 0; o < m && live[m]; ++o)
                if (live[o] && seekers[o].owner != s.owner &&
                    meet(s.x, s.y, s.w, s.h, seekers[o].x, seekers[o].y, seekers[o].w, seekers[o].h))
                    live[m] = live[o] = 0;
        }
    }
    // Where the course leaves the ship: clear of the seekers still flying,
    // and at a distance from the nearest boss that gives it room to lead them.
    for (std::size_t m = 0; m < seekers.size(); ++m)
        if (live[m]) {
            const float d = std::max(std::fabs(seekers[m].x - x), std::fabs(seekers[m].y - y) * 2);
            if (d < 40) value -= ENERGY * 50 * (1 - d / 40) * 0.5;
        }
    float nearestBoss = 1e9f;
    for (const auto& b : boss) nearestBoss = std::min(nearestBoss, std::hypot(b[0] - x, b[1] - y));
    if (!boss.empty()) value -= 1.5 * std::max(0.0f, std::fabs(nearestBoss - BAIT_DISTANCE) - 30);
    // Towards a goal: the frames still to go from where the course ends.
    if (a.progress) {
        const int left = a.progress(facing, x, y);
        value -= a.progressWorth * (left < 0 ? CUT_OFF : left);
    }
    return value;
}

std::vector<Keys> bestCourse(const Arena& arena, const ShipPlan& ship, double* value, const int (&segments)[3],
                             std::array<double, 9>* byFirstKey)
{
    const int frames = segments[0] + segments[1] + segments[2];
    std::vector<Keys> keys(static_cast<std::size_t>(frames)), best;
    double bestValue = 0;
    if (byFirstKey) byFirstKey->fill(-1e18);
    // Holding still first: of equal courses the first is kept.
    constexpr int ORDER[9] = {4, 1, 7, 3, 5, 0, 2, 6, 8};
    for (int a : ORDER)
        for (int b : ORDER)
            for (int c : ORDER) {
                const int kinds[3] = {a, b, c};
                std::size_t i = 0;
                for (int seg = 0; seg < 3; ++seg)
                    for (int f = 0; f < segments[seg]; ++f)
                        keys[i++] = Keys{kinds[seg] % 3 - 1, kinds[seg] / 3 - 1, false};
                const double v = score(arena, ship, keys);
                if (byFirstKey)
                    (*byFirstKey)[static_cast<std::size_t>(a)] =
                        std::max((*byFirstKey)[static_cast<std::size_t>(a)], v);
                if (best.empty() || v > bestValue) bestValue = v, best = keys;
            }
    if (value) *value = bestValue;
    return best;
}

}  // namespace duel

// ---- goals ----------------------------------------------------------------------

struct Pilot::Goal {
    const Object* object = nullptr;  // null: the hunt for the aliens, or a place
    bool place = false;              // the goal is the box `at` (where the other ship is)
    bool siege = false;              // the object is a fort to shoot from beyond its reach
    int fortEnergy = 0;              // for a siege: the fort's energy when last seen lower
    std::array<float, 4> at{};
    int stopNear[2] = {0, 0};            // for a place: the field is needed around this ship position only
    int id = 0;                          // the object's id: a new object may take a gone one's place
    std::unique_ptr<Field> field[2][4];  // by player number and kind
    int builtAt[2][4] = {{-1000, -1000, -1000, -1000}, {-1000, -1000, -1000, -1000}};
};

Pilot::Pilot(unsigned seed) : rng(seed)
{
    // AUTOPILOT_TRACE=N: a line about the goal and the ships every N frames.
    if (const char* t = std::getenv("AUTOPILOT_TRACE")) trace = std::atoi(t);
    // AUTOPILOT_HARM=1: a line for each loss of energy, with what was near.
    harmLog = std::getenv("AUTOPILOT_HARM") != nullptr;
}

void Pilot::logHarm(const std::vector<Player*>& all)
{
    for (const Player* p : all) {
        const int n = std::min(p->getPlayerNumber(), 1);
        const int e = p->getEnergy();
        if (lastEnergy[n] >= 0 && e < lastEnergy[n]) {
            std::fprintf(stderr, "harm %d ship %d -%d e%d at (%.0f,%.0f) goal (%.0f,%.0f):", frame, n,
                         lastEnergy[n] - e, e, p->xGetPos(), p->yGetPos(),
                         current && current->object ? current->object->xGetPos() : 0.0f,
                         current && current->object ? current->object->yGetPos() : 0.0f);
            for (const Missile* m : living<Missile>(*level))
                if (std::fabs(m->xGetPos() - p->xGetPos()) < 30 && std::fabs(m->yGetPos() - p->yGetPos()) < 24)
                    std::fprintf(stderr, " missile %d (%.0f,%.0f v%.1f,%.1f) owner %d", m->getMissileType(),
                                 m->xGetPos(), m->yGetPos(), m->xGetVel(), m->yGetVel(), m->getOwnerId());
            for (const Alien* a : living<Alien>(*level))
                if (std::fabs(a->xGetPos() - p->xGetPos()) < 40 && std::fabs(a->yGetPos() - p->yGetPos()) < 40)
                    std::fprintf(stderr, " alien %d (%.0f,%.0f)", a->getAlienType(), a->xGetPos(), a->yGetPos());
            for (const Building* b : living<Building>(*level))
                if (std::fabs(b->xGetPos() - p->xGetPos()) < 60 && std::fabs(b->yGetPos() - p->yGetPos()) < 60)
                    std::fprintf(stderr, " building %d id %d (%.0f,%.0f)", b->getBuildingType(), b->getId(),
                                 b->xGetPos(), b->yGetPos());
            std::fprintf(stderr, "\n");
        }
        lastEnergy[n] = e;
    }
}
Pilot::~Pilot() = default;

void Pilot::enterLevel(Level* lv, Game& game)
{
    level = lv;
    frame = 0;
    walls = reach::wallMask(*lv);
    for (auto& byKind : spaces)
        for (auto& s : byKind) s.reset();
    for (TIterator<Player*> it(game.getPlayers()); it.more();) {
        const int n = std::min(it.next()->getPlayerNumber(), 1);
        if (!spaces[n][0]) spaces[n][0] = std::make_unique<reach::ShipSpace>(reach::shipSpace(walls, n));
    }
    armedWalls.clear();
    for (const Wall* w : living<Wall>(*lv))
        if (w->getWeapon().getWeaponType() >= WEAPON_FOUNTAIN) armedWalls.push_back(w);
    goals.clear();
    hunt.reset();
    join.reset();
    current = nullptr;
    bestSoFar = Field::FAR;
    sinceBetter = 0;
    shunned.clear();
    for (ShipState& s : ship) s = ShipState();
    lastEnergy[0] = lastEnergy[1] = -1;
}

const reach::ShipSpace& Pilot::space(int n, int kind)
{
    if (!spaces[n][kind]) spaces[n][kind] = std::make_unique<reach::ShipSpace>(spaceOfKind(*spaces[n][0], kind));
    return *spaces[n][kind];
}

int Pilot::valueAt(Goal& goal, int n, int facing, float x, float y)
{
    const int kind = kindOf(x, y);
    return fieldFor(goal, n, kind).at(facing, static_cast<int>(std::floor(x)), static_cast<int>(std::floor(y)));
}

const Field& Pilot::fieldFor(Goal& goal, int n, int kind)
{
    const bool moving = goal.object == nullptr;
    std::unique_ptr<Field>& field = goal.field[n][kind];
    if (field && !(moving && frame - goal.builtAt[n][kind] >= HUNT_REFRESH)) return *field;
    const reach::ShipSpace& space = this->space(n, kind);
    const std::pair<int, int> size = shipSize(n);
    const int sw = size.first, sh = size.second;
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
    if (goal.siege) {
        // In line with the fort, facing it, beyond its firing box and within
        // a shot's reach, with no rock between.
        const Building& fort = *static_cast<const Building*>(goal.object);
        const int fx = nearest(fort.xGetPos()), fy = nearest(fort.yGetPos());
        // Not from where another fort fires at the ship.
        const std::vector<Building*> forts = living<Building>(*level);
        auto underFire = [&](int x, int y) {
            return std::any_of(forts.begin(), forts.end(), [&](const Building* b) {
                const int r = Building::firingRange_[b->getBuildingType()];
                return b != &fort && r != 0 && !b->isDead() && std::fabs(b->xGetPos() - x) < Building::xRange_[r] &&
                       std::fabs(b->yGetPos() - y) < Building::yRange_[r];
            });
        };
        const int range = Building::firingRange_[fort.getBuildingType()];
        const int near = Building::xRange_[range] + sw / 2 + SIEGE_MARGIN, far = FIRE_REACH - SIEGE_MARGIN;
        for (int y = std::max(0, fy - SIEGE_ROWS); y <= std::min(space.height - 1, fy + SIEGE_ROWS); ++y)
            for (int side = -1; side <= 1; side += 2) {
                const int facing = side < 0 ? 1 : 0;  // left of the fort the ship faces right
                for (int d = 0; d <= far; ++d) {
                    const int x = fx + side * d;
                    if (x < 0 || x >= space.width) break;
                    if (d > fort.xGetSize() / 2 && walls.at(x, y)) break;  // the line of fire ends at rock
                    if (d >= near && space.ok(facing, x, y) && !underFire(x, y))
                        marks[facing][cell(space.width, x, y)] = 1;
                }
            }
    } else if (goal.object) {
        const std::array<float, 4> box = {goal.object->xGetPos(), goal.object->yGetPos(),
                                          static_cast<float>(goal.object->xGetSize()),
                                          static_cast<float>(goal.object->yGetSize())};
        // Where no whole picture touches it, close enough that the boxes meet.
        if (!markBox(box, true)) markBox(box, false);
    } else if (goal.place) {
        markBox(goal.at, false);
    } else {
        std::vector<std::array<float, 4>> parts;
        for (const Alien* a : living<Alien>(*level)) {
            std::vector<std::array<float, 4>> own;
            for (TIterator<Object*> it(a->attached); it.more();) {
                const Object* c = it.next();
                // The boss falls to its arms, which break on a ship.
                if (!c->isEnd() && dynamic_cast<const Missile*>(c)) pieces(*c, a->xGetPos(), a->yGetPos(), own);
            }
            if (own.empty())
                own.push_back(
                    {a->xGetPos(), a->yGetPos(), static_cast<float>(a->xGetSize()), static_cast<float>(a->yGetSize())});
            parts.insert(parts.end(), own.begin(), own.end());
        }
        for (const auto& b : parts) markBox(b, false);
    }
    field = std::make_unique<Field>(distanceField(space, marks, goal.place ? goal.stopNear : nullptr));
    goal.builtAt[n][kind] = frame;
    return *field;
}

Pilot::Goal* Pilot::goalOf(const Object* t)
{
    std::unique_ptr<Goal>& g = goals[{t, t->getId()}];
    if (!g) {
        g = std::make_unique<Goal>();
        g->object = t;
        g->id = t->getId();
    }
    return g.get();
}

bool Pilot::hurried() const
{
    // Turning aside and sieges cost time: past half the clock, the plain way.
    return frame > level->getLevelInfo().time * TIMER_STEPS / 2;
}

Pilot::Goal* Pilot::siegeOf(const Building* fort)
{
    std::unique_ptr<Goal>& g = goals[{fort, -fort->getId()}];
    if (!g) {
        g = std::make_unique<Goal>();
        g->object = fort;
        g->id = fort->getId();
        g->siege = true;
        g->fortEnergy = fort->getEnergy();
    }
    return g.get();
}

Pilot::Goal* Pilot::chooseGoal(Level& lv, const std::vector<Player*>& ships)
{
    // Souls first, then the gate; where no gate comes the gate waits for the
    // aliens. A ship low on energy goes out of its way for an energy bonus.
    std::vector<std::pair<Goal*, int>> options;  // goal, frames it is worth
    for (const Soul* s : living<Soul>(lv)) options.push_back({goalOf(s), 0});
    const std::vector<Gate*> gates = living<Gate>(lv);
    if (options.empty())
        for (const Gate* g : gates) options.push_back({goalOf(g), 0});
    if (options.empty() && !living<Alien>(lv).empty()) {
        if (!hunt) hunt = std::make_unique<Goal>();
        options.push_back({hunt.get(), 0});
    }
    // A flame fort that guards a soul or the gate is shot down first, from beyond its reach.
    const bool armed = std::any_of(ships.begin(), ships.end(), [](const Player* p) {
        const int w = p->getWeapon().getWeaponType();
        return w != WEAPON_NONE && w != WEAPON_BIG_BALL;
    });
    if (armed && !hurried())
        for (const Building* b : living<Building>(lv)) {
            const int range = Building::firingRange_[b->getBuildingType()];
            // The flame forts: their flames come too fast and too often to fly past.
            if (range == 0 || b->isDead() || Building::defaultWeapon_[b->getBuildingType()] != WEAPON_FLAME) continue;
            const bool guards = std::any_of(options.begin(), options.end(), [&](const auto& o) {
                const Object* t = o.first->object;
                return t && std::fabs(t->xGetPos() - b->xGetPos()) < Building::xRange_[range] + GUARD_MARGIN &&
                       std::fabs(t->yGetPos() - b->yGetPos()) < Building::yRange_[range] + GUARD_MARGIN;
            });
            if (guards) options.push_back({siegeOf(b), SIEGE_WORTH});
        }
    const bool low =
        std::any_of(ships.begin(), ships.end(), [](const Player* p) { return p->getEnergy() < LOW_ENERGY; });
    if (low)
        for (const Bonus* b : living<Bonus>(lv))
            if (b->getBonusType() == BONUS_ENERGY) options.push_back({goalOf(b), ENERGY_DETOUR});
    if (options.empty()) return nullptr;
    auto passedOver = [&](const Goal* g) {
        if (!g->object) return false;
        auto it = shunned.find({g->object, g->id});
        return it != shunned.end() && it->second > frame;
    };
    const bool allShunned =
        std::all_of(options.begin(), options.end(), [&](const auto& o) { return passedOver(o.first); });
    Goal* best = nullptr;
    long bestValue = 0;
    for (const auto& [g, worth] : options) {
        if (!allShunned && passedOver(g)) continue;
        long v = Field::FAR;
        for (Player* p : ships) {
            const int n = std::min(p->getPlayerNumber(), 1);
            v = std::min<long>(v, valueAt(*g, n, p->getFacing(), p->xGetPos(), p->yGetPos()));
        }
        v -= worth;
        // Keep to a goal unless another is clearly nearer.
        if (g == current) v -= KEEP_GOAL;
        if (!best || v < bestValue) bestValue = v, best = g;
    }
    return best;
}

// ---- steering ---------------------------------------------------------------------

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

namespace {

// The field's value near a position, for a ship that stands where no step
// of the field begins (pushed into a corner, or a start the turns do not fit).
int valueNear(const Field& field, int facing, float x, float y, int radius)
{
    int best = Field::FAR;
    const int cx = static_cast<int>(std::floor(x)), cy = static_cast<int>(std::floor(y));
    for (int dy = -radius; dy <= radius; ++dy)
        for (int dx = -radius; dx <= radius; ++dx) {
            const int v = field.at(facing, cx + dx, cy + dy);
            if (v != Field::FAR) best = std::min(best, v + std::max(std::abs(dx), std::abs(dy)));
        }
    return best;
}

}  // namespace

Keys Pilot::steer(Player& p, Goal& goal, const std::vector<std::array<float, 4>>& avoid, ShipState& st)
{
    const int n = std::min(p.getPlayerNumber(), 1);
    const float w = static_cast<float>(p.xGetSize()), h = static_cast<float>(p.yGetSize());
    const int here = valueAt(goal, n, p.getFacing(), p.xGetPos(), p.yGetPos());
    struct Choice {
        Keys keys;
        long score;
    };
    std::vector<Choice> open;
    // Steps free of the rock and clear of the others first. A ship wedged
    // against an alien or the other ship takes any free step; one wedged where
    // the planning grid (which allows for the turn pictures) has no room is
    // guided by the nearest free positions, and the game's own test decides.
    for (int pass = 0; pass < 4 && open.empty(); ++pass)
        for (int ky = -1; ky <= 1; ++ky)
            for (int kx = -1; kx <= 1; ++kx) {
                Keys k{kx, ky, false};
                const Motion m = predict(p, k);
                const int kind = kindOf(m.x, m.y);
                const int cx = static_cast<int>(std::floor(m.x)), cy = static_cast<int>(std::floor(m.y));
                if (pass < 2 && !space(n, kind).ok(m.facing, cx, cy)) continue;
                bool blocked = false;
                if (pass == 0 || pass == 2)
                    for (const auto& b : avoid) blocked = blocked || boxesMeet(m.x, m.y, w + 2, h + 2, b);
                const Field& field = fieldFor(goal, n, kind);
                int v = field.at(m.facing, cx, cy);
                if (trace && frame % trace == 0)
                    std::fprintf(stderr,
                                 "    ship %d keys %d,%d to (%.1f, %.1f) facing %d kind %d: free %d, %s, value %d\n",
                                 p.getPlayerNumber(), kx, ky, m.x, m.y, m.facing, kind,
                                 space(n, kind).ok(m.facing, cx, cy) ? 1 : 0, blocked ? "blocked" : "clear", v);
                if (blocked) continue;
                if (v == Field::FAR) {
                    v = valueNear(field, m.facing, m.x, m.y, 12);
                    if (v != Field::FAR) v += 12;
                }
                const long score =
                    static_cast<long>(v) * 8 + (k == st.last ? 0 : 1) + (m.facing != p.getFacing() ? 2 : 0);
                open.push_back({k, score});
            }
    if (open.empty()) return Keys{};
    std::sort(open.begin(), open.end(), [](const Choice& a, const Choice& b) { return a.score < b.score; });
    Keys chosen = open.front().keys;
    // No nearer for a while (the two ships in each other's way, an alien
    // that will not move): some frames of another open way.
    if (st.goal != &goal) {
        st.goal = &goal;
        st.best = Field::FAR;
        st.sinceBest = 0;
    }
    if (here < st.best) {
        st.best = here;
        st.sinceBest = 0;
    } else if (++st.sinceBest > NO_PROGRESS_FRAMES && st.wiggle == 0) {
        st.sinceBest = 0;
        st.best = here;
        std::vector<Keys> moving;
        for (const Choice& c : open)
            if (c.keys.x != 0 || c.keys.y != 0) moving.push_back(c.keys);
        // Every other time, through the aliens and the shots instead: a bumped
        // alien turns away, and a stream of shots may never end.
        if (++st.tries % 2 == 0) {
            st.ram = RAM_FRAMES;
        } else if (!moving.empty()) {
            st.wiggleKeys = moving[rng() % moving.size()];
            st.wiggle = 10 + static_cast<int>(rng() % 20);
        }
    }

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
    // A big ball bursts into fragments that hurt its own ship: only at a distance.
    if (p.getWeapon().getWeaponType() == WEAPON_BIG_BALL) {
        if (target < BIG_BALL_REACH) return false;
        // Nor where a shot could meet it on its way out.
        for (const Missile* m : living<Missile>(lv))
            if (m->getOwnerId() != p.getId() && std::fabs(m->xGetPos() - p.xGetPos()) < BIG_BALL_REACH &&
                std::fabs(m->yGetPos() - p.yGetPos()) < BIG_BALL_REACH / 2)
                return false;
    }
    // Never through the other ship: shots hurt it.
    for (const Player* o : ships) {
        if (o == &p) continue;
        const float ahead = (o->xGetPos() - p.xGetPos()) * dir;
        if (ahead > -16 && ahead < target + 40 && std::fabs(o->yGetPos() - p.yGetPos()) < 28) return false;
    }
    return true;
}

namespace {

// The pieces of a boss's arms, at absolute positions.
void armPieces(const Object& o, float ox, float oy, std::vector<std::pair<const Missile*, std::array<float, 2>>>& out)
{
    for (TIterator<Object*> it(o.attached); it.more();) {
        const Missile* m = dynamic_cast<const Missile*>(it.next());
        if (!m || m->isEnd() || !m->isBossPart()) continue;
        const float x = ox + m->xGetPos(), y = oy + m->yGetPos();
        out.push_back({m, {x, y}});
        armPieces(*m, x, y, out);
    }
}

bool bossesLeft(const Level& level)
{
    const std::vector<Alien*> aliens = living<Alien>(level);
    return std::any_of(aliens.begin(), aliens.end(), [](const Alien* a) { return a->getAlienType() == ALIEN_BOSS; });
}

}  // namespace

duel::Arena Pilot::arenaFor(const Player& p, int foreseen, float shotMargin)
{
    const float SM = shotMargin;
    constexpr float TW = 8;  // a turret's shot
    const int n = std::min(p.getPlayerNumber(), 1);
    duel::Arena a;
    a.cameraW = X_CAMERA_SIZE;
    a.cameraH = Y_CAMERA_SIZE;
    a.cameraX = X_CAMERA_POS;
    a.cameraY = Y_CAMERA_POS;
    a.rangeH = static_cast<float>((Y_CAMERA_SIZE + 128 + 63) / 64 * 64);
    a.levelW = static_cast<float>(walls.width);
    a.levelH = static_cast<float>(walls.height);
    for (const Alien* al : living<Alien>(*level)) {
        const float w = static_cast<float>(al->xGetSize()), h = static_cast<float>(al->yGetSize());
        if (al->getAlienType() != ALIEN_BOSS) {
            a.hazards.push_back({al->xGetPos(), al->yGetPos(), al->xGetVel(), al->yGetVel(), 0, w + 2 * ALIEN_MARGIN,
                                 h + 2 * ALIEN_MARGIN, ALIEN_TOUCH, false, 0, true});
            continue;
        }
        duel::Boss b{
            al->xGetPos(),     al->yGetPos(), al->xGetVel(), al->yGetVel(), w, h, al->getId(), al->getAngleStep(), {},
            std::max(w, h) / 2};
        std::vector<std::pair<const Missile*, std::array<float, 2>>> arm;
        armPieces(*al, al->xGetPos(), al->yGetPos(), arm);
        for (const auto& [m, at] : arm) {
            const float dx = at[0] - b.x, dy = at[1] - b.y;
            const float r = std::hypot(dx, dy);
            b.arm.push_back({r, std::atan2(dy, dx), static_cast<float>(m->xGetSize()),
                             static_cast<float>(m->yGetSize()), m->getMissileType() == MISSILE_BOSS_END});
            b.reach = std::max(b.reach, r + std::max(m->xGetSize(), m->yGetSize()) / 2.0f);
        }
        a.bosses.push_back(std::move(b));
    }
    for (const Missile* m : living<Missile>(*level)) {
        const float w = static_cast<float>(m->xGetSize()), h = static_cast<float>(m->yGetSize());
        if (m->getMissileType() == MISSILE_HEAT_MISSILE)
            a.seekers.push_back(
                {m->xGetPos(), m->yGetPos(), m->xGetVel(), m->yGetVel(), w, h, m->getAge(), m->getOwnerId()});
        else if (m->getMissileType() < MISSILE_FIREWORK_1 && !m->isBossPart() && m->getOwnerId() != p.getId())
            a.hazards.push_back({m->xGetPos(), m->yGetPos(), m->xGetVel(), m->yGetVel(),
                                 Missile::yAcceleration_[m->getMissileType()], w + 2 * SM, h + 2 * SM,
                                 static_cast<float>(Missile::detonationPower_[m->getMissileType()])});
    }
    // The big ball's fragments fall on the ship that fired it: its bonus is left lying.
    for (const Bonus* b : living<Bonus>(*level))
        if (b->getBonusType() == BONUS_BIG_BALL)
            a.hazards.push_back({b->xGetPos(), b->yGetPos(), 0, 0, 0, b->xGetSize() + 2 * ALIEN_MARGIN,
                                 b->yGetSize() + 2 * ALIEN_MARGIN, BIG_BALL_HARM});
    // The walls' shots to come; a fountain's spray as a fan of bombs, each a part of the harm.
    constexpr float FOUNTAIN_FAN[5] = {-0.8f, -0.4f, 0.0f, 0.4f, 0.8f};
    constexpr float FOUNTAIN_RISE[2] = {-2.45f, -2.05f};
    constexpr float TURRET_VX[4] = {-2, 2, 0, 0}, TURRET_VY[4] = {0, 0, -2, 2};
    for (const Wall* w : armedWalls) {
        const Weapon& gun = w->getWeapon();
        const int type = gun.getWeaponType();
        const float mx = w->xGetPos() + static_cast<float>(w->getXFireOffset());
        const float my = w->yGetPos() + static_cast<float>(w->getYFireOffset());
        if (std::fabs(mx - p.xGetPos()) > 200 || std::fabs(my - p.yGetPos()) > 200) continue;
        for (int t : duel::shotsAhead(gun, foreseen)) {
            if (type == WEAPON_FOUNTAIN) {
                // Bombs leave at 2 to 2.5 upwards: the fan's high and low edges.
                for (float vy : FOUNTAIN_RISE)
                    for (float vx : FOUNTAIN_FAN)
                        a.hazards.push_back({mx, my, vx, vy, Missile::yAcceleration_[MISSILE_FOUNTAIN_BOMB],
                                             TW + 2 * SM, TW + 2 * SM,
                                             Missile::detonationPower_[MISSILE_FOUNTAIN_BOMB] / 10.0f, true, t});
            } else if (type >= WEAPON_BALL_LEFT && type <= WEAPON_FLAME_DOWN) {
                const int k = (type - WEAPON_BALL_LEFT) % 4;
                const int m = type >= WEAPON_FLAME_LEFT ? MISSILE_TURRET_FLAME : MISSILE_SMALL_BALL;
                a.hazards.push_back({mx, my, TURRET_VX[k], TURRET_VY[k], 0, TW + 2 * SM, TW + 2 * SM,
                                     static_cast<float>(Missile::detonationPower_[m]), true, t});
            }
        }
    }
    a.rock = [this](int x, int y) { return walls.at(x, y); };
    a.shipFree = [this, n](int facing, float x, float y) {
        return space(n, kindOf(x, y)).ok(facing, static_cast<int>(std::floor(x)), static_cast<int>(std::floor(y)));
    };
    return a;
}

Keys Pilot::bait(Player& p, const std::vector<Player*>& all, std::vector<std::array<float, 2>>& other, ShipState& st)
{
    constexpr int REPLAN = 2;                      // frames a course is kept before it is made again
    constexpr int BAIT_SEGMENTS[3] = {5, 15, 40};  // frames of each part of a course
    if (st.course.empty() || frame - st.courseAt >= REPLAN) {
        const duel::Arena a = arenaFor(p);
        duel::ShipPlan plan{
            p.xGetPos(),   p.yGetPos(), static_cast<float>(p.xGetSize()), static_cast<float>(p.yGetSize()),
            p.getFacing(), other};
        if (plan.other.empty())
            for (const Player* o : all)
                if (o != &p) plan.other.assign(1, {o->xGetPos(), o->yGetPos()});
        double value = 0;
        st.course = duel::bestCourse(a, plan, &value, BAIT_SEGMENTS);
        if (trace && frame / trace != (frame - REPLAN) / trace) {
            std::fprintf(stderr, "    bait %d ship %d (%.1f,%.1f) e%d value %.0f, first keys %d,%d:", frame,
                         p.getPlayerNumber(), p.xGetPos(), p.yGetPos(), p.getEnergy(), value, st.course[0].x,
                         st.course[0].y);
            for (const duel::Boss& b : a.bosses)
                std::fprintf(stderr, " boss (%.0f, %.0f) %zu pieces", b.x, b.y, b.arm.size());
            for (const duel::Seeker& m : a.seekers)
                std::fprintf(stderr, " seeker (%.1f, %.1f) v %.2f,%.2f age %d", m.x, m.y, m.vx, m.vy, m.age);
            std::fprintf(stderr, "\n");
        }
        st.courseAt = frame;
        duel::score(a, plan, st.course, &other);
    } else {
        // Keep to the course; the other ship steers by where it leads.
        const std::size_t done = static_cast<std::size_t>(frame - st.courseAt);
        other.clear();
        float x = p.xGetPos(), y = p.yGetPos();
        for (std::size_t i = done; i < st.course.size(); ++i) {
            x += static_cast<float>(st.course[i].x * STEP);
            y += static_cast<float>(st.course[i].y * STEP);
            other.push_back({x, y});
        }
    }
    const std::size_t i = static_cast<std::size_t>(frame - st.courseAt);
    Keys k = i < st.course.size() ? st.course[i] : Keys{};
    // Held fast where the plan saw room (off the planning grid, against a
    // boss): some frames of another way.
    const bool moved = std::fabs(p.xGetPos() - st.lastX) + std::fabs(p.yGetPos() - st.lastY) > 0.5f;
    st.lastX = p.xGetPos();
    st.lastY = p.yGetPos();
    if (st.wiggle > 0) {
        --st.wiggle;
        k = st.wiggleKeys;
    } else if (!moved && (st.last.x != 0 || st.last.y != 0) && ++st.stillFrames >= STUCK_FRAMES) {
        st.stillFrames = 0;
        do {
            st.wiggleKeys = Keys{static_cast<int>(rng() % 3) - 1, static_cast<int>(rng() % 3) - 1, false};
        } while (st.wiggleKeys == st.last || (st.wiggleKeys.x == 0 && st.wiggleKeys.y == 0));
        st.wiggle = 4 + static_cast<int>(rng() % 8);
        k = st.wiggleKeys;
    } else if (moved) {
        st.stillFrames = 0;
    }
    st.last = k;
    return k;
}

bool Pilot::weaveKeys(const Player& p, Goal& goal, const std::vector<Player*>& all, Keys* keys)
{
    constexpr int HORIZON = 90;     // frames searched ahead
    constexpr float NEAR = 160;     // pixels from a turret's muzzle where its shots matter
    constexpr int NODES = 30000;    // positions in time looked at, at most
    constexpr double ENERGY = 3;    // frames a point of energy is worth
    constexpr int KEEP = 30;        // frames a way is kept while the ship keeps to it
    constexpr int MISSES = 8;       // frames off the way before the old steering takes over
    constexpr int OFF = 60;         // for so many frames
    constexpr double SOFTEN = 120;  // frames without getting nearer that halve what energy is worth
    const float px = p.xGetPos(), py = p.yGetPos();
    const bool turretNear = std::any_of(armedWalls.begin(), armedWalls.end(), [&](const Wall* w) {
        const int type = w->getWeapon().getWeaponType();
        return type >= WEAPON_BALL_LEFT && type <= WEAPON_FLAME_DOWN &&
               std::fabs(w->xGetPos() + static_cast<float>(w->getXFireOffset()) - px) < NEAR &&
               std::fabs(w->yGetPos() + static_cast<float>(w->getYFireOffset()) - py) < NEAR;
    });
    if (!turretNear) return false;
    const int n = std::min(p.getPlayerNumber(), 1);
    ShipState& st = ship[n];
    if (st.weaveOff > 0) {
        --st.weaveOff;
        return false;
    }
    {
        const std::size_t i = static_cast<std::size_t>(frame - st.weaveAt);
        // Where the ship stands now is where the way's frame i - 1 took it.
        const bool kept = st.weaveGoal == &goal && i >= 1 && i <= st.weave.size() &&
                          std::fabs(st.weavePath[i - 1][0] - px) < 0.5f &&
                          std::fabs(st.weavePath[i - 1][1] - py) < 0.5f;
        if (kept && i < st.weave.size() && static_cast<int>(i) < KEEP) {
            st.weaveMissed = 0;
            *keys = st.weave[i];
            return true;
        }
        // Held off its way (an alien, the other ship, a push): the old steering, with its ways out, for a while.
        if (st.weaveGoal == &goal && i >= 1 && i <= st.weave.size() && !kept && ++st.weaveMissed >= MISSES) {
            st.weaveMissed = 0;
            st.weaveOff = OFF;
            st.weave.clear();
            return false;
        }
    }
    // The turrets' shots as they are: the way between two flames can be a few pixels wide.
    duel::Arena a = arenaFor(p, HORIZON, 0);
    const float H = static_cast<float>(HORIZON);
    std::erase_if(a.hazards, [&](const duel::Hazard& z) {
        return std::fabs(z.x - px) > (STEP + std::fabs(z.vx)) * H + z.w + 20 ||
               std::fabs(z.y - py) > (STEP + std::fabs(z.vy)) * H + std::fabs(z.ay) * H * H / 2 + z.h + 20;
    });
    // Buildings stand in the way.
    for (const Building* b : living<Building>(*level))
        if (std::fabs(b->xGetPos() - px) < STEP * H && std::fabs(b->yGetPos() - py) < STEP * H)
            a.blocks.push_back(
                {b->xGetPos(), b->yGetPos(), static_cast<float>(b->xGetSize()), static_cast<float>(b->yGetSize())});
    a.progress = [&](int facing, float x, float y) {
        const int v = valueAt(goal, n, facing, x, y);
        return v == Field::FAR ? -1 : v;
    };
    weave::Start s{px, py, static_cast<float>(shipSize(n).first), static_cast<float>(shipSize(n).second),
                   p.getFacing()};
    for (const Player* o : all)
        if (o != &p) s.other = true, s.ox = o->xGetPos(), s.oy = o->yGetPos();
    weave::Costs c;
    c.horizon = HORIZON;
    c.maxNodes = NODES;
    // A ship held up long by the shots takes a hit sooner than the clock runs out.
    c.energy = ENERGY * SOFTEN / (SOFTEN + sinceBetter);
    c.apartX = APART_X;
    c.apartY = APART_Y;
    const weave::Plan plan = weave::search(a, s, c);
    if (trace && frame % trace == 0)
        std::fprintf(stderr, "    weave ship %d: %zu hazards, %d looked at, %zu keys, damage %.0f, to go %d\n",
                     p.getPlayerNumber(), a.hazards.size(), plan.expanded, plan.keys.size(), plan.damage, plan.togo);
    if (trace && frame % trace == 0)
        for (const duel::Hazard& z : a.hazards)
            if (std::fabs(z.x - px) < 80 && std::fabs(z.y - py) < 120)
                std::fprintf(stderr, "      hazard (%.0f,%.0f v%.1f,%.1f @%d %.0fx%.0f)\n", z.x, z.y, z.vx, z.vy,
                             z.from, z.w, z.h);
    if (plan.keys.empty()) return false;
    st.weave = plan.keys;
    st.weavePath = plan.path;
    st.weaveAt = frame;
    st.weaveGoal = &goal;
    *keys = plan.keys[0];
    return true;
}

Keys Pilot::dodge(Player& p, Goal& goal, const std::vector<Player*>& all, Keys chosen, bool waiting)
{
    constexpr int HORIZON = 48;        // frames planned ahead
    constexpr double FRAME_WORTH = 3;  // a frame more to the goal against a point of energy (6)
    constexpr double DODGE_MARGIN = 20;
    constexpr double PRESSING = 4;      // how much more a frame is worth to a ship that presses on
    constexpr int DODGE_PATIENCE = 60;  // frames of turning aside before the steered way is taken anyway
    constexpr double WAITING_WORTH = 0.3;
    constexpr int CHARGE_AFTER = 200;   // frames no nearer the goal before a ship charges through
    constexpr int CHARGE_FRAMES = 120;  // frames a charge lasts, the way through and beyond
    constexpr double CHARGE = 20;       // how much more a frame is worth to a charging ship
    constexpr float CHARGE_NEAR = 100;  // pixels from a fountain within which a held-up ship charges
    duel::Arena a = arenaFor(p, HORIZON);
    const float px = p.xGetPos(), py = p.yGetPos();
    // Heat missiles as shots flying on: out of the ARENA they are only to be kept clear of.
    for (const duel::Seeker& z : a.seekers)
        a.hazards.push_back({z.x, z.y, z.vx, z.vy, 0, z.w + 6, z.h + 6, 50, true, 0});
    a.seekers.clear();
    // Only what can come near the ship within the way planned.
    const float H = HORIZON;
    std::erase_if(a.hazards, [&](const duel::Hazard& z) {
        return std::fabs(z.x - px) > (STEP + std::fabs(z.vx)) * H + z.w + 20 ||
               std::fabs(z.y - py) > (STEP + std::fabs(z.vy)) * H + std::fabs(z.ay) * H * H / 2 + z.h + 20;
    });
    // Forts fire at a ship in their box now and then, aimed where it is: most
    // of their shots meet a ship that stays.
    constexpr double AIMED_HITS = 1.0;
    for (const Building* b : living<Building>(*level)) {
        const int type = b->getBuildingType(), range = Building::firingRange_[type];
        if (range == 0 || b->isDead()) continue;
        const int missile = Building::defaultWeapon_[type] == WEAPON_FLAME ? MISSILE_FLAME : MISSILE_ENEMY_BULLET;
        const double perFrame =
            (Building::firingTendancy_[type] + 1) / 2000.0 * Missile::detonationPower_[missile] * AIMED_HITS;
        const float hw = Building::xRange_[range], hh = Building::yRange_[range];
        if (std::fabs(b->xGetPos() - px) < hw + STEP * H && std::fabs(b->yGetPos() - py) < hh + STEP * H)
            a.zones.push_back({b->xGetPos(), b->yGetPos(), hw, hh, perFrame});
    }
    if (a.hazards.empty() && a.zones.empty()) return chosen;
    for (const Building* b : living<Building>(*level))
        if (std::fabs(b->xGetPos() - px) < STEP * H && std::fabs(b->yGetPos() - py) < STEP * H)
            a.blocks.push_back(
                {b->xGetPos(), b->yGetPos(), static_cast<float>(b->xGetSize()), static_cast<float>(b->yGetSize())});
    // A ship held fast tries another way first (steering's wiggle).
    const int n0 = std::min(p.getPlayerNumber(), 1);
    if (ship[n0].wiggle > 0) return chosen;
    const int n = std::min(p.getPlayerNumber(), 1);
    a.progress = [&](int facing, float x, float y) {
        const int v = valueAt(goal, n, facing, x, y);
        return v == Field::FAR ? -1 : v;
    };
    // A ship that has turned aside for long presses on, dodging only what
    // costs it little: waiting on a stream of shots that never ends loses
    // the level on the clock; so does waiting late on the clock.
    ShipState& st = ship[n];
    a.progressWorth = st.patience > 0 || hurried() ? FRAME_WORTH * PRESSING : FRAME_WORTH;
    // Held up for long in front of shots, the ship charges through and keeps
    // on: waiting on a fountain that never stops buys nothing, and a ship
    // that turns back halfway pays for the stream twice.
    if (st.charge > 0) --st.charge;
    const bool byFountain = std::any_of(armedWalls.begin(), armedWalls.end(), [&](const Wall* w) {
        return w->getWeapon().getWeaponType() == WEAPON_FOUNTAIN && std::fabs(w->xGetPos() - px) < CHARGE_NEAR &&
               std::fabs(w->yGetPos() - py) < CHARGE_NEAR;
    });
    if (st.charge == 0 && byFountain && sinceBetter > CHARGE_AFTER && !goal.siege && !waiting)
        st.charge = CHARGE_FRAMES;
    if (st.charge > 0) a.progressWorth = FRAME_WORTH * CHARGE;
    // A leader waiting for the other ship only keeps out of harm's way, near where it waits.
    if (waiting) a.progressWorth = WAITING_WORTH;
    duel::ShipPlan plan{
        px, py, static_cast<float>(shipSize(n).first + 2), static_cast<float>(shipSize(n).second + 2), p.getFacing(),
        {}};
    for (const Player* o : all)
        if (o != &p) plan.other.assign(1, {o->xGetPos(), o->yGetPos()});
    passage::Window window;
    window.frames = HORIZON;
    window.radius = 28;
    const passage::Way way = passage::bestWay(a, plan, chosen, window);
    const double mine = way.byFirst[static_cast<std::size_t>((chosen.y + 1) * 3 + chosen.x + 1)];
    if (trace && frame % trace == 0) {
        std::fprintf(stderr, "    dodge ship %d: %zu hazards, best %.0f harm %d (keys %d,%d), steered %.0f:",
                     p.getPlayerNumber(), a.hazards.size(), way.value, way.harm, way.first.x, way.first.y, mine);
        for (const duel::Hazard& z : a.hazards)
            if (std::fabs(z.x - px) < 60 && std::fabs(z.y - py) < 60)
                std::fprintf(stderr, " (%.0f,%.0f v%.1f,%.1f @%d %.0fx%.0f)", z.x, z.y, z.vx, z.vy, z.from, z.w, z.h);
        std::fprintf(stderr, "\n");
    }
    if (st.patience > 0) --st.patience;
    if (way.value > mine + DODGE_MARGIN) {
        if (st.patience == 0 && ++st.dodged > DODGE_PATIENCE) st.dodged = 0, st.patience = DODGE_PATIENCE;
        return way.first;
    }
    st.dodged = std::max(0, st.dodged - 1);
    return chosen;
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
        // A ship well through the gate has left the level; its last position is no obstacle.
        if (p->isEnd() || p->isWellThroughGate()) continue;
        all.push_back(p);
        if (!p->isDead() && !p->isThroughGate()) ships.push_back(p);
    }
    if (harmLog) logHarm(all);
    if (ships.empty()) return out;
    Goal* goal = chooseGoal(*lv, ships);
    if (goal != current) {
        current = goal;
        bestSoFar = Field::FAR;
        sinceBetter = 0;
    }
    if (!goal) return out;

    // Shots that can hurt a ship (the other ship's too), where they are and
    // where they are about to be, with the id of the ship that fired them.
    std::vector<std::pair<int, std::array<float, 4>>> shots;
    for (const Missile* m : living<Missile>(*lv)) {
        if (m->getMissileType() >= MISSILE_FIREWORK_1) continue;
        for (int t = 0; t <= SHOT_LOOKAHEAD; t += SHOT_LOOKAHEAD / 2)
            shots.push_back({m->getOwnerId(),
                             {m->xGetPos() + m->xGetVel() * t, m->yGetPos() + m->yGetVel() * t,
                              m->xGetSize() + 2 * SHOT_MARGIN, m->yGetSize() + 2 * SHOT_MARGIN}});
    }
    // The ship nearer the goal moves first; the other keeps clear of where it goes.
    std::vector<std::pair<int, Player*>> order;
    for (Player* p : ships) {
        const int n = std::min(p->getPlayerNumber(), 1);
        order.push_back({valueAt(*goal, n, p->getFacing(), p->xGetPos(), p->yGetPos()), p});
    }
    std::sort(order.begin(), order.end(), [](const auto& a, const auto& b) {
        return a.first != b.first ? a.first < b.first : a.second->getPlayerNumber() < b.second->getPlayerNumber();
    });
    // Two ships fly as one: the one nearer the goal leads, the other follows
    // it to just behind it, and the leader waits while they are so far apart
    // that the camera, pulled both ways, would hold them.
    bool apart = false;
    if (order.size() == 2) {
        const Player& leader = *order[0].second;
        const Player& follower = *order[1].second;
        apart = std::fabs(leader.xGetPos() - follower.xGetPos()) > APART_X ||
                std::fabs(leader.yGetPos() - follower.yGetPos()) > APART_Y;
        if (!join) {
            join = std::make_unique<Goal>();
            join->place = true;
        }
        const std::array<float, 4> box = {leader.xGetPos(), leader.yGetPos(), JOIN_BOX_X, JOIN_BOX_Y};
        join->stopNear[0] = static_cast<int>(follower.xGetPos());
        join->stopNear[1] = static_cast<int>(follower.yGetPos());
        if (std::fabs(box[0] - join->at[0]) + std::fabs(box[1] - join->at[1]) > JOIN_MOVED || join->at[2] == 0) {
            join->at = box;
            for (auto& byKind : join->field)
                for (auto& f : byKind) f.reset();
        }
    }
    std::vector<std::array<float, 4>> planned;  // boxes of ships already steered, where they go
    std::vector<std::array<float, 2>> leading;  // where the ship steered first leads the bosses' missiles
    int nearestValue = Field::FAR;
    for (std::size_t i = 0; i < order.size(); ++i) {
        Player* p = order[i].second;
        nearestValue = std::min(nearestValue, order[i].first);
        const int n = std::min(p->getPlayerNumber(), 1);
        Goal& towards = i == 1 ? *join : *goal;
        std::vector<std::array<float, 4>> avoid = planned;
        if (ship[n].ram > 0) --ship[n].ram;
        if (ship[n].ram == 0)
            for (const auto& [owner, box] : shots)
                if (owner != p->getId()) avoid.push_back(box);
        // The big ball's fragments fall on the ship that fired it: its bonus is left lying.
        if (ship[n].ram == 0)
            for (const Bonus* b : living<Bonus>(*lv))
                if (b->getBonusType() == BONUS_BIG_BALL && b != goal->object)
                    avoid.push_back({b->xGetPos(), b->yGetPos(), b->xGetSize() + 2 * ALIEN_MARGIN,
                                     b->yGetSize() + 2 * ALIEN_MARGIN});
        for (const Alien* a : living<Alien>(*lv))
            if (ship[n].ram == 0)
                avoid.push_back(
                    {a->xGetPos(), a->yGetPos(), a->xGetSize() + 2 * ALIEN_MARGIN, a->yGetSize() + 2 * ALIEN_MARGIN});
        for (const Player* o : all) {
            const bool steeredBefore = std::any_of(order.begin(), order.begin() + static_cast<long>(i),
                                                   [&](const auto& e) { return e.second == o; });
            if (o != p && !steeredBefore)
                avoid.push_back(
                    {o->xGetPos(), o->yGetPos(), static_cast<float>(o->xGetSize()), static_cast<float>(o->yGetSize())});
        }
        if (trace && frame % trace == 0)
            for (const auto& b : avoid)
                std::fprintf(stderr, "    avoid (%.1f, %.1f) %.0fx%.0f\n", b[0], b[1], b[2], b[3]);
        Keys k;
        if (goal == hunt.get() && bossesLeft(*lv))
            k = bait(*p, all, leading, ship[n]);
        else {
            const bool waiting = i == 0 && apart;
            k = waiting ? Keys{} : steer(*p, towards, avoid, ship[n]);
            if (!weaveKeys(*p, *goal, all, &k)) k = dodge(*p, *goal, all, k, waiting);
        }
        k.fire = shouldFire(*p, *lv, all);
        const Motion m = predict(*p, k);
        planned.push_back({m.x, m.y, static_cast<float>(p->xGetSize()), static_cast<float>(p->yGetSize())});
        out[static_cast<std::size_t>(n)] = k;
    }
    if (trace && frame % trace == 0) {
        std::fprintf(stderr, "pilot %5d%s goal %s (%.0f, %.0f) best %d since %d:", frame, apart ? " apart" : "",
                     goal->siege    ? "fort"
                     : goal->object ? (dynamic_cast<const Gate*>(goal->object) ? "gate" : "soul")
                                    : "aliens",
                     goal->object ? goal->object->xGetPos() : 0.0f, goal->object ? goal->object->yGetPos() : 0.0f,
                     bestSoFar, sinceBetter);
        for (const auto& [v, p] : order)
            for (const Missile* m : living<Missile>(*lv))
                if (std::fabs(m->xGetPos() - p->xGetPos()) < 30 && std::fabs(m->yGetPos() - p->yGetPos()) < 30)
                    std::fprintf(stderr, " [missile %d at (%.1f,%.1f) v %.1f,%.1f %dx%d]", m->getMissileType(),
                                 m->xGetPos(), m->yGetPos(), m->xGetVel(), m->yGetVel(), m->xGetSize(), m->yGetSize());
        for (const auto& [v, p] : order)
            std::fprintf(stderr, "  ship %d (%.1f, %.1f) f%d v%d e%d w%d", p->getPlayerNumber(), p->xGetPos(),
                         p->yGetPos(), p->getFacing(), v, p->getEnergy(), p->getWeapon().getWeaponType());
        for (const Alien* a : living<Alien>(*lv))
            if (a->getAlienType() == ALIEN_BOSS)
                std::fprintf(
                    stderr,
                    "  cam %d,%d %dx%d boss %dx%d e%d v %.2f,%.2f ready %d timer %d bumped %d stopped %d range %d",
                    X_CAMERA_POS, Y_CAMERA_POS, X_CAMERA_SIZE, Y_CAMERA_SIZE, a->xGetSize(), a->yGetSize(),
                    a->getEnergy(), a->xGetVel(), a->yGetVel(), a->getWeapon().isReady() ? 1 : 0,
                    a->getWeapon().getTimer(), a->isBumped() ? 1 : 0, a->isStopped() ? 1 : 0,
                    a->withinRange(0, 0) ? 1 : 0);
        std::fprintf(stderr, "\n");
    }
    // A fort under fire is a siege going well, though the ships stand still.
    if (goal->siege) {
        const int e = static_cast<const Building*>(goal->object)->getEnergy();
        if (e < goal->fortEnergy) {
            goal->fortEnergy = e;
            sinceBetter = std::min(sinceBetter, GIVE_UP_FRAMES - SIEGE_PATIENCE);
        }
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
