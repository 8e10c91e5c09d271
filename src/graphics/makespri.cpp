/*
 * Builds the game's sprite data in stages, each reading what an earlier one saved. Pool images
 * become sprite sets, a table row becomes a frame script, the two are joined into an animation,
 * and numbered animations are gathered into an animation set. The stages pass data through files,
 * not memory, so their order matters. The compilers start by selecting the pool, and those with
 * output for the game switch to the real tree between loading and saving. The tables are matched
 * by position, so an entry added to one needs its partner in the others.
 */
#include "graphics/makespri.hpp"

#include "foundation/general.hpp"
#include "graphics/animation.hpp"
#include "graphics/animationset.hpp"
#include "graphics/frames.hpp"
#include "graphics/sprite.hpp"
#include "graphics/spriteset.hpp"
#include "platform/platform.hpp"

// ---- Sprite sets -----------------------------------------------------------------
// Names, pool image counts (sprites), and whether the game loads the set itself.

const String NAMESST[NUM_SPRITESETS] = {"p1ship1", "p1ship2", "p1ship3", "p1ship4", "p2ship1", "p2ship2", "p2ship3",
                                        "p2ship4", "sTorp",   "mTorp",   "heatm1",  "heatm2",  "bomb",    "plexpl1",
                                        "plexpl2", "explsm",  "damagf",  "energy",  "quick",   "point",   "weapor",
                                        "alien",   "circle",  "snake",   "galien",  "palien",  "ralien",  "soulman",
                                        "soulwom", "soulchi", "soullie", "gate",    "walls",   "weapbox", "house"};

// In the order of NAMESST: the 33 at index 32 belongs to "walls". A FRAMES row may only use sprite
// indices below the count given here for the set of the same name.
const std::int16_t NUMSPRITES[NUM_SPRITESETS] = {1, 1, 5, 5, 1, 1, 5, 5, 2, 2, 4, 4, 2, 5, 7,  5, 2, 4,
                                                 3, 2, 7, 6, 3, 2, 6, 6, 6, 9, 7, 3, 5, 1, 33, 9, 4};

// TRUE for sTorp, mTorp, bomb and walls, the four sets without an entry in NAMEANM. The other sets
// stay in the pool, where anmCompiler picks them up and stores their sprites inside the animation.
const Bool SAVESPRITESET[NUM_SPRITESETS] = {FALSE, FALSE, FALSE, FALSE, FALSE, FALSE, FALSE, FALSE, TRUE,
                                            TRUE,  FALSE, FALSE, TRUE,  FALSE, FALSE, FALSE, FALSE, FALSE,
                                            FALSE, FALSE, FALSE, FALSE, FALSE, FALSE, FALSE, FALSE, FALSE,
                                            FALSE, FALSE, FALSE, FALSE, FALSE, TRUE,  FALSE, FALSE};

// ---- Animations ------------------------------------------------------------------

const String NAMEANM[NUM_ANIMATION_FILES] = {
    "p1ship1", "p1ship2", "p1ship3", "p1ship4", "p2ship1", "p2ship2", "p2ship3", "p2ship4",
    "heatm1",  "heatm2",  "plexpl1", "plexpl2", "explsm",  "damagf",  "energy",  "quick",
    "point",   "weapor",  "alien",   "circle",  "snake",   "galien",  "palien",  "ralien",
    "soulman", "soulwom", "soulchi", "soullie", "gate",    "weapbox", "house"};

// The ten FALSE entries are the ship and heatm animations. They stay in the pool because
// astCompiler reads them there and packs them into the sets of NAMEAST.
const Bool SAVEANIMATION[NUM_ANIMATION_FILES] = {
    FALSE, FALSE, FALSE, FALSE, FALSE, FALSE, FALSE, FALSE, FALSE, FALSE, TRUE, TRUE, TRUE, TRUE, TRUE, TRUE,
    TRUE,  TRUE,  TRUE,  TRUE,  TRUE,  TRUE,  TRUE,  TRUE,  TRUE,  TRUE,  TRUE, TRUE, TRUE, TRUE, TRUE};

