#include "walls.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <queue>
#include <utility>

#include "art.hpp"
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

bool isMasonry(int type)
{
    return type >= 30 && type <= 33;
}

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

// How far each pixel of a tile (and a border of 3 around it) lies from the
// nearest pixel of its room; large when the tile needs none.
struct RoomDistance {
    static constexpr int border = 3;
    static constexpr int side = WALL_SIZE + 2 * border;
    // Distances beyond `reach` matter to nobody: they read as far.
    static constexpr int reach = 6;
    static constexpr float far = 1e9f;
    std::array<float, side * side> d;

    explicit RoomDistance(const std::vector<unsigned char>& room)
    {
        d.fill(far);
        if (room.empty()) return;
        for (int ry = 0; ry < WALL_SIZE; ++ry)
            for (int rx = 0; rx < WALL_SIZE; ++rx) {
                if (room[static_cast<std::size_t>(ry * WALL_SIZE + rx)] == 0) continue;
                for (int y = std::max(ry + border - reach, 0); y <= std::min(ry + border + reach, side - 1); ++y)
                    for (int x = std::max(rx + border - reach, 0); x <= std::min(rx + border + reach, side - 1); ++x) {
                        const float dx = static_cast<float>(x - border - rx), dy = static_cast<float>(y - border - ry);
                        float& v = d[static_cast<std::size_t>(y * side + x)];
                        v = std::min(v, std::sqrt(dx * dx + dy * dy));
                    }
            }
    }
    // At tile coordinates; beyond the border the nearest border value.
    float at(float x, float y) const
    {
        const int ix = std::clamp(static_cast<int>(std::floor(x)) + border, 0, side - 1);
        const int iy = std::clamp(static_cast<int>(std::floor(y)) + border, 0, side - 1);
        return d[static_cast<std::size_t>(iy * side + ix)];
    }
};

// The rock gives way around the room, fading out over ROOM_FADE pixels, so
// that its face bends round a ship's way instead of being cut square.
constexpr float ROOM_FADE = 2.0f;
constexpr float ROOM_PUSH = 2.0f;

float roomPush(const RoomDistance* room, float x, float y)
{
    if (room == nullptr) return 0.0f;
    return ROOM_PUSH * std::clamp(1.0f - room->at(x, y) / ROOM_FADE, 0.0f, 1.0f);
}

