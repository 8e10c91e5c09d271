// Bonuses, aliens and souls.
#include <cmath>

#include "art.hpp"
#include "roles.hpp"

namespace art {
namespace {

constexpr float PI = 3.14159265f;

// A bonus crate: bevelled box in the ramp with a glint band at `shine`
// (0..1 across the face; negative for none).
Canvas crate(const Ramp& ramp, float shine)
{
    Canvas c(16, 16);
    c.fillRect(1, 1, 14, 14, ramp.at(0.5f));
    c.fillRect(1, 1, 14, 1, ramp.at(0.9f));
    c.fillRect(1, 1, 1, 14, ramp.at(0.8f));
    c.fillRect(1, 14, 14, 1, ramp.at(0.2f));
    c.fillRect(14, 1, 1, 14, ramp.at(0.25f));
    c.fillRect(3, 3, 10, 10, ramp.at(0.35f));
    if (shine >= 0.0f) {
        const int d = static_cast<int>(shine * 26.0f) - 6;
        for (int y = 1; y < 15; ++y)
            for (int k = 0; k < 2; ++k) {
                const int x = d + k - y / 2 + 4;
                if (x >= 1 && x < 15) c.set(x, y, ramp.at(1.0f));
            }
    }
    c.outlineInside(INK);
    return c;
}

void iconTorpedo(Canvas& c, int x, int y, const Ramp& r)
{
    c.fillRect(x + 1, y, 6, 3, r.at(0.7f));
    c.fillRect(x + 1, y, 6, 1, r.at(1.0f));
    c.set(x + 7, y + 1, r.at(1.0f));
    c.set(x, y + 1, FLAME.at(1.0f));
}

void iconFlame(Canvas& c, int x, int y)
{
    c.fillPolygon({static_cast<float>(x) + 4, static_cast<float>(y), static_cast<float>(x) + 8,
                   static_cast<float>(y) + 7, static_cast<float>(x) + 4, static_cast<float>(y) + 9,
                   static_cast<float>(x), static_cast<float>(y) + 7},
                  FLAME.at(0.55f));
    c.fillEllipse(static_cast<float>(x) + 4.0f, static_cast<float>(y) + 6.5f, 2.0f, 2.2f, FLAME.at(0.95f));
}

Canvas weaponCrate(const Ramp& ramp, int icon)
{
    Canvas c = crate(ramp, -1.0f);
    switch (icon) {
    case 0: iconTorpedo(c, 4, 6, STEEL); break;  // small torpedo
    case 1:                                      // heat missile with its trail
        iconTorpedo(c, 5, 6, PURPLE);
        c.set(4, 7, FLAME.at(0.8f));
        c.set(3, 8, FLAME.at(0.6f));
        break;
    case 2: c.shadedEllipse(8, 9, 3.5f, 3.2f, STEEL); c.set(8, 4, FLAME.at(1.0f)); c.set(8, 5, STEEL.at(0.5f)); break;
    case 3:  // three small torpedoes
        iconTorpedo(c, 4, 3, ROSE);
        iconTorpedo(c, 4, 7, ROSE);
        iconTorpedo(c, 4, 11, ROSE);
        break;
    case 4: c.shadedEllipse(8, 8, 4.0f, 4.0f, GOLD, 0.1f); break;  // big ball
    default: break;
    }
    return c;
}

// A creature of the alien kind: a round body with an eye and legs that
// paddle through six phases.
Canvas bug(const Ramp& body, int frame, int style)
{
    Canvas c(22, 20);
    const float ph = static_cast<float>(frame) / 6.0f * 2.0f * PI;
    const float bob = std::sin(ph) * 1.0f;
    // Legs or wings behind the body.
    for (int k = 0; k < 3; ++k) {
        const float base = 6.0f + 5.0f * static_cast<float>(k);
        const float swing = std::sin(ph + static_cast<float>(k) * 1.3f) * 2.0f;
        c.line(static_cast<int>(base), static_cast<int>(13 + bob), static_cast<int>(base + swing),
               static_cast<int>(18), body.at(0.3f));
    }
    if (style == 1) {  // wings that beat
        const float lift = std::cos(ph) * 3.5f;
        c.fillPolygon({6, 8 + bob, 1, 3 - lift + bob, 3, 10 + bob}, GLASS.at(0.6f));
        c.fillPolygon({16, 8 + bob, 21, 3 - lift + bob, 19, 10 + bob}, GLASS.at(0.6f));
    }
    if (style == 2) {  // spikes along the back
        for (int k = 0; k < 4; ++k)
            c.fillPolygon({5.0f + 3.5f * static_cast<float>(k), 6 + bob, 6.5f + 3.5f * static_cast<float>(k),
                           1.5f + bob + (k == frame % 4 ? -1.0f : 0.0f), 8.0f + 3.5f * static_cast<float>(k), 6 + bob},
                          body.at(0.75f));
    }
    c.shadedEllipse(11.0f, 10.0f + bob, 8.0f, 5.5f, body);
    // The eye follows a slow circle.
    const float ex = 11.0f + std::cos(ph) * 1.5f, ey = 9.0f + bob + std::sin(ph) * 0.8f;
    c.fillEllipse(ex, ey, 3.0f, 2.6f, UI_WHITE);
    c.fillEllipse(ex + 0.5f, ey + 0.3f, 1.4f, 1.6f, RED.at(0.4f));
    c.set(static_cast<int>(ex), static_cast<int>(ey) - 1, UI_WHITE);
    c.outline(INK);
    return c;
}

// The plain alien: a little saucer whose lights run round.
Canvas saucer(int frame)
{
    Canvas c(24, 14);
    c.shadedEllipse(12, 5.5f, 5.0f, 4.0f, GLASS, 0.1f);
    c.shadedEllipse(12, 8.5f, 11.0f, 3.6f, STEEL);
    c.fillRect(3, 9, 18, 1, STEEL.at(0.3f));
    for (int k = 0; k < 5; ++k) {
        const int x = 4 + 4 * k;
        const bool lit = (k + frame) % 3 == 0;
        c.set(x, 9, lit ? GOLD.at(1.0f) : RED.at(0.4f));
    }
    c.fillEllipse(12, 12.0f, 3.0f, 1.0f + 0.3f * static_cast<float>(frame % 2), GREEN.at(0.9f));
    c.outline(INK);
    return c;
}

Canvas ring(int frame)
{
    Canvas c(20, 20);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) {
            const float dx = static_cast<float>(x) + 0.5f - 10.0f, dy = static_cast<float>(y) + 0.5f - 10.0f;
            const float r = std::sqrt(dx * dx + dy * dy);
            if (r < 5.0f || r > 8.5f) continue;
            const float a = std::atan2(dy, dx) + static_cast<float>(frame) * PI / 6.0f;
            const float band = 0.5f + 0.5f * std::sin(a * 3.0f);
            c.set(x, y, BLUE.at(0.3f + 0.6f * band - 0.15f * (r - 5.0f) / 3.5f));
        }
    c.fillEllipse(10, 10, 1.6f, 1.6f, GOLD.at(1.0f));
    c.outline(INK);
    return c;
}

Canvas snake(int frame)
{
    Canvas c(18, 9);
    for (int x = 2; x < 16; ++x) {
        const float y = 4.5f + std::sin(static_cast<float>(x) * 0.7f + static_cast<float>(frame) * PI) * 2.0f;
        c.fillEllipse(static_cast<float>(x), y, 1.6f, 1.8f, GREEN.at(0.4f + 0.04f * static_cast<float>(x)));
    }
    c.set(15, 3 + frame, RED.at(1.0f));
    c.outline(INK);
    return c;
}

Canvas boss()
{
    Canvas c(56, 44);
    c.shadedEllipse(28, 24, 25, 18, RED, -0.05f);
    // Horns, brow and jaw.
    c.fillPolygon({8, 12, 2, 0, 15, 8}, BONE.at(0.7f));
    c.fillPolygon({48, 12, 54, 0, 41, 8}, BONE.at(0.7f));
    c.fillPolygon({10, 16, 28, 20, 46, 16, 44, 13, 28, 16, 12, 13}, RED.at(0.2f));
    c.fillEllipse(28, 22, 8.0f, 6.5f, UI_WHITE);
    c.fillEllipse(28, 22.5f, 4.5f, 5.0f, GOLD.at(0.8f));
    c.fillEllipse(28, 22.5f, 1.6f, 4.0f, INK);
    c.set(25, 19, UI_WHITE);
    c.fillPolygon({14, 32, 42, 32, 38, 40, 18, 40}, SHADOW.at(0.2f));
    for (int k = 0; k < 6; ++k) c.fillPolygon({16.0f + 4.5f * k, 32, 18.0f + 4.5f * k, 36, 20.0f + 4.5f * k, 32}, BONE.at(0.9f));
    c.outline(INK);
    return c;
}

// A soul waiting to be rescued: a little figure with a pale halo. arm is
// the raised arm's angle (0 down .. 1 straight up); jump lifts the figure.
Canvas person(const Ramp& clothes, float armL, float armR, int jump, bool skirt, int scale)
{
    const int h = scale == 0 ? 14 : 20;
    Canvas c(14, h);
    const float s = scale == 0 ? 0.7f : 1.0f;
    const float top = 2.0f - static_cast<float>(jump);
    auto Y = [&](float y) { return top + y * s; };
    // Legs.
    c.fillRect(5, static_cast<int>(Y(12)), 2, static_cast<int>(5 * s) + 1, clothes.at(0.25f));
    c.fillRect(7, static_cast<int>(Y(12)), 2, static_cast<int>(5 * s) + 1, clothes.at(0.25f));
    // Body.
    if (skirt) c.fillPolygon({7, Y(5), 11, Y(13), 3, Y(13)}, clothes.at(0.6f));
    c.fillRect(5, static_cast<int>(Y(5)), 4, static_cast<int>(7 * s), clothes.at(0.55f));
    c.fillRect(5, static_cast<int>(Y(5)), 1, static_cast<int>(6 * s), clothes.at(0.8f));
    // Arms from the shoulders.
    auto arm = [&](float side, float lift) {
        const float ang = (lift * 0.95f) * PI;  // 0: hanging, 1: up
        const float sx = side < 0 ? 5.0f : 8.0f;
        const float ex = sx + side * std::sin(ang) * 4.0f * s;
        const float ey = Y(6) + std::cos(ang) * 4.0f * s;
        c.line(static_cast<int>(sx), static_cast<int>(Y(6)), static_cast<int>(ex), static_cast<int>(ey), SKIN.at(0.6f));
    };
    arm(-1.0f, armL);
    arm(1.0f, armR);
    // Head.
    c.shadedEllipse(7.0f, Y(2.5f), 2.6f * s + 0.3f, 2.6f * s + 0.3f, SKIN, 0.05f);
    c.set(6, static_cast<int>(Y(2.5f)), INK);
    c.set(8, static_cast<int>(Y(2.5f)), INK);
    c.outline(INK);
    // A faint halo marks the soul.
    Canvas halo = c;
    halo.outline(GHOST.at(0.5f));
    for (int y = 0; y < c.height(); ++y)
        for (int x = 0; x < c.width(); ++x)
            if (c.get(x, y) == 0 && halo.get(x, y) == GHOST.at(0.5f) && (x + y) % 2 == 0) c.set(x, y, GHOST.at(0.5f));
    return c;
}

Canvas lying(float arm, int lift)
{
    Canvas c(22, 10);
    c.fillRect(6, 5, 12, 3, BLUE.at(0.45f));    // body
    c.fillRect(6, 5, 12, 1, BLUE.at(0.75f));
    c.fillRect(17, 6, 4, 2, BLUE.at(0.25f));    // legs
    c.shadedEllipse(4.0f, 5.5f - static_cast<float>(lift), 2.7f, 2.7f, SKIN, 0.05f);
    const float ang = arm * 0.9f * PI;
    c.line(8, 5, static_cast<int>(8.0f + std::cos(ang) * 4.0f), static_cast<int>(5.0f - std::sin(ang) * 4.5f),
           SKIN.at(0.6f));
    c.outline(INK);
    return c;
}

}  // namespace

