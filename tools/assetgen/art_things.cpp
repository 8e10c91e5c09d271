// Bonuses, aliens and souls.
#include <algorithm>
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
    c.fillRect(0, 0, 16, 16, ramp.at(0.5f));  // its outer ring becomes the dark outline
    // A bevel light on every side, so the crate's edge reads on dark fire too.
    c.fillRect(1, 1, 14, 1, ramp.at(0.95f));
    c.fillRect(1, 1, 1, 14, ramp.at(0.9f));
    c.fillRect(1, 14, 14, 1, ramp.at(0.7f));
    c.fillRect(14, 1, 1, 14, ramp.at(0.75f));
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
    c.fillPolygon(
        {static_cast<float>(x) + 4, static_cast<float>(y), static_cast<float>(x) + 8, static_cast<float>(y) + 7,
         static_cast<float>(x) + 4, static_cast<float>(y) + 9, static_cast<float>(x), static_cast<float>(y) + 7},
        FLAME.at(0.55f));
    c.fillEllipse(static_cast<float>(x) + 4.0f, static_cast<float>(y) + 6.5f, 2.0f, 2.2f, FLAME.at(0.95f));
}

Canvas weaponCrate(const Ramp& ramp, int icon)
{
    Canvas c = crate(ramp, -1.0f);
    switch (icon) {
        case 0:
            iconTorpedo(c, 4, 6, STEEL);
            break;  // small torpedo
        case 1:     // heat missile with its trail
            iconTorpedo(c, 5, 6, PURPLE);
            c.set(4, 7, FLAME.at(0.8f));
            c.set(3, 8, FLAME.at(0.6f));
            break;
        case 2:
            c.shadedEllipse(8, 9, 3.5f, 3.2f, STEEL);
            c.set(8, 4, FLAME.at(1.0f));
            c.set(8, 5, STEEL.at(0.5f));
            break;
        case 3:  // three small torpedoes
            iconTorpedo(c, 4, 3, ROSE);
            iconTorpedo(c, 4, 7, ROSE);
            iconTorpedo(c, 4, 11, ROSE);
            break;
        case 4:
            c.shadedEllipse(8, 8, 4.0f, 4.0f, GOLD, 0.1f);
            break;  // big ball
        default:
            break;
    }
    return c;
}

