// Start-up of the game branch of the program entry.
#pragma once

#include <cstdint>
#include <string>

#include "flow/options.hpp"

// Loads every module's statics in module order, then the palettes and
// sprites of the screens. May be called again (each loader replaces what an
// earlier call loaded).
void loadAllStatics();
void freeAllStatics();

// The directory holding the running executable ("" if unknown).
std::string executableDirectory();
// Changes into --data DIR, else into the first folder of the data lookup
// that holds the game's data. Returns false with a one-line reason when
// --data cannot be entered or no folder holds the data (the line names
// every folder tried).
bool enterDataDirectory(const CommandLine& line, const std::string& exeDir, std::string* error);

// The frame limit of a timedemo: its script's last event and a tail,
// saturating at the top of the range.
std::uint64_t timedemoFrameLimit(std::uint64_t lastEvent);
// Refuses (with one line) a command line whose outputs would overwrite the
// input script or write into the game's asset folders (below the current
// directory, the data directory once entered). Paths must be resolved already.
bool checkOutputs(const CommandLine& line, std::string* error);

// The whole game branch: platform, data directory, statics, the outer loop
// of title screen and games, tear-down. Returns the exit status.
int runGame(const CommandLine& line);
