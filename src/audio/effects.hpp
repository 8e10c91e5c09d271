// The game's sound effects: what each one is made of, how much it matters
// when voices run short, and how soon it may sound again.
#pragma once

#include <cstdint>

#include "audio/synthesiser.hpp"

namespace audio {

enum class Sound : std::uint8_t {
    // Shots, by family.
    ShotLaser,       // the ships' laser
    ShotTorpedo,     // the ships' small torpedo
    ShotSpread,      // the ships' multi torpedo
    ShotHeat,        // the ships' heat missile
    ShotBomb,        // the ships' bomb
    ShotBall,        // the ships' big ball
    ShotFlame,       // a flame, from a ship, an alien or a turret
    ShotEnemy,       // enemy bullets and turret balls
    ShotEnemyLaser,  // enemy lasers, single and double
    ShotFountain,    // the fountains' bombs
    ShotBoss,        // the boss's missiles
    // What missiles and ships do to each other.
    HitShip,
    HitTarget,  // an alien or a building hit and still standing
    ExplosionSmall,
    ExplosionMedium,
    ExplosionLarge,
    // Collecting and leaving.
    SoulRescued,
    GateOpens,  // the last soul: the gate appears
    ThroughGate,
    BonusEnergy,
    BonusFire,
    BonusPoints,
    BonusWeapon,
    LeverSwitch,  // the special bonus silences a wall
    ClockTick,    // each of the clock's last ten seconds
    // The outcome of a level.
    LevelComplete,
    FastTime,
    OutOfTime,
    GameOver,
    // The title and link screens.
    MenuStart,
    MenuToggle,
    MenuBack,
};

constexpr int NUM_SOUNDS = static_cast<int>(Sound::MenuBack) + 1;

struct EffectInfo {
    const char* name;  // lower case, for files and reports
    Recipe recipe;
    int priority;   // a voice is taken only from an effect of the same or a lower priority
    int gapFrames;  // frames before the same effect may start again (0: no limit)
};

const EffectInfo& effectInfo(Sound sound);

}  // namespace audio