// A creature of the alien kind: a round body with an eye and legs that
// paddle through six phases. `rim` lines the body inside its dark outline
// so that it stands out from fire of its own colour.
Canvas bug(const Ramp& body, int frame, int style, unsigned char rim)
{
    Canvas c(22, 20);
    const float ph = static_cast<float>(frame) / 6.0f * 2.0f * PI;
    const float bob = std::sin(ph) * 1.0f;
    // Legs or wings behind the body.
    for (int k = 0; k < 3; ++k) {
        const float base = 6.0f + 5.0f * static_cast<float>(k);
        const float swing = std::sin(ph + static_cast<float>(k) * 1.3f) * 2.0f;
        c.line(static_cast<int>(base), static_cast<int>(13 + bob), static_cast<int>(base + swing), static_cast<int>(18),
               body.at(0.3f));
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
    c.outlineInside(rim);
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
    // 20% wider than tall: round on the 4:3 screen.
    Canvas c(20, 17);
    for (int y = 0; y < 17; ++y)
        for (int x = 0; x < 20; ++x) {
            const float dx = static_cast<float>(x) + 0.5f - 10.0f, dy = (static_cast<float>(y) + 0.5f - 8.5f) * 1.2f;
            const float r = std::sqrt(dx * dx + dy * dy);
            if (r < 5.0f || r > 8.5f) continue;
            const float a = std::atan2(dy, dx) + static_cast<float>(frame) * PI / 6.0f;
            const float band = 0.5f + 0.5f * std::sin(a * 3.0f);
            c.set(x, y, BLUE.at(0.3f + 0.6f * band - 0.15f * (r - 5.0f) / 3.5f));
        }
    c.fillEllipse(10, 8.5f, 1.9f, 1.6f, GOLD.at(1.0f));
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
    for (int k = 0; k < 6; ++k)
        c.fillPolygon({16.0f + 4.5f * k, 32, 18.0f + 4.5f * k, 36, 20.0f + 4.5f * k, 32}, BONE.at(0.9f));
    c.outline(INK);
    return c;
}

// ---- Souls ---------------------------------------------------------------------

// A soul is a light figure in a dark outline, head, arms and legs apart so
// that its shape reads as a person at 1x, in colours that no level's
// flames use. Each type keeps one picture size for all its frames.
constexpr unsigned char SOUL_SKIN = GHOST.first + 7;  // head and hands
constexpr unsigned char SOUL_LIT = GHOST.first + 6;
constexpr unsigned char SOUL_BODY = GHOST.first + 5;
constexpr unsigned char SOUL_SHADE = GHOST.first + 4;  // legs and the far side
constexpr unsigned char SOUL_HAIR = GHOST.first + 3;

enum class Arm { Down, Out, Up, WaveA, WaveB };

// One arm from the shoulder at (sx, sy), which it fills too; side -1 is
// the left arm. The last pixel is the hand.
void drawArm(Canvas& c, int sx, int sy, int side, Arm pose)
{
    static const std::vector<std::pair<int, int>> paths[5] = {
        {{1, 1}, {1, 2}, {1, 3}},              // down at the side
        {{1, 0}, {2, 0}, {3, -1}},             // held out
        {{1, -1}, {2, -2}, {2, -3}},           // raised
        {{1, -1}, {1, -2}, {1, -3}, {1, -4}},  // straight up
        {{1, -1}, {2, -2}, {2, -3}, {3, -4}},  // swung out
    };
    const auto& path = paths[static_cast<int>(pose)];
    c.set(sx, sy, SOUL_BODY);
    for (std::size_t i = 0; i < path.size(); ++i)
        c.set(sx + side * path[i].first, sy + path[i].second, i + 1 == path.size() ? SOUL_SKIN : SOUL_BODY);
}

enum class Figure { Man, Woman, Child };

// A head with its hair on top, a body lit on its left, two legs apart.
void drawHead(Canvas& c, int x, int y)
{
    c.fillRect(x, y, 3, 3, SOUL_SKIN);
    c.fillRect(x, y, 3, 1, SOUL_HAIR);
}

void drawBody(Canvas& c, int x, int y, int rows)
{
    c.fillRect(x, y, 3, rows, SOUL_BODY);
    c.fillRect(x, y, 1, rows, SOUL_LIT);
}

void drawLegs(Canvas& c, int x, int y, int rows)
{
    c.fillRect(x, y, 1, rows, SOUL_SHADE);
    c.fillRect(x + 2, y, 1, rows, SOUL_SHADE);
}

// The figure in its 11 x 14 box (11 x 13 for the child) whose top left is
// (x, y); arms may reach the box's top row and sides.
void drawFigure(Canvas& c, int x, int y, Figure who, Arm left, Arm right)
{
    // The child: a big head on a small body, arms from the top of it.
    const int shoulders = who == Figure::Child ? y + 7 : y + 5;
    if (who == Figure::Child) {
        drawHead(c, x + 4, y + 4);
        drawBody(c, x + 4, y + 7, 3);
        drawLegs(c, x + 4, y + 10, 3);
    } else {
        drawHead(c, x + 4, y + 2);
        c.fillRect(x + 3, y + 5, 5, 1, SOUL_BODY);
    }
    if (who == Figure::Woman) {
        c.set(x + 5, y + 1, SOUL_HAIR);  // her hair tied up
        drawBody(c, x + 4, y + 6, 3);
        c.fillRect(x + 3, y + 9, 5, 2, SOUL_BODY);  // the skirt flares
        c.fillRect(x + 3, y + 9, 1, 2, SOUL_LIT);
        c.fillRect(x + 7, y + 9, 1, 2, SOUL_SHADE);
        drawLegs(c, x + 4, y + 11, 3);
    } else if (who == Figure::Man) {
        drawBody(c, x + 4, y + 6, 4);
        c.fillRect(x + 6, y + 6, 1, 4, SOUL_SHADE);
        drawLegs(c, x + 4, y + 10, 4);
    }
    drawArm(c, x + 3, shoulders, -1, left);
    drawArm(c, x + 7, shoulders, 1, right);
}

struct Pose {
    Arm left, right;
    int jump;  // pixels the figure is lifted
};

// Picture sizes the level layout leaves room for.
constexpr int STANDING_W = 13, STANDING_H = 16, CHILD_H = 15;
constexpr int LYING_W = 18, LYING_H = 11;

std::vector<Canvas> standingSoul(Figure who, const std::vector<Pose>& poses)
{
    std::vector<Canvas> frames;
    for (const Pose& p : poses) {
        Canvas c(STANDING_W, who == Figure::Child ? CHILD_H : STANDING_H);
        drawFigure(c, 1, 1 - p.jump, who, p.left, p.right);
        c.outline(INK);
        frames.push_back(c);
    }
    return frames;
}

// Lying on its back, raising an arm (arm 0..4) and the head (lift 0, 1).
std::vector<Canvas> lyingSoul(const int* arms, const int* lifts, int count)
{
    static const std::vector<std::pair<int, int>> paths[5] = {
        {{1, 0}, {2, 0}},                       // the hand on its chest
        {{0, 0}, {1, -1}},                      // lifting
        {{0, 0}, {0, -1}, {0, -2}, {0, -3}},    // up
        {{0, 0}, {0, -1}, {-1, -2}, {-1, -3}},  // waving one way
        {{0, 0}, {0, -1}, {1, -2}, {1, -3}},    // and the other
    };
    std::vector<Canvas> frames;
    for (int i = 0; i < count; ++i) {
        Canvas c(LYING_W, LYING_H);
        const int x = 1, y = 1;
        c.fillRect(x, y + 4 - lifts[i], 3, 3, SOUL_SKIN);  // head, off the ground
        c.fillRect(x, y + 4 - lifts[i], 1, 3, SOUL_HAIR);
        c.fillRect(x + 3, y + 7, 8, 1, SOUL_LIT);  // body
        c.fillRect(x + 3, y + 8, 8, 1, SOUL_BODY);
        // The knees drawn up: thigh, knee, shin and foot.
        for (const auto& [lx, ly] : {std::pair{11, 6}, {12, 5}, {13, 6}, {14, 7}, {14, 8}, {15, 8}})
            c.set(x + lx, y + ly, SOUL_SHADE);
        const auto& path = paths[arms[i]];
        for (std::size_t k = 0; k < path.size(); ++k)
            c.set(x + 5 + path[k].first, y + 6 + path[k].second, k + 1 == path.size() ? SOUL_SKIN : SOUL_BODY);
        c.outline(INK);
        frames.push_back(c);
    }
    return frames;
}

}  // namespace

