#include "passage.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace pilot::passage {

namespace {

constexpr int STEP = 2;           // pixels a held key moves a ship a frame
constexpr int SPAWN_CLEAR = 4;    // frames a wall's shot flies before rock can stop it
constexpr double CUT_OFF = 1000;  // frames to go where the goal cannot be reached from
constexpr int MAX_HAZARDS = 256;  // the nearest ones; a bit each
constexpr int NO_WAY = std::numeric_limits<int>::max();
constexpr int AFTER = 16;  // frames past the horizon a way's end is kept clear of
constexpr int SCALE = 16;  // harm is counted in sixteenths of a point

struct Bits {
    std::uint64_t w[4] = {0, 0, 0, 0};
    bool any() const { return (w[0] | w[1] | w[2] | w[3]) != 0; }
};

}  // namespace

Way bestWay(const duel::Arena& a, const duel::ShipPlan& ship, Keys prefer, const Window& win)
{
    const int R = win.radius, N = 2 * R + 1, T = win.frames;
    const std::size_t cells = static_cast<std::size_t>(N) * static_cast<std::size_t>(N);
    auto px = [&](int i) { return ship.x + static_cast<float>(STEP * (i - R)); };
    auto py = [&](int j) { return ship.y + static_cast<float>(STEP * (j - R)); };
    auto at = [&](int i, int j) {
        return static_cast<std::size_t>(j) * static_cast<std::size_t>(N) + static_cast<std::size_t>(i);
    };

    // Where the ship fits, and the frames from there to the goal.
    std::vector<std::uint8_t> free[2];
    std::vector<double> togo[2];
    for (int f = 0; f < 2; ++f) {
        free[f].assign(cells, 0);
        togo[f].assign(cells, 0);
        for (int j = 0; j < N; ++j)
            for (int i = 0; i < N; ++i) {
                const std::size_t c = at(i, j);
                free[f][c] = a.shipFree(f, px(i), py(j)) ? 1 : 0;
                if (!free[f][c]) continue;
                const int left = a.progress ? a.progress(f, px(i), py(j)) : 0;
                togo[f][c] = left < 0 ? CUT_OFF : left;
            }
    }

    // Buildings stand in the way.
    for (const auto& b : a.blocks)
        for (int j = 0; j < N; ++j) {
            if (std::fabs(py(j) - b[1]) * 2 >= ship.h + b[3]) continue;
            for (int i = 0; i < N; ++i)
                if (std::fabs(px(i) - b[0]) * 2 < ship.w + b[2]) free[0][at(i, j)] = free[1][at(i, j)] = 0;
        }

    // The hazards that come into the window, nearest first, and the cells
    // each one meets frame by frame.
    const float reachX = static_cast<float>(STEP * R) + ship.w, reachY = static_cast<float>(STEP * R) + ship.h;
    struct Track {
        const duel::Hazard* z;
        float nearest;
    };
    std::vector<Track> tracks;
    for (const duel::Hazard& z : a.hazards) {
        float nearest = 1e9f;
        for (int t = std::max(0, z.from); t <= T; ++t) {
            const float ft = static_cast<float>(t - z.from);
            const float hx = z.x + z.vx * ft, hy = z.y + z.vy * ft + z.ay * ft * ft / 2;
            const float dx = std::fabs(hx - ship.x) - z.w / 2, dy = std::fabs(hy - ship.y) - z.h / 2;
            if (dx < reachX && dy < reachY) nearest = std::min(nearest, std::max(dx, dy));
        }
        if (nearest < 1e9f) tracks.push_back({&z, nearest});
    }
    std::stable_sort(tracks.begin(), tracks.end(),
                     [](const Track& l, const Track& r) { return l.nearest < r.nearest; });
    if (tracks.size() > MAX_HAZARDS) tracks.resize(MAX_HAZARDS);
    std::vector<Bits> meets(static_cast<std::size_t>(T + 1) * cells);
    std::vector<int> power(tracks.size());
    std::vector<std::uint8_t> isShot(tracks.size());
    // And what meets a ship that stays where the way ends, in the frames
    // just after it: a way is not to win by putting its harm off past the
    // horizon.
    std::vector<int> after(cells, 0), stamp(cells, -1);
    for (std::size_t h = 0; h < tracks.size(); ++h) {
        const duel::Hazard& z = *tracks[h].z;
        power[h] = static_cast<int>(std::lround(z.power * SCALE));
        isShot[h] = z.lingers ? 0 : 1;
        for (int t = std::max(0, z.from); t <= T + AFTER; ++t) {
            const float ft = static_cast<float>(t - z.from);
            const float hx = z.x + z.vx * ft, hy = z.y + z.vy * ft + z.ay * ft * ft / 2;
            if (z.shot && t - z.from > SPAWN_CLEAR &&
                a.rock(static_cast<int>(std::floor(hx)), static_cast<int>(std::floor(hy))))
                break;
            const float halfW = (ship.w + z.w) / 2, halfH = (ship.h + z.h) / 2;
            const int i0 = std::max(0, static_cast<int>(std::floor((hx - halfW - ship.x) / STEP)) + R);
            const int i1 = std::min(N - 1, static_cast<int>(std::ceil((hx + halfW - ship.x) / STEP)) + R);
            const int j0 = std::max(0, static_cast<int>(std::floor((hy - halfH - ship.y) / STEP)) + R);
            const int j1 = std::min(N - 1, static_cast<int>(std::ceil((hy + halfH - ship.y) / STEP)) + R);
            for (int j = j0; j <= j1; ++j) {
                if (std::fabs(py(j) - hy) >= halfH) continue;
                for (int i = i0; i <= i1; ++i) {
                    if (std::fabs(px(i) - hx) >= halfW) continue;
                    const std::size_t c = at(i, j);
                    if (t <= T) {
                        meets[static_cast<std::size_t>(t) * cells + c].w[h >> 6] |= std::uint64_t{1} << (h & 63);
                    } else if (stamp[c] != static_cast<int>(h)) {
                        stamp[c] = static_cast<int>(h);
                        after[c] += power[h];
                    }
                }
            }
        }
    }
    // The forts' boxes: some harm every frame inside.
    std::vector<int> zone(cells, 0);
    const int zoneCap = static_cast<int>(0.5 * a.progressWorth / win.energy * SCALE);
    for (const duel::Zone& z : a.zones)
        for (int j = 0; j < N; ++j) {
            if (std::fabs(py(j) - z.y) >= z.halfH) continue;
            for (int i = 0; i < N; ++i)
                if (std::fabs(px(i) - z.x) < z.halfW) {
                    int& c = zone[at(i, j)];
                    c = std::min(zoneCap, c + static_cast<int>(std::lround(z.perFrame * SCALE)));
                }
        }
    // The other ship stands in the way where it goes.
    std::vector<std::uint8_t> other;
    if (!ship.other.empty()) {
        other.assign(static_cast<std::size_t>(T + 1) * cells, 0);
        for (int t = 0; t <= T; ++t) {
            const auto& o = ship.other[std::min(ship.other.size() - 1, static_cast<std::size_t>(std::max(0, t - 1)))];
            for (int j = 0; j < N; ++j) {
                if (std::fabs(py(j) - o[1]) * 2 >= ship.h * 2) continue;
                for (int i = 0; i < N; ++i)
                    if (std::fabs(px(i) - o[0]) * 2 < ship.w * 2)
                        other[static_cast<std::size_t>(t) * cells + at(i, j)] = 1;
            }
        }
    }

    // Frame by frame, the least harm with which each position and facing is
    // reached, and the first keys of that way (the steered-for first keys
    // win a tie, so their worth is known exactly).
    Way way;
    way.byFirst.fill(-1e18);
    std::vector<int> harm(2 * cells, NO_WAY), next(2 * cells, NO_WAY);
    std::vector<std::int8_t> first(2 * cells, -1), nextFirst(2 * cells, -1);
    const std::size_t start = at(R, R) + static_cast<std::size_t>(ship.facing) * cells;
    harm[start] = 0;
    double best = -1e18;
    int bestHarm = 0, bestFirst = 4;
    auto offer = [&](double v, int h, int k) {
        way.byFirst[static_cast<std::size_t>(k)] = std::max(way.byFirst[static_cast<std::size_t>(k)], v);
        if (v > best) best = v, bestHarm = h, bestFirst = k;
    };
    const double frameWorth = a.progressWorth;
    const int preferred = (prefer.y + 1) * 3 + prefer.x + 1;
    for (int t = 0; t < T; ++t) {
        std::fill(next.begin(), next.end(), NO_WAY);
        const Bits* now = &meets[static_cast<std::size_t>(t) * cells];
        const Bits* then = &meets[static_cast<std::size_t>(t + 1) * cells];
        for (int f = 0; f < 2; ++f)
            for (int j = 0; j < N; ++j)
                for (int i = 0; i < N; ++i) {
                    const std::size_t s = at(i, j) + static_cast<std::size_t>(f) * cells;
                    if (harm[s] == NO_WAY) continue;
                    const bool onGrid = free[f][at(i, j)] != 0;
                    for (int ky = -1; ky <= 1; ++ky)
                        for (int kx = -1; kx <= 1; ++kx) {
                            const int ni = i + kx, nj = j + ky;
                            if (ni < 0 || nj < 0 || ni >= N || nj >= N) continue;
                            const int nf = kx < 0 ? 0 : kx > 0 ? 1 : f;
                            const std::size_t c = at(ni, nj);
                            if (onGrid && !free[nf][c]) continue;
                            if (!other.empty() && other[static_cast<std::size_t>(t + 1) * cells + c]) continue;
                            int h = harm[s] + zone[c];
                            const Bits& m = then[c];
                            if (m.any()) {
                                const Bits& was = now[at(i, j)];
                                for (int b = 0; b < 4; ++b)
                                    for (std::uint64_t bits = m.w[b]; bits; bits &= bits - 1) {
                                        const int k = b * 64 + __builtin_ctzll(bits);
                                        // A shot bursts on the ship it meets: once; an alien hurts while it touches.
                                        if (!isShot[static_cast<std::size_t>(k)] || !((was.w[b] >> (k & 63)) & 1))
                                            h += power[static_cast<std::size_t>(k)];
                                    }
                            }
                            const int key = t == 0 ? (ky + 1) * 3 + kx + 1 : first[s];
                            const std::size_t d = c + static_cast<std::size_t>(nf) * cells;
                            if (h < next[d] || (h == next[d] && key == preferred && nextFirst[d] != preferred)) {
                                next[d] = h;
                                nextFirst[d] = static_cast<std::int8_t>(key);
                            }
                        }
                }
        std::swap(harm, next);
        std::swap(first, nextFirst);
        // A way that reaches the goal ends there: the sooner, the better.
        for (std::size_t s = 0; s < 2 * cells; ++s) {
            if (harm[s] == NO_WAY) continue;
            const int f = s >= cells ? 1 : 0;
            const std::size_t c = s - static_cast<std::size_t>(f) * cells;
            const double left = free[f][c] ? togo[f][c] : CUT_OFF;
            if (left == 0)
                offer(-win.energy * harm[s] / SCALE - frameWorth * (t + 1), harm[s] / SCALE, first[s]);
            else if (t == T - 1)
                offer(-win.energy * (harm[s] + after[c]) / SCALE - frameWorth * (left + t + 1), harm[s] / SCALE,
                      first[s]);
        }
    }
    way.first = Keys{bestFirst % 3 - 1, bestFirst / 3 - 1, false};
    way.value = best;
    way.harm = bestHarm;
    return way;
}

}  // namespace pilot::passage
