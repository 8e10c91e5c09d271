#include "platform/controls/actions.hpp"

#include <iterator>
#include <sstream>

#include "platform/input/keys.hpp"
#include "platform/settings/settings.hpp"

namespace platform {
namespace {

// The settings of the actions, in the order of Action.
constexpr const char* SETTING_OF[] = {
    "keys.p1_up",   "keys.p1_down", "keys.p1_left",  "keys.p1_right", "keys.p1_fire",    "keys.p2_up",
    "keys.p2_down", "keys.p2_left", "keys.p2_right", "keys.p2_fire",  "keys.one_player", "keys.two_players",
    "keys.stage",   "keys.back",    "keys.quit",     "keys.pause",
};
static_assert(std::size(SETTING_OF) == static_cast<std::size_t>(Action::Pause) + 1, "one setting per action");

}  // namespace

std::vector<std::string> actionKeyNames(Action action)
{
    std::vector<std::string> names;
    std::istringstream in(settings().word(SETTING_OF[static_cast<std::size_t>(action)]));
    for (std::string word; in >> word;) {
        KeyCode key;
        // The reader has already warned of a name it does not know; "none" is none.
        if (!keyCodeByName(word, &key)) continue;
        if (const char* name = keyCodeName(key)) names.push_back(name);
    }
    return names;
}

}  // namespace platform
