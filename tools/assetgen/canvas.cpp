/*
 * Draws pictures as rows of palette indices, where index 0 means empty. The shape methods write
 * through set, which clips to the canvas, so they need no bounds checks of their own. outline,
 * outlineInside and dropSpecks work on whatever is filled at that moment, so they belong after the
 * shapes. toSprite and fromSprite carry a picture to and from the game's Sprite. Rng and
 * periodicNoise depend only on their seeds and arguments.
 */
#include "canvas.hpp"

#include <algorithm>
#include <cmath>

#include "graphics/sprite.hpp"

namespace art {

std::uint32_t Rng::next()
{
    // xorshift32: tiny, fast and fully defined.
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
}

int Rng::below(int n)
{
    // Returns before next(), so an empty range uses up no number and later draws stay the same.
    if (n <= 0) return 0;
    return static_cast<int>(next() % static_cast<std::uint32_t>(n));
}

namespace {

float hashUnit(int x, int y, std::uint32_t seed)
{
    // Unsigned arithmetic wraps, so negative coordinates and large products are well defined. The
    // low 16 bits give 0 to 1, both ends included.
    std::uint32_t h =
        static_cast<std::uint32_t>(x) * 374761393u + static_cast<std::uint32_t>(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return static_cast<float>(h & 0xffffu) / 65535.0f;
}

float smooth(float t)
{
    // The slope is zero at 0 and 1, so neighbouring noise cells meet without a crease.
    return t * t * (3.0f - 2.0f * t);
}

}  // namespace

float periodicNoise(float x, float y, int period, int cells, std::uint32_t seed)
{
    const float scale = static_cast<float>(cells) / static_cast<float>(period);
    float fx = x * scale;
    float fy = y * scale;
    // A plain cast would put -0.125 in cell 0 with a negative fraction; floor gives cell -1 and
    // 0.875.
    const int ix = static_cast<int>(std::floor(fx));
    const int iy = static_cast<int>(std::floor(fy));
    const float tx = smooth(fx - static_cast<float>(ix));
    const float ty = smooth(fy - static_cast<float>(iy));
    auto cell = [&](int cx, int cy) {
        // Wrapping the lattice makes the noise periodic. With period 32 and cells 4, x = 30 gives
        // 3.75, and its right-hand corner 4 wraps to 0, the corner x = 0 starts from. Adding cells
        // lifts negative remainders: -1 becomes 3.
        const int wx = ((cx % cells) + cells) % cells;
        const int wy = ((cy % cells) + cells) % cells;
        return hashUnit(wx, wy, seed);
    };
    const float a = cell(ix, iy) + (cell(ix + 1, iy) - cell(ix, iy)) * tx;
    const float b = cell(ix, iy + 1) + (cell(ix + 1, iy + 1) - cell(ix, iy + 1)) * tx;
    return (a + (b - a) * ty) * 2.0f - 1.0f;
}

unsigned char Ramp::at(float t) const
{
    t = std::clamp(t, 0.0f, 1.0f);
    // Adding 0.5 rounds to the nearest entry: with count 5, t = 0.6 gives 2.9 and so first + 2.
    // count must be at least 1, or the clamp's bounds would cross.
    int i = static_cast<int>(t * static_cast<float>(count - 1) + 0.5f);
    return static_cast<unsigned char>(first + std::clamp(i, 0, count - 1));
}

Canvas::Canvas(int width, int height, unsigned char fill)
    : w(width), h(height), px(static_cast<std::size_t>(width * height), fill)
{
}

unsigned char Canvas::get(int x, int y) const
{
    return inside(x, y) ? px[static_cast<std::size_t>(y * w + x)] : 0;
}

void Canvas::set(int x, int y, unsigned char c)
{
    if (inside(x, y)) px[static_cast<std::size_t>(y * w + x)] = c;
}

void Canvas::fillRect(int x, int y, int width, int height, unsigned char c)
{
    for (int j = y; j < y + height; ++j)
        for (int i = x; i < x + width; ++i) set(i, j, c);
}

void Canvas::fillEllipse(float cx, float cy, float rx, float ry, unsigned char c)
{
    if (rx <= 0.0f || ry <= 0.0f) return;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // The 0.5 measures from pixel centres. Centre (2, 2) with both radii 2 fills a 4 x 4
            // block without its corners: pixel (0, 0) gives 1.125, pixel (0, 1) gives 0.625.
            const float dx = (static_cast<float>(x) + 0.5f - cx) / rx;
            const float dy = (static_cast<float>(y) + 0.5f - cy) / ry;
            if (dx * dx + dy * dy <= 1.0f) set(x, y, c);
        }
}

void Canvas::line(int x0, int y0, int x1, int y1, unsigned char c)
{
    const int dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1;
    const int dy = -std::abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
    int err = dx + dy;
    for (;;) {
        set(x0, y0, c);
        if (x0 == x1 && y0 == y1) break;
        // Both tests need the error from before either step, hence the copy. From (0, 0) to (3, 1)
        // this sets (0, 0), (1, 0), (2, 1) and (3, 1).
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x0 += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y0 += sy;
        }
    }
}

