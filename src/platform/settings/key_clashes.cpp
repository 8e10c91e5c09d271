// The key-clash rule: one key for two actions of one player, or for a
// command and anything else, gives way in the later line of the file.
#include <string>
#include <vector>

#include "platform/settings/setting_checks.hpp"
#include "platform/settings/settings.hpp"

namespace platform {
namespace {

// Each player's keys are read from the key table every frame, so two players
// may share one; a command is the last key byte, which no other key may send.
int keyGroup(const std::string& key)
{
    if (key.rfind("keys.p1_", 0) == 0) return 1;
    if (key.rfind("keys.p2_", 0) == 0) return 2;
    return 0;
}

bool shareAKey(const std::string& a, const std::string& b, std::string* key)
{
    for (const std::string& x : settingWords(a, ' '))
        for (const std::string& y : settingWords(b, ' '))
            if (x == y && x != "none") return *key = x, true;
    return false;
}

}  // namespace

void Settings::resolveKeyClashes(std::vector<std::string>* warnings)
{
    // A binding given by the file that clashes gives way, the later line first;
    // its default never clashes with the other defaults.
    for (bool clash = true; clash;) {
        clash = false;
        for (std::size_t i = 0; i < settingRows().size() && !clash; ++i) {
            for (std::size_t j = i + 1; j < settingRows().size() && !clash; ++j) {
                if (settingRows()[i].kind != SettingKind::Keys || settingRows()[j].kind != SettingKind::Keys) continue;
                const int gi = keyGroup(settingRows()[i].key), gj = keyGroup(settingRows()[j].key);
                std::string key;
                if ((gi != 0 && gj != 0 && gi != gj) || !shareAKey(values_[i].text, values_[j].text, &key)) continue;
                const bool laterIsJ = values_[j].line > values_[i].line;
                const std::size_t loser = laterIsJ ? j : i, other = laterIsJ ? i : j;
                if (values_[loser].line == 0) continue;
                if (warnings)
                    warnings->push_back(file_ + ":" + std::to_string(values_[loser].line) + ": " +
                                        settingRows()[loser].key + ": " + key + " is already " +
                                        settingRows()[other].key + "; keeping " + settingRows()[loser].fallback);
                values_[loser] = Value{settingRows()[loser].fallback, 0, false};
                clash = true;
            }
        }
    }
}

}  // namespace platform