void addBonuses(std::vector<Picture>& out)
{
    for (int i = 0; i < 4; ++i) {  // energy: a green capsule that pulses
        Canvas c(16, 16);
        const float glow = static_cast<float>(i) / 3.0f;
        c.shadedEllipse(8, 8, 6.5f, 6.5f, GREEN, -0.1f + 0.25f * glow);
        c.fillRect(7, 4, 2, 8, UI_WHITE);
        c.fillRect(4, 7, 8, 2, UI_WHITE);
        c.outline(INK);
        out.push_back({"energy" + std::to_string(i + 1), c, Tree::Pool});
    }
    for (int i = 0; i < 3; ++i) {  // quick fire: a bolt that flickers
        Canvas c(16, 16);
        c.shadedEllipse(8, 8, 6.5f, 6.5f, BLUE, -0.25f);
        const unsigned char bolt = i == 0 ? GOLD.at(0.8f) : (i == 1 ? UI_WHITE : GOLD.at(1.0f));
        c.fillPolygon({9, 2, 4, 9, 8, 9, 6, 14, 12, 6, 8, 6}, bolt);
        c.outline(INK);
        out.push_back({"quick" + std::to_string(i + 1), c, Tree::Pool});
    }
    for (int i = 0; i < 2; ++i) {  // points: a gem, then its glint
        Canvas c(16, 16);
        c.fillPolygon({8, 1, 15, 7, 8, 15, 1, 7}, GOLD.at(0.55f));
        c.fillPolygon({8, 1, 15, 7, 8, 7}, GOLD.at(0.85f));
        c.fillPolygon({1, 7, 8, 7, 8, 15}, GOLD.at(0.3f));
        if (i == 0) {
            c.fillRect(4, 5, 1, 1, UI_WHITE);
            c.line(8, 2, 8, 5, UI_WHITE);
            c.line(6, 4, 10, 4, UI_WHITE);
        }
        c.outline(INK);
        out.push_back({"point" + std::to_string(i + 1), c, Tree::Pool});
    }
    for (int i = 0; i < 7; ++i) {  // flame weapon crate with a running glint
        Canvas c = crate(FLAME, static_cast<float>(i) / 6.0f);
        iconFlame(c, 4, 3);
        out.push_back({"weapor" + std::to_string(i + 1), c, Tree::Pool});
    }
    out.push_back({"weapbl", weaponCrate(BLUE, 0), Tree::Game});
    out.push_back({"weappu", weaponCrate(PURPLE, 1), Tree::Game});
    out.push_back({"weapde", weaponCrate(RED, 2), Tree::Game});
    out.push_back({"weappi", weaponCrate(ROSE, 3), Tree::Game});
    out.push_back({"weapye", weaponCrate(GOLD, 4), Tree::Game});
    Canvas special = crate(STEEL, -1.0f);
    special.line(4, 4, 11, 11, UI_CYAN);
    special.line(5, 4, 12, 11, UI_CYAN);
    special.line(11, 4, 4, 11, UI_CYAN);
    special.line(12, 4, 5, 11, UI_CYAN);
    out.push_back({"specialx", special, Tree::Game});
}

