#include "walls.hpp"

#include <algorithm>
#include <cmath>

#include "levels/levelinfo.hpp"
#include "levels/levelsetupseasy.hpp"
#include "levels/levelsetupshard.hpp"
#include "roles.hpp"

namespace art {

bool WallNeighbourhood::open(int n) const
{
    if (openBits >= 0) return ((openBits >> n) & 1) != 0;
    // 60 per cent: the generic pieces used on every side stay solid.
    return uses > 0 && openCount[static_cast<std::size_t>(n)] * 10 >= uses * 6;
}

bool isMasonry(int type) { return type >= 30 && type <= 33; }

namespace {

constexpr int DX[NB_COUNT] = {-1, 0, 1, -1, 1, -1, 0, 1};
constexpr int DY[NB_COUNT] = {-1, -1, -1, 0, 0, 1, 1, 1};

void surveyLevel(const LevelInfo& level, std::vector<WallNeighbourhood>& out)
{
    const int cols = level.xSize / LevelInfo::cellSize_;
    const int rows = level.ySize / LevelInfo::cellSize_;
    auto cell = [&](int c, int r) -> int {
        if (c < 0 || r < 0 || c >= cols || r >= rows) return 1;
        return level.map[static_cast<std::size_t>(r * cols + c)];
    };
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            const int t = cell(c, r);
            if (t < 1 || t > WALL_TYPES) continue;
            WallNeighbourhood& w = out[static_cast<std::size_t>(t - 1)];
            ++w.uses;
            for (int n = 0; n < NB_COUNT; ++n)
                if (cell(c + DX[n], r + DY[n]) == 0) ++w.openCount[static_cast<std::size_t>(n)];
        }
}

// The rock field: 1 deep in rock, 0 in open space, interpolated between the
// centres of the 3 x 3 cells around the tile; rock where it passes the level.
struct Field {
    float solid[3][3];  // [row][column], the tile itself at [1][1]

