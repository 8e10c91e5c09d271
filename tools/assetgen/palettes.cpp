#include "palettes.hpp"

#include <algorithm>

#include "roles.hpp"

namespace art {
namespace {

struct Rgb {
    float r, g, b;  // 6-bit DAC units, 0..63
};

Rgb mix(Rgb a, Rgb b, float t)
{
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

unsigned char dac(float v)
{
    return static_cast<unsigned char>(std::clamp(v + 0.5f, 0.0f, 63.0f));
}

void put(Palette& p, int index, Rgb c)
{
    p.setRGBColor(index, RGBColor(dac(c.r), dac(c.g), dac(c.b)));
}

// A ramp through the given stops, evenly spaced.
void ramp(Palette& p, const Ramp& r, const std::vector<Rgb>& stops)
{
    for (int i = 0; i < r.count; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(r.count - 1) * static_cast<float>(stops.size() - 1);
        const int k = std::min(static_cast<int>(t), static_cast<int>(stops.size()) - 2);
        put(p, r.first + i, mix(stops[k], stops[k + 1], t - static_cast<float>(k)));
    }
}

// One level look: rock, accent, deep rock and the flame gradient.
struct Theme {
    std::vector<Rgb> rock, accent, deep, heat;
};

void commonEntries(Palette& p)
{
    put(p, 0, {0, 0, 0});
    put(p, UI_WHITE, {63, 63, 63});
    put(p, UI_LIGHT, {48, 50, 54});
    put(p, UI_FPS, {63, 63, 18});
    put(p, UI_CYAN, {20, 58, 63});
    put(p, UI_ORANGE, {63, 40, 10});
    put(p, UI_MID, {30, 31, 36});
    put(p, UI_DARK, {16, 16, 20});
    put(p, UI_BLACK, {4, 4, 6});
    ramp(p, FONT, {{40, 18, 4}, {58, 36, 8}, {63, 52, 18}, {63, 62, 44}, {63, 63, 60}});
    put(p, FONT_EDGE, {6, 2, 2});
    put(p, FONT_GLINT, {63, 63, 63});

    ramp(p, STEEL, {{6, 7, 10}, {20, 22, 28}, {40, 43, 48}, {60, 62, 63}});
    ramp(p, GREEN, {{2, 10, 2}, {8, 30, 6}, {26, 52, 10}, {52, 63, 34}});
    ramp(p, PURPLE, {{8, 2, 14}, {24, 8, 38}, {44, 22, 58}, {60, 48, 63}});
    ramp(p, RED, {{14, 0, 2}, {38, 4, 4}, {58, 18, 10}, {63, 46, 36}});
    ramp(p, BLUE, {{2, 4, 16}, {6, 18, 44}, {16, 42, 63}, {46, 60, 63}});
    ramp(p, FLAME, {{28, 2, 0}, {56, 16, 0}, {63, 40, 4}, {63, 58, 24}, {63, 63, 56}});
    ramp(p, SKIN, {{14, 6, 4}, {36, 20, 12}, {54, 36, 24}, {63, 52, 42}});
    ramp(p, P1, {{2, 8, 20}, {6, 22, 46}, {14, 42, 63}, {40, 60, 63}});
    ramp(p, WOOD, {{10, 5, 2}, {26, 14, 6}, {40, 26, 12}, {54, 40, 22}});
    ramp(p, ROSE, {{16, 2, 8}, {40, 8, 24}, {58, 26, 42}, {63, 50, 58}});
    ramp(p, GOLD, {{16, 8, 0}, {42, 26, 2}, {60, 46, 8}, {63, 62, 36}});
    ramp(p, P2, {{4, 14, 2}, {12, 34, 4}, {30, 56, 8}, {52, 63, 30}});
    ramp(p, GLASS, {{2, 10, 16}, {6, 30, 40}, {24, 54, 60}, {56, 63, 63}});
    ramp(p, BONE, {{18, 14, 8}, {36, 32, 22}, {52, 50, 40}, {63, 62, 56}});
    // Souls glow in spring green and aqua: a hue that no level's flames use.
    ramp(p, GHOST,
         {{1, 6, 6}, {3, 16, 15}, {5, 26, 23}, {9, 36, 31}, {16, 46, 39}, {26, 56, 46}, {38, 63, 52}, {50, 63, 56}});
    ramp(p, SHADOW, {{2, 1, 4}, {8, 6, 12}, {16, 14, 22}, {26, 24, 32}});
}

Palette themed(const Theme& t)
{
    Palette p;
    commonEntries(p);
    ramp(p, ROCK, t.rock);
    ramp(p, ACCENT, t.accent);
    ramp(p, DEEP, t.deep);
    ramp(p, HEAT, t.heat);
    // Unused entries between the ramps stay black.
    return p;
}

// game1: hell. Basalt lit by lava, flames from blood red to white heat.
const Theme HELL{{{4, 1, 1}, {16, 5, 4}, {30, 12, 8}, {44, 24, 14}, {56, 38, 24}},
                 {{20, 0, 0}, {48, 8, 0}, {63, 34, 0}, {63, 60, 20}},
                 {{2, 0, 0}, {10, 3, 3}, {20, 8, 6}},
                 {{5, 0, 0}, {18, 1, 0}, {36, 4, 0}, {52, 14, 0}, {60, 30, 2}, {63, 44, 8}, {63, 54, 20}}};
// game2: frozen. Blue ice with cyan crystals, cold flames of blue, lavender and white.
const Theme ICE{{{2, 4, 12}, {8, 16, 30}, {20, 34, 48}, {38, 52, 60}, {58, 63, 63}},
                {{0, 10, 20}, {6, 32, 48}, {24, 56, 63}, {56, 63, 63}},
                {{1, 2, 8}, {4, 10, 20}, {10, 20, 34}},
                {{0, 1, 6}, {1, 3, 20}, {4, 10, 38}, {14, 20, 54}, {28, 32, 62}, {42, 42, 63}, {54, 50, 63}}};
// game3: the plains. Sandstone and ochre, dusty orange flames.
const Theme SAND{{{8, 4, 1}, {24, 14, 5}, {40, 26, 10}, {54, 40, 20}, {63, 54, 34}},
                 {{10, 12, 2}, {22, 30, 6}, {38, 46, 12}, {56, 60, 30}},
                 {{4, 2, 0}, {14, 8, 3}, {26, 16, 6}},
                 {{4, 2, 0}, {14, 6, 1}, {28, 12, 2}, {44, 24, 4}, {56, 38, 8}, {62, 48, 16}, {63, 56, 26}}};
// game4: the morgue. Cold bone grey stone, sickly green flames.
const Theme MORGUE{{{3, 4, 4}, {12, 15, 14}, {24, 28, 26}, {38, 42, 38}, {54, 58, 50}},
                   {{4, 12, 4}, {10, 30, 8}, {26, 50, 14}, {50, 63, 36}},
                   {{1, 2, 2}, {6, 8, 7}, {12, 15, 13}},
                   {{1, 3, 1}, {2, 10, 2}, {6, 22, 4}, {14, 34, 6}, {26, 42, 8}, {44, 52, 14}, {58, 60, 30}}};
// game5: chaos. Violet crystal rock, magenta flames.
const Theme CHAOS{{{4, 1, 8}, {14, 5, 24}, {28, 12, 40}, {42, 24, 54}, {58, 44, 63}},
                  {{10, 0, 16}, {36, 4, 36}, {60, 20, 52}, {63, 52, 63}},
                  {{2, 0, 4}, {8, 2, 14}, {16, 6, 24}},
                  {{3, 0, 6}, {12, 0, 18}, {26, 2, 34}, {42, 6, 46}, {56, 16, 52}, {63, 34, 60}, {63, 50, 63}}};

// The title: a deep red sky over black rock, a hell-fire glow.
const Theme TITLE{{{2, 0, 2}, {10, 2, 6}, {22, 6, 10}, {38, 12, 12}, {54, 26, 16}},
                  {{8, 0, 0}, {36, 4, 0}, {60, 30, 0}, {63, 60, 28}},
                  {{0, 0, 1}, {4, 1, 4}, {10, 2, 8}},
                  {{2, 0, 2}, {14, 0, 4}, {32, 2, 4}, {52, 12, 2}, {63, 32, 2}, {63, 54, 14}, {63, 63, 48}}};

// The dimmed pause look: a level of any theme seen through grey glass,
// text still bright.
Palette dimmed(const Palette& source)
{
    Palette p = source;
    for (int i = ROCK.first; i < 256; ++i) {
        const RGBColor c = source.getRGBColor(i);
        const float grey = 0.3f * c.getRed() + 0.5f * c.getGreen() + 0.2f * c.getBlue();
        const Rgb g{grey * 0.45f, grey * 0.45f, grey * 0.55f};
        const Rgb s{c.getRed() * 0.25f, c.getGreen() * 0.25f, c.getBlue() * 0.25f};
        put(p, i, mix(s, g, 0.6f));
    }
    return p;
}

}  // namespace

std::vector<NamedPalette> buildPalettes()
{
    std::vector<NamedPalette> out;
    out.push_back({"intro", themed(TITLE)});
    out.push_back({"link", themed(TITLE)});
    out.push_back({"game1", themed(HELL)});
    out.push_back({"game2", themed(ICE)});
    out.push_back({"game3", themed(SAND)});
    out.push_back({"game4", themed(MORGUE)});
    out.push_back({"game5", themed(CHAOS)});
    out.push_back({"pause", dimmed(themed(HELL))});
    return out;
}

}  // namespace art
