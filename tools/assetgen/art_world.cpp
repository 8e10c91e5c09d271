// Buildings, the interface pieces, the gate, the walls, the large font and
// the title picture.
#include <algorithm>
#include <cmath>

#include "actors/player.hpp"
#include "art.hpp"
#include "flow/game.hpp"
#include "glyphs.hpp"
#include "roles.hpp"
#include "walls.hpp"

namespace art {
namespace {

// Heights are the level's stacking heights; widths leave neighbouring
// columns of every level apart.
constexpr int BUILDING_HEIGHT[13] = {16, 14, 14, 14, 14, 14, 14, 24, 5, 10, 15, 14, 14};  // pixels
constexpr int BUILDING_WIDTH[13] = {30, 18, 18, 18, 18, 18, 18, 18, 10, 10, 10, 18, 18};  // pixels

// A house: walls, a roof, windows lit by `lights` (bit per window).
Canvas house(int w, int h, const Ramp& roof, const Ramp& wall, int lights)
{
    Canvas c(w, h);
    const int roofH = h * 2 / 5;
    c.fillPolygon({0, static_cast<float>(roofH), static_cast<float>(w) / 2.0f, 0, static_cast<float>(w),
                   static_cast<float>(roofH)},
                  roof.at(0.65f));
    c.fillPolygon({0, static_cast<float>(roofH), static_cast<float>(w) / 2.0f, 0, static_cast<float>(w) / 2.0f,
                   static_cast<float>(roofH)},
                  roof.at(0.9f));
    c.fillRect(1, roofH, w - 2, h - roofH, wall.at(0.6f));
    c.fillRect(1, roofH, 2, h - roofH, wall.at(0.85f));
    c.fillRect(w - 3, roofH, 2, h - roofH, wall.at(0.45f));
    const int windows = w >= 24 ? 4 : 2;
    for (int k = 0; k < windows; ++k) {
        const int x = 3 + k * (w - 6) / windows + 1;
        const bool lit = (lights >> k) & 1;
        c.fillRect(x, roofH + 2, 2, 3, lit ? GOLD.at(0.95f) : SHADOW.at(0.2f));
    }
    c.fillRect(w / 2 - 1, h - 4, 3, 4, WOOD.at(0.2f));  // door
    c.outlineInside(INK);
    return c;
}

Canvas fort(int w, int h, bool upsideDown)
{
    Canvas c(w, h);
    c.fillRect(0, h / 2, w, h - h / 2, STEEL.at(0.45f));
    c.fillRect(0, h / 2, w, 1, STEEL.at(0.8f));
    for (int x = 1; x < w; x += 4) c.fillRect(x, h / 2 + 2, 2, h - h / 2 - 3, STEEL.at(0.3f));
    c.shadedEllipse(static_cast<float>(w) / 2.0f, static_cast<float>(h) / 2.0f + 0.5f, static_cast<float>(w) / 3.2f,
                    static_cast<float>(h) / 2.6f, STEEL);
    c.fillRect(w / 2 + 2, h / 2 - 4, w / 2 - 2, 2, STEEL.at(0.6f));  // gun
    c.set(w / 2 - 1, h / 2 - 1, RED.at(1.0f));                       // sensor
    c.outlineInside(INK);
    if (upsideDown) {
        Canvas f(w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) f.set(x, y, c.get(x, h - 1 - y));
        return f;
    }
    return c;
}

Canvas support(int w, int h)
{
    Canvas c(w, h);
    c.fillRect(1, 0, w - 2, h, STEEL.at(0.45f));
    c.fillRect(1, 0, 2, h, STEEL.at(0.8f));
    c.fillRect(w - 3, 0, 2, h, STEEL.at(0.4f));
    for (int y = 0; y < h; y += 5) c.fillRect(0, y, w, 1, STEEL.at(0.65f));  // a band every piece unit
    c.outlineInside(INK);
    return c;
}

Canvas hangingFort()
{
    Canvas c(18, 24);
    c.fillRect(7, 0, 4, 10, STEEL.at(0.4f));
    c.fillRect(7, 0, 1, 10, STEEL.at(0.7f));
    c.fillRect(5, 0, 8, 2, STEEL.at(0.55f));
    c.blit(fort(18, 14, true), 0, 10);
    c.outlineInside(INK);
    return c;
}

// Where the energy bar lies inside the weapon box picture, which the game
// draws over the bar: the box frames the bar of either player (their bars
// sit at different heights below their boxes) and leaves it uncovered.
struct BarWindow {
    int x0, x1, y0, y1;  // inclusive box pixels the bar may cover
};

BarWindow barWindow()
{
    BarWindow w{1 << 20, -1, 1 << 20, -1};
    for (int p = 0; p < 2; ++p) {
        const PlayerInfo& info = Game::playerInfo_[p];
        const int length = static_cast<int>(std::ceil(Player::maxEnergy_ * Game::xEnergyRatio_[p]));
        w.x0 = std::min(w.x0, info.energyBarX - info.weaponBoxX);
        w.x1 = std::max(w.x1, info.energyBarX - info.weaponBoxX + length - 1);
        w.y0 = std::min(w.y0, info.energyBarY - info.weaponBoxY);
        w.y1 = std::max(w.y1, info.energyBarY - info.weaponBoxY + Game::yEnergySize_[p] - 1);
    }
    return w;
}

// The bar's frame, with its bottom edge coloured by how much energy is
// left there: red where the ship burns, amber, then green.
void barFrame(Canvas& c, const BarWindow& w)
{
    c.fillRect(w.x0 - 3, w.y0 - 2, w.x1 - w.x0 + 7, w.y1 - w.y0 + 5, INK);
    c.fillRect(w.x0 - 2, w.y0 - 1, w.x1 - w.x0 + 5, 1, STEEL.at(0.8f));
    c.fillRect(w.x0 - 2, w.y0 - 1, 1, w.y1 - w.y0 + 3, STEEL.at(0.7f));
    c.fillRect(w.x1 + 2, w.y0 - 1, 1, w.y1 - w.y0 + 3, STEEL.at(0.35f));
    c.fillRect(w.x0 - 1, w.y0, 1, w.y1 - w.y0 + 1, UI_BLACK);
    c.fillRect(w.x1 + 1, w.y0, 1, w.y1 - w.y0 + 1, UI_BLACK);
    const float ratio = Game::xEnergyRatio_[0];
    const int burning = static_cast<int>(Player::damageLevel_[0] * ratio);  // first damage step
    for (int x = w.x0 - 2; x <= w.x1 + 2; ++x) {
        const int along = x - w.x0;
        const unsigned char zone =
            along < burning ? RED.at(0.85f) : (along < 2 * burning ? GOLD.at(0.85f) : GREEN.at(0.8f));
        c.set(x, w.y1 + 1, zone);
    }
    // Notches at every damage step.
    for (int step = 0; step < 3; ++step) {
        const int x = w.x0 + static_cast<int>(Player::damageLevel_[step] * ratio);
        c.set(x, w.y0 - 2, UI_LIGHT);
        c.set(x, w.y1 + 2, UI_LIGHT);
    }
    for (int y = w.y0; y <= w.y1; ++y)
        for (int x = w.x0; x <= w.x1; ++x) c.set(x, y, 0);
}

// The HUD box behind the weapon picture, glow 0..1, joined to the frame
// of the energy bar.
Canvas weaponFrame(float glow)
{
    const BarWindow w = barWindow();
    Canvas c(w.x1 + 4, 18);
    barFrame(c, w);
    c.fillRect(22, w.y0 - 1, w.x0 - 24, 2, STEEL.at(0.5f));  // the arm that joins them
    c.fillRect(22, w.y0 + 1, w.x0 - 24, 1, STEEL.at(0.25f));
    c.fillRect(0, 0, 22, 18, STEEL.at(0.25f));
    c.fillRect(2, 2, 18, 14, UI_BLACK);
    c.fillRect(0, 0, 22, 1, STEEL.at(0.7f));
    c.fillRect(0, 0, 1, 18, STEEL.at(0.6f));
    const unsigned char g = BLUE.at(0.3f + 0.7f * glow);
    for (int k = 0; k < 3; ++k) {
        c.set(1 + k, 1, g);
        c.set(1, 1 + k, g);
        c.set(20 - k, 16, g);
        c.set(20, 16 - k, g);
    }
    c.fillRect(3, 15, static_cast<int>(glow * 16.0f), 1, BLUE.at(0.5f + 0.4f * glow));
    for (int x = 0; x < 22; ++x) {
        c.set(x, 0, x == 0 ? STEEL.at(0.6f) : STEEL.at(0.7f));
    }
    // The dark edge of the weapon window only: the bar's frame has its own.
    Canvas window(22, 18);
    for (int y = 0; y < 18; ++y)
        for (int x = 0; x < 22; ++x) window.set(x, y, c.get(x, y));
    window.outlineInside(INK);
    c.blit(window, 0, 0);
    return c;
}

Canvas weaponIcon(int kind)
{
    Canvas c(22, 18);
    switch (kind) {
        case 0:  // laser: two bright beams
            for (int x = 4; x < 18; ++x) {
                c.set(x, 6, BLUE.at(0.8f));
                c.set(x, 7, UI_WHITE);
                c.set(x, 11, BLUE.at(0.8f));
                c.set(x, 12, UI_WHITE);
            }
            break;
        case 1:  // small torpedo
            c.fillEllipse(12, 9, 6, 2.2f, STEEL.at(0.6f));
            c.fillRect(8, 8, 7, 1, STEEL.at(0.95f));
            c.set(5, 9, FLAME.at(1.0f));
            c.set(4, 9, FLAME.at(0.6f));
            break;
        case 2:  // heat missile and its curling trail
            c.fillEllipse(14, 8, 5, 2.0f, PURPLE.at(0.65f));
            c.set(18, 8, RED.at(1.0f));
            for (int x = 3; x < 9; ++x) c.set(x, 10 + static_cast<int>(std::sin(x * 1.1f) * 1.5f), FLAME.at(0.8f));
            break;
        case 3:  // bomb
            c.shadedEllipse(11, 10, 4.5f, 4.0f, STEEL);
            c.set(11, 5, FLAME.at(1.0f));
            c.set(12, 4, GOLD.at(1.0f));
            break;
        case 4:  // three torpedoes
            for (int k = 0; k < 3; ++k) {
                c.fillEllipse(12, 4.5f + 4.5f * static_cast<float>(k), 5, 1.4f, ROSE.at(0.7f));
                c.set(6, 4 + 4 * k, FLAME.at(1.0f));
            }
            break;
        case 5:  // flame
            c.fillPolygon({11, 2, 17, 12, 11, 16, 5, 12}, FLAME.at(0.5f));
            c.fillEllipse(11, 11.5f, 3.5f, 3.5f, FLAME.at(0.85f));
            c.fillEllipse(11, 12.5f, 1.5f, 2.0f, FLAME.at(1.0f));
            break;
        default:  // big ball
            c.shadedEllipse(11, 9, 5.5f, 5.5f, GOLD, 0.1f);
            break;
    }
    c.outline(INK);
    // On a plate of the colour of the weapon's bonus crate, so the weapons
    // differ at a glance; the frame's border and glow stay visible.
    const Ramp plates[7] = {STEEL, BLUE, PURPLE, RED, ROSE, FLAME, GOLD};
    const Ramp& plate = plates[kind];
    Canvas out(22, 18);
    out.fillRect(2, 2, 18, 13, plate.at(0.28f));
    out.fillRect(2, 2, 18, 1, plate.at(0.6f));
    out.fillRect(2, 2, 1, 13, plate.at(0.5f));
    for (int y = 2; y < 15; ++y)
        for (int x = 2; x < 20; ++x)
            if (c.get(x, y) != 0) out.set(x, y, c.get(x, y));
    return out;
}

// The exit: a round portal of spiral arms with gaps that show the swirled
// background through them. Drawn 20% wider than tall so that it looks
// round on the 4:3 screen, centred where the swirl turns (32, 32 of a
// 64 x 64 picture).
Canvas gate(int size)
{
    Canvas c(size, size);
    const float centre = static_cast<float>(size) / 2.0f;
    const float rx = centre - 1.0f, ry = rx / 1.2f;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float dx = (static_cast<float>(x) + 0.5f - centre) / rx;
            const float dy = (static_cast<float>(y) + 0.5f - centre) / ry;
            const float r = std::sqrt(dx * dx + dy * dy);
            if (r > 1.0f) continue;
            const float a = std::atan2(dy, dx);
            const float arm = std::sin(a * 4.0f + r * 9.0f);
            if (r > 0.86f) {
                c.set(x, y, r > 0.95f ? PURPLE.at(0.3f) : PURPLE.at(0.75f - 0.3f * dy));
            } else if (arm > 0.15f) {
                c.set(x, y, GHOST.at(0.3f + 0.7f * (1.0f - r) * arm));
            } else if (r < 0.18f) {
                c.set(x, y, UI_WHITE);
            }
        }
    c.outlineInside(INK);
    return c;
}

// The box behind the count of souls still to save, and a soul beside it.
// The game draws it at 30 pixels from the right edge and 23 from the
// bottom, the count centred 13 pixels in.
Canvas soulBox()
{
    Canvas c(30, 23);
    c.fillRect(0, 0, 24, 22, STEEL.at(0.3f));
    c.fillRect(2, 2, 20, 18, UI_BLACK);
    c.fillRect(0, 0, 24, 1, STEEL.at(0.75f));
    c.fillRect(0, 0, 1, 22, STEEL.at(0.65f));
    c.fillRect(23, 0, 1, 22, STEEL.at(0.15f));
    c.fillRect(0, 21, 24, 1, STEEL.at(0.15f));
    // A soul waving, as in the levels, between the box and the screen's
    // right edge: its outline shares the box's last column and ends on the
    // picture's.
    static const char* const figure[] = {
        "....h",  //
        "....b",  //
        ".hh.b",  //
        ".hh.b",  //
        "bbbb.",  //
        "bbbb.",  //
        "blbs.",  //
        "hlbs.",  //
        ".l.s.",  //
        ".l.s.",  //
        ".l.s.",
    };
    Canvas soul(30, 23);
    for (int y = 0; y < 11; ++y)
        for (int x = 0; x < 5; ++x) {
            const char k = figure[y][x];
            if (k != '.')
                soul.set(24 + x, 6 + y,
                         static_cast<unsigned char>(GHOST.first + (k == 'h'   ? 7
                                                                   : k == 'l' ? 6
                                                                   : k == 'b' ? 5
                                                                              : 4)));
        }
    soul.outline(INK);
    c.blit(soul, 0, 0);
    return c;
}

Canvas marble()
{
    Canvas c(32, 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const float fx = static_cast<float>(x), fy = static_cast<float>(y);
            const float v = std::sin((fx + fy) * 0.25f + 3.0f * periodicNoise(fx, fy, 32, 4, 91u));
            c.set(x, y, BONE.at(0.55f + 0.4f * v));
        }
    return c;
}

// ---- The title ------------------------------------------------------------------

void titleLogo(Canvas& c, const std::string& text, int y, int scale)
{
    int width = 0;
    for (char ch : text) width += ch == ' ' ? scale * 3 : (static_cast<int>(glyphShape(ch)[0].size()) + 1) * scale;
    width -= scale;
    Canvas logo(320, 6 * scale + 2);
    int x = (320 - width) / 2;
    // Solid letters in three tones of molten gold, white hot at the top.
    const unsigned char tones[3] = {FONT.at(1.0f), FONT.at(0.6f), FONT.at(0.15f)};
    for (char ch : text) {
        if (ch == ' ') {
            x += scale * 3;
            continue;
        }
        const auto& s = glyphShape(ch);
        for (int r = 0; r < 6; ++r)
            for (std::size_t k = 0; k < s[0].size(); ++k)
                if (s[static_cast<std::size_t>(r)][k] == '#')
                    for (int dy = 0; dy < scale; ++dy) {
                        const int py = 1 + r * scale + dy;
                        const unsigned char tone = tones[std::min(2, (py - 1) * 3 / (6 * scale))];
                        logo.fillRect(x + static_cast<int>(k) * scale, py, scale, 1, tone);
                    }
        x += (static_cast<int>(s[0].size()) + 1) * scale;
    }
    logo.outline(FONT_EDGE);
    c.blit(logo, 0, y);
}

// Under the logo: both ships as they fly. The game writes each ship's keys
// beside it, and the keys that pause and go back, as the player bound them.
// The menu lines start below, at y = 80.
void controlsLegend(Canvas& c)
{
    c.blit(shipPicture(0, 1.0f), 30, 43);
    c.blit(shipPicture(1, 1.0f), 30, 61);
}

}  // namespace

