/*
 * Measures how far each actor's edge pixels stand apart from the flame colours. Actors are loaded
 * once as palette indices; each frame is split into an outline and a rim, and those indices are
 * then looked up in every level palette and compared with each entry of the HEAT ramp. Two checks
 * feed one verdict: the outline must be dark under the first level palette, and each palette's
 * weakest actor must reach MIN_EDGE_CONTRAST. A failure doesn't stop the run, so the whole table
 * is printed.
 */
#include "contrast.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "display/palette.hpp"
#include "foundation/general.hpp"
#include "graphics/makespri.hpp"
#include "graphics/sprite.hpp"
#include "loaded.hpp"
#include "roles.hpp"

namespace art {
namespace {

// Everything that flies, walks or stands in front of the flames. Flame
// tongues, fireworks sparks and explosions are fire themselves and left out.
const char* const SPRITES[] = {
    "enBullet", "enLaser", "pLaser", "frag",     "smaball",  "bigball",  "fbomb",    "redball",  "bossSup", "bossEnd",
    "bossmain", "weapbl",  "weappu", "weapde",   "weappi",   "specialx", "weapye",   "Bighouse", "house1",  "house2",
    "house3",   "house4",  "fortup", "fortdown", "fortdsup", "support",  "support2", "support3", "gate64b"};
const char* const SETS[] = {"sTorp", "mTorp", "bomb"};
const char* const ANIMATIONS[] = {"alien",   "circle",  "snake",   "galien", "palien", "ralien", "soulman",
                                  "soulwom", "soulchi", "soullie", "energy", "quick",  "point",  "weapor"};
const char* const ANIMATION_SETS[] = {"p1ship", "p2ship", "heatm"};
const char* const LEVEL_PALETTES[] = {"game1", "game2", "game3", "game4", "game5"};

void loadActors(Loaded& l)
{
    // Chooses the tree that the names below are looked up in, so it has to come before the first
    // load.
    pathToReal();
    for (const char* name : SPRITES) l.addSprite(name);
    for (const char* name : SETS) l.addSpriteSet(name);
    for (const char* name : ANIMATIONS) l.addAnimation(name);
    for (const char* name : ANIMATION_SETS) l.addAnimationSet(name);
}

float luminance(const RGBColor& c)
{
    // The weights add up to 1, so the result stays on the 0..63 scale of the channels.
    return 0.3f * c.getRed() + 0.59f * c.getGreen() + 0.11f * c.getBlue();
}

// Weighted colour distance in DAC units: green counts most, red least.
float distance(const RGBColor& a, const RGBColor& b)
{
    const float dr = static_cast<float>(a.getRed() - b.getRed());
    const float dg = static_cast<float>(a.getGreen() - b.getGreen());
    const float db = static_cast<float>(a.getBlue() - b.getBlue());
    // The weights add up to 9 and the root is divided by 3, which keeps the result within 0..63:
    // black against white gives sqrt(9 * 63 * 63) / 3 = 63.
    return std::sqrt(2.0f * dr * dr + 4.0f * dg * dg + 3.0f * db * db) / 3.0f;
}

// The sprite's two outermost rings of pixels: the outline, and the rim
// just inside it.
struct Rings {
    std::vector<unsigned char> outline, rim;
};

// Index 0 counts as empty, and so does everything beyond the picture, so a shape touching the
// sprite's border still has an outline there. A solid 5 x 5 block gives 16 outline pixels and 8
// rim pixels; its centre belongs to neither.
Rings rings(const Sprite& s)
{
    const int w = s.xGetSize(), h = s.yGetSize();
    auto solid = [&](int x, int y) { return x >= 0 && y >= 0 && x < w && y < h && s.pixel(x, y) != 0; };
    auto edge = [&](int x, int y) {
        return solid(x, y) && (!solid(x - 1, y) || !solid(x + 1, y) || !solid(x, y - 1) || !solid(x, y + 1));
    };
    Rings r;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (edge(x, y))
                r.outline.push_back(s.pixel(x, y));
            else if (solid(x, y) && (edge(x - 1, y) || edge(x + 1, y) || edge(x, y - 1) || edge(x, y + 1)))
                r.rim.push_back(s.pixel(x, y));
        }
    return r;
}

float meanDistance(const std::vector<unsigned char>& ring, const Palette& p, const RGBColor& flame)
{
    // An empty ring scores 0, so in the caller's maximum the other ring decides. A frame with no
    // solid pixel scores 0 on both and fails the contrast check.
    if (ring.empty()) return 0.0f;
    float sum = 0.0f;
    for (unsigned char c : ring) sum += distance(p.getRGBColor(c), flame);
    return sum / static_cast<float>(ring.size());
}

float meanLuminance(const std::vector<unsigned char>& ring, const Palette& p)
{
    float sum = 0.0f;
    for (unsigned char c : ring) sum += luminance(p.getRGBColor(c));
    return ring.empty() ? 0.0f : sum / static_cast<float>(ring.size());
}

// An outline is dark when its pixels average below this luminance (0..63).
constexpr float DARK_OUTLINE = 8.0f;

}  // namespace

