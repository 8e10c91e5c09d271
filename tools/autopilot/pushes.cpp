// Pushes against the rock: see PushPlan.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <map>
#include <tuple>

#include "actors/gate.hpp"
#include "actors/player.hpp"
#include "actors/soul.hpp"
#include "builder/level.hpp"
#include "display/screen.hpp"
#include "flow/game.hpp"
#include "flow/options.hpp"
#include "flow/startup.hpp"
#include "foundation/general.hpp"
#include "foundation/titerator.hpp"
#include "pilot.hpp"
#include "platform/input/keys.hpp"
#include "reach.hpp"
#include "rockwatch.hpp"
#include "session.hpp"

namespace pilot {

namespace {

// A push starts this many pixels off the rock it flies into.
constexpr int GAP = 6;
// The waiting ship keeps this far (centre to centre) from the pushing one.
constexpr int WAIT_NEAR = 40, WAIT_FAR = 90;
// A ship that touched the open gate would leave the level, and the gate opens
// (somewhere on the screen, never on a ship) once every soul is rescued,
// which the ships do as they are put near the souls: the pushes that could
// reach a soul come last (a push takes a ship up to some 90 pixels from where
// it starts), and once the gate is open a push neither starts nor goes on
// within a few steps of touching it.
constexpr float SOUL_CLEAR = 110;
constexpr float GATE_MARGIN = 12;
// Steps of each part of a push: into the rock, then each turn.
constexpr int INTO = 10, TURN = 12, AWAY = 3;
// The level's clock is wound back this often.
constexpr int CLOCK_EVERY = 600;

struct Place {
    int number;  // in the level's list of places
    int x, y;    // the pushing ship's centre
    int dx, dy;  // the push
    int wx, wy;  // where the waiting ship waits (two players)
};

// The keys of each step of a push in direction (dx, dy): into the rock, then
// turning at it each way while pressing on.
std::vector<Keys> pushKeys(int dx, int dy)
{
    std::vector<Keys> k;
    auto hold = [&](int n, int x, int y) {
        for (int i = 0; i < n; ++i) k.push_back({x, y, false});
    };
    hold(INTO, dx, dy);
    if (dx == 0) {
        // Against a floor or a ceiling: turn left, right and left again.
        hold(TURN, -1, dy);
        hold(TURN, 1, dy);
        hold(TURN, -1, dy);
    } else if (dy == 0) {
        // Against a wall at the side: slide up and down it, then turn away
        // from it and back into it.
        hold(TURN, dx, -1);
        hold(TURN, dx, 1);
        hold(AWAY, -dx, 0);
        hold(TURN, dx, 0);
    } else {
        // Into a corner: turn away from it, then back into it.
        hold(AWAY, -dx, dy);
        hold(TURN, dx, dy);
    }
    return k;
}

const char* directionName(int dx, int dy)
{
    static const char* const NAMES[3][3] = {
        {"up-left", "left", "down-left"}, {"up", "nowhere", "down"}, {"up-right", "right", "down-right"}};
    return NAMES[dx + 1][dy + 1];
}

bool bothFacings(const reach::Reach& r, int x, int y)
{
    return r.at(0, x, y) && r.at(1, x, y);
}

// The places of a level: every reached position (both facings) with rock
// GAP pixels ahead in some direction, one per PUSH_SPACING square and
// direction; with two players, each with a place for the waiting ship.
bool near(const Object& o, int x, int y)
{
    return std::fabs(o.xGetPos() - static_cast<float>(x)) < SOUL_CLEAR &&
           std::fabs(o.yGetPos() - static_cast<float>(y)) < SOUL_CLEAR;
}

std::vector<Place> placesOf(const reach::Reach& pusher, const reach::Reach* waiter)
{
    std::map<std::tuple<int, int, int, int>, Place> chosen;
    for (int y = 0; y < pusher.height; ++y)
        for (int x = 0; x < pusher.width; ++x) {
            if (!bothFacings(pusher, x, y)) continue;
            for (int dx = -1; dx <= 1; ++dx)
                for (int dy = -1; dy <= 1; ++dy) {
                    if ((dx == 0 && dy == 0) || pusher.at(0, x + dx * GAP, y + dy * GAP) ||
                        pusher.at(1, x + dx * GAP, y + dy * GAP))
                        continue;
                    // Free all the way but the last step: the rock is just ahead.
                    bool open = true;
                    for (int k = 1; k < GAP && open; ++k) open = bothFacings(pusher, x + dx * k, y + dy * k);
                    if (!open) continue;
                    chosen.try_emplace({x / PUSH_SPACING, y / PUSH_SPACING, dx, dy}, Place{0, x, y, dx, dy, 0, 0});
                }
        }
    std::vector<Place> out;
    int number = 0;
    for (auto& [key, p] : chosen) {
        p.number = number++;
        if (waiter) {
            // The nearest free place for the other ship, out of the push's way.
            int best = -1;
            for (int wy = p.y - WAIT_FAR; wy <= p.y + WAIT_FAR; wy += 2)
                for (int wx = p.x - WAIT_FAR; wx <= p.x + WAIT_FAR; wx += 2) {
                    const int d2 = (wx - p.x) * (wx - p.x) + (wy - p.y) * (wy - p.y);
                    if (d2 < WAIT_NEAR * WAIT_NEAR || d2 > WAIT_FAR * WAIT_FAR || (best >= 0 && d2 >= best)) continue;
                    if (!bothFacings(*waiter, wx, wy)) continue;
                    best = d2;
                    p.wx = wx;
                    p.wy = wy;
                }
            if (best < 0) continue;
        }
        out.push_back(p);
    }
    return out;
}

const Gate* openGate(const Level& level)
{
    if (!level.isGateOpened()) return nullptr;
    for (TIterator<Object*> it(level.attached); it.more();)
        if (const Gate* g = dynamic_cast<const Gate*>(it.next())) return g;
    return nullptr;
}

// Whether a ship at (x, y) is within a few steps of touching the gate.
bool nearGate(const Gate* gate, const Player& ship, float x, float y)
{
    return gate && std::fabs(gate->xGetPos() - x) < (gate->xGetSize() + ship.xGetSize()) / 2.0f + GATE_MARGIN &&
           std::fabs(gate->yGetPos() - y) < (gate->yGetSize() + ship.yGetSize()) / 2.0f + GATE_MARGIN;
}

void putAt(Player& p, int x, int y)
{
    p.xSetPos(static_cast<float>(x));
    p.ySetPos(static_cast<float>(y));
    p.resetVelocity();
    p.iniOldPos();
}

// The camera over (x, y), as far as the level allows: the ships' boundary
// and the active range follow it at the next step.
void lookAt(const Level& level, int x, int y)
{
    const int w = level.xGetSize() - X_CAMERA_SIZE, h = level.yGetSize() - Y_CAMERA_SIZE;
    X_CAMERA_POS = static_cast<std::int16_t>(std::clamp(x - X_CAMERA_SIZE / 2, 0, std::max(0, w)));
    Y_CAMERA_POS = static_cast<std::int16_t>(std::clamp(y - Y_CAMERA_SIZE / 2, 0, std::max(0, h)));
}

constexpr int MAX_FAULTS_SHOWN = 5;

}  // namespace

PushOutcome pushesHere(const PushPlan& plan)
{
    PushOutcome out;
    Recorder rec(plan.seed);
    std::array<Keys, 2> now{};
    std::vector<Place> places;
    std::vector<Keys> keys;
    bool planned = false, done = false;
    std::size_t next = 0, step = 0;
    bool faulty = false;           // the current push met rock already
    bool faced[2] = {true, true};  // the facings the current push has shown
    const int pusher = plan.players == 2 ? 1 : 0;

    Game::onCreate = [&](Game& g) {
        pressStart(rec, plan.players);
        g.onAnimate = [&](Game& game) {
            if (done) return;
            Level* level = game.getLevel();
            Player* ships[2] = {nullptr, nullptr};
            for (TIterator<Player*> it(game.getPlayers()); it.more();) {
                Player* p = it.next();
                ships[std::min(p->getPlayerNumber(), 1)] = p;
            }
            if (!planned) {
                planned = true;
                const reach::WallMask walls = reach::wallMask(*level);
                reach::Reach reached[2];
                for (int n = 0; n < plan.players; ++n) {
                    const reach::ShipSpace space = reach::shipSpace(walls, n);
                    const Player& s = *ships[n];
                    reached[n] = reach::reachFrom(
                        space, {{static_cast<int>(std::floor(s.xGetPos())), static_cast<int>(std::floor(s.yGetPos()))}},
                        s.getFacing() == DIRECTION_LEFT ? 0 : 1);
                }
                places = placesOf(reached[pusher], plan.players == 2 ? &reached[0] : nullptr);
                if (!plan.only.empty())
                    std::erase_if(places, [&](const Place& p) {
                        return !std::binary_search(plan.only.begin(), plan.only.end(), p.number);
                    });
                std::vector<const Soul*> souls;
                for (TIterator<Object*> it(level->attached); it.more();)
                    if (const Soul* soul = dynamic_cast<const Soul*>(it.next())) souls.push_back(soul);
                std::stable_partition(places.begin(), places.end(), [&](const Place& p) {
                    return std::none_of(souls.begin(), souls.end(), [&](const Soul* soul) {
                        return near(*soul, p.x, p.y) || (plan.players == 2 && near(*soul, p.wx, p.wy));
                    });
                });
                out.places = static_cast<int>(places.size());
                if (places.empty()) out.why = "no place to push from: the ship reaches nothing from its start";
            }
            ++out.frames;
            restoreEnergy(game);
            if (out.frames % CLOCK_EVERY == 0)
                game.getTimer().setup(SCREEN->xGetSize() - 42, -1, level->getLevelInfo().time);
            const std::string rock = rockFault(game);
            if (!rock.empty() && !faulty && next > 0) {
                const Place& p = places[next - 1];
                faulty = true;
                ++out.intoRock;
                if (out.intoRock <= MAX_FAULTS_SHOWN)
                    out.faults += rock + " (push " + std::to_string(next) + " of " + std::to_string(places.size()) +
                                  ": from (" + std::to_string(p.x) + ", " + std::to_string(p.y) + ") " +
                                  directionName(p.dx, p.dy) + ", step " + std::to_string(step) + ")\n";
            }
            if (game.getGameState().primary() != PLAYING || (ships[pusher] && ships[pusher]->isThroughGate())) {
                std::string state;
                for (const Player* p : ships)
                    if (p)
                        state += "; ship " + std::to_string(p->getPlayerNumber() + 1) +
                                 (p->isDead() ? " wrecked" : "") + (p->isThroughGate() ? " through the gate" : "") +
                                 " at (" + std::to_string(static_cast<int>(p->xGetPos())) + ", " +
                                 std::to_string(static_cast<int>(p->yGetPos())) + ")";
                out.why = "the level ended (outcome " + std::to_string(game.getGameState().tertiary()) + ") after " +
                          std::to_string(out.pushed) + " of " + std::to_string(places.size()) + " pushes" + state;
                done = true;
                platform::requestQuit();
                return;
            }
            // Near the open gate a push ends at once, and none starts.
            const Gate* gate = openGate(*level);
            const bool closing = std::any_of(std::begin(ships), std::end(ships), [&](const Player* p) {
                return p && nearGate(gate, *p, p->xGetPos(), p->yGetPos());
            });
            if (closing && step < keys.size()) {
                // Cut short: pushed again in another run.
                step = keys.size();
                faced[0] = faced[1] = true;
                --out.pushed;
                ++out.cut;
                out.skippedPlaces.push_back(places[next - 1].number);
            }
            std::array<Keys, 2> want{};
            if (step >= keys.size()) {
                // The next push: the ships put in place, no key held for a step.
                auto startsNearGate = [&](const Place& p) {
                    return nearGate(gate, *ships[pusher], static_cast<float>(p.x), static_cast<float>(p.y)) ||
                           (plan.players == 2 &&
                            nearGate(gate, *ships[0], static_cast<float>(p.wx), static_cast<float>(p.wy)));
                };
                while (next < places.size() && startsNearGate(places[next])) {
                    out.skippedPlaces.push_back(places[next].number);
                    ++next;
                    ++out.skipped;
                }
                if (next == places.size()) {
                    if (!faced[0] || !faced[1]) ++out.unturned;
                    done = true;
                    platform::requestQuit();
                    pressKeys(rec, now, want);
                    return;
                }
                // Every push turns the ship each way at the rock.
                if (!faced[0] || !faced[1]) ++out.unturned;
                faced[0] = faced[1] = false;
                const Place& p = places[next++];
                putAt(*ships[pusher], p.x, p.y);
                if (plan.players == 2) putAt(*ships[0], p.wx, p.wy);
                lookAt(*level, p.x, p.y);
                keys = pushKeys(p.dx, p.dy);
                step = 0;
                faulty = false;
                ++out.pushed;
            } else {
                if (step > 0) faced[ships[pusher]->getFacing() == DIRECTION_LEFT ? 0 : 1] = true;
                want[pusher] = keys[step++];
            }
            pressKeys(rec, now, want);
        };
    };

    // The pushes end the run themselves.
    const int status = runGame(headlessRun(plan.seed, plan.data, 4000000, plan.easy, plan.level));
    Game::onCreate = nullptr;
    out.ran = status == 0 && planned;
    if (!out.ran && out.why.empty()) out.why = "the game failed (status " + std::to_string(status) + ")";
    return out;
}

}  // namespace pilot