int buildingWidth(int type)
{
    return BUILDING_WIDTH[type];
}

void addBuildings(std::vector<Picture>& out)
{
    out.push_back({"Bighouse", house(BUILDING_WIDTH[0], BUILDING_HEIGHT[0], RED, BONE, 0b1011), Tree::Game});
    const Ramp roofs[4] = {RED, GREEN, BLUE, WOOD};
    const Ramp walls[4] = {BONE, WOOD, BONE, SKIN};
    for (int i = 0; i < 4; ++i)
        out.push_back({"house" + std::to_string(i + 1),
                       house(BUILDING_WIDTH[1 + i], BUILDING_HEIGHT[1 + i], roofs[i], walls[i], 1 + i % 3),
                       Tree::Game});
    out.push_back({"fortup", fort(BUILDING_WIDTH[5], BUILDING_HEIGHT[5], false), Tree::Game});
    out.push_back({"fortdown", fort(BUILDING_WIDTH[6], BUILDING_HEIGHT[6], true), Tree::Game});
    out.push_back({"fortdsup", hangingFort(), Tree::Game});
    out.push_back({"support", support(BUILDING_WIDTH[8], BUILDING_HEIGHT[8]), Tree::Game});
    out.push_back({"support2", support(BUILDING_WIDTH[9], BUILDING_HEIGHT[9]), Tree::Game});
    out.push_back({"support3", support(BUILDING_WIDTH[10], BUILDING_HEIGHT[10]), Tree::Game});
    // The pool's house animation: the windows light up one after another.
    for (int i = 0; i < 4; ++i)
        out.push_back({"house" + std::to_string(i + 1), house(18, 14, RED, WOOD, (1 << i) - 1), Tree::Pool});
}