float rockValue(const Field& f, float x, float y, int type, const RoomDistance* room = nullptr)
{
    return std::max(f.at(x, y) + wobble(x, y, type), core(x, y)) - roomPush(room, x, y);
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
void decorate(Canvas& tile, int type, const Field& f, const RoomDistance& room)
{
    Rng rng(static_cast<std::uint32_t>(type) * 977u + 3u);
    auto deepInside = [&](int x, int y) {
        return rockValue(f, static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f, type, &room) > 0.9f;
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

bool sealed(const WallNeighbourhood& where, int x, int y)
{
    return !where.seal.empty() && where.seal[static_cast<std::size_t>(y * WALL_SIZE + x)] != 0;
}

// 0 outside the band, BAND_OUTER in the part of it that gives way to room,
// BAND_CORE in the part that never does.
constexpr unsigned char BAND_OUTER = 1, BAND_CORE = 2;

unsigned char bandAt(const WallNeighbourhood& where, int x, int y)
{
    return where.band.empty() ? 0 : where.band[static_cast<std::size_t>(y * WALL_SIZE + x)];
}

bool needsRoom(const WallNeighbourhood& where, int x, int y)
{
    return !where.room.empty() && where.room[static_cast<std::size_t>(y * WALL_SIZE + x)] != 0;
}

// Rock after the room has been made, except where a seal keeps it; the band
// against solid rock always, but where a ship's way needs room it thins to
// its core, and the core gives way only to the room at a start or round a
// fixed soul.
bool isRock(const Field& f, const WallNeighbourhood& where, const RoomDistance& room, int type, int x, int y)
{
    const unsigned char band = bandAt(where, x, y);
    const bool fixed = !where.fixedRoom.empty() && where.fixedRoom[static_cast<std::size_t>(y * WALL_SIZE + x)] != 0;
    if ((band == BAND_CORE && !fixed) || (band != 0 && !needsRoom(where, x, y))) return true;
    const float fx = static_cast<float>(x) + 0.5f, fy = static_cast<float>(y) + 0.5f;
    if (rockValue(f, fx, fy, type, &room) >= ROCK_LEVEL) return true;
    return sealed(where, x, y) && rockValue(f, fx, fy, type) >= ROCK_LEVEL;
}

// A masonry pixel this close to the room is cut away.
constexpr float MASONRY_CUT = 1.0f;

// Where the tile of `type` is rock, for the given open sides and room.
Mask rockMask(int type, const WallNeighbourhood& where)
{
    Mask m{};
    if (type == 1) {
        m.fill(true);
        return m;
    }
    const RoomDistance room(where.room);
    if (isMasonry(type)) {
        for (int y = 0; y < WALL_SIZE; ++y)
            for (int x = 0; x < WALL_SIZE; ++x)
                m[static_cast<std::size_t>(y * WALL_SIZE + x)] =
                    room.at(static_cast<float>(x), static_cast<float>(y)) >= MASONRY_CUT;
        return m;
    }
    const Field f = fieldFor(where);
    for (int y = 0; y < WALL_SIZE; ++y)
        for (int x = 0; x < WALL_SIZE; ++x)
            m[static_cast<std::size_t>(y * WALL_SIZE + x)] = isRock(f, where, room, type, x, y);
    return m;
}

bool maskAt(const Mask& m, int x, int y)
{
    return m[static_cast<std::size_t>(y * WALL_SIZE + x)];
}

// A dressed stone block: bevelled faces, a mortar joint on the right and
// bottom, and the two shades of a checkerboard (u and x light, v and w dark)
// so that the courses read as laid stone.
Canvas masonryTile(int type, const RoomDistance& room)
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
            if (x == 30 || y == 30)
                v = base - 0.22f;  // shadowed lower and right faces
            else if (x == 0 || y == 0)
                v = base + 0.3f;  // lit upper and left faces
            else if (x == 1 || y == 1)
                v = base + 0.16f;
            else if (x == 29 || y == 29)
                v = base - 0.1f;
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
    // Where the room cuts into the block, a dark rim marks the broken face.
    for (int y = 0; y < WALL_SIZE; ++y)
        for (int x = 0; x < WALL_SIZE; ++x) {
            const float d = room.at(static_cast<float>(x), static_cast<float>(y));
            if (d < MASONRY_CUT)
                tile.set(x, y, 0);
            else if (d < MASONRY_CUT + 1.5f)
                tile.set(x, y, DEEP.at(0.25f));
        }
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

// ---- Room for the ships ----------------------------------------------------------
//
// The maps put ships' starts, souls and bonuses inside wall cells; the field
// alone would fill them with rock. Each type gives way wherever one of its
// uses needs room: under the ships at their starts (one and two players),
// round every fixed soul, and under a ship on the cheapest way from the
// starts to touching every fixed soul and bonus.

constexpr float SHIP_SPACING = 25.0f;  // between two ships at the start
// The band against solid rock: as deep as a ship moves in a frame (2 pixels
// from the keys, up to 2 of carried speed), and where room is needed never
// thinner than its core, which no ship's picture can pass: a turn leaves
// every pixel where one was, and the pictures have no gap right through.
constexpr int BAND_DEPTH = 4;
constexpr int BAND_CORE_DEPTH = 1;
constexpr int ROOM_MARGIN = 1;  // pixels of air round a ship or a soul
// How far a ship's box reaches into a soul's or bonus's box before their
// pictures surely meet.
constexpr int TOUCH_X = 10, TOUCH_Y = 8;
// A pixel of rock under a ship on its way costs as much as this many steps
// through open space: the ways keep to the caves and cut rock only where they
// must.
constexpr long ROCK_STEPS = 50;

// Boxes a little larger than the pictures, so that they may grow.
struct Size {
    int w, h;
};
Size soulBox(int type)
{
    return type == SOUL_LYING ? Size{24, 12} : (type == SOUL_CHILD ? Size{16, 16} : Size{16, 22});
}
constexpr Size BONUS_BOX{20, 18};

// The pixels a ship's pictures can cover, facing and turning either way,
// with the margin round them: per row of the picture, the run of columns
// from its top left.
struct Silhouette {
    int w = 0, h = 0;                         // of the pictures
    std::vector<std::pair<int, int>> pixels;  // exact, without the margin
    struct Run {
        int row, first, last;  // inclusive, margin included, relative to the top left
    };
    std::vector<Run> runs;   // with the margin: the room a ship is given
    std::vector<Run> exact;  // without: where it really needs it

    void add(const Canvas& c)
    {
        w = std::max(w, c.width());
        h = std::max(h, c.height());
        for (int y = 0; y < c.height(); ++y)
            for (int x = 0; x < c.width(); ++x)
                if (c.get(x, y) != 0 && std::find(pixels.begin(), pixels.end(), std::make_pair(x, y)) == pixels.end())
                    pixels.emplace_back(x, y);
    }
    void finish()
    {
        runs = runsWithin(ROOM_MARGIN);
        exact = runsWithin(0);
    }
    // Per row, the run from the first to the last pixel within `margin`.
    std::vector<Run> runsWithin(int margin) const
    {
        std::vector<Run> out;
        for (int row = -margin; row < h + margin; ++row) {
            int first = w + margin, last = -margin - 1;
            for (const auto& [x, y] : pixels)
                if (std::abs(y - row) <= margin) {
                    first = std::min(first, x - margin);
                    last = std::max(last, x + margin);
                }
            if (first <= last) out.push_back({row, first, last});
        }
        return out;
    }
};

Silhouette shipSilhouette(const std::vector<int>& players)
{
    Silhouette s;
    for (int player : players)
        for (float scale : {1.0f, 0.8f, 0.45f, 0.1f, -0.1f, -0.45f, -0.8f, -1.0f}) s.add(shipPicture(player, scale));
    s.finish();
    return s;
}

struct Ships {
    Silhouette player[2];  // each ship's own pictures
    Silhouette any;        // both, for the ways either ship may fly
};

// What a ship pays per pixel of rock it covers: one in rock a tile can give
// up, a prohibitive price in solid rock and dressed stone (never cut: a notch
// would show in every block of the courses, and pockets no ship reaches would
// open for the random placements).
constexpr long COST_ROCK = 1, COST_SOLID = 100000;

class LevelRooms {
  public:
    LevelRooms(const LevelInfo& level, std::vector<WallNeighbourhood>& types, const Ships& ships)
        : level(level),
          types(types),
          ships(ships),
          cols(level.xSize / LevelInfo::cellSize_),
          rows(level.ySize / LevelInfo::cellSize_),
          w(cols * WALL_SIZE),
          h(rows * WALL_SIZE)
    {
    }

    // Every side and corner of a tile that meets solid rock somewhere keeps
    // a band of rock.
    void band()
    {
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < cols; ++c) {
                const int t = cell(c, r);
                if (!carvable(t)) continue;
                for (int n = 0; n < NB_COUNT; ++n) {
                    const int nc = c + DX[n], nr = r + DY[n];
                    if (nc < 0 || nr < 0 || nc >= cols || nr >= rows || cell(nc, nr) != 1) continue;
                    std::vector<unsigned char>& band = layer(t, &WallNeighbourhood::band);
                    // Columns and rows the band covers: the whole side, or the
                    // corner's square.
                    const int x0 = DX[n] < 0 ? 0 : (DX[n] > 0 ? WALL_SIZE - BAND_DEPTH : 0);
                    const int x1 = DX[n] < 0 ? BAND_DEPTH : WALL_SIZE;
                    const int y0 = DY[n] < 0 ? 0 : (DY[n] > 0 ? WALL_SIZE - BAND_DEPTH : 0);
                    const int y1 = DY[n] < 0 ? BAND_DEPTH : WALL_SIZE;
                    for (int y = y0; y < y1; ++y)
                        for (int x = x0; x < x1; ++x) {
                            // How deep the pixel lies from the side (or corner) that meets the rock.
                            const int dx = DX[n] < 0 ? x : (DX[n] > 0 ? WALL_SIZE - 1 - x : 0);
                            const int dy = DY[n] < 0 ? y : (DY[n] > 0 ? WALL_SIZE - 1 - y : 0);
                            unsigned char& v = band[static_cast<std::size_t>(y * WALL_SIZE + x)];
                            v = std::max(v, std::max(dx, dy) < BAND_CORE_DEPTH ? BAND_CORE : BAND_OUTER);
                        }
                }
            }
    }

    // Every side of a tile that meets solid rock, dressed stone or the
    // level's edge somewhere keeps its edge pixels.
    void seal()
    {
        static constexpr int SX[4] = {1, 0, -1, 0};
        static constexpr int SY[4] = {0, 1, 0, -1};
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < cols; ++c) {
                const int t = cell(c, r);
                if (!carvable(t)) continue;
                for (int side = 0; side < 4; ++side) {
                    const int nc = c + SX[side], nr = r + SY[side];
                    const bool outside = nc < 0 || nr < 0 || nc >= cols || nr >= rows;
                    const int u = outside ? 1 : cell(nc, nr);
                    if (u != 1 && !isMasonry(u)) continue;
                    std::vector<unsigned char>& seal = layer(t, &WallNeighbourhood::seal);
                    for (int k = 0; k < WALL_SIZE; ++k) {
                        const int x = side == 0 ? WALL_SIZE - 1 : (side == 2 ? 0 : k);
                        const int y = side == 1 ? WALL_SIZE - 1 : (side == 3 ? 0 : k);
                        seal[static_cast<std::size_t>(y * WALL_SIZE + x)] = 1;
                    }
                }
            }
    }

    // No seal under a ship's pixels at a start: the ship stands there.
    void unsealStarts()
    {
        for (const Start& start : starts())
            for (int left : corners(start.x, ships.player[start.player].w))
                for (int top : corners(start.y, ships.player[start.player].h))
                    for (const auto& [px, py] : ships.player[start.player].pixels) {
                        const int x = left + px, y = top + py;
                        if (x < 0 || y < 0 || x >= w || y >= h || !carvable(cell(x / WALL_SIZE, y / WALL_SIZE)))
                            continue;
                        std::vector<unsigned char>& seal =
                            types[static_cast<std::size_t>(cell(x / WALL_SIZE, y / WALL_SIZE) - 1)].seal;
                        if (!seal.empty())
                            seal[static_cast<std::size_t>((y % WALL_SIZE) * WALL_SIZE + x % WALL_SIZE)] = 0;
                    }
    }

    // Room under the ships at the starts and round every fixed soul.
    void placeBoxes()
    {
        for (const Start& start : starts()) {
            const Silhouette& ship = ships.player[start.player];
            for (int left : corners(start.x, ship.w))
                for (int top : corners(start.y, ship.h)) {
                    stamp(ship, left, top);
                    // Room to fly a ship's length each way, up to where the
                    // map itself closes that side.
                    static constexpr int WX[4] = {0, 0, -1, 1}, WY[4] = {-1, 1, 0, 0};
                    for (int way = 0; way < 4; ++way)
                        for (int k = 1; k <= ship.w && !solidBeside(left, top, ship, way, k); ++k)
                            stamp(ship, left + WX[way] * k, top + WY[way] * k);
                }
        }
        for (int k = 0; k < std::clamp<int>(level.numberOfSouls, 0, LevelInfo::listSize_); ++k) {
            const Placement& p = level.souls[k];
            if (!p.fixed) continue;
            const Size s = soulBox(p.type);
            box(p.x - s.w / 2 - ROOM_MARGIN, p.y - s.h / 2 - ROOM_MARGIN, p.x + (s.w + 1) / 2 + ROOM_MARGIN,
                p.y + (s.h + 1) / 2 + ROOM_MARGIN);
        }
    }

    // The cheapest way of a ship from the starts to touch each fixed soul
    // and bonus; where the way crosses rock, room.
    void placeWays()
    {
        std::vector<Size> sizes;
        std::vector<std::pair<int, int>> targets;
        for (int k = 0; k < std::clamp<int>(level.numberOfSouls, 0, LevelInfo::listSize_); ++k)
            if (level.souls[k].fixed) {
                targets.emplace_back(level.souls[k].x, level.souls[k].y);
                sizes.push_back(soulBox(level.souls[k].type));
            }
        for (int k = 0; k < std::clamp<int>(level.numberOfBonuses, 0, LevelInfo::listSize_); ++k)
            if (level.bonuses[k].fixed) {
                targets.emplace_back(level.bonuses[k].x, level.bonuses[k].y);
                sizes.push_back(BONUS_BOX);
            }
        const std::vector<long> cost = shipCosts();
        const std::vector<int> from = cheapestWays(cost);
        const Silhouette& ship = ships.any;
        for (std::size_t t = 0; t < targets.size(); ++t) {
            int best = -1;
            long bestDist = -1;
            const int rx = std::max(sizes[t].w / 2 + ship.w / 2 - TOUCH_X, 1);
            const int ry = std::max(sizes[t].h / 2 + ship.h / 2 - TOUCH_Y, 1);
            for (int y = targets[t].second - ry; y <= targets[t].second + ry; ++y)
                for (int x = targets[t].first - rx; x <= targets[t].first + rx; ++x) {
                    if (!centreAllowed(x, y)) continue;
                    const long d = dist[static_cast<std::size_t>(index(x, y))];
                    if (d >= 0 && (bestDist < 0 || d < bestDist)) {
                        bestDist = d;
                        best = index(x, y);
                    }
                }
            for (int at = best; at >= 0; at = from[static_cast<std::size_t>(at)])
                if (cost[static_cast<std::size_t>(at)] > 0) stamp(ship, at % w - ship.w / 2, at / w - ship.h / 2);
        }
    }

  private:
    struct Start {
        float x, y;
        int player;
    };
    // One ship at the start point, or two 25 pixels apart: player 0 above.
    std::vector<Start> starts() const
    {
        const float x = static_cast<float>(level.xPlayerStart), y = static_cast<float>(level.yPlayerStart);
        return {{x, y, 0}, {x, y - SHIP_SPACING / 2.0f, 0}, {x, y + SHIP_SPACING / 2.0f, 1}};
    }

    // The top left of a picture centred at c: the collision pass truncates
    // toward the other sprite, so between pixels it is tested at both.
    static std::vector<int> corners(float c, int size)
    {
        const float corner = c - static_cast<float>(size) / 2.0f;
        const int low = static_cast<int>(std::floor(corner));
        return static_cast<float>(low) == corner ? std::vector<int>{low} : std::vector<int>{low, low + 1};
    }

    static bool carvable(int t) { return t >= 2 && t <= WALL_TYPES && !isMasonry(t); }

    // Whether the strip a ship's box at (left, top) sweeps `k` pixels
    // towards `way` (up, down, left, right) meets solid rock, dressed stone,
    // the wall round the map's border or the level's edge: the map closes
    // that side.
    bool solidBeside(int left, int top, const Silhouette& ship, int way, int k) const
    {
        int x0 = left, x1 = left + ship.w, y0 = top, y1 = top + ship.h;  // [x0, x1) x [y0, y1)
        if (way == 0) {
            y1 = y0;
            y0 -= k;
        } else if (way == 1) {
            y0 = y1;
            y1 += k;
        } else if (way == 2) {
            x1 = x0;
            x0 -= k;
        } else {
            x0 = x1;
            x1 += k;
        }
        if (x0 < 0 || y0 < 0 || x1 > w || y1 > h) return true;
        for (int r = y0 / WALL_SIZE; r <= (y1 - 1) / WALL_SIZE; ++r)
            for (int c = x0 / WALL_SIZE; c <= (x1 - 1) / WALL_SIZE; ++c) {
                const bool border = c == 0 || r == 0 || c == cols - 1 || r == rows - 1;
                if (cell(c, r) == 1 || isMasonry(cell(c, r)) || (border && cell(c, r) != 0)) return true;
            }
        return false;
    }
    int index(int x, int y) const { return y * w + x; }
    int cell(int c, int r) const { return level.map[static_cast<std::size_t>(r * cols + c)]; }
    bool centreAllowed(int x, int y) const
    {
        const Silhouette& s = ships.any;
        return x >= s.w / 2 && x < w - s.w / 2 && y >= s.h / 2 && y < h - s.h / 2;
    }

    std::vector<unsigned char>& layer(int t, std::vector<unsigned char> WallNeighbourhood::*which)
    {
        std::vector<unsigned char>& v = types[static_cast<std::size_t>(t - 1)].*which;
        if (v.empty()) v.assign(WALL_SIZE * WALL_SIZE, 0);
        return v;
    }

    // Room at a level pixel. `fixed`: for a start or a fixed soul, which
    // the band's core gives way to as well (the reach check shows that no
    // ship gets through where it does).
    void roomAt(int x, int y, bool fixed = false)
    {
        if (x < 0 || y < 0 || x >= w || y >= h) return;
        const int t = cell(x / WALL_SIZE, y / WALL_SIZE);
        if (!carvable(t)) return;
        const std::size_t i = static_cast<std::size_t>((y % WALL_SIZE) * WALL_SIZE + x % WALL_SIZE);
        layer(t, &WallNeighbourhood::room)[i] = 1;
        if (fixed) layer(t, &WallNeighbourhood::fixedRoom)[i] = 1;
    }

    // Room under a ship whose pictures' top left is at (left, top).
    void stamp(const Silhouette& ship, int left, int top, bool fixed = false)
    {
        for (const Silhouette::Run& run : ship.runs)
            for (int x = run.first; x <= run.last; ++x) roomAt(left + x, top + run.row, fixed);
    }

    // Room in every tile the box [x0, x1) x [y0, y1) covers.
    void box(int x0, int y0, int x1, int y1)
    {
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) roomAt(x, y, true);
    }

    // What a ship pays at each centre for the rock under its pictures, the
    // tiles as they stand now; -1 where the boundary keeps the centre out.
    // A way cuts only where a ship cannot pass; where it cuts, it leaves
    // the margin too.
    std::vector<long> shipCosts() const
    {
        std::vector<Mask> masks;
        for (int t = 1; t <= WALL_TYPES; ++t) masks.push_back(rockMask(t, types[static_cast<std::size_t>(t - 1)]));
        // Running sums along each row, one zero in front.
        std::vector<long> sum(static_cast<std::size_t>((w + 1) * h), 0);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const int t = cell(x / WALL_SIZE, y / WALL_SIZE);
                long c = 0;
                if (t == 1 || isMasonry(t) ||
                    (t >= 2 && t <= WALL_TYPES &&
                     bandAt(types[static_cast<std::size_t>(t - 1)], x % WALL_SIZE, y % WALL_SIZE) != 0))
                    c = COST_SOLID;
                else if (t >= 2 && t <= WALL_TYPES &&
                         maskAt(masks[static_cast<std::size_t>(t - 1)], x % WALL_SIZE, y % WALL_SIZE))
                    c = COST_ROCK;
                sum[static_cast<std::size_t>(y * (w + 1) + x + 1)] = sum[static_cast<std::size_t>(y * (w + 1) + x)] + c;
            }
        auto run = [&](int y, int x0, int x1) {  // x0..x1 inclusive; outside the level is free
            if (y < 0 || y >= h) return 0L;
            x0 = std::clamp(x0, 0, w);
            x1 = std::clamp(x1 + 1, 0, w);
            return x1 > x0 ? sum[static_cast<std::size_t>(y * (w + 1) + x1)] -
                                 sum[static_cast<std::size_t>(y * (w + 1) + x0)]
                           : 0L;
        };
        const Silhouette& ship = ships.any;
        std::vector<long> cost(static_cast<std::size_t>(w * h), -1);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                if (!centreAllowed(x, y)) continue;
                long c = 0;
                for (const Silhouette::Run& r : ship.exact)
                    c += run(y - ship.h / 2 + r.row, x - ship.w / 2 + r.first, x - ship.w / 2 + r.last);
                cost[static_cast<std::size_t>(index(x, y))] = c;
            }
        return cost;
    }

    // Dijkstra over ship centres in one-pixel steps from the starts.
    // Returns where each centre was reached from.
    std::vector<int> cheapestWays(const std::vector<long>& cost)
    {
        dist.assign(cost.size(), -1);
        std::vector<int> from(cost.size(), -1);
        using Entry = std::pair<long, int>;
        std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> queue;
        for (const Start& start : starts()) {
            const int x = static_cast<int>(start.x), y = static_cast<int>(start.y);
            if (!centreAllowed(x, y)) continue;
            const std::size_t i = static_cast<std::size_t>(index(x, y));
            if (dist[i] == 0) continue;
            dist[i] = 0;
            queue.push({0, index(x, y)});
        }
        while (!queue.empty()) {
            const auto [d, i] = queue.top();
            queue.pop();
            if (d != dist[static_cast<std::size_t>(i)]) continue;
            const int x = i % w, y = i / w;
            const int next[4] = {i - 1, i + 1, i - w, i + w};
            const bool inside[4] = {x > 0, x + 1 < w, y > 0, y + 1 < h};
            for (int k = 0; k < 4; ++k) {
                if (!inside[k]) continue;
                const std::size_t j = static_cast<std::size_t>(next[k]);
                if (cost[j] < 0) continue;
                const long nd = d + 1 + ROCK_STEPS * cost[j];
                if (dist[j] >= 0 && dist[j] <= nd) continue;
                dist[j] = nd;
                from[j] = i;
                queue.push({nd, next[k]});
            }
        }
        return from;
    }

    const LevelInfo& level;
    std::vector<WallNeighbourhood>& types;
    const Ships& ships;
    int cols, rows, w, h;
    std::vector<long> dist;
};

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
    // Room: first the seals and every level's fixed room, then the ways,
    // level by level; the tiles only ever give up rock, so a way found stays
    // open.
    std::vector<const LevelInfo*> levels(std::begin(EASY_LEVELS), std::end(EASY_LEVELS));
    levels.insert(levels.end(), std::begin(HARD_LEVELS), std::end(HARD_LEVELS));
    const Ships ships{{shipSilhouette({0}), shipSilhouette({1})}, shipSilhouette({0, 1})};
    for (const LevelInfo* level : levels) LevelRooms(*level, fit, ships).band();
    for (const LevelInfo* level : levels) LevelRooms(*level, fit, ships).seal();
    for (const LevelInfo* level : levels) LevelRooms(*level, fit, ships).unsealStarts();
    for (const LevelInfo* level : levels) LevelRooms(*level, fit, ships).placeBoxes();
    for (const LevelInfo* level : levels) LevelRooms(*level, fit, ships).placeWays();
    return fit;
}

