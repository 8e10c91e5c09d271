// The asset compiler tools: single pool images become the sprite sets,
// frame scripts, animations and animation sets that the game loads.
#pragma once

#include <cstdint>

#include "foundation/enums.hpp"
#include "foundation/string.hpp"
#include "graphics/frames.hpp"

constexpr int NUM_SPRITESETS = 35;
constexpr int NUM_ANIMATION_FILES = 31;
constexpr int NUM_ANIMATIONSETS = 3;

// Sprite sets: name, number of pool images, whether the set goes to the
// game tree (the game loads it directly) or stays in the pool.
extern const String NAMESST[NUM_SPRITESETS];
extern const std::int16_t NUMSPRITES[NUM_SPRITESETS];
extern const Bool SAVESPRITESET[NUM_SPRITESETS];

// Animations: each reuses the sprite set of its own name.
extern const String NAMEANM[NUM_ANIMATION_FILES];
extern const Bool SAVEANIMATION[NUM_ANIMATION_FILES];
extern const FrameStruct FRAMES[NUM_ANIMATION_FILES];

// Animation sets: built from the pool animations name1 .. nameN.
extern const String NAMEAST[NUM_ANIMATIONSETS];
extern const std::int16_t NUMANIMATIONS[NUM_ANIMATIONSETS];

// Every table in dependency order, then "All done" and a key wait.
void makeSprites();
void sstCompiler(const String& name, int count, Bool toGame);
void fraCompiler(const String& name, FrameStruct frames);
void anmCompiler(const String& name, Bool toGame);
void astCompiler(const String& name, int count);
// The large font: pool images lett48..lett57, lett65..lett90 and colon.
void fontCompiler(const String& name);
// Pool image name, every pixel plus delta (mod 256), saved as name + "f".
void imageAdder(const String& name, int delta);