// Each row: number of frames, sprite index per frame, delay per frame
// (updates), hold the last frame (1) or loop (0).
const FrameStruct FRAMES[NUM_ANIMATION_FILES] = {
    {1, {0}, {1}, 1},                                                                     // p1ship1
    {1, {0}, {1}, 1},                                                                     // p1ship2
    {5, {0, 1, 2, 3, 4}, {5, 5, 5, 5, 5}, 1},                                             // p1ship3
    {5, {0, 1, 2, 3, 4}, {5, 5, 5, 5, 5}, 1},                                             // p1ship4
    {1, {0}, {1}, 1},                                                                     // p2ship1
    {1, {0}, {1}, 1},                                                                     // p2ship2
    {5, {0, 1, 2, 3, 4}, {5, 5, 5, 5, 5}, 1},                                             // p2ship3
    {5, {0, 1, 2, 3, 4}, {5, 5, 5, 5, 5}, 1},                                             // p2ship4
    {12, {0, 1, 0, 1, 0, 1, 2, 3, 2, 3, 2, 3}, {4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4}, 0},  // heatm1
    {12, {0, 1, 0, 1, 0, 1, 2, 3, 2, 3, 2, 3}, {4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4}, 0},  // heatm2
    {5, {4, 3, 2, 1, 0}, {5, 5, 5, 5, 5}, 1},                                             // plexpl1
    {7, {0, 1, 2, 3, 4, 5, 6}, {5, 5, 5, 5, 5, 5, 5}, 1},                                 // plexpl2
    {5, {0, 1, 2, 3, 4}, {5, 5, 5, 5, 5}, 1},                                             // explsm
    {2, {0, 1}, {4, 4}, 0},                                                               // damagf
    {6, {0, 1, 2, 3, 2, 1}, {15, 7, 7, 7, 5, 5}, 0},                                      // energy
    {4, {0, 1, 0, 2}, {7, 7, 7, 7}, 0},                                                   // quick
    {2, {0, 1}, {5, 40}, 0},                                                              // point
    {20,
     {0, 1, 2, 3, 4, 5, 6, 5, 4, 3, 2, 1, 0, 1, 2, 3, 2, 1, 0, 1},
     {40, 2, 2, 2, 2, 4, 6, 4, 2, 2, 2, 2, 2, 4, 6, 8, 6, 4, 4, 6},
     0},                                                                       // weapor
    {7, {0, 1, 2, 3, 4, 5, 1}, {5, 5, 5, 5, 5, 5, 5}, 0},                      // alien
    {5, {0, 1, 2, 1, 2}, {50, 2, 2, 2, 2}, 0},                                 // circle
    {2, {0, 1}, {25, 5}, 0},                                                   // snake
    {7, {0, 1, 2, 3, 4, 5, 1}, {5, 5, 5, 5, 5, 5, 5}, 0},                      // galien
    {7, {0, 1, 2, 3, 4, 5, 1}, {5, 5, 5, 5, 5, 5, 5}, 0},                      // palien
    {7, {0, 1, 2, 3, 4, 5, 1}, {5, 5, 5, 5, 5, 5, 5}, 0},                      // ralien
    {10, {0, 1, 0, 2, 3, 4, 5, 6, 7, 8}, {30, 5, 5, 5, 5, 5, 5, 5, 5, 5}, 0},  // soulman
    {18,
     {0, 1, 2, 3, 4, 3, 4, 3, 5, 6, 5, 6, 5, 3, 4, 3, 2, 1},
     {50, 4, 4, 10, 10, 10, 10, 20, 10, 10, 10, 10, 20, 10, 10, 10, 10, 10},
     0},                                                              // soulwom
    {4, {0, 1, 2, 1}, {7, 6, 7, 6}, 0},                               // soulchi
    {8, {0, 1, 2, 3, 4, 3, 2, 1}, {70, 5, 5, 5, 25, 10, 10, 10}, 0},  // soullie
    {1, {0}, {1}, 1},                                                 // gate
    {16,
     {0, 1, 2, 3, 4, 5, 6, 7, 8, 7, 6, 5, 4, 3, 2, 1},
     {8, 6, 4, 2, 2, 2, 4, 6, 8, 6, 4, 2, 2, 2, 4, 6},
     0},                                                                 // weapbox
    {7, {0, 1, 2, 3, 2, 1, 0}, {200, 200, 200, 200, 200, 200, 200}, 0},  // house
};

// ---- Animation sets ----------------------------------------------------------------

const String NAMEAST[NUM_ANIMATIONSETS] = {"p1ship", "p2ship", "heatm"};
// These add up to the ten animations kept in the pool. A count of 4 for "p1ship" takes in p1ship1
// to p1ship4, so those names must exist in NAMEANM.
const std::int16_t NUMANIMATIONS[NUM_ANIMATIONSETS] = {4, 4, 2};

