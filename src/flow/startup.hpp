// Start-up of the game branch of the program entry.
#pragma once

#include <cstdint>
#include <string>

#include "flow/options.hpp"
#include "platform/output/run_files.hpp"

// Loads every module's statics in module order, then the palettes and
// sprites of the screens. May be called again (each loader replaces what an
// earlier call loaded).
void loadAllStatics();
void freeAllStatics();

// The directory holding the running executable ("" if unknown), and the
// executable itself.
std::string executableDirectory();
std::string executablePath();
// The data folder this command line uses: --data DIR, else the first folder
// of the data lookup that holds the game's data ("" when none does).
std::string dataDirectoryFor(const CommandLine& line, const std::string& exeDir);
// Changes into --data DIR, else into the first folder of the data lookup
// that holds the game's data. Returns false with a one-line reason when
// --data cannot be entered or no folder holds the data (the line names
// every folder tried).
bool enterDataDirectory(const CommandLine& line, const std::string& exeDir, std::string* error);

// The frame limit of a timedemo: its script's last event and a tail. False
// when that end would be past the last frame a run may reach.
bool timedemoFrameLimit(std::uint64_t lastEvent, std::uint64_t* limit);

// Where the game itself lives, for the rule on outputs.
struct RunPlaces {
    std::string dataFolder, executable, manifest;
};
// The settings file this command line writes: the one --write-config makes,
// or the player's own, rewritten at the end of a windowed run ("" for none).
std::string settingsOutputFor(const CommandLine& line);
// Every file the command line reads and writes, for platform::fileClash.
// Paths must be resolved already.
platform::RunFiles runFilesOf(const CommandLine& line, const RunPlaces& places);

// The whole game branch: platform, data directory, statics, the outer loop
// of title screen and games, tear-down. Returns the exit status.
int runGame(const CommandLine& line);