void addBonuses(std::vector<Picture>& out)
{
    for (int i = 0; i < 4; ++i) {  // energy: a green capsule that pulses
        Canvas c(16, 14);
        const float glow = static_cast<float>(i) / 3.0f;
        c.shadedEllipse(8, 7, 7.0f, 5.8f, GREEN, 0.05f + 0.25f * glow);
        c.outlineInside(GREEN.at(1.0f));
        c.fillRect(7, 3, 2, 8, UI_WHITE);
        c.fillRect(4, 6, 8, 2, UI_WHITE);
        c.outline(INK);
        out.push_back({"energy" + std::to_string(i + 1), c, Tree::Pool});
    }
    for (int i = 0; i < 3; ++i) {  // quick fire: a bolt that flickers
        Canvas c(16, 14);
        c.shadedEllipse(8, 7, 7.0f, 5.8f, BLUE, 0.0f);
        c.outlineInside(BLUE.at(1.0f));
        const unsigned char bolt = i == 0 ? GOLD.at(0.8f) : (i == 1 ? UI_WHITE : GOLD.at(1.0f));
        c.fillPolygon({9, 1.5f, 4, 8, 8, 8, 6, 12.5f, 12, 5.5f, 8, 5.5f}, bolt);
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
        out.push_back({"galien" + std::to_string(i + 1), bug(GREEN, i, 0, GREEN.at(1.0f)), Tree::Pool});
        out.push_back({"palien" + std::to_string(i + 1), bug(PURPLE, i, 1, PURPLE.at(1.0f)), Tree::Pool});
        out.push_back({"ralien" + std::to_string(i + 1), bug(RED, i, 2, GOLD.at(0.95f)), Tree::Pool});
    }
    for (int i = 0; i < 3; ++i) out.push_back({"circle" + std::to_string(i + 1), ring(i), Tree::Pool});
    for (int i = 0; i < 2; ++i) out.push_back({"snake" + std::to_string(i + 1), snake(i), Tree::Pool});
    out.push_back({"bossmain", boss(), Tree::Game});
}

void addSouls(std::vector<Picture>& out)
{
    using A = Arm;
    auto add = [&](const std::string& name, const std::vector<Canvas>& frames) {
        for (std::size_t i = 0; i < frames.size(); ++i)
            out.push_back({name + std::to_string(i + 1), frames[i], Tree::Pool});
    };
    // Man: stands, then waves his right arm over his head.
    add("soulman", standingSoul(Figure::Man, {{A::Down, A::Down, 0},
                                              {A::Down, A::Out, 0},
                                              {A::Down, A::Up, 0},
                                              {A::Down, A::WaveA, 0},
                                              {A::Down, A::WaveB, 0},
                                              {A::Down, A::WaveA, 0},
                                              {A::Out, A::WaveB, 0},
                                              {A::Down, A::Up, 0},
                                              {A::Down, A::Out, 0}}));
    // Woman: raises her arms and waves both.
    add("soulwom", standingSoul(Figure::Woman, {{A::Down, A::Down, 0},
                                                {A::Out, A::Out, 0},
                                                {A::Up, A::Up, 0},
                                                {A::Down, A::WaveA, 0},
                                                {A::Down, A::WaveB, 0},
                                                {A::WaveA, A::WaveB, 0},
                                                {A::WaveB, A::WaveA, 0}}));
    // Child: hops with its arms up.
    add("soulchi", standingSoul(Figure::Child, {{A::Up, A::Up, 0}, {A::WaveA, A::WaveA, 1}, {A::WaveB, A::WaveB, 1}}));
    // Lying: lifts an arm, then the head, and waves.
    const int lieArm[5] = {0, 1, 2, 3, 4};
    const int lieHead[5] = {0, 0, 0, 1, 1};
    add("soullie", lyingSoul(lieArm, lieHead, 5));
}

}  // namespace art
