#include "reach.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <deque>
#include <map>

#include "actors/player.hpp"
#include "actors/wall.hpp"
#include "foundation/general.hpp"
#include "foundation/titerator.hpp"
#include "graphics/sprite.hpp"
#include "graphics/spritecontroller.hpp"
#include "levels/level.hpp"

namespace reach {
namespace {

std::size_t index(int width, int x, int y)
{
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x);
}

// The collision pass places a sprite's top left at centre - size / 2.0 and
// truncates the difference of two such corners toward zero: between two
// whole pixels the corner lands on the whole pixel towards the other sprite.
// One whole corner, or the two around a half one.
std::vector<int> cornersOf(double centre, int size)
{
    const double corner = static_cast<double>(static_cast<float>(centre - size / 2.0));
    const int low = static_cast<int>(std::floor(corner));
    if (static_cast<double>(low) == corner) return {low};
    return {low, low + 1};
}

// Ships 0 and 1 have pictures of their own; others borrow the first's, as
// the ship itself does.
const SpriteController& shipController(int playerNumber)
{
    return Player::playerSprites_[playerNumber == 1 ? 1 : 0];
}

// Steady animations 0 (left) and 1 (right); the turns 2 and 3 end in them.
constexpr int turnAnimation(int facing)
{
    return facing == 0 ? 2 : 3;
}

void addAnimation(std::vector<ShipPicture>& out, const SpriteController& prototype, int animation)
{
    SpriteController c(prototype);
    c.selectAnimation(animation);
    if (c.getAnimationIndex() != animation) return;  // the set has no such animation
    // The frame is clamped to the script: it stops following once past the end.
    for (int f = 0; f < 256; ++f) {
        c.selectSpriteFrame(f);
        if (c.getFrame() != f) break;
        const Sprite* s = c.getSpritePtr();
        if (s == nullptr) continue;
        const bool seen = std::any_of(out.begin(), out.end(), [&](const ShipPicture& p) { return p.sprite == s; });
        if (!seen) out.push_back({animation, f, s});
    }
}

// Rock rows as bits, with a rock border wider than any picture so that a
// placement poking out of the level reads rock without a bounds check.
class RockBits {
  public:
    static constexpr int pad = 64;

    explicit RockBits(const WallMask& m)
        : width(m.width + 2 * pad),
          height(m.height + 2 * pad),
          words((width + 63) / 64 + 1),
          bits(static_cast<std::size_t>(words) * static_cast<std::size_t>(height), 0)
    {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                if (m.at(x - pad, y - pad) && !m.interiorAt(x - pad, y - pad)) set(x, y);
    }

    // 64 bits of row y starting at column x (level coordinates); false
    // beyond the border.
    std::uint64_t span(int x, int y) const
    {
        x += pad;
        y += pad;
        if (y < 0 || y >= height || x < 0 || x + 64 > words * 64) return ~std::uint64_t{0};
        const std::uint64_t* row = &bits[static_cast<std::size_t>(y) * static_cast<std::size_t>(words)];
        const int w = x >> 6, s = x & 63;
        const std::uint64_t lo = row[w] >> s;
        return s == 0 ? lo : lo | (w + 1 < words ? row[w + 1] << (64 - s) : ~std::uint64_t{0} << (64 - s));
    }

  private:
    void set(int x, int y)
    {
        bits[static_cast<std::size_t>(y) * static_cast<std::size_t>(words) + static_cast<std::size_t>(x >> 6)] |=
            std::uint64_t{1} << (x & 63);
    }

    int width, height, words;
    std::vector<std::uint64_t> bits;
};

// The union of the pictures of one size: 64-pixel chunks of each row.
struct Stamp {
    int w = 0, h = 0, chunks = 0;
    std::vector<std::uint64_t> rows;  // rows[y * chunks + k]

    void add(const Sprite& s)
    {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (s.pixel(x, y) != 0)
                    rows[static_cast<std::size_t>(y * chunks + (x >> 6))] |= std::uint64_t{1} << (x & 63);
    }