    float at(float x, float y) const  // tile pixel coordinates, may lie outside
    {
        const float gx = (x - 16.0f) / 32.0f + 1.0f;
        const float gy = (y - 16.0f) / 32.0f + 1.0f;
        const int ix = std::clamp(static_cast<int>(std::floor(gx)), 0, 1);
        const int iy = std::clamp(static_cast<int>(std::floor(gy)), 0, 1);
        const float tx = std::clamp(gx - static_cast<float>(ix), 0.0f, 1.0f);
        const float ty = std::clamp(gy - static_cast<float>(iy), 0.0f, 1.0f);
        const float a = solid[iy][ix] + (solid[iy][ix + 1] - solid[iy][ix]) * tx;
        const float b = solid[iy + 1][ix] + (solid[iy + 1][ix + 1] - solid[iy + 1][ix]) * tx;
        return a + (b - a) * ty;
    }
};

Field fieldFor(const WallNeighbourhood& w)
{
    Field f{};
    for (auto& row : f.solid)
        for (float& v : row) v = 1.0f;
    for (int n = 0; n < NB_COUNT; ++n)
        if (w.open(n)) f.solid[1 + DY[n]][1 + DX[n]] = 0.0f;
    return f;
}

constexpr float ROCK_LEVEL = 0.64f;  // where the field meets open space

// Bumps shared by every tile (the same at opposite edges, so they join)
// plus bumps of the type's own that die out towards the tile's edges.
float wobble(float x, float y, int type)
{
    const float shared = 0.07f * periodicNoise(x, y, WALL_SIZE, 4, 7u);
    const float taper = std::sin(3.14159265f * x / 32.0f) * std::sin(3.14159265f * y / 32.0f);
    const float own = 0.16f * periodicNoise(x, y, WALL_SIZE, 4, 100u + static_cast<std::uint32_t>(type)) +
                      0.06f * periodicNoise(x, y, WALL_SIZE, 8, 200u + static_cast<std::uint32_t>(type));
    return shared + own * std::max(0.0f, taper);
}

// Every tile keeps a core of rock round its centre, so even a lone block
// in open space is a solid obstacle.
float core(float x, float y)
{
    const float dx = x - 16.0f, dy = y - 16.0f;
    return 1.0f - 0.36f * (dx * dx + dy * dy) / (12.0f * 12.0f);
}

float rockValue(const Field& f, float x, float y, int type)
{
    return std::max(f.at(x, y) + wobble(x, y, type), core(x, y));
}

// Interior texture: strata and cracks shared by every tile so that the
// interior continues across tile edges.
unsigned char interiorShade(int x, int y)
{
    const float fx = static_cast<float>(x) + 0.5f, fy = static_cast<float>(y) + 0.5f;
    const float n1 = periodicNoise(fx, fy, WALL_SIZE, 4, 11u);
    const float n2 = periodicNoise(fx, fy, WALL_SIZE, 8, 12u);
    const float n3 = periodicNoise(fx, fy, WALL_SIZE, 16, 13u);
    float v = 0.45f + 0.16f * n1 + 0.10f * n2 + 0.06f * n3;
    // Strata: gentle bands across the rock.
    v += 0.05f * std::sin((fy + 4.0f * n1) * 3.14159265f / 8.0f);
    return ROCK.at(v);
}

// Types used as generic pieces in every position carry a mark of their own.
void decorate(Canvas& tile, int type, const Field& f)
{
    Rng rng(static_cast<std::uint32_t>(type) * 977u + 3u);
    auto deepInside = [&](int x, int y) {
        return rockValue(f, static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f, type) > 0.9f;
    };
    // Glowing veins (lava, crystal, moss: the accent ramp of the theme).
    const int veins = type == 1 ? 0 : (type >= 30 ? 3 : 1);
    for (int v = 0; v < veins; ++v) {
        int x = 4 + rng.below(24), y = 4 + rng.below(24);
        int steps = 5 + rng.below(8);
        for (int s = 0; s < steps; ++s) {
            if (deepInside(x, y)) {
                tile.set(x, y, ACCENT.at(0.55f + 0.1f * static_cast<float>(s % 3)));
                if (deepInside(x + 1, y)) tile.set(x + 1, y, ACCENT.at(0.3f));
            }
            x += rng.below(3) - 1;
            y += 1;
            if (x < 1 || x > 30 || y > 30) break;
        }
    }
    // A few pebbles with a highlight.
    // None in the plain rock: repeated tile after tile they would show the grid.
    const int pebbles = type == 1 ? 0 : (type >= 30 ? 4 : 2);
    for (int p = 0; p < pebbles; ++p) {
        const int x = 3 + rng.below(26), y = 3 + rng.below(26);
        if (!deepInside(x, y) || !deepInside(x + 2, y + 2)) continue;
        tile.set(x, y, ROCK.at(0.8f));
        tile.set(x + 1, y, ROCK.at(0.65f));
        tile.set(x, y + 1, ROCK.at(0.6f));
        tile.set(x + 1, y + 1, ROCK.at(0.35f));
        tile.set(x + 2, y + 1, ROCK.at(0.2f));
        tile.set(x + 1, y + 2, ROCK.at(0.2f));
    }
}


using Mask = std::array<bool, WALL_SIZE * WALL_SIZE>;

// Where the tile of `type` is rock, for the given open sides.
Mask rockMask(int type, const WallNeighbourhood& where)
{
    Mask m{};
    if (type == 1 || isMasonry(type)) {
        m.fill(true);
        return m;
    }
    const Field f = fieldFor(where);
    for (int y = 0; y < WALL_SIZE; ++y)
        for (int x = 0; x < WALL_SIZE; ++x)
            m[static_cast<std::size_t>(y * WALL_SIZE + x)] =
                rockValue(f, static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f, type) >= ROCK_LEVEL;
    return m;
}

bool maskAt(const Mask& m, int x, int y) { return m[static_cast<std::size_t>(y * WALL_SIZE + x)]; }

// A dressed stone block: bevelled faces, a mortar joint on the right and
// bottom, and the two shades of a checkerboard (u and x light, v and w dark)
// so that the courses read as laid stone.
Canvas masonryTile(int type)
{
    Canvas tile(WALL_SIZE, WALL_SIZE);
    const bool light = type == 30 || type == 33;
    const float base = light ? 0.56f : 0.42f;
    const auto seed = static_cast<std::uint32_t>(300 + type);
    for (int y = 0; y < WALL_SIZE; ++y)
        for (int x = 0; x < WALL_SIZE; ++x) {
            const float fx = static_cast<float>(x) + 0.5f, fy = static_cast<float>(y) + 0.5f;
            const float grain = 0.07f * periodicNoise(fx, fy, WALL_SIZE, 8, seed) +
                                0.04f * periodicNoise(fx, fy, WALL_SIZE, 16, seed + 1u);
            float v = base + grain;
            if (x == 31 || y == 31) {
                tile.set(x, y, DEEP.at(0.25f));  // mortar
                continue;
            }
            if (x == 30 || y == 30) v = base - 0.22f;       // shadowed lower and right faces
            else if (x == 0 || y == 0) v = base + 0.3f;     // lit upper and left faces
            else if (x == 1 || y == 1) v = base + 0.16f;
            else if (x == 29 || y == 29) v = base - 0.1f;
            tile.set(x, y, ROCK.at(v));
        }
    // Wear: a few chips and a crack, different on each of the four blocks.
    Rng rng(static_cast<std::uint32_t>(type) * 7919u + 5u);
    for (int k = 0; k < 3; ++k) {
        const int x = 4 + rng.below(22), y = 4 + rng.below(22);
        tile.set(x, y, ROCK.at(base - 0.2f));
        tile.set(x + 1, y, ROCK.at(base + 0.2f));
    }
    int cx = 6 + rng.below(18), cy = 3;
    const int length = 6 + rng.below(8);
    for (int s = 0; s < length && cy < 28; ++s) {
        tile.set(cx, cy, ROCK.at(base - 0.25f));
        cx = std::clamp(cx + rng.below(3) - 1, 3, 27);
        ++cy;
    }
    // A glint of the level's accent colour in the joints of the dark blocks.
    if (!light) tile.set(8 + rng.below(16), 31, ACCENT.at(0.5f));
    return tile;
}

// One map of the stages: its size and cells, outside cells read as empty
// (the level's edge is never seen, so it must not weigh on the fit).
struct MapView {
    int cols, rows;
    const unsigned char* cells;
    int at(int c, int r) const { return cells[static_cast<std::size_t>(r * cols + c)]; }
};

std::vector<MapView> allMaps()
{
    std::vector<MapView> maps;
    auto add = [&](const LevelInfo* l) {
        maps.push_back({l->xSize / LevelInfo::cellSize_, l->ySize / LevelInfo::cellSize_, l->map.data()});
    };
    for (const LevelInfo* level : EASY_LEVELS) add(level);
    for (const LevelInfo* level : HARD_LEVELS) add(level);
    return maps;
}

constexpr int OPEN_CUT_WEIGHT = 1;  // per rock pixel cut flat against open space
constexpr int MISMATCH_WEIGHT = 1;  // per edge pixel that is rock on one side only

// Seams along one side of a cell of type t at (c, r): side 0 right, 1 below,
// 2 left, 3 above.
int sideCost(const MapView& m, int c, int r, int side, const std::vector<Mask>& masks)
{
    static constexpr int SX[4] = {1, 0, -1, 0};
    static constexpr int SY[4] = {0, 1, 0, -1};
    const int nc = c + SX[side], nr = r + SY[side];
    if (nc < 0 || nr < 0 || nc >= m.cols || nr >= m.rows) return 0;
    const int t = m.at(c, r), u = m.at(nc, nr);
    const Mask& a = masks[static_cast<std::size_t>(t - 1)];
    int cost = 0;
    for (int k = 0; k < WALL_SIZE; ++k) {
        const int ax = side == 0 ? 31 : (side == 2 ? 0 : k);
        const int ay = side == 1 ? 31 : (side == 3 ? 0 : k);
        const bool mine = maskAt(a, ax, ay);
        if (u == 0 || u > WALL_TYPES) {
            cost += mine ? OPEN_CUT_WEIGHT : 0;
            continue;
        }
        const Mask& b = masks[static_cast<std::size_t>(u - 1)];
        const int bx = side == 0 ? 0 : (side == 2 ? 31 : k);
        const int by = side == 1 ? 0 : (side == 3 ? 31 : k);
        cost += mine != maskAt(b, bx, by) ? MISMATCH_WEIGHT : 0;
    }
    return cost;
}

// The seams that involve type t anywhere in the maps.
long typeCost(int t, const std::vector<MapView>& maps, const std::vector<Mask>& masks)
{
    long cost = 0;
    for (const MapView& m : maps)
        for (int r = 0; r < m.rows; ++r)
            for (int c = 0; c < m.cols; ++c) {
                if (m.at(c, r) != t) continue;
                for (int side = 0; side < 4; ++side) cost += sideCost(m, c, r, side, masks);
            }
    return cost;
}

int majorityBits(const WallNeighbourhood& w)
{
    int bits = 0;
    for (int n = 0; n < NB_COUNT; ++n)
        if (w.open(n)) bits |= 1 << n;
    return bits;
}

}  // namespace

