// A setting's value: checked as it comes in, from the file or the command
// line, and read by key; the settings of this run.
#include "platform/settings/settings.hpp"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <sstream>
#include <stdexcept>

#include "platform/input/keys.hpp"
#include "platform/replay/replay.hpp"
#include "platform/settings/setting_checks.hpp"

namespace platform {
namespace {

bool parseFlag(const std::string& text, bool* out)
{
    const std::string t = lowerCase(text);
    if (t == "true" || t == "yes" || t == "on" || t == "1") {
        *out = true;
    } else if (t == "false" || t == "no" || t == "off" || t == "0") {
        *out = false;
    } else {
        return false;
    }
    return true;
}

bool parseNumber(const std::string& text, int low, int high, int* out)
{
    if (text.empty() || text.size() > 9) return false;
    std::size_t start = text[0] == '-' ? 1 : 0;
    if (start == text.size()) return false;
    for (std::size_t i = start; i < text.size(); ++i)
        if (!std::isdigit(static_cast<unsigned char>(text[i]))) return false;
    const int v = std::atoi(text.c_str());
    if (v < low || v > high) return false;
    *out = v;
    return true;
}

}  // namespace

std::size_t settingIndex(std::string_view key)
{
    for (std::size_t i = 0; i < settingRows().size(); ++i)
        if (key == settingRows()[i].key) return i;
    throw std::out_of_range("no setting " + std::string(key));
}

std::string lowerCase(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

std::vector<std::string> settingWords(const std::string& text, char separator)
{
    std::vector<std::string> out;
    std::string w;
    std::istringstream in(text);
    while (std::getline(in, w, separator))
        if (!w.empty()) out.push_back(w);
    return out;
}

bool checkSetting(const SettingRow& s, const std::string& text, std::string* kept, std::string* why)
{
    switch (s.kind) {
        case SettingKind::Flag: {
            bool b = false;
            if (!parseFlag(text, &b)) return *why = "wants true or false, not " + quotedText(text), false;
            *kept = b ? "true" : "false";
            return true;
        }
        case SettingKind::Number: {
            int n = 0;
            if (!parseNumber(text, s.low, s.high, &n))
                return *why = "wants a whole number from " + std::to_string(s.low) + " to " + std::to_string(s.high) +
                              ", not " + quotedText(text),
                       false;
            *kept = std::to_string(n);
            return true;
        }
        case SettingKind::Choice: {
            for (const std::string& c : settingWords(s.choices, '|')) {
                if (lowerCase(text) == c) {
                    *kept = c;
                    return true;
                }
            }
            std::string list = s.choices;
            std::replace(list.begin(), list.end(), '|', ' ');
            return *why = "wants one of " + list + ", not " + quotedText(text), false;
        }
        case SettingKind::Keys: {
            if (lowerCase(text) == "none") {
                *kept = "none";
                return true;
            }
            std::string names;
            for (const std::string& w : settingWords(text, ' ')) {
                KeyCode key;
                if (!keyCodeByName(w, &key)) return *why = "names no key " + quotedText(w), false;
                if (!names.empty()) names += ' ';
                names += keyCodeName(key);
            }
            if (names.empty()) return *why = "wants key names or none", false;
            *kept = names;
            return true;
        }
    }
    return false;
}

Settings::Settings()
{
    for (const SettingRow& s : settingRows()) values_.push_back(Value{s.fallback, 0, false});
}

Settings::Value& Settings::at(std::string_view key)
{
    return values_[settingIndex(key)];
}

const Settings::Value& Settings::at(std::string_view key) const
{
    return values_[settingIndex(key)];
}

bool Settings::override(std::string_view key, const std::string& value, std::string* error)
{
    const SettingRow& row = settingRows()[settingIndex(key)];
    std::string kept, why;
    if (!checkSetting(row, value, &kept, &why)) {
        if (error) *error = std::string(key) + " " + why;
        return false;
    }
    at(key) = Value{kept, 0, true};
    return true;
}

bool Settings::flag(std::string_view key) const
{
    return at(key).text == "true";
}

int Settings::number(std::string_view key) const
{
    return std::atoi(at(key).text.c_str());
}

const std::string& Settings::word(std::string_view key) const
{
    return at(key).text;
}

int Settings::line(std::string_view key) const
{
    return at(key).line;
}

bool Settings::fromCommandLine(std::string_view key) const
{
    return at(key).commandLine;
}

Settings& settings()
{
    static Settings s;
    return s;
}

void resetSettings()
{
    settings() = Settings();
}

}  // namespace platform
