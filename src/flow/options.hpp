// The game's command line. The options set up the platform and the first
// game; they never change which branch of the program entry runs.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/options.hpp"

struct CommandLine {
    bool headless = false;
    std::uint64_t frames = 0;     // 0: no limit; else frames 0 to N are shown
    std::uint64_t hashEvery = 0;  // print a picture hash every N frames; 0: never
    bool hasSeed = false;
    unsigned seed = 0;
    std::string input;                                               // input script to replay
    std::string record;                                              // write the keys pressed here
    std::string timedemo;                                            // replay headless, unpaced, then print the speed
    std::vector<std::pair<std::uint64_t, std::string>> screenshots;  // frame, PNG path
    bool fullscreen = false;
    int scale = -1;  // 0: 4 or the largest that fits, as in the settings file; -1: the setting's
    // How the window presents, never a picture or a rule of the game; the
    // words as given ("": the settings file's).
    std::string pacing, renderer, aspect, scaling;
    bool refresh70 = false;
    std::string data;
    bool noSound = false;
    std::string wav;  // write the sound of the run here
    int volume = -1;  // 0 to 100; -1: the setting's
    bool help = false;
    bool version = false;
    bool warp = false;
    bool warpEasy = true;
    int warpLevel = 1;      // 1-based, as typed
    std::string config;     // the settings file to read instead of the player's
    bool noConfig = false;  // read no settings file
    bool writeConfig = false;
    // A network game: --host [PORT] waits for the other player, --join
    // HOST[:PORT] calls the host (port 0: the setting's).
    bool host = false;
    std::string join;
    int netPort = 0;
};

// Parses argv[1..argc-1]. On a bad option returns false with one line in
// *error naming it.
bool parseCommandLine(int argc, const char* const* argv, CommandLine* line, std::string* error);
// Every file a user names is taken from the directory the game was started
// in; these make them absolute once, before the game enters its data
// directory. An absolute path stays as it is.
std::string resolveUserPath(const std::string& path, const std::string& startDirectory);
void resolveUserPaths(CommandLine* line, const std::string& startDirectory);
// The settings file this command line reads ("" for none): --config FILE,
// none for --no-config or a headless run, else the player's own.
std::string settingsFileFor(const CommandLine& line);
// Whether the window's state may be written back into that file at the end.
bool remembersWindowState(const CommandLine& line);
// The platform set-up that the command line asks for, over the settings.
platform::Options platformOptions(const CommandLine& line);
// The volume of the game's sound, 0 to 100: --volume over the setting.
int soundVolume(const CommandLine& line);
// The --help text (several lines, ends with a newline).
std::string usageText(const char* program);
std::string versionText();
// The help of the build that carries the asset tools.
std::string toolsUsageText(const char* program);