void addInterface(std::vector<Picture>& out)
{
    out.push_back({"soulbox", soulBox(), Tree::Game});
    const char* const icons[7] = {"laserpic", "storppic", "heatmpic", "bombpic", "mtorppic", "flamepic", "bbpic"};
    for (int i = 0; i < 7; ++i) out.push_back({icons[i], weaponIcon(i), Tree::Game});
    for (int i = 0; i < 9; ++i)
        out.push_back({"weapbox" + std::to_string(i + 1), weaponFrame(static_cast<float>(i) / 8.0f), Tree::Pool});
    out.push_back({"gate1", gate(32), Tree::Pool});
    out.push_back({"gate64b", gate(64), Tree::Game});
    out.push_back({"marble", marble(), Tree::Pool});
}

void addWalls(std::vector<Picture>& out)
{
    const auto survey = fitWallNeighbourhoods();
    for (int t = 1; t <= WALL_TYPES; ++t)
        out.push_back({"walls" + std::to_string(t), wallTile(t, survey[static_cast<std::size_t>(t - 1)]), Tree::Pool});
}

void addFontLetters(std::vector<Picture>& out)
{
    for (char ch = '0'; ch <= '9'; ++ch) out.push_back({"lett" + std::to_string(ch), largeLetter(ch), Tree::Pool});
    for (char ch = 'A'; ch <= 'Z'; ++ch) out.push_back({"lett" + std::to_string(ch), largeLetter(ch), Tree::Pool});
    out.push_back({"colon", largeLetter(':'), Tree::Pool});
}

