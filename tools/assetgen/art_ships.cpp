// Ships, shots and explosions.
#include <algorithm>
#include <cmath>

#include "art.hpp"
#include "roles.hpp"

namespace art {
namespace {

constexpr int SHIP_W = 28;
constexpr int SHIP_H = 16;
constexpr float PI = 3.14159265f;

// Each ship is a craft round about its upright axis, seen from the side, so
// that turning it on the spot never changes its outline: every picture of a
// ship, steady or turning, covers the very same pixels, and a turn beside a
// wall can never push the ship into the rock. What turns is what lies on the
// craft: the gun at its front, the exhaust at its back, the canopy, the
// lights round its rim, which slide across as it swings through facing the
// player.
struct Hull {
    float cy, rx, ry;  // the rim: its middle row and half sizes
};

Canvas silhouette(int player)
{
    Canvas c(SHIP_W, SHIP_H);
    const float cx = SHIP_W / 2.0f;
    if (player == 0) {
        c.fillEllipse(cx, 9.0f, 12.8f, 2.9f, 1);  // a flat rim
        c.fillEllipse(cx, 7.2f, 6.0f, 5.0f, 1);   // the canopy dome
        c.fillEllipse(cx, 12.0f, 4.5f, 1.9f, 1);  // the keel below
    } else {
        c.fillEllipse(cx, 8.6f, 12.9f, 4.2f, 1);  // a deep, heavy rim
        c.fillEllipse(cx, 4.6f, 4.2f, 3.2f, 1);   // the gun turret
        c.fillEllipse(cx, 12.4f, 7.5f, 2.0f, 1);  // the belly ring
    }
    // Whole pixels either side of the axis alike, whatever the rounding.
    for (int y = 0; y < SHIP_H; ++y)
        for (int x = 0; x < SHIP_W / 2; ++x)
            if (c.get(x, y) != 0 || c.get(SHIP_W - 1 - x, y) != 0) {
                c.set(x, y, 1);
                c.set(SHIP_W - 1 - x, y, 1);
            }
    return c;
}

Hull hullOf(int player)
{
    return player == 0 ? Hull{9.0f, 12.8f, 2.9f} : Hull{8.6f, 12.9f, 4.2f};
}

// The angle round the rim between a column's point on the near side and the
// craft's front, for a front at `heading` (0 points right, pi left).
float angleFromFront(float x, float radius, float heading)
{
    const float u = std::clamp((x + 0.5f - SHIP_W / 2.0f) / radius, -1.0f, 1.0f);
    float d = std::acos(u) - heading;
    while (d > PI) d -= 2.0f * PI;
    while (d < -PI) d += 2.0f * PI;
    return std::fabs(d);
}

// The ship with its front at the heading whose cosine is `s` (1 facing
// right, -1 left; between, on its way round through facing the player).
Canvas ship(int player, float s)
{
    const float heading = std::acos(std::clamp(s, -1.0f, 1.0f));
    const Canvas shape = silhouette(player);
    const Hull hull = hullOf(player);
    const Ramp body = player == 0 ? P1 : P2;
    Canvas c(SHIP_W, SHIP_H);
    for (int y = 0; y < SHIP_H; ++y)
        for (int x = 0; x < SHIP_W; ++x) {
            if (shape.get(x, y) == 0) continue;
            const float dy = (static_cast<float>(y) + 0.5f - hull.cy) / hull.ry;
            unsigned char col = 0;
            if (dy < -1.0f) {
                // Above the rim: the canopy (player 1) or turret (player 2),
                // glass toward the front.
                const float a = angleFromFront(static_cast<float>(x), player == 0 ? 6.0f : 4.2f, heading);
                if (player == 0)
                    col = a < 0.9f ? GLASS.at(0.85f - 0.3f * a) : GLASS.at(0.3f);
                else
                    col = a < 0.6f ? STEEL.at(0.95f) : STEEL.at(0.7f - 0.06f * a);
            } else if (dy > 1.0f) {
                col = player == 0 ? STEEL.at(0.45f) : body.at(0.35f);  // underneath, in shadow
            } else {
                // The rim, lit from above; the front and back on it.
                col = body.at(0.9f - 0.3f * (dy + 1.0f));
                const float a = angleFromFront(static_cast<float>(x), hull.rx, heading);
                if (std::fabs(dy) < 0.45f && a < 0.34f)
                    col = a < 0.18f ? UI_WHITE : STEEL.at(0.9f);                  // the gun's muzzle
                if (a > PI - 0.3f && std::fabs(dy) < 0.8f) col = FLAME.at(0.6f);  // the exhaust
                if (a > PI - 0.12f && std::fabs(dy) < 0.45f) col = FLAME.at(0.95f);
                // Lights round the rim, every eighth of a turn.
                const int lightRow = player == 0 ? 9 : 10;
                if (y == lightRow && a > 0.6f && a < PI - 0.6f) {
                    const float k = a / (PI / 4.0f);
                    if (std::fabs(k - std::round(k)) < 0.16f) col = player == 0 ? GOLD.at(0.7f) : ROSE.at(0.85f);
                }
            }
            c.set(x, y, col == 0 ? body.at(0.5f) : col);
        }
    c.outline(INK);
    return c;
}

// The turning frames, from facing `fromRight` to the other side.
void turning(std::vector<Picture>& out, const std::string& base, int player, bool fromRight)
{
    const float scales[5] = {0.8f, 0.45f, 0.1f, -0.45f, -0.8f};
    for (int i = 0; i < 5; ++i) {
        const float s = fromRight ? scales[i] : -scales[i];
        out.push_back({base + std::to_string(i + 1), ship(player, s), Tree::Pool});
    }
}

Canvas torpedo(int length, int height, const Ramp& body, bool right)
{
    Canvas c(length + 2, height + 2);
    const float cy = (static_cast<float>(height) + 2.0f) / 2.0f;
    c.fillEllipse(static_cast<float>(length) * 0.55f + 1.0f, cy, static_cast<float>(length) * 0.45f,
                  static_cast<float>(height) * 0.5f, body.at(0.55f));
    c.fillRect(2, static_cast<int>(cy) - 1, length / 2, 1, body.at(0.85f));
    c.set(1, static_cast<int>(cy), FLAME.at(1.0f));
    c.set(2, static_cast<int>(cy), FLAME.at(0.7f));
    c.set(length, static_cast<int>(cy) - 1, body.at(1.0f));
    c.outline(INK);
    if (!right) c.flipX();
    return c;
}

// An orb drawn 20% wider than tall, so that it looks round on a 4:3
// screen that shows the pixels taller than wide.
Canvas ballShot(int width, int height, const Ramp& ramp)
{
    Canvas c(width, height);
    const float rx = static_cast<float>(width) / 2.0f - 1.0f, ry = static_cast<float>(height) / 2.0f - 1.0f;
    c.shadedEllipse(static_cast<float>(width) / 2.0f, static_cast<float>(height) / 2.0f, rx, ry, ramp, 0.15f);
    c.outline(INK);
    return c;
}

// A firework spark: a white-hot head in a bright star, and a streak that
// fades upward behind it as it falls (and trails it short below while the
// burst still throws it up). A rim of the spark's darkest colour lines the
// star and the streak, so they read on bright fire as well as on dark.
Canvas spark(const Ramp& ramp)
{
    static const char* const shape[] = {
        "..1..",  //
        ".k2k.",  //
        ".k3k.",  //
        ".k4k.",  //
        "kk5kk",  //
        "k666k",  //
        "66W66",  //
        "k666k",  //
        ".k5k.",  //
        "..3..",  //
        "..1..",
    };
    Canvas c(5, 11);
    for (int y = 0; y < 11; ++y)
        for (int x = 0; x < 5; ++x) {
            const char k = shape[y][x];
            if (k == 'W')
                c.set(x, y, UI_WHITE);
            else if (k == 'k')
                c.set(x, y, ramp.at(0.0f));
            else if (k != '.')
                c.set(x, y, ramp.at(0.1f + 0.15f * static_cast<float>(k - '0')));
        }
    return c;
}

Canvas beam(int length, const Ramp& ramp)
{
    Canvas c(length + 2, 5);
    for (int x = 0; x < length; ++x) {
        const float t = 1.0f - std::fabs(static_cast<float>(x) - static_cast<float>(length - 1) / 2.0f) /
                                   static_cast<float>(length);
        c.set(x + 1, 1, ramp.at(0.35f * t + 0.45f));
        c.set(x + 1, 2, t > 0.6f ? UI_WHITE : ramp.at(0.7f + 0.3f * t));
        c.set(x + 1, 3, ramp.at(0.35f * t + 0.45f));
    }
    c.outline(INK);
    return c;
}

// A fireball at `age` 0..1 of its life: a white core in flame that
// grows, cools from its rim inward to grey smoke, lit from the upper left,
// and ends as a few soft puffs that thin away. It stays inside its
// picture, and keeps no specks or threads.
Canvas blast(int size, float age, std::uint32_t seed, float smokiness)
{
    Canvas c(size, size);
    const float centre = static_cast<float>(size) / 2.0f;
    const float reach = centre - 1.0f;
    // With the ragged edge at its widest the ball still fits the picture.
    const float radius = reach * (0.4f + 0.42f * std::sqrt(age));
    const float heat = 1.0f - age;
    // Late frames keep only the smoke's densest puffs.
    const float thinning = std::max(0.0f, (age - 0.55f) * 1.3f);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float fx = static_cast<float>(x), fy = static_cast<float>(y);
            const float dx = fx + 0.5f - centre, dy = fy + 0.5f - centre;
            const float dist = std::sqrt(dx * dx + dy * dy);
            if (dist > reach) continue;
            const float n =
                periodicNoise(fx, fy, size, 4, seed) * 0.25f + periodicNoise(fx, fy, size, 8, seed + 1) * 0.1f;
            const float d = dist / radius + n;
            if (d > 1.0f) continue;
            const float t = (1.0f - d) * (0.4f + 1.1f * heat);
            if (t >= smokiness * age) {
                c.set(x, y, FLAME.at(t));
                continue;
            }
            const float puff = periodicNoise(fx, fy, size, 4, seed + 2);
            if (1.0f - d + 0.5f * puff < thinning) continue;
            const float light = 0.45f - 0.35f * (dx + dy) / radius + 0.4f * puff;
            c.set(x, y, STEEL.at(0.1f + 0.4f * light));
        }
    c.dropSpecks();
    return c;
}

Canvas flameTongue(int w, int h, int frame)
{
    Canvas c(w, h);
    const float cx = static_cast<float>(w) / 2.0f;
    for (int y = 0; y < h; ++y) {
        const float t = static_cast<float>(y) / static_cast<float>(h - 1);  // 0 tip, 1 base
        const float sway = std::sin(t * 5.0f + static_cast<float>(frame) * 2.6f) * (1.0f - t) * 1.6f;
        const float half = (0.5f + 0.5f * std::sqrt(t)) * (cx - 1.0f) * (0.8f + 0.2f * t);
        for (int x = 0; x < w; ++x) {
            const float d = std::fabs(static_cast<float>(x) + 0.5f - cx - sway) / std::max(half, 0.5f);
            if (d > 1.0f) continue;
            c.set(x, y, FLAME.at((1.0f - d) * 0.6f + t * 0.5f));
        }
    }
    return c;
}

}  // namespace

