// Start-up of the game branch of the program entry.
#pragma once

#include "flow/options.hpp"

// Loads every module's statics in module order, then the palettes and
// sprites of the screens. May be called again (each loader replaces what an
// earlier call loaded).
void loadAllStatics();
void freeAllStatics();

// The directory holding the running executable ("" if unknown).
std::string executableDirectory();
// Changes into --data DIR, else into data/ beside the executable if there is
// one. Returns false (with a reason) only when an explicit --data fails.
bool enterDataDirectory(const CommandLine& line, const std::string& exeDir, std::string* error);

// The whole game branch: platform, data directory, statics, the outer loop
// of title screen and games, tear-down. Returns the exit status.
int runGame(const CommandLine& line);