void Canvas::fillPolygon(const std::vector<float>& xy, unsigned char c)
{
    const std::size_t n = xy.size() / 2;
    if (n < 3) return;
    for (int y = 0; y < h; ++y) {
        const float py = static_cast<float>(y) + 0.5f;
        for (int x = 0; x < w; ++x) {
            const float pxf = static_cast<float>(x) + 0.5f;
            bool in = false;
            // Even-odd rule: each edge crossed to the right of the pixel centre flips `in`. j
            // starts at the last point, which closes the polygon.
            for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
                const float xi = xy[2 * i], yi = xy[2 * i + 1], xj = xy[2 * j], yj = xy[2 * j + 1];
                // The first test is false for a horizontal edge, so the division never meets yi ==
                // yj.
                if ((yi > py) != (yj > py) && pxf < (xj - xi) * (py - yi) / (yj - yi) + xi) in = !in;
            }
            if (in) set(x, y, c);
        }
    }
}

void Canvas::shadedEllipse(float cx, float cy, float rx, float ry, const Ramp& ramp, float bias)
{
    if (rx <= 0.0f || ry <= 0.0f) return;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const float dx = (static_cast<float>(x) + 0.5f - cx) / rx;
            const float dy = (static_cast<float>(y) + 0.5f - cy) / ry;
            const float d2 = dx * dx + dy * dy;
            if (d2 > 1.0f) continue;
            // Height of a unit ball above this pixel. The centre gets light 0.62 and so t = 0.677
            // before bias; values outside 0..1 are left to Ramp::at to clamp.
            const float dz = std::sqrt(1.0f - d2);
            // Light from the upper left and a little in front.
            const float light = (-0.5f * dx - 0.6f * dy + 0.62f * dz);
            set(x, y, ramp.at(0.15f + 0.85f * light + bias));
        }
}

void Canvas::outline(unsigned char c)
{
    // Neighbours are read from a copy, or each new outline pixel would count as filled and the
    // outline would spread on across the canvas. A shape needs an empty pixel around it, since
    // nothing is drawn beyond the edge.
    std::vector<unsigned char> copy = px;
    auto at = [&](int x, int y) { return inside(x, y) ? copy[static_cast<std::size_t>(y * w + x)] : 0; };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (at(x, y) == 0 && (at(x - 1, y) || at(x + 1, y) || at(x, y - 1) || at(x, y + 1))) set(x, y, c);
}

void Canvas::outlineInside(unsigned char c)
{
    std::vector<unsigned char> copy = px;
    // Outside counts as empty, so filled pixels on the canvas edge are recoloured too.
    auto at = [&](int x, int y) { return inside(x, y) ? copy[static_cast<std::size_t>(y * w + x)] : 0; };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (at(x, y) != 0 && (!at(x - 1, y) || !at(x + 1, y) || !at(x, y - 1) || !at(x, y + 1))) set(x, y, c);
}

void Canvas::dropSpecks()
{
    const std::vector<unsigned char> copy = px;
    auto at = [&](int x, int y) { return inside(x, y) && copy[static_cast<std::size_t>(y * w + x)] != 0; };
    // Tries the four 2 x 2 squares that contain the pixel. One pass is enough: all four pixels of
    // a full square pass this test, so clearing others never breaks it.
    auto inSquare = [&](int x, int y) {
        for (int oy = -1; oy <= 0; ++oy)
            for (int ox = -1; ox <= 0; ++ox)
                if (at(x + ox, y + oy) && at(x + ox + 1, y + oy) && at(x + ox, y + oy + 1) &&
                    at(x + ox + 1, y + oy + 1))
                    return true;
        return false;
    };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (at(x, y) && !inSquare(x, y)) set(x, y, 0);
}

void Canvas::flipX()
{
    for (int y = 0; y < h; ++y) std::reverse(px.begin() + y * w, px.begin() + (y + 1) * w);
}

void Canvas::blit(const Canvas& other, int x, int y)
{
    for (int j = 0; j < other.h; ++j)
        for (int i = 0; i < other.w; ++i) {
            const unsigned char c = other.get(i, j);
            if (c != 0) set(x + i, y + j, c);
        }
}

void Canvas::toSprite(Sprite& sprite) const
{
    sprite.newSize(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) sprite.pixel(x, y) = get(x, y);
}

Canvas Canvas::fromSprite(const Sprite& sprite)
{
    Canvas c(sprite.xGetSize(), sprite.yGetSize());
    for (int y = 0; y < c.h; ++y)
        for (int x = 0; x < c.w; ++x) c.set(x, y, sprite.pixel(x, y));
    return c;
}

}  // namespace art
