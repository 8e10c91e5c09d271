#include "reach.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <compare>
#include <cstddef>
#include <deque>
#include <map>

#include "actors/player.hpp"
#include "actors/wall.hpp"
#include "builder/level.hpp"
#include "foundation/general.hpp"
#include "foundation/titerator.hpp"
#include "graphics/sprite.hpp"
#include "graphics/spritecontroller.hpp"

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

namespace reach {

// ---- Bits ---------------------------------------------------------------------------

Bits::Bits(int width, int height)
    : w(std::max(width, 0)),
      h(std::max(height, 0)),
      words((w + 63) / 64),
      data(static_cast<std::size_t>(words) * static_cast<std::size_t>(h), 0)
{
}

bool Bits::get(int x, int y) const
{
    if (x < 0 || y < 0 || x >= w || y >= h) return false;
    return ((word(x >> 6, y) >> (x & 63)) & 1u) != 0;
}

void Bits::set(int x, int y)
{
    if (x < 0 || y < 0 || x >= w || y >= h) return;
    word(x >> 6, y) |= std::uint64_t{1} << (x & 63);
}

long Bits::count() const
{
    long n = 0;
    for (std::uint64_t v : data) n += std::popcount(v);
    return n;
}

bool Bits::any() const
{
    return std::any_of(data.begin(), data.end(), [](std::uint64_t v) { return v != 0; });
}

std::uint64_t Bits::span(int x, int y) const
{
    if (y < 0 || y >= h || x >= w || x <= -64) return 0;
    auto at = [&](int k) { return k >= 0 && k < words ? word(k, y) : std::uint64_t{0}; };
    const int k = x >= 0 ? x >> 6 : -1;
    const int s = x - 64 * k;  // 0..63
    const std::uint64_t lo = at(k) >> s;
    return s == 0 ? lo : lo | at(k + 1) << (64 - s);
}

Bits& Bits::operator|=(const Bits& o)
{
    for (std::size_t i = 0; i < data.size() && i < o.data.size(); ++i) data[i] |= o.data[i];
    return *this;
}

Bits& Bits::operator&=(const Bits& o)
{
    for (std::size_t i = 0; i < data.size(); ++i) data[i] &= i < o.data.size() ? o.data[i] : 0;
    return *this;
}

Bits Bits::andNot(const Bits& o) const
{
    Bits out = *this;
    for (std::size_t i = 0; i < out.data.size() && i < o.data.size(); ++i) out.data[i] &= ~o.data[i];
    return out;
}

Bits Bits::dilated(int r) const
{
    Bits across(w, h), out(w, h);
    const std::uint64_t last = (w & 63) == 0 ? ~std::uint64_t{0} : (std::uint64_t{1} << (w & 63)) - 1;
    // Only the rows that hold a position, and those they reach.
    int y0 = h, y1 = -1;
    for (int y = 0; y < h; ++y)
        for (int k = 0; k < words; ++k)
            if (word(k, y) != 0) {
                y0 = std::min(y0, y);
                y1 = std::max(y1, y);
            }
    for (int y = y0; y <= y1; ++y)
        for (int k = 0; k < words; ++k) {
            std::uint64_t v = 0;
            for (int d = -r; d <= r; ++d) v |= span(64 * k + d, y);
            across.word(k, y) = k + 1 == words ? v & last : v;
        }
    for (int y = std::max(y0 - r, 0); y <= std::min(y1 + r, h - 1); ++y)
        for (int k = 0; k < words; ++k) {
            std::uint64_t v = 0;
            for (int d = std::max(y - r, 0); d <= std::min(y + r, h - 1); ++d) v |= across.word(k, d);
            out.word(k, y) = v;
        }
    return out;
}

// ---- The ship's pictures as its controller plays them --------------------------

namespace {

Picture pictureOf(const Sprite& s)
{
    Picture p;
    p.w = std::max<int>(s.xGetSize(), 0);
    p.h = std::max<int>(s.yGetSize(), 0);
    p.opaque.assign(static_cast<std::size_t>(p.w * p.h), 0);
    if (s.getPixels() == nullptr) return p;
    for (int y = 0; y < p.h; ++y)
        for (int x = 0; x < p.w; ++x) p.opaque[static_cast<std::size_t>(y * p.w + x)] = s.pixel(x, y) != 0 ? 1 : 0;
    return p;
}

}  // namespace

PictureMachine pictureMachine(int playerNumber)
{
    PictureMachine m;
    const SpriteController& prototype = shipController(playerNumber);
    struct Key {
        int animation, frame, count, next, switchAtEnd, facing;
        auto operator<=>(const Key&) const = default;
    };
    std::map<Key, int> known;
    std::vector<SpriteController> controllers;
    std::map<const Sprite*, int> pictureIndex;
    // A state once seen keeps its number; its update is found once all are.
    auto stateOf = [&](const SpriteController& c, int facing) {
        // The animation to follow matters only while one is to follow.
        const bool switching = c.getSwitchAtEnd() != FALSE;
        const Key key{c.getAnimationIndex(), c.getFrame(), c.getCount(), switching ? c.getNextAnimation() : -1,
                      switching ? 1 : 0,     facing};
        const auto found = known.find(key);
        if (found != known.end()) return found->second;
        const Sprite* s = c.getSpritePtr();
        auto pi = pictureIndex.find(s);
        if (pi == pictureIndex.end()) {
            // Pictures that cover the same pixels are one to the collision pass.
            const Picture p = s != nullptr ? pictureOf(*s) : Picture{};
            const auto same = std::find_if(m.pictures.begin(), m.pictures.end(), [&](const Picture& q) {
                return q.w == p.w && q.h == p.h && q.opaque == p.opaque;
            });
            const int at = static_cast<int>(same - m.pictures.begin());
            if (same == m.pictures.end()) m.pictures.push_back(p);
            pi = pictureIndex.emplace(s, at).first;
        }
        const int index = static_cast<int>(m.states.size());
        m.states.push_back({pi->second, facing, index, s});
        controllers.push_back(c);
        known.emplace(key, index);
        return index;
    };
    for (int facing = 0; facing < 2; ++facing) {
        // As a level starts the ship: the steady animation of its facing.
        SpriteController c(prototype);
        c.selectAnimation(facing);
        c.selectSpriteFrame(0);
        m.steady[facing] = stateOf(c, facing);
        // As a turn starts it, in the move: the turn, then the steady way.
        SpriteController t(prototype);
        t.selectAnimation(turnAnimation(facing), facing);
        t.selectSpriteFrame(0);
        m.turnStart[facing] = stateOf(t, facing);
    }
    // Each state's update, until no new state comes (an animation that
    // counts on for ever would be cut off here).
    constexpr std::size_t limit = 4096;
    for (std::size_t i = 0; i < m.states.size() && m.states.size() < limit; ++i) {
        SpriteController c = controllers[i];
        c.update();
        const int next = stateOf(c, m.states[i].facing);
        m.states[i].next = next;
    }
    return m;
}

// ---- Where each picture stands ------------------------------------------------

PicturePlaces picturePlaces(const WallMask& walls, const Picture& p)
{
    const int W = walls.width, H = walls.height;
    // The rock planes start `pad` columns left of the level, so that the
    // windows below also cover runs that begin left of it.
    const int pad = 64 * ((p.w + 63) / 64);
    Bits tested(W + pad, H), solid(W + pad, H);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            if (walls.interiorAt(x, y))
                solid.set(x + pad, y);
            else if (walls.at(x, y))
                tested.set(x + pad, y);
        }
    // Per row of the picture, its runs of pixels.
    struct Run {
        int row, first, length;
    };
    std::vector<Run> runs;
    int longest = 0;
    for (int y = 0; y < p.h; ++y)
        for (int x = 0; x < p.w;) {
            if (!p.at(x, y)) {
                ++x;
                continue;
            }
            int e = x;
            while (e < p.w && p.at(e, y)) ++e;
            runs.push_back({y, x, e - x});
            longest = std::max(longest, e - x);
            x = e;
        }
    // window[n - 1]: rock anywhere in the n pixels from each column on.
    auto windows = [&](const Bits& rock) {
        std::vector<Bits> out;
        out.push_back(rock);
        for (int n = 2; n <= longest; ++n) {
            Bits next = out.back();
            for (int y = 0; y < H; ++y)
                for (int k = 0; k < next.wordsPerRow(); ++k) next.word(k, y) |= rock.span(64 * k + n - 1, y);
            out.push_back(std::move(next));
        }
        return out;
    };
    const std::vector<Bits> testedWin = windows(tested), solidWin = windows(solid);
    PicturePlaces out{Bits(W, H), Bits(W, H), Bits(W, H)};
    const std::uint64_t last = (W & 63) == 0 ? ~std::uint64_t{0} : (std::uint64_t{1} << (W & 63)) - 1;
    // A centre between pixels never happens here: whole centres, and the
    // picture's top left at centre - size / 2, one corner or the two around.
    const std::vector<int> xs = cornersOf(0.0, p.w), ys = cornersOf(0.0, p.h);
    const int hx = p.w >> 1, hy = p.h >> 1;
    for (int y = 0; y < H; ++y)
        for (int k = 0; k < out.clear.wordsPerRow(); ++k) {
            std::uint64_t hitTested = 0, hitSolid = 0;
            for (int left : xs)
                for (int top : ys)
                    for (const Run& r : runs) {
                        const int x = 64 * k + left + r.first, yy = y + top + r.row;
                        const std::size_t n = static_cast<std::size_t>(r.length - 1);
                        // No rock beyond the level: the boundary keeps the ship in.
                        if (yy < 0 || yy >= H) continue;
                        hitTested |= testedWin[n].span(x + pad, yy);
                        hitSolid |= solidWin[n].span(x + pad, yy);
                    }
            // The scrolling boundary keeps the centre half a picture from the
            // level's low edges, one more from the high ones.
            std::uint64_t inside = 0;
            if (y >= hy && y <= H - hy - 1)
                for (int i = 0; i < 64; ++i) {
                    const int x = 64 * k + i;
                    if (x >= hx && x <= W - hx - 1) inside |= std::uint64_t{1} << i;
                }
            const std::uint64_t mask = k + 1 == out.clear.wordsPerRow() ? last : ~std::uint64_t{0};
            out.clear.word(k, y) = inside & ~hitTested & mask;
            out.onSolid.word(k, y) = hitSolid & mask;
            out.onTested.word(k, y) = hitTested & mask;
        }
    return out;
}