// ---- The tools -------------------------------------------------------------------------

void makeSprites()
{
    // The sprite sets come first because anmCompiler below loads each one by its animation's name.
    for (int i = 0; i < NUM_SPRITESETS; ++i) sstCompiler(NAMESST[i], NUMSPRITES[i], SAVESPRITESET[i]);
    for (int i = 0; i < NUM_ANIMATION_FILES; ++i) {
        // The script must be saved before anmCompiler reads it back. A script may show a sprite
        // more than once: "energy" has 4 sprites but 6 frames, and one loop lasts 15 + 7 + 7 + 7 +
        // 5 + 5 = 46 updates.
        fraCompiler(NAMEANM[i], FRAMES[i]);
        anmCompiler(NAMEANM[i], SAVEANIMATION[i]);
    }
    // Runs after the loop above, since a set needs all its numbered animations on disk.
    for (int i = 0; i < NUM_ANIMATIONSETS; ++i) astCompiler(NAMEAST[i], NUMANIMATIONS[i]);
    platform::consoleLine("All done");
    platform::consoleWaitKey();
}

void sstCompiler(const String& name, int count, Bool toGame)
{
    pathToPool();
    // With nothing to pack, no file is written, but the pool stays selected.
    if (count <= 0) return;
    SpriteSet* set = new SpriteSet();
    set->loadSprs(name, count);
    // Switching any earlier would make loadSprs look for the images in the game tree.
    if (toGame) pathToReal();
    set->save(name);
    delete set;
}

// The script is only an intermediate product, so it is saved to the pool whatever the animation's
// own destination is.
void fraCompiler(const String& name, FrameStruct frames)
{
    pathToPool();
    Frames script(frames);
    script.save(name);
}

void anmCompiler(const String& name, Bool toGame)
{
    pathToPool();
    Animation* animation = new Animation();
    animation->loadFraAndSst(name);
    // Both inputs come from the pool, so the switch has to wait until they are loaded.
    if (toGame) pathToReal();
    animation->save(name);
    delete animation;
}

void astCompiler(const String& name, int count)
{
    pathToPool();
    if (count <= 0) return;
    AnimationSet* set = new AnimationSet();
    // loadAnms takes its count as one byte, so count must not exceed 255: 256 would become 0 and
    // give an empty set.
    set->loadAnms(name, static_cast<unsigned char>(count));
    pathToReal();
    set->save(name);
    delete set;
}

// Fills the slots in the order that Alphabet::letterIndex expects, so a change to one needs the
// same change to the other.
void fontCompiler(const String& name)
{
    constexpr int digits = 10;   // "0".."9": sprites 0..9
    constexpr int letters = 26;  // "A".."Z": sprites 10..35
    pathToPool();
    SpriteSet* set = new SpriteSet();
    for (int i = 0; i < digits; ++i) {
        Sprite* sprite = new Sprite();
        // Image names carry the character code, and 48 is the code of "0": the digit 7 comes from
        // lett55 and goes to slot 7.
        sprite->load(String("lett") + String(static_cast<float>(48 + i)));
        set->setSprite(i, sprite);
    }
    for (int i = 0; i < letters; ++i) {
        Sprite* sprite = new Sprite();
        // 65 is the code of "A". For "C", i is 2, so lett67 goes to slot 12, and letterIndex gives
        // the same 67 - 55 = 12.
        sprite->load(String("lett") + String(static_cast<float>(65 + i)));
        set->setSprite(digits + i, sprite);
    }
    Sprite* colon = new Sprite();
    colon->load(String("colon"));
    // Slot 10 + 26 = 36, right behind "Z".
    set->setSprite(digits + letters, colon);
    pathToReal();
    set->save(name);
    delete set;
}

// Reads and writes in the pool, and the new name leaves the source image as it was.
void imageAdder(const String& name, int delta)
{
    pathToPool();
    Sprite image;
    image.load(name);
    // The cast back to one byte makes values wrap in both directions: 250 with delta 10 becomes 4,
    // and 3 with delta -5 becomes 254.
    for (int y = 0; y < image.yGetSize(); ++y)
        for (int x = 0; x < image.xGetSize(); ++x)
            image.pixel(x, y) = static_cast<unsigned char>(image.pixel(x, y) + delta);
    image.save(name + String("f"));
}