    bool hits(const RockBits& rock, int left, int top) const
    {
        for (int y = 0; y < h; ++y)
            for (int k = 0; k < chunks; ++k) {
                const std::uint64_t r = rows[static_cast<std::size_t>(y * chunks + k)];
                if (r != 0 && (rock.span(left + 64 * k, top + y) & r) != 0) return true;
            }
        return false;
    }
};

std::vector<Stamp> stampsOf(const std::vector<ShipPicture>& pictures)
{
    std::map<std::pair<int, int>, Stamp> bySize;
    for (const ShipPicture& p : pictures) {
        const int w = p.sprite->xGetSize(), h = p.sprite->yGetSize();
        if (w <= 0 || h <= 0) continue;
        Stamp& s = bySize[{w, h}];
        if (s.w == 0) {
            s.w = w;
            s.h = h;
            s.chunks = (w + 63) / 64;
            s.rows.assign(static_cast<std::size_t>(s.chunks * h), 0);
        }
        s.add(*p.sprite);
    }
    std::vector<Stamp> out;
    for (auto& [size, s] : bySize) out.push_back(std::move(s));
    return out;
}

// Where the scrolling boundary keeps a centre: half the picture (rounded
// down) from the level's low edge, one more from the high edge.
bool insideBoundary(const Stamp& s, int x, int y, int width, int height)
{
    const int hx = s.w >> 1, hy = s.h >> 1;
    return x >= hx && x <= width - hx - 1 && y >= hy && y <= height - hy - 1;
}

bool stampFree(const Stamp& s, const RockBits& rock, int x, int y, int width, int height)
{
    if (!insideBoundary(s, x, y, width, height)) return false;
    for (int left : cornersOf(x, s.w))
        for (int top : cornersOf(y, s.h))
            if (s.hits(rock, left, top)) return false;
    return true;
}

// The pair test of two children of the level (origin 0), as the collision
// pass makes it: the boxes with exact half sizes, then the pixels with the
// corners' difference truncated toward zero.
int truncToInt(float v)
{
    constexpr float limit = static_cast<float>(1 << 29);
    if (!(v < limit)) return v != v ? 0 : (1 << 29);
    if (!(v > -limit)) return -(1 << 29);
    return static_cast<int>(v);
}

bool pairMeets(const Sprite* a, float ax, float ay, const Sprite* b, float bx, float by)
{
    if (a == nullptr || b == nullptr) return false;
    const int aw = a->xGetSize(), ah = a->yGetSize(), bw = b->xGetSize(), bh = b->yGetSize();
    const float hw = static_cast<float>(aw) / 2.0f, hh = static_cast<float>(ah) / 2.0f;
    const float ohw = static_cast<float>(bw) / 2.0f, ohh = static_cast<float>(bh) / 2.0f;
    if (!(bx - ohw < ax + hw && bx + ohw >= ax - hw && by - ohh < ay + hh && by + ohh >= ay - hh)) return false;
    const float lx = static_cast<float>(ax - X_CAMERA_POS - aw / 2.0);
    const float ty = static_cast<float>(ay - Y_CAMERA_POS - ah / 2.0);
    const float olx = static_cast<float>(bx - X_CAMERA_POS - bw / 2.0);
    const float oty = static_cast<float>(by - Y_CAMERA_POS - bh / 2.0);
    return a->pixelTest(b, truncToInt(olx - lx), truncToInt(oty - ty)) != FALSE;
}

}  // namespace

bool WallMask::at(int x, int y) const
{
    if (x < 0 || y < 0 || x >= width || y >= height) return true;
    return rock[index(width, x, y)] != 0;
}

WallMask wallMask(const Level& level)
{
    WallMask m;
    m.width = std::max(level.xGetSize(), 0);
    m.height = std::max(level.yGetSize(), 0);
    m.rock.assign(static_cast<std::size_t>(m.width) * static_cast<std::size_t>(m.height), 0);
    m.interior = m.rock;
    for (TIterator<Object*> it(level.attached); it.more();) {
        const Object* o = it.next();
        if (!o->isWall() || o->isEnd()) continue;
        const bool solid = o->isSolidRockWall() != FALSE;
        const Sprite* s = o->spriteController.getSpritePtr();
        if (s == nullptr || s->getPixels() == nullptr) continue;
        const int w = s->xGetSize(), h = s->yGetSize();
        // A wall between whole pixels is rock at both.
        for (int left : cornersOf(o->xGetPos(), w))
            for (int top : cornersOf(o->yGetPos(), h))
                for (int y = 0; y < h; ++y)
                    for (int x = 0; x < w; ++x) {
                        const int lx = left + x, ly = top + y;
                        if (s->pixel(x, y) != 0 && lx >= 0 && ly >= 0 && lx < m.width && ly < m.height) {
                            m.rock[index(m.width, lx, ly)] = 1;
                            if (solid) m.interior[index(m.width, lx, ly)] = 1;
                        }
                    }
    }
    return m;
}

std::vector<ShipPicture> steadyPictures(int playerNumber, int facing)
{
    std::vector<ShipPicture> out;
    addAnimation(out, shipController(playerNumber), facing);
    return out;
}

std::vector<ShipPicture> shipPictures(int playerNumber, int facing)
{
    std::vector<ShipPicture> out = steadyPictures(playerNumber, facing);
    addAnimation(out, shipController(playerNumber), turnAnimation(facing));
    return out;
}