void addTitle(std::vector<Picture>& out)
{
    Canvas c(320, 200);
    // Sky: deep crimson at the top fading to black where the menu sits.
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) {
            const float t = static_cast<float>(y) / 200.0f;
            const float dither = ((x + y) % 2 == 0) ? 0.03f : -0.03f;
            float v = 0.75f - 1.2f * t + dither +
                      0.05f * periodicNoise(static_cast<float>(x), static_cast<float>(y), 320, 10, 5u);
            if (v > 0.0f) c.set(x, y, DEEP.at(v));
        }
    // Cave walls framing the picture, lit from the fire.
    for (int y = 0; y < 200; ++y) {
        const float fy = static_cast<float>(y);
        const int left =
            static_cast<int>(6.0f + 5.0f * periodicNoise(0, fy, 200, 8, 21u) + 4.0f * std::sin(fy * 0.05f));
        const int right = static_cast<int>(8.0f + 6.0f * periodicNoise(0, fy, 200, 8, 22u));
        for (int x = 0; x < left; ++x) c.set(x, y, ROCK.at(0.12f + 0.25f * static_cast<float>(x) / 12.0f));
        for (int x = 0; x < right; ++x) c.set(319 - x, y, ROCK.at(0.1f + 0.3f * static_cast<float>(x) / 14.0f));
        if (left > 0) c.set(left, y, ROCK.at(0.6f));
    }
    titleLogo(c, "SOUL RESCUE", 5, 5);
    controlsLegend(c);
    // The floor of fire below the menu.
    for (int x = 0; x < 320; ++x) {
        const float h = 5.0f + 3.0f * periodicNoise(static_cast<float>(x), 0, 320, 32, 33u);
        for (int y = 0; y < static_cast<int>(h); ++y)
            c.set(x, 199 - y, HEAT.at(0.9f - 0.8f * static_cast<float>(y) / h));
    }
    out.push_back({"title", c, Tree::Game});
}

std::vector<Picture> buildPictures()
{
    std::vector<Picture> out;
    addShips(out);
    addShots(out);
    addEffects(out);
    addBonuses(out);
    addAliens(out);
    addSouls(out);
    addBuildings(out);
    addInterface(out);
    addWalls(out);
    addFontLetters(out);
    addTitle(out);
    return out;
}

}  // namespace art
