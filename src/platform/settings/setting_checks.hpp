// What the settings' own files share: a setting's place in the table, the
// words of a value and the check every value passes, from the file or the
// command line.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/settings/settings.hpp"

namespace platform {

// The row of a key in settingRows(); std::out_of_range for a key not there.
std::size_t settingIndex(std::string_view key);
std::string lowerCase(std::string s);
// The non-empty words of a text, split at the separator.
std::vector<std::string> settingWords(const std::string& text, char separator);
// The value as it is kept (a choice or key list in its canonical spelling),
// or false with the reason.
bool checkSetting(const SettingRow& s, const std::string& text, std::string* kept, std::string* why);

}  // namespace platform
