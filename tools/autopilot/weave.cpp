/*
 * Plans one ship's keys for the coming frames with a weighted best-first search over position,
 * frame and facing. The path of each hazard is tabulated first, so that every state can be tested
 * against where things will be at its own frame. States then come off a queue by cost so far plus
 * the weighted frames to go, each spawning up to nine moves, until one reaches the goal or the
 * horizon or the node budget runs out. The plan is read back through the parent links of the state
 * chosen.
 */
#include "weave.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <queue>
#include <unordered_map>

namespace pilot::weave {

namespace {

constexpr int SHIP_STEP = 2;      // pixels a held key moves a ship a frame
constexpr int SPAWN_CLEAR = 4;    // frames a shot flies before rock can stop it
constexpr double CUT_OFF = 1000;  // frames to go where the goal cannot be reached from
constexpr int OTHER_FRAMES = 20;  // frames the other ship is taken to stand where it is
constexpr int SPAN = 1024;        // steps either way a plan can take a ship, for the keys of its states

// Positions are centres and sizes are full widths and heights. Edges that only touch do not meet:
// two boxes 10 wide with centres 10 apart give 20 < 20.
bool meet(float ax, float ay, float aw, float ah, float bx, float by, float bw, float bh)
{
    return std::fabs(ax - bx) * 2 < aw + bw && std::fabs(ay - by) * 2 < ah + bh;
}

struct Place {
    float x, y;
    bool live;
};

// Nodes are only ever appended, so a parent's index stays good when the vector grows.
struct Node {
    float x, y;
    int t, facing;
    double g, damage;
    int parent;
    int key;  // Keys index (y + 1) * 3 + x + 1 of the step into this node
    bool free;
};

}  // namespace

Plan search(const duel::Arena& a, const Start& s, const Costs& c)
{
    const int H = std::max(1, c.horizon);
    // Where each hazard is at each frame of the plan, and whether it is still there.
    std::vector<std::vector<Place>> at(a.hazards.size());
    // Positions count from the hazard's own first frame: x 100, vx -3 and from 2 put it at 91 on
    // frame 5. Entries never filled stay not live, which covers frame 0, frames before it appears
    // and those after rock stops it.
    for (std::size_t i = 0; i < a.hazards.size(); ++i) {
        const duel::Hazard& z = a.hazards[i];
        at[i].assign(static_cast<std::size_t>(H) + 1, Place{0, 0, false});
        const int last = z.lingers ? std::min(H, c.alienFrames) : H;
        for (int t = std::max(1, z.from); t <= last; ++t) {
            const float ft = static_cast<float>(t - z.from);
            const float hx = z.x + z.vx * ft, hy = z.y + z.vy * ft + z.ay * ft * ft / 2;
            if (!z.lingers && t - z.from > SPAWN_CLEAR && a.rock &&
                a.rock(static_cast<int>(std::floor(hx)), static_cast<int>(std::floor(hy))))
                break;
            at[i][static_cast<std::size_t>(t)] = {hx, hy, true};
        }
    }
    // Without a progress map this is 0 everywhere, so the first step already counts as arriving.
    auto togo = [&](int facing, float x, float y) {
        if (!a.progress) return 0.0;
        const int v = a.progress(facing, x, y);
        return v < 0 ? CUT_OFF : static_cast<double>(v);
    };
    auto hurtAt = [&](std::size_t i, int t, float x, float y) {
        if (t < 1 || t > H) return false;
        const Place& p = at[i][static_cast<std::size_t>(t)];
        return p.live && meet(x, y, s.w, s.h, p.x, p.y, a.hazards[i].w, a.hazards[i].h);
    };

    std::vector<Node> nodes;
    nodes.reserve(static_cast<std::size_t>(c.maxNodes) * 2);
    bool startFree = !a.shipFree || a.shipFree(s.facing, s.x, s.y);
    for (const auto& b : a.blocks)
        if (meet(s.x, s.y, s.w, s.h, b[0], b[1], b[2], b[3])) startFree = false;
    nodes.push_back({s.x, s.y, 0, s.facing, 0, 0, -1, 4, startFree});
    using Entry = std::pair<double, int>;  // f, node; the lowest f first, then the later node
    // The queue puts its greatest entry on top, so the order is reversed here. On equal f the
    // later frame wins, which drives the search deeper.
    auto worse = [&](const Entry& l, const Entry& r) {
        if (l.first != r.first) return l.first > r.first;
        return nodes[static_cast<std::size_t>(l.second)].t < nodes[static_cast<std::size_t>(r.second)].t;
    };
    std::priority_queue<Entry, std::vector<Entry>, decltype(worse)> open(worse);
    std::unordered_map<std::uint64_t, double> bestG;
    // Packs frame, x step, y step and facing into one number. Two steps right of the start gives
    // ix 1026; offsets must stay within SPAN or different states would share a key.
    auto keyOf = [&](float x, float y, int t, int facing) {
        const auto ix = static_cast<std::uint64_t>(std::lround((x - s.x) / SHIP_STEP) + SPAN);
        const auto iy = static_cast<std::uint64_t>(std::lround((y - s.y) / SHIP_STEP) + SPAN);
        return ((static_cast<std::uint64_t>(t) * 2 * SPAN + ix) * 2 * SPAN + iy) * 2 +
               static_cast<std::uint64_t>(facing);
    };
    const double W = c.greed;
    open.push({W * togo(s.facing, s.x, s.y), 0});
    int done = -1, deepest = 0, expanded = 0;
    while (!open.empty() && expanded < c.maxNodes) {
        const auto [f, idx] = open.top();
        open.pop();
        // A copy, because the push_back below may move the vector.
        const Node n = nodes[static_cast<std::size_t>(idx)];
        auto seen = bestG.find(keyOf(n.x, n.y, n.t, n.facing));
        // A cheaper way into this state was queued after this entry, so the entry is stale.
        if (seen != bestG.end() && seen->second < n.g) continue;
        ++expanded;
        // Takes the frames to go back out of f, so the greed must not be zero.
        const double h = (f - n.g) / W;
        const Node& d = nodes[static_cast<std::size_t>(deepest)];
        // Remembers the latest frame reached, the lowest f among equals, as the fallback when the
        // budget or the queue runs out.
        if (n.t > d.t || (n.t == d.t && f < d.g + W * togo(d.facing, d.x, d.y))) deepest = idx;
        if (n.t >= H || (h <= 0 && n.t > 0)) {
            done = idx;
            break;
        }
        const int t = n.t + 1;
        for (int key = 0; key < 9; ++key) {
            const int kx = key % 3 - 1, ky = key / 3 - 1;
            float x = n.x + static_cast<float>(kx * SHIP_STEP), y = n.y + static_cast<float>(ky * SHIP_STEP);
            const int facing = kx < 0 ? 0 : kx > 0 ? 1 : n.facing;
            bool free = !a.shipFree || a.shipFree(facing, x, y);
            for (const auto& b : a.blocks)
                if (free && meet(x, y, s.w, s.h, b[0], b[1], b[2], b[3])) free = false;
            double g = n.g + 1;
            // Only a free ship is stopped: one that starts in a blocked place may move through
            // blocked places, at one extra frame each, to get out.
            if (!free && n.free) continue;  // the wall sends the ship back: the same as holding still
            if (!free) g += 1;
            // Only moves into contact are barred, so ships that already overlap can part.
            if (s.other && t <= OTHER_FRAMES && meet(x, y, s.w, s.h, s.ox, s.oy, s.w, s.h) &&
                !meet(n.x, n.y, s.w, s.h, s.ox, s.oy, s.w, s.h))
                continue;  // the ships push each other back
            if (s.other && (std::fabs(x - s.ox) > c.apartX || std::fabs(y - s.oy) > c.apartY)) g += c.apart;
            double damage = 0;
            for (std::size_t i = 0; i < a.hazards.size(); ++i) {
                if (!hurtAt(i, t, x, y)) continue;
                // A shot hurts once, as it bursts; an alien as long as they touch.
                if (!a.hazards[i].lingers && hurtAt(i, t - 1, n.x, n.y)) continue;
                damage += a.hazards[i].lingers ? c.alienTouch : a.hazards[i].power;
            }
            for (const duel::Zone& z : a.zones)
                if (std::fabs(x - z.x) < z.halfW && std::fabs(y - z.y) < z.halfH) damage += z.perFrame;
            // The energy cost turns damage into frames, the unit of g.
            g += damage * c.energy;
            const std::uint64_t k = keyOf(x, y, t, facing);
            auto it = bestG.find(k);
            if (it != bestG.end() && it->second <= g) continue;
            bestG[k] = g;
            nodes.push_back({x, y, t, facing, g, n.damage + damage, idx, key, free});
            open.push({g + W * togo(facing, x, y), static_cast<int>(nodes.size() - 1)});
        }
    }
    Plan plan;
    plan.expanded = expanded;
    const int end = done >= 0 ? done : deepest;
    const Node& e = nodes[static_cast<std::size_t>(end)];
    plan.damage = e.damage;
    const double left = togo(e.facing, e.x, e.y);
    plan.togo = left >= CUT_OFF ? -1 : static_cast<int>(left);
    plan.reached = e.t > 0 && left <= 0;
    // Stops before the start node, which has no step of its own. After the reversal, the first key
    // is the one for the next frame.
    for (int i = end; i > 0; i = nodes[static_cast<std::size_t>(i)].parent) {
        const int key = nodes[static_cast<std::size_t>(i)].key;
        plan.keys.push_back(Keys{key % 3 - 1, key / 3 - 1, false});
        plan.path.push_back({nodes[static_cast<std::size_t>(i)].x, nodes[static_cast<std::size_t>(i)].y});
    }
    std::reverse(plan.keys.begin(), plan.keys.end());
    std::reverse(plan.path.begin(), plan.path.end());
    return plan;
}

}  // namespace pilot::weave
