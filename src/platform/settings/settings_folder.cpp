// Where the settings live: the user's configuration folder.
#include <cstdlib>
#include <string>

#include "platform/settings/settings.hpp"

namespace platform {

std::string settingsDirectory()
{
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    // An empty or relative value is to be ignored.
    if (xdg && xdg[0] == '/') return std::string(xdg) + "/soulrescue";
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return std::string(home) + "/.config/soulrescue";
    return "";
}

std::string defaultSettingsFile()
{
    const std::string dir = settingsDirectory();
    return dir.empty() ? "" : dir + "/soulrescue.ini";
}

}  // namespace platform