Canvas wallTile(int type, const WallNeighbourhood& where)
{
    const RoomDistance room(where.room);
    if (isMasonry(type)) return masonryTile(type, room);
    Canvas tile(WALL_SIZE, WALL_SIZE);
    WallNeighbourhood solid;  // type 1 is rock through and through
    const Field f = fieldFor(type == 1 ? solid : where);
    auto rock = [&](int x, int y) { return type == 1 || isRock(f, where, room, type, x, y); };
    for (int y = 0; y < WALL_SIZE; ++y)
        for (int x = 0; x < WALL_SIZE; ++x) {
            if (!rock(x, y)) continue;
            const float fx = static_cast<float>(x) + 0.5f, fy = static_cast<float>(y) + 0.5f;
            const float v = rockValue(f, fx, fy, type, &room);
            // The surface faces the open space: light it from the upper left.
            const float gx = rockValue(f, fx + 1.5f, fy, type, &room) - rockValue(f, fx - 1.5f, fy, type, &room);
            const float gy = rockValue(f, fx, fy + 1.5f, type, &room) - rockValue(f, fx, fy - 1.5f, type, &room);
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
    decorate(tile, type, f, room);
    // A dark rim where the rock meets open space, in this tile or the next.
    Canvas copy = tile;
    for (int y = 0; y < WALL_SIZE; ++y)
        for (int x = 0; x < WALL_SIZE; ++x) {
            if (copy.get(x, y) == 0) continue;
            bool edge = false;
            const int nx[4] = {x - 1, x + 1, x, x};
            const int ny[4] = {y, y, y - 1, y + 1};
            for (int k = 0; k < 4; ++k) {
                const float v =
                    rockValue(f, static_cast<float>(nx[k]) + 0.5f, static_cast<float>(ny[k]) + 0.5f, type, &room);
                if (type != 1 && v < ROCK_LEVEL) edge = true;
            }
            if (edge) tile.set(x, y, ROCK.first);
        }
    return tile;
}

}  // namespace art