// ---- The flight ---------------------------------------------------------------

Flight fly(const WallMask& walls, const PictureMachine& ship, const std::vector<std::pair<int, int>>& startsCentre,
           int startFacing, int step)
{
    Flight f;
    f.width = walls.width;
    f.height = walls.height;
    const std::size_t n = ship.states.size();
    f.reached.assign(n, Bits(f.width, f.height));
    f.anywhere = f.inSolidRock = f.turnedIntoRock = Bits(f.width, f.height);
    if (n == 0 || startFacing < 0 || startFacing > 1) return f;
    std::vector<PicturePlaces> places;
    for (const Picture& p : ship.pictures) places.push_back(picturePlaces(walls, p));
    auto placesOf = [&](std::size_t s) -> const PicturePlaces& {
        return places[static_cast<std::size_t>(ship.states[s].picture)];
    };
    // Bits each state has gained and not yet passed on.
    std::vector<Bits> fresh(n, Bits(f.width, f.height));
    std::vector<std::uint8_t> queued(n, 0);
    std::deque<std::size_t> todo;
    auto gain = [&](std::size_t s, const Bits& add) {
        const Bits news = add.andNot(f.reached[s]);
        if (!news.any()) return;
        f.reached[s] |= news;
        fresh[s] |= news;
        if (queued[s] == 0) {
            queued[s] = 1;
            todo.push_back(s);
        }
    };
    {
        const std::size_t s0 = static_cast<std::size_t>(ship.steady[startFacing]);
        Bits start(f.width, f.height), clear(f.width, f.height);
        for (const auto& [x, y] : startsCentre) {
            start.set(x, y);
            if (placesOf(s0).clear.get(x, y)) clear.set(x, y);
        }
        gain(s0, clear.any() ? clear : start);
    }
    while (!todo.empty()) {
        const std::size_t a = todo.front();
        todo.pop_front();
        queued[a] = 0;
        ++f.rounds;
        Bits from = fresh[a];
        fresh[a] = Bits(f.width, f.height);
        const std::size_t self = static_cast<std::size_t>(ship.states[a].next);
        if (self == a) {
            // A picture that stays: the ship flies on with it, pixel by pixel
            // of its moves, wherever it stands clear.
            const Bits& clear = placesOf(a).clear;
            std::vector<std::pair<int, int>> queue;
            for (int y = 0; y < f.height; ++y)
                for (int k = 0; k < from.wordsPerRow(); ++k)
                    for (std::uint64_t v = from.word(k, y); v != 0; v &= v - 1)
                        queue.emplace_back(64 * k + std::countr_zero(v), y);
            while (!queue.empty()) {
                const auto [x, y] = queue.back();
                queue.pop_back();
                for (int dy = -step; dy <= step; ++dy)
                    for (int dx = -step; dx <= step; ++dx) {
                        const int qx = x + dx, qy = y + dy;
                        if (!clear.get(qx, qy) || f.reached[a].get(qx, qy)) continue;
                        f.reached[a].set(qx, qy);
                        from.set(qx, qy);
                        queue.emplace_back(qx, qy);
                    }
            }
        }
        const Bits around = from.dilated(step);
        // The next frame shows the update of this state, or the first
        // picture of a turn the other way. A move onto tested rock sends the
        // ship back where it was: there it shows the new picture, whatever
        // that covers.
        const std::size_t next[2] = {static_cast<std::size_t>(ship.states[a].next),
                                     static_cast<std::size_t>(ship.turnStart[1 - ship.states[a].facing])};
        for (std::size_t b : next) {
            if (b == a) continue;
            Bits add = around;
            add &= placesOf(b).clear;
            add |= from;
            gain(b, add);
        }
    }
    for (std::size_t s = 0; s < n; ++s) {
        f.anywhere |= f.reached[s];
        Bits solid = f.reached[s];
        solid &= placesOf(s).onSolid;
        f.inSolidRock |= solid;
        Bits tested = f.reached[s];
        tested &= placesOf(s).onTested;
        f.turnedIntoRock |= tested;
    }
    return f;
}

}  // namespace reach