void addAliens(std::vector<Picture>& out)
{
    for (int i = 0; i < 6; ++i) {
        out.push_back({"alien" + std::to_string(i + 1), saucer(i), Tree::Pool});
        out.push_back({"galien" + std::to_string(i + 1), bug(GREEN, i, 0), Tree::Pool});
        out.push_back({"palien" + std::to_string(i + 1), bug(PURPLE, i, 1), Tree::Pool});
        out.push_back({"ralien" + std::to_string(i + 1), bug(RED, i, 2), Tree::Pool});
    }
    for (int i = 0; i < 3; ++i) out.push_back({"circle" + std::to_string(i + 1), ring(i), Tree::Pool});
    for (int i = 0; i < 2; ++i) out.push_back({"snake" + std::to_string(i + 1), snake(i), Tree::Pool});
    out.push_back({"bossmain", boss(), Tree::Game});
}

void addSouls(std::vector<Picture>& out)
{
    // Man: still, blink of a wave, then both arms waving.
    const float manL[9] = {0.0f, 0.1f, 0.0f, 0.5f, 0.9f, 0.5f, 0.9f, 0.6f, 0.2f};
    const float manR[9] = {0.0f, 0.5f, 0.9f, 0.5f, 0.9f, 0.5f, 0.9f, 0.6f, 0.2f};
    for (int i = 0; i < 9; ++i)
        out.push_back({"soulman" + std::to_string(i + 1), person(GREEN, manL[i], manR[i], 0, false, 1), Tree::Pool});
    // Woman: waves, then jumps.
    const float womL[7] = {0.0f, 0.2f, 0.5f, 0.9f, 0.6f, 0.9f, 0.9f};
    const float womR[7] = {0.0f, 0.2f, 0.5f, 0.9f, 0.6f, 0.9f, 0.9f};
    const int womJ[7] = {0, 0, 0, 0, 0, 1, 2};
    for (int i = 0; i < 7; ++i)
        out.push_back({"soulwom" + std::to_string(i + 1), person(ROSE, womL[i], womR[i], womJ[i], true, 1), Tree::Pool});
    // Child: hops.
    const int chiJ[3] = {0, 1, 2};
    for (int i = 0; i < 3; ++i)
        out.push_back({"soulchi" + std::to_string(i + 1), person(GOLD, 0.8f, 0.8f, chiJ[i], false, 0), Tree::Pool});
    // Lying: raises an arm and its head.
    const float lieA[5] = {0.0f, 0.25f, 0.5f, 0.75f, 0.9f};
    const int lieH[5] = {0, 0, 0, 1, 1};
    for (int i = 0; i < 5; ++i) out.push_back({"soullie" + std::to_string(i + 1), lying(lieA[i], lieH[i]), Tree::Pool});
}

}  // namespace art