Canvas shipPicture(int player, float scale)
{
    return ship(player, scale);
}

void addShips(std::vector<Picture>& out)
{
    for (int p = 0; p < 2; ++p) {
        const std::string base = p == 0 ? "p1ship" : "p2ship";
        out.push_back({base + "11", ship(p, -1.0f), Tree::Pool});  // facing left
        out.push_back({base + "21", ship(p, 1.0f), Tree::Pool});   // facing right
        turning(out, base + "3", p, true);                         // right to left
        turning(out, base + "4", p, false);                        // left to right
    }
}

void addShots(std::vector<Picture>& out)
{
    out.push_back({"sTorp1", torpedo(10, 4, STEEL, false), Tree::Pool});
    out.push_back({"sTorp2", torpedo(10, 4, STEEL, true), Tree::Pool});
    out.push_back({"mTorp1", torpedo(8, 3, ROSE, false), Tree::Pool});
    out.push_back({"mTorp2", torpedo(8, 3, ROSE, true), Tree::Pool});
    // Heat missiles: two flicker frames each of a long and a short flame.
    for (int dir = 0; dir < 2; ++dir)
        for (int f = 0; f < 4; ++f) {
            Canvas c(15, 7);
            c.fillEllipse(9.0f, 3.5f, 5.0f, 2.0f, PURPLE.at(0.6f));
            c.fillRect(6, 2, 6, 1, PURPLE.at(0.95f));
            c.fillPolygon({5, 1, 8, 3, 5, 6}, PURPLE.at(0.35f));
            const int flame = (f < 2 ? 4 : 2) + (f % 2);
            for (int i = 0; i < flame; ++i) c.set(4 - i, 3, FLAME.at(1.0f - 0.15f * static_cast<float>(i)));
            c.set(4, 2, FLAME.at(0.6f));
            c.set(4, 4, FLAME.at(0.6f));
            c.set(14, 3, RED.at(1.0f));  // seeker eye
            c.outline(INK);
            if (dir == 0) c.flipX();
            out.push_back({"heatm" + std::to_string(dir + 1) + std::to_string(f + 1), c, Tree::Pool});
        }
    for (int dir = 0; dir < 2; ++dir) {
        Canvas c(10, 9);
        c.shadedEllipse(5.0f, 5.0f, 4.0f, 3.3f, STEEL, 0.05f);
        // Drawn facing right: the tail fins and the burning fuse at the back.
        c.fillRect(2, 1, 3, 2, STEEL.at(0.4f));
        c.set(2, 3, FLAME.at(1.0f));
        c.outline(INK);
        if (dir == 0) c.flipX();
        out.push_back({"bomb" + std::to_string(dir + 1), c, Tree::Pool});
    }
    out.push_back({"enBullet", ballShot(6, 5, RED), Tree::Game});
    out.push_back({"enLaser", beam(9, RED), Tree::Game});
    out.push_back({"pLaser", beam(12, BLUE), Tree::Game});
    out.push_back({"flameT", flameTongue(7, 8, 0), Tree::Game});
    Canvas frag(7, 6);
    frag.fillPolygon({1, 2, 5, 1, 6, 4, 2, 5}, STEEL.at(0.6f));
    frag.set(2, 2, FLAME.at(0.9f));
    frag.set(3, 2, STEEL.at(0.95f));
    frag.outline(INK);
    out.push_back({"frag", frag, Tree::Game});
    out.push_back({"smaball", ballShot(7, 6, GOLD), Tree::Game});
    out.push_back({"bigball", ballShot(14, 12, GOLD), Tree::Game});
    out.push_back({"fbomb", ballShot(8, 7, ROSE), Tree::Game});
    out.push_back({"redball", ballShot(8, 7, RED), Tree::Game});
    out.push_back({"bossSup", ballShot(13, 11, PURPLE), Tree::Game});
    Canvas bossEnd = ballShot(18, 15, RED);
    bossEnd.fillEllipse(9.0f, 7.5f, 3.0f, 2.5f, GOLD.at(1.0f));  // glowing core
    bossEnd.set(8, 7, UI_WHITE);
    out.push_back({"bossEnd", bossEnd, Tree::Game});
    out.push_back({"fire1", spark(GOLD), Tree::Game});
    out.push_back({"fire2", spark(ROSE), Tree::Game});
    out.push_back({"fire3", spark(GLASS), Tree::Game});
}

void addEffects(std::vector<Picture>& out)
{
    // Played from the fifth picture down to the first; the first holds.
    for (int i = 0; i < 5; ++i) {
        const float age = static_cast<float>(4 - i) / 4.0f;
        out.push_back({"plexpl1" + std::to_string(i + 1), blast(32, age, 31u, 0.5f), Tree::Pool});
    }
    for (int i = 0; i < 7; ++i) {
        const float age = static_cast<float>(i) / 6.0f;
        out.push_back({"plexpl2" + std::to_string(i + 1), blast(44, age, 57u, 0.45f), Tree::Pool});
    }
    for (int i = 0; i < 5; ++i) {
        const float age = static_cast<float>(i) / 4.0f;
        out.push_back({"explsm" + std::to_string(i + 1), blast(16, age, 83u, 0.3f), Tree::Pool});
    }
    for (int i = 0; i < 2; ++i) out.push_back({"damagf" + std::to_string(i + 1), flameTongue(8, 11, i), Tree::Pool});
}

}  // namespace art
