// Seeded key scripts for long and damaged runs of the game: the ships fly,
// turn and fire, the game is paused, left for the title screen and started
// again. The same seed writes the same script on every build and compiler.
#pragma once

#include <cstdint>
#include <string>

namespace soak {

// A small generator of our own: the standard distributions differ between
// library versions, and the scripts must not.
class Rng {
  public:
    explicit Rng(std::uint64_t seed) : state(seed) {}
    std::uint64_t next();
    // 0 .. n-1 (n > 0).
    int below(int n);
    // lo .. hi inclusive.
    int between(int lo, int hi) { return lo + below(hi - lo + 1); }
    // True once in `n` draws on average.
    bool oneIn(int n) { return below(n) == 0; }

  private:
    std::uint64_t state;
};

// What a script does besides flying.
struct Shape {
    std::uint64_t frames = 10000;  // frames the script covers
    unsigned gameSeed = 1;         // the `seed S` line
    int firstStart = 10;           // frame of the first start key (1 or 2)
    int startEveryMin = 100;       // a start key this often: harmless in a game,
    int startEveryMax = 250;       // it begins a new one on the title screen
    int twoPlayersOneIn = 4;       // a start key is 2 (two players) once in this many
    int stageOneIn = 10;           // S (change stage) before a start key
    int pauseOneIn = 1500;         // per frame: P, and P again a little later
    int quitOneIn = 2500;          // per frame: back to the title (a start key, then Escape)
    int toggleOneIn = 4000;        // per frame: one of F6, F7, F8
    int flyFrom = 0;               // the pilots start at this frame
    // One game per run: from checksFrom on, P and then Escape in place of
    // the start keys. In a game the pause takes the Escape (no
    // harm); on the title screen, where a game over leads, Escape ends the
    // program, so no second game starts at the stage's first level. A quit
    // is then Escape alone.
    bool oneGame = false;
    int checksFrom = 600;           // oneGame: frame of the first check, once the level has begun
    bool twoPlayersOnQuit = false;  // the start key before a quit's Escape is always 2
};

// The soak shape: everything on.
Shape soakShape(std::uint64_t frames, unsigned gameSeed);
// The drill shape: start a game and fly; no pause, no quitting, no toggles.
Shape playShape(std::uint64_t frames, unsigned gameSeed);
// The level soak: the soak shape in one game of the level the run warps to;
// the program ends when that game does (see Shape::oneGame).
Shape levelShape(std::uint64_t frames, unsigned gameSeed);
// The memory soak: game after game, all alike (two players, the first level
// of the stage) once the first is over, so that the program's memory levels
// out and whatever it keeps growing shows.
Shape memoryShape(std::uint64_t frames, unsigned gameSeed);

// Script text for the input-script reader: a `seed S` line, then one
// `FRAME down|up KEY` line per event, frames never decreasing. A start,
// stage, pause, quit or toggle key is always alone in its frame and the
// next, so the game reads it from its last-key byte.
std::string makeScript(const Shape& shape, std::uint64_t scriptSeed);

}  // namespace soak