bool printContrastReport()
{
    Loaded l;
    loadActors(l);
    bool ok = true;
    const Palette first{String(LEVEL_PALETTES[0])};
    for (const Entry& a : l.entries()) {
        int light = 0;
        // The comparison adds 0 or 1 per frame. Null frames are skipped here but still count in
        // the total that is printed.
        for (const Sprite* frame : a.frames)
            light += frame != nullptr && meanLuminance(rings(*frame).outline, first) >= DARK_OUTLINE;
        if (light > 0) {
            std::printf("no dark outline: %s (%d of %zu frames)\n", a.name.c_str(), light, a.frames.size());
            ok = false;
        }
    }
    std::printf("palette  weakest  actor (frame)       flame  brightest flame  weakest 3\n");
    for (const char* name : LEVEL_PALETTES) {
        // The braces matter: with parentheses this line would declare a function named p instead
        // of loading a palette.
        Palette p{String(name)};
        struct Score {
            float value;
            std::string actor;
            int frame, flame;
        };
        std::vector<Score> perActor;
        float brightest = 0.0f;
        for (int i = HEAT.first; i < HEAT.first + HEAT.count; ++i)
            brightest = std::max(brightest, luminance(p.getRGBColor(i)));
        for (const Entry& a : l.entries()) {
            // Starts far above the largest possible distance, 63, so the first real frame replaces
            // it. An entry without usable frames keeps 1e9 and sorts last.
            Score worst{1e9f, a.name, 0, 0};
            for (std::size_t f = 0; f < a.frames.size(); ++f) {
                if (!a.frames[f]) continue;
                const Rings r = rings(*a.frames[f]);
                for (int i = HEAT.first; i < HEAT.first + HEAT.count; ++i) {
                    const RGBColor flame = p.getRGBColor(i);
                    // One ring standing out is enough: a dark outline may sink into a dark flame
                    // as long as the rim shows. Means of 5 for the outline and 30 for the rim
                    // score 30.
                    const float v = std::max(meanDistance(r.outline, p, flame), meanDistance(r.rim, p, flame));
                    if (v < worst.value) worst = {v, a.name, static_cast<int>(f), i};
                }
            }
            perActor.push_back(worst);
        }
        std::sort(perActor.begin(), perActor.end(), [](const Score& x, const Score& y) { return x.value < y.value; });
        // Safe to take because SPRITES alone puts entries in the list; front() needs at least one.
        const Score& w = perActor.front();
        std::string next;
        for (std::size_t k = 1; k < 4 && k < perActor.size(); ++k)
            next += perActor[k].actor + " " + std::to_string(static_cast<int>(perActor[k].value + 0.5f)) + "  ";
        std::printf("%-8s %7.1f  %-12s (%2d)  %5d  %15.1f  %s\n", name, static_cast<double>(w.value), w.actor.c_str(),
                    w.frame, w.flame, static_cast<double>(brightest), next.c_str());
        // The list is sorted by rising contrast, so if the weakest actor passes, all the others do
        // too.
        if (w.value < MIN_EDGE_CONTRAST) ok = false;
    }
    return ok;
}

}  // namespace art
