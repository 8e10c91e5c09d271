// The reader of a settings file, over the INI library: its options are
// globals of the library, set for the one parse and put back after it.
#include <ini.h>

#include <cstring>
#include <sstream>

#include "platform/replay/replay.hpp"
#include "platform/settings/setting_checks.hpp"
#include "platform/settings/settings.hpp"

namespace platform {

// The file's reader: sets the values it reads with their lines.
struct SettingsReader {
    static void set(Settings* s, std::string_view key, const std::string& text, int line)
    {
        s->at(key) = Settings::Value{text, line, false};
    }
};

namespace {

struct Reading {
    Settings* settings;
    std::string fileName;
    std::vector<std::string>* warnings;
    std::istringstream in;
    int line = 0;
    std::vector<std::string> seen;  // keys set so far, with their lines
    std::vector<int> seenLines;
};

// One whole line per call, so the count is the line the handler is given.
char* readLine(char* str, int num, void* stream)
{
    Reading& r = *static_cast<Reading*>(stream);
    std::string line;
    if (!std::getline(r.in, line)) return nullptr;
    ++r.line;
    // Reported here, in order with the others: the parser would cut a long
    // line in two, and name only the first bad [section] line.
    auto drop = [&](const char* why) {
        if (r.warnings) r.warnings->push_back(r.fileName + ":" + std::to_string(r.line) + ": " + why);
        line.clear();
    };
    const std::size_t open = line.find_first_not_of(" \t");
    if (static_cast<int>(line.size()) > num - 2)
        drop("line too long, ignored");
    else if (line.find('\0') != std::string::npos)
        drop("a NUL byte in the line, ignored");
    else if (open != std::string::npos && line[open] == '[' && line.find(']') == std::string::npos)
        drop("not a [section] line");
    std::memcpy(str, line.c_str(), line.size() + 1);
    return str;
}

// inih's handler: one name = value line (value null for a line without '=').
int handleLine(void* user, const char* section, const char* name, const char* value)
{
    Reading& r = *static_cast<Reading*>(user);
    auto warn = [&](const std::string& what) {
        if (r.warnings) r.warnings->push_back(r.fileName + ":" + std::to_string(r.line) + ": " + what);
        return 1;
    };
    if (!value) return warn("not a setting (name = value): " + quotedText(name));
    const std::string key = lowerCase(section) + "." + lowerCase(name);
    const SettingRow* row = nullptr;
    for (const SettingRow& s : settingRows())
        if (key == s.key) row = &s;
    if (!row && !*section) return warn("unknown setting " + quotedText(name) + ": settings go below a [section]");
    if (!row) return warn("unknown setting " + quotedText(key));
    for (std::size_t i = 0; i < r.seen.size(); ++i)
        if (r.seen[i] == key)
            return warn(key + " is already set on line " + std::to_string(r.seenLines[i]) + "; this line is ignored");
    std::string kept, why;
    if (!checkSetting(*row, value, &kept, &why)) return warn(key + " " + why + "; keeping " + r.settings->word(key));
    r.seen.push_back(key);
    r.seenLines.push_back(r.line);
    SettingsReader::set(r.settings, key, kept, r.line);
    return 1;
}

}  // namespace

void Settings::read(const std::string& text, const std::string& fileName, std::vector<std::string>* warnings)
{
    file_ = fileName;
    Reading r{this, fileName, warnings, std::istringstream(text), 0, {}, {}};
    // Lines without '=' come to the handler to be reported with their number;
    // an indented line is a setting of its own, not the one above continued.
    ini_allow_no_value = true;
    ini_allow_multiline = false;
    ini_parse_stream(readLine, &r, handleLine, &r);
    ini_allow_no_value = false;
    ini_allow_multiline = true;
    resolveKeyClashes(warnings);
}

}  // namespace platform
