// The operations the game needs of the machine: the display, the keys, the
// clock and the console. Game code includes this and nothing else of the
// system. The entry, tests and tools also include startup.hpp, replay.hpp and
// inspection.hpp. Each realisation (the window, headless for tests, CI,
// benchmarks and replays) implements realisation.hpp, chosen once by init.
#pragma once

#include "platform/actions.hpp"
#include "platform/clock.hpp"
#include "platform/console.hpp"
#include "platform/display.hpp"
#include "platform/keys.hpp"
#include "platform/scene.hpp"