std::vector<WallNeighbourhood> surveyWallNeighbourhoods()
{
    std::vector<WallNeighbourhood> out(WALL_TYPES);
    for (const LevelInfo* level : EASY_LEVELS) surveyLevel(*level, out);
    for (const LevelInfo* level : HARD_LEVELS) surveyLevel(*level, out);
    return out;
}

std::vector<WallNeighbourhood> fitWallNeighbourhoods()
{
    std::vector<WallNeighbourhood> fit = surveyWallNeighbourhoods();
    const std::vector<MapView> maps = allMaps();
    std::vector<Mask> masks;
    for (int t = 1; t <= WALL_TYPES; ++t) {
        WallNeighbourhood& w = fit[static_cast<std::size_t>(t - 1)];
        w.openBits = majorityBits(w);
        masks.push_back(rockMask(t, w));
    }
    // Coordinate descent over the open bits, in a fixed order: the same
    // result on every run. A change stays only when it removes seams.
    for (int pass = 0; pass < 4; ++pass) {
        bool changed = false;
        for (int t = 2; t <= WALL_TYPES; ++t) {
            if (isMasonry(t)) continue;
            WallNeighbourhood& w = fit[static_cast<std::size_t>(t - 1)];
            Mask& mask = masks[static_cast<std::size_t>(t - 1)];
            long best = typeCost(t, maps, masks);
            for (int n = 0; n < NB_COUNT; ++n) {
                const int before = w.openBits;
                const Mask kept = mask;
                w.openBits ^= 1 << n;
                mask = rockMask(t, w);
                const long cost = typeCost(t, maps, masks);
                if (cost < best) {
                    best = cost;
                    changed = true;
                } else {
                    w.openBits = before;
                    mask = kept;
                }
            }
        }
        if (!changed) break;
    }
    return fit;
}

