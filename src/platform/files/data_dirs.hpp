// files/: where the game's data is found, and files read whole within bounds.
//
// Where the game's data is looked for: the build tree, the user's and the
// system's data folders, and the share folder of the prefix the program was
// installed under, found from the program's own place so that a moved
// install still finds its data.
#pragma once

#include <string>
#include <vector>

namespace platform {

// The folders below a data directory that the game reads.
inline constexpr const char* GAME_DATA_FOLDERS[] = {"palettes", "resource", "sprites"};

// What the lookup reads of the machine; empty means unset or unknown.
struct DataSearch {
    std::string executableDir;
    std::string home;         // $HOME
    std::string xdgDataHome;  // $XDG_DATA_HOME
    std::string xdgDataDirs;  // $XDG_DATA_DIRS
    std::string startDir;     // the directory the game was started in
};
DataSearch dataSearchFromEnvironment(const std::string& executableDir, const std::string& startDir);

// In the order they are tried: data/ beside the program, the user's data
// folder, each system data folder, <prefix>/share/soulrescue, and last the
// directory the game was started in. Relative entries of the XDG variables
// are ignored, as the XDG rules ask; no folder is listed twice.
std::vector<std::string> dataCandidates(const DataSearch& search);
// True when the folder has at least one of the game's data folders: a
// damaged tree is still the game's, and its loaders report what is missing.
bool holdsGameData(const std::string& dir);
// The first candidate that holds the game's data, or "" when none does.
std::string findDataDirectory(const DataSearch& search);

}  // namespace platform
