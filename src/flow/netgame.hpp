// The start of a network game from the command line: what this side offers
// in the handshake, and the host's seed and warp taken by both.
#pragma once

#include <string>

#include "flow/options.hpp"

// Nothing for a game on one machine. Otherwise connects (the host waits for
// the other player); on success *seed and the warp of *line are the host's,
// and the random generator is seeded with them. False with one line.
bool startNetworkGame(CommandLine* line, unsigned* seed, std::string* error);