bool ShipSpace::ok(int facing, int x, int y) const
{
    if (facing < 0 || facing > 1 || x < 0 || y < 0 || x >= width || y >= height) return false;
    return free[facing][index(width, x, y)] != 0;
}

std::vector<std::pair<int, int>> cellsAround(float x, float y)
{
    std::vector<std::pair<int, int>> out;
    const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    const int x1 = static_cast<float>(x0) == x ? x0 : x0 + 1;
    const int y1 = static_cast<float>(y0) == y ? y0 : y0 + 1;
    for (int cy = y0; cy <= y1; ++cy)
        for (int cx = x0; cx <= x1; ++cx) out.emplace_back(cx, cy);
    return out;
}

bool ShipSpace::okAt(int facing, float x, float y) const
{
    if (!std::isfinite(x) || !std::isfinite(y)) return false;
    for (const auto& [cx, cy] : cellsAround(x, y))
        if (!ok(facing, cx, cy)) return false;
    return true;
}

long ShipSpace::freeCount() const
{
    long n = 0;
    for (std::size_t i = 0; i < free[0].size(); ++i) n += (free[0][i] | free[1][i]) != 0 ? 1 : 0;
    return n;
}

bool WallMask::interiorAt(int x, int y) const
{
    if (x < 0 || y < 0 || x >= width || y >= height) return false;
    return interior[index(width, x, y)] != 0;
}

ShipSpace shipSpace(const WallMask& walls, int playerNumber, bool intoSolidRock)
{
    ShipSpace space;
    space.width = walls.width;
    space.height = walls.height;
    const RockBits rock(walls);
    for (int facing = 0; facing < 2; ++facing) {
        const std::vector<Stamp> stamps = stampsOf(shipPictures(playerNumber, facing));
        std::vector<std::uint8_t>& f = space.free[facing];
        f.assign(walls.rock.size(), 0);
        if (stamps.empty()) continue;  // a ship without pictures stands nowhere
        for (int y = 0; y < walls.height; ++y)
            for (int x = 0; x < walls.width; ++x) {
                bool clear = true;
                for (const Stamp& s : stamps) clear = clear && stampFree(s, rock, x, y, walls.width, walls.height);
                f[index(walls.width, x, y)] = clear && (intoSolidRock || !walls.interiorAt(x, y)) ? 1 : 0;
            }
    }
    return space;
}

long Reach::reachedCount() const
{
    long n = 0;
    for (std::size_t i = 0; i < reached[0].size(); ++i) n += (reached[0][i] | reached[1][i]) != 0 ? 1 : 0;
    return n;
}

bool Reach::at(int facing, int x, int y) const
{
    if (facing < 0 || facing > 1 || x < 0 || y < 0 || x >= width || y >= height) return false;
    return reached[facing][index(width, x, y)] != 0;
}

Reach reachFrom(const ShipSpace& space, const std::vector<std::pair<int, int>>& startsCentre, int startFacing)
{
    Reach r;
    r.width = space.width;
    r.height = space.height;
    for (auto& v : r.reached) v.assign(static_cast<std::size_t>(r.width) * static_cast<std::size_t>(r.height), 0);
    struct State {
        int f, x, y;
    };
    std::deque<State> todo;
    auto visit = [&](int f, int x, int y) {
        if (!space.ok(f, x, y) || r.reached[f][index(r.width, x, y)] != 0) return;
        r.reached[f][index(r.width, x, y)] = 1;
        todo.push_back({f, x, y});
    };
    if (startFacing == 0 || startFacing == 1)
        for (const auto& [x, y] : startsCentre) visit(startFacing, x, y);
    while (!todo.empty()) {
        const State s = todo.front();
        todo.pop_front();
        visit(s.f, s.x, s.y - 1);
        visit(s.f, s.x, s.y + 1);
        visit(0, s.x - 1, s.y);
        visit(1, s.x + 1, s.y);
        visit(1 - s.f, s.x, s.y);
    }
    return r;
}

bool shipTouches(int playerNumber, int facing, int x, int y, const Object& o)
{
    const std::vector<ShipPicture> pictures = steadyPictures(playerNumber, facing);
    if (pictures.empty() || o.isEnd()) return false;
    // No ship object is made for the test: making one draws a random frame
    // and takes an id, and asked during play that would change what a
    // replay of the same keys does.
    for (const ShipPicture& p : pictures)
        if (!pairMeets(p.sprite, static_cast<float>(x), static_cast<float>(y), o.spriteController.getSpritePtr(),
                       o.xGetPos(), o.yGetPos()))
            return false;
    return true;
}

}  // namespace reach
