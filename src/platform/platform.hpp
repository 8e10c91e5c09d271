// platform/: the game's interface, start-up; realisations; rooms by concern.
//
// The operations the game needs of the machine: the display, the keys, the
// clock and the console. Game code includes this and nothing else of the
// system. The entry, tests and tools also include startup.hpp, replay.hpp and
// inspection.hpp. Each realisation (the window, headless for tests, CI,
// benchmarks and replays) implements realisation.hpp, chosen once by init.
#pragma once

#include "platform/console/console.hpp"
#include "platform/controls/actions.hpp"
#include "platform/input/keys.hpp"
#include "platform/picture/display.hpp"
#include "platform/picture/scene.hpp"
#include "platform/time/game_time.hpp"