Canvas wallTile(int type, const WallNeighbourhood& where)
{
    if (isMasonry(type)) return masonryTile(type);
    Canvas tile(WALL_SIZE, WALL_SIZE);
    WallNeighbourhood solid;  // type 1 is rock through and through
    const Field f = fieldFor(type == 1 ? solid : where);
    auto rock = [&](int x, int y) {
        if (type == 1) return true;
        return rockValue(f, static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f, type) >= ROCK_LEVEL;
    };
    for (int y = 0; y < WALL_SIZE; ++y)
        for (int x = 0; x < WALL_SIZE; ++x) {
            if (!rock(x, y)) continue;
            const float fx = static_cast<float>(x) + 0.5f, fy = static_cast<float>(y) + 0.5f;
            const float v = rockValue(f, fx, fy, type);
            // The surface faces the open space: light it from the upper left.
            const float gx = rockValue(f, fx + 1.5f, fy, type) - rockValue(f, fx - 1.5f, fy, type);
            const float gy = rockValue(f, fx, fy + 1.5f, type) - rockValue(f, fx, fy - 1.5f, type);
            const float len = std::sqrt(gx * gx + gy * gy);
            unsigned char c = interiorShade(x, y);
            const float rim = v - ROCK_LEVEL;  // 0 at the surface
            if (type != 1 && rim < 0.16f && len > 1e-4f) {
                // Normal points out of the rock: against the gradient.
                const float nx = -gx / len, ny = -gy / len;
                const float lit = -0.6f * nx - 0.8f * ny;  // towards the upper left light
                const float depth = rim / 0.16f;
                const float shade = 0.5f + 0.45f * lit * (1.0f - depth);
                c = ROCK.at(std::clamp(shade, 0.08f, 1.0f) * (1.0f - 0.4f * depth) + 0.4f * depth * 0.45f);
            }
            // Rock far from any opening sinks into the deep tone slowly.
            tile.set(x, y, c);
        }
    decorate(tile, type, f);
    // A dark rim where the rock meets open space, in this tile or the next.
    Canvas copy = tile;
    for (int y = 0; y < WALL_SIZE; ++y)
        for (int x = 0; x < WALL_SIZE; ++x) {
            if (copy.get(x, y) == 0) continue;
            bool edge = false;
            const int nx[4] = {x - 1, x + 1, x, x};
            const int ny[4] = {y, y, y - 1, y + 1};
            for (int k = 0; k < 4; ++k) {
                const float v = rockValue(f, static_cast<float>(nx[k]) + 0.5f, static_cast<float>(ny[k]) + 0.5f, type);
                if (type != 1 && v < ROCK_LEVEL) edge = true;
            }
            if (edge) tile.set(x, y, ROCK.first);
        }
    return tile;
}

}  // namespace art
