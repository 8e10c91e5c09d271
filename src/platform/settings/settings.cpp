/*
 * Holds the table of settings, reads an INI file over the defaults through inih, and puts changed
 * values back into the file's text without disturbing the rest. The values sit in a vector
 * parallel to the table, so one index serves both. In a read, readLine feeds the parser one line
 * at a time, handleLine checks and stores each setting with its line number, and key clashes are
 * settled once all lines are in. loadSettings records the path and exact text it read, and
 * rewriteSettings depends on that record, so it works only after a load of the same path.
 */
#include "platform/settings/settings.hpp"

#include <ini.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <stdexcept>

#include "platform/input/keys.hpp"
#include "platform/output/output_file.hpp"
#include "platform/replay/replay.hpp"
#include "platform/settings/bounded_read.hpp"

namespace platform {
namespace {

using K = SettingKind;

// Each setting, in the order --write-config writes them.
// clang-format off
const std::vector<SettingRow> SETTINGS = {
    {"window.fullscreen", K::Flag, "false", 0, 0, nullptr, "start in fullscreen (Alt+Enter toggles; remembered at exit)"},
    {"window.scale", K::Number, "0", 0, 64, nullptr, "window scale factor; 0: 4 or the largest that fits (remembered at exit)"},
    {"window.pause_on_focus_loss", K::Choice, "auto", 0, 0, "auto|on|off", "pause a level when the window loses the focus; auto: in one-player games only"},
    {"display.pacing", K::Choice, "auto", 0, 0, "auto|vsync|exact", "auto: every step in sync on a 70 Hz display, else the latest picture at each refresh; vsync: every step in sync (70 Hz or variable refresh); exact: own clock, no vsync"},
    {"display.refresh70", K::Flag, "false", 0, 0, nullptr, "fullscreen asks the display for a 70 Hz mode of the desktop's size, when it has one"},
    {"display.aspect", K::Choice, "4:3", 0, 0, "4:3|square", "4:3: as a CRT showed the picture; square: 1:1 pixels"},
    {"display.scaling", K::Choice, "integer", 0, 0, "integer|fill", "integer: whole multiples, black borders; fill: the largest picture, sharp bilinear"},
    {"display.renderer", K::Choice, "auto", 0, 0, "auto|gpu|cpu", "auto: drawn on the CPU where the only renderer is a software one; gpu: textures; cpu: straight into the window"},
    {"pad.enabled", K::Flag, "true", 0, 0, nullptr, "play with gamepads"},
    {"pad.deadzone", K::Number, "25", 0, 95, nullptr, "stick dead zone, percent of its range"},
    {"pad.lone_pad_player", K::Number, "2", 1, 2, nullptr, "in a two-player game with one pad, the player it plays (the keyboard plays the other)"},
    {"keys.p1_up", K::Keys, "UP", 0, 0, nullptr, "player 1 (key names as in input scripts, several with spaces between, or none)"},
    {"keys.p1_down", K::Keys, "DOWN", 0, 0, nullptr, nullptr},
    {"keys.p1_left", K::Keys, "LEFT", 0, 0, nullptr, nullptr},
    {"keys.p1_right", K::Keys, "RIGHT", 0, 0, nullptr, nullptr},
    {"keys.p1_fire", K::Keys, "CTRL", 0, 0, nullptr, nullptr},
    {"keys.p2_up", K::Keys, "F", 0, 0, nullptr, "player 2"},
    {"keys.p2_down", K::Keys, "C", 0, 0, nullptr, nullptr},
    {"keys.p2_left", K::Keys, "Z", 0, 0, nullptr, nullptr},
    {"keys.p2_right", K::Keys, "X", 0, 0, nullptr, nullptr},
    {"keys.p2_fire", K::Keys, "SPACE", 0, 0, nullptr, nullptr},
    {"keys.one_player", K::Keys, "1", 0, 0, nullptr, "commands: the title screen's, then the game's"},
    {"keys.two_players", K::Keys, "2", 0, 0, nullptr, nullptr},
    {"keys.stage", K::Keys, "S", 0, 0, nullptr, nullptr},
    {"keys.back", K::Keys, "ESC", 0, 0, nullptr, nullptr},
    {"keys.quit", K::Keys, "F10", 0, 0, nullptr, nullptr},
    {"keys.pause", K::Keys, "P", 0, 0, nullptr, nullptr},
    {"keys.frame_rate", K::Keys, "F6", 0, 0, nullptr, nullptr},
    {"keys.effects", K::Keys, "F7", 0, 0, nullptr, nullptr},
    {"keys.retrace_wait", K::Keys, "F8", 0, 0, nullptr, nullptr},
    {"audio.sound", K::Flag, "true", 0, 0, nullptr, "sound through the audio device (M mutes it during play); --wav writes it even when off"},
    {"audio.volume", K::Number, "100", 0, 100, nullptr, "sound volume, 0 to 100"},
    {"net.port", K::Number, "7070", 1, 65535, nullptr, "the UDP port --host listens on and --join calls when none is given"},
    {"net.timeout", K::Number, "10", 1, 300, nullptr, "seconds to wait for the host to answer, and for the handshake"},
    {"net.delay", K::Number, "0", 0, 35, nullptr, "input delay in frames; 0: from the round trip measured at the start"},
};
// clang-format on

std::size_t indexOf(std::string_view key)
{
    // The position found here also indexes Settings::values_, which the constructor fills in the
    // same order. A key outside the table is a mistake in the calling code, hence an exception and
    // not a result to test.
    for (std::size_t i = 0; i < SETTINGS.size(); ++i)
        if (key == SETTINGS[i].key) return i;
    throw std::out_of_range("no setting " + std::string(key));
}

std::string lower(std::string s)
{
    // tolower is undefined for a negative char, so each byte goes through unsigned char first.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

bool parseFlag(const std::string& text, bool* out)
{
    const std::string t = lower(text);
    if (t == "true" || t == "yes" || t == "on" || t == "1") {
        *out = true;
    } else if (t == "false" || t == "no" || t == "off" || t == "0") {
        *out = false;
    } else {
        // *out is left untouched for a word in neither list.
        return false;
    }
    return true;
}

bool parseNumber(const std::string& text, int low, int high, int* out)
{
    // Nine characters at most keep the value within an int, so atoi below cannot overflow. The
    // limit counts characters, not size: "0000000070" is refused although it means 70.
    if (text.empty() || text.size() > 9) return false;
    std::size_t start = text[0] == '-' ? 1 : 0;
    // A lone "-" has no digits and is refused. A "+" or a space fails the digit test in the loop.
    if (start == text.size()) return false;
    for (std::size_t i = start; i < text.size(); ++i)
        if (!std::isdigit(static_cast<unsigned char>(text[i]))) return false;
    const int v = std::atoi(text.c_str());
    if (v < low || v > high) return false;
    *out = v;
    return true;
}

std::vector<std::string> words(const std::string& text, char separator)
{
    std::vector<std::string> out;
    std::string w;
    std::istringstream in(text);
    // Two separators in a row give an empty word, which is dropped, so "UP  W" is two words and a
    // text of separators alone gives an empty list.
    while (std::getline(in, w, separator))
        if (!w.empty()) out.push_back(w);
    return out;
}

// The value as it is kept (a choice or key list in its canonical spelling),
// or false with the reason.
bool check(const SettingRow& s, const std::string& text, std::string* kept, std::string* why)
{
    switch (s.kind) {
        case K::Flag: {
            bool b = false;
            // The comma expression fills in the reason and then yields false, the form used for
            // every refusal here. *kept is not written in that case.
            if (!parseFlag(text, &b)) return *why = "wants true or false, not " + quotedText(text), false;
            *kept = b ? "true" : "false";
            return true;
        }
        case K::Number: {
            int n = 0;
            if (!parseNumber(text, s.low, s.high, &n))
                return *why = "wants a whole number from " + std::to_string(s.low) + " to " + std::to_string(s.high) +
                              ", not " + quotedText(text),
                       false;
            *kept = std::to_string(n);
            return true;
        }
        case K::Choice: {
            for (const std::string& c : words(s.choices, '|')) {
                // Only the text is lowered, so the words in the table must be in lower case to
                // match. "VSYNC" is kept as "vsync", and readers can compare with the table's
                // spelling.
                if (lower(text) == c) {
                    *kept = c;
                    return true;
                }
            }
            std::string list = s.choices;
            std::replace(list.begin(), list.end(), '|', ' ');
            return *why = "wants one of " + list + ", not " + quotedText(text), false;
        }
        case K::Keys: {
            // "none" stands for no binding only as the whole value. Within a list it is looked up
            // as a key name like any other word.
            if (lower(text) == "none") {
                *kept = "none";
                return true;
            }
            std::string names;
            // Each name is turned into its code and back, so two spellings of one key are kept as
            // the same text. shareAKey relies on this when it compares names as strings. One
            // unknown name refuses the whole list.
            for (const std::string& w : words(text, ' ')) {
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
    // Each kind above returns from its own case, so only a value outside the enum gets here.
    return false;
}

}  // namespace

// The file's reader: sets the values it reads with their lines.
struct SettingsReader {
    // inih's handler is a free function and cannot reach the private at() and Value. This struct
    // is the friend that can, and it stands outside the unnamed namespace because the header
    // declares it in platform.
    static void set(Settings* s, std::string_view key, const std::string& text, int line)
    {
        s->at(key) = Settings::Value{text, line, false};
    }
};

namespace {

// The state of one parse. inih hands the same object to readLine as its stream and to handleLine
// as its user pointer, which is how the handler knows the current line number.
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
        // Emptying the line instead of skipping it keeps one call per line of the file, so the
        // numbers of later lines stay right. A dropped [section] line therefore leaves the
        // settings below it in the section before.
        if (r.warnings) r.warnings->push_back(r.fileName + ":" + std::to_string(r.line) + ": " + why);
        line.clear();
    };
    const std::size_t open = line.find_first_not_of(" \t");
    // num is the size of the parser's buffer. With 200 bytes a line of 198 passes and one of 199
    // is dropped, which also keeps the copy below within the buffer. A '\r' at the end counts,
    // since getline removes only the '\n'. The tests are chained, so a line gets one warning at
    // most.
    if (static_cast<int>(line.size()) > num - 2)
        drop("line too long, ignored");
    else if (line.find('\0') != std::string::npos)
        drop("a NUL byte in the line, ignored");
    else if (open != std::string::npos && line[open] == '[' && line.find(']') == std::string::npos)
        drop("not a [section] line");
    std::memcpy(str, line.c_str(), line.size() + 1);
    return str;
}

}  // namespace

const std::vector<SettingRow>& settingRows()
{
    return SETTINGS;
}

Settings::Settings()
{
    // Defaults go in without passing check(), so the table must spell them as check() would keep
    // them: "true" and not "yes", and key names in their canonical form.
    for (const SettingRow& s : SETTINGS) values_.push_back(Value{s.fallback, 0, false});
}

Settings::Value& Settings::at(std::string_view key)
{
    return values_[indexOf(key)];
}

const Settings::Value& Settings::at(std::string_view key) const
{
    return values_[indexOf(key)];
}

namespace {

// inih's handler: one name = value line (value null for a line without '=').
int handleLine(void* user, const char* section, const char* name, const char* value);

}  // namespace

// Values are laid over those already held; nothing is reset first, which loadSettings does itself
// before it calls this. A null warnings list makes the read silent, as the rewriting code uses it.
void Settings::read(const std::string& text, const std::string& fileName, std::vector<std::string>* warnings)
{
    file_ = fileName;
    Reading r{this, fileName, warnings, std::istringstream(text), 0, {}, {}};
    // Lines without '=' come to the handler to be reported with their number;
    // an indented line is a setting of its own, not the one above continued.
    ini_allow_no_value = true;
    // These are inih's global switches, set for this parse and put back to fixed values after it,
    // so two reads must not run at the same time in different threads.
    ini_allow_multiline = false;
    ini_parse_stream(readLine, &r, handleLine, &r);
    ini_allow_no_value = false;
    ini_allow_multiline = true;
    // Clashes wait until the whole file is in, because a later line may move the other binding
    // away from the key.
    resolveKeyClashes(warnings);
}

namespace {

int handleLine(void* user, const char* section, const char* name, const char* value)
{
    Reading& r = *static_cast<Reading*>(user);
    auto warn = [&](const std::string& what) {
        if (r.warnings) r.warnings->push_back(r.fileName + ":" + std::to_string(r.line) + ": " + what);
        // inih takes 0 from its handler as an error, so a line that is only warned about still
        // returns 1.
        return 1;
    };
    if (!value) return warn("not a setting (name = value): " + quotedText(name));
    // Section and name are lowered, so [Window] with Scale finds "window.scale".
    const std::string key = lower(section) + "." + lower(name);
    const SettingRow* row = nullptr;
    for (const SettingRow& s : SETTINGS)
        if (key == s.key) row = &s;
    if (!row && !*section) return warn("unknown setting " + quotedText(name) + ": settings go below a [section]");
    if (!row) return warn("unknown setting " + quotedText(key));
    // The first accepted line for a key wins. A line refused by check() below is not entered in
    // seen, so after "scale = big" a later "scale = 3" is still taken, without a warning about a
    // duplicate.
    for (std::size_t i = 0; i < r.seen.size(); ++i)
        if (r.seen[i] == key)
            return warn(key + " is already set on line " + std::to_string(r.seenLines[i]) + "; this line is ignored");
    std::string kept, why;
    if (!check(*row, value, &kept, &why)) return warn(key + " " + why + "; keeping " + r.settings->word(key));
    r.seen.push_back(key);
    r.seenLines.push_back(r.line);
    SettingsReader::set(r.settings, key, kept, r.line);
    return 1;
}

}  // namespace

namespace {

// Each player's keys are read from the key table every frame, so two players
// may share one; a command is the last key byte, which no other key may send.
int keyGroup(const std::string& key)
{
    // rfind with position 0 can match only at the start, so this is a prefix test. Group 0 takes
    // the remaining keys, the commands.
    if (key.rfind("keys.p1_", 0) == 0) return 1;
    if (key.rfind("keys.p2_", 0) == 0) return 2;
    return 0;
}

bool shareAKey(const std::string& a, const std::string& b, std::string* key)
{
    for (const std::string& x : words(a, ' '))
        for (const std::string& y : words(b, ' '))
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
        for (std::size_t i = 0; i < SETTINGS.size() && !clash; ++i) {
            for (std::size_t j = i + 1; j < SETTINGS.size() && !clash; ++j) {
                if (SETTINGS[i].kind != K::Keys || SETTINGS[j].kind != K::Keys) continue;
                const int gi = keyGroup(SETTINGS[i].key), gj = keyGroup(SETTINGS[j].key);
                std::string key;
                // Bindings of different players may coincide. Two of the same player, two
                // commands, or a command and a player's key may not.
                if ((gi != 0 && gj != 0 && gi != gj) || !shareAKey(values_[i].text, values_[j].text, &key)) continue;
                const bool laterIsJ = values_[j].line > values_[i].line;
                const std::size_t loser = laterIsJ ? j : i, other = laterIsJ ? i : j;
                // The loser has the higher line number, so 0 here means that neither value came
                // from the file and there is nothing to take back.
                if (values_[loser].line == 0) continue;
                if (warnings)
                    warnings->push_back(file_ + ":" + std::to_string(values_[loser].line) + ": " + SETTINGS[loser].key +
                                        ": " + key + " is already " + SETTINGS[other].key + "; keeping " +
                                        SETTINGS[loser].fallback);
                values_[loser] = Value{SETTINGS[loser].fallback, 0, false};
                clash = true;
            }
        }
    }
}

bool Settings::override(std::string_view key, const std::string& value, std::string* error)
{
    const SettingRow& row = SETTINGS[indexOf(key)];
    std::string kept, why;
    if (!check(row, value, &kept, &why)) {
        if (error) *error = std::string(key) + " " + why;
        return false;
    }
    at(key) = Value{kept, 0, true};
    return true;
}

bool Settings::flag(std::string_view key) const
{
    // An exact comparison is enough because check() keeps "yes", "on" and "1" as "true". The kind
    // is not checked: a key of another kind simply gives false.
    return at(key).text == "true";
}

int Settings::number(std::string_view key) const
{
    return std::atoi(at(key).text.c_str());
}

const std::string& Settings::word(std::string_view key) const
{
    // The reference points into values_, so it must not be held across loadSettings or
    // resetSettings, which replace the whole vector.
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
    // Built at the first call, from SETTINGS, so the table must be initialized by then. Do not
    // call this from the static initializers of other source files.
    static Settings s;
    return s;
}

std::string settingsDirectory()
{
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    // An empty or relative value is to be ignored.
    if (xdg && xdg[0] == '/') return std::string(xdg) + "/soulrescue";
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return std::string(home) + "/.config/soulrescue";
    // Callers take the empty string as "no file": defaultSettingsFile passes it on, loadSettings
    // stays with the defaults, and rememberWindowState writes nothing.
    return "";
}

std::string defaultSettingsFile()
{
    const std::string dir = settingsDirectory();
    return dir.empty() ? "" : dir + "/soulrescue.ini";
}

namespace {

// The file as it was read at start, which the rewrite at exit must find
// again before it changes anything.
struct StartingFile {
    // With both flags false the path was empty or the file could not be read, and rewriteSettings
    // then refuses to touch it.
    std::string path;
    bool read = false;     // its text is below
    bool missing = false;  // there was none: the rewrite may make it
    std::string text;
};

StartingFile& startingFile()
{
    static StartingFile f;
    return f;
}

}  // namespace

void loadSettings(const std::string& path, bool mustExist, std::vector<std::string>* warnings)
{
    resetSettings();
    StartingFile& start = startingFile();
    // The record is replaced before anything can fail, so nothing from an earlier load can permit
    // a later rewrite.
    start = StartingFile{path, false, false, {}};
    if (path.empty()) return;
    const BoundedRead r = readBoundedFile(path, MAX_SETTINGS_BYTES, "settings file", &start.text);
    if (!r.ok) {
        start.missing = r.missing;
        if ((mustExist || !r.missing) && warnings)
            warnings->push_back(path + ": cannot read the settings: " + r.why + "; using the defaults");
        return;
    }
    start.read = true;
    settings().read(start.text, path, warnings);
}

void resetSettings()
{
    settings() = Settings();
}

std::string defaultSettingsText()
{
    std::string out =
        "; Soul Rescue settings. Lines are name = value; ';' or '#' begins a comment.\n"
        "; The command line wins over this file, and this file over the defaults shown.\n";
    std::string section;
    for (const SettingRow& s : SETTINGS) {
        const std::string key = s.key;
        const std::string sec = key.substr(0, key.find('.'));
        // A header is written whenever the section differs from the row before, so the rows of one
        // section must stand together in the table or its header would appear twice.
        if (sec != section) {
            out += "\n[" + sec + "]\n";
            section = sec;
        }
        // A row without help falls under the comment of a row above it, as keys.p1_down does under
        // that of keys.p1_up.
        if (s.help) out += "; " + std::string(s.help) + "\n";
        out += key.substr(key.find('.') + 1) + " = " + s.fallback + "\n";
    }
    return out;
}

namespace {

bool space(char c)
{
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

// Where line `number` (from 1) begins, and where it ends before its '\n'.
bool findLine(const std::string& text, int number, std::size_t* begin, std::size_t* end)
{
    std::size_t at = 0;
    for (int n = 1; n < number; ++n) {
        at = text.find('\n', at);
        if (at == std::string::npos) return false;
        ++at;
    }
    if (at >= text.size()) return false;
    *begin = at;
    *end = std::min(text.find('\n', at), text.size());
    return true;
}

// The bytes of the value on a line the reader took as name = value, found as
// the reader finds them: after the first '=' or ':', without the spaces
// around it and without a comment that a ';' after a space begins.
void valueSpan(const std::string& text, std::size_t begin, std::size_t end, std::size_t* from, std::size_t* to)
{
    while (end > begin && space(text[end - 1])) --end;
    // The result is not tested, so the line must hold a '=' or ':'. The caller ensures it by
    // passing only a line from which the reader took a setting.
    std::size_t at = text.find_first_of("=:", begin);
    ++at;
    std::size_t comment = at;
    // In "scale = 2 ; big" the scan stops at the ';' at offset 10, and trimming leaves offsets 8
    // to 9, the "2". In "a=1;2" no space precedes the ';', so it belongs to the value.
    for (bool wasSpace = false; comment < end && !(wasSpace && text[comment] == ';'); ++comment)
        wasSpace = space(text[comment]);
    while (at < comment && space(text[at])) ++at;
    while (comment > at && space(text[comment - 1])) --comment;
    *from = at;
    *to = comment;
}

// The longest line the reader takes (the parser's buffer, less its newline
// and terminator).
constexpr std::size_t LONGEST_LINE = 198;

}  // namespace

bool withSetting(const std::string& text, std::string_view key, const std::string& value, std::string* out)
{
    const std::string k(key);
    const std::string section = k.substr(0, k.find('.')), name = k.substr(k.find('.') + 1);
    // Read as the game reads it, so that the line changed is the one in use
    // and a line added lands in a section the reader sees as this one.
    Settings read;
    read.read(text, "", nullptr);
    // One "\r\n" anywhere is enough for added lines to end that way.
    const std::string eol = text.find("\r\n") != std::string::npos ? "\r\n" : "\n";
    const std::string setting = name + " = " + value;
    std::size_t begin = 0, end = 0;
    // A line number of 0 means no line is in use. A line whose value was refused also gives 0: it
    // stays in the text, and a new line is added for the reader to take.
    if (read.line(key) > 0 && findLine(text, read.line(key), &begin, &end)) {
        std::size_t from = 0, to = 0;
        valueSpan(text, begin, end, &from, &to);
        // The length of the line after the change: "scale = 2" with the value 16 gives 9 - 1 + 2 =
        // 10. A '\r' is counted here as readLine counts it.
        if (end - begin - (to - from) + value.size() > LONGEST_LINE) return false;
        // out is emptied before text is copied into it, so the two must be different strings.
        out->clear();
        out->reserve(text.size() + value.size());
        out->append(text, 0, from).append(value).append(text, to, std::string::npos);
        return true;
    }
    // Below the last line that set another setting of its section.
    int after = 0;
    // The dot is part of the comparison, so a section whose name merely begins with this one does
    // not match. The highest line number wins, whatever the order of the table.
    for (const SettingRow& row : SETTINGS)
        if (std::string_view(row.key).substr(0, section.size() + 1) == section + ".")
            after = std::max(after, read.line(row.key));
    out->clear();
    out->reserve(text.size() + setting.size() + section.size() + 8);
    if (after > 0 && findLine(text, after, &begin, &end)) {
        if (end < text.size()) {
            // Here end is the place of a '\n', so the new line goes in just after it and the rest
            // of the text follows unchanged.
            out->append(text, 0, end + 1).append(setting).append(eol).append(text, end + 1, std::string::npos);
        } else {
            out->append(text).append(eol).append(setting);  // the last line, without an end of its own
        }
        return true;
    }
    // This is also the way for a file that has the section's header but no accepted setting below
    // it. It then gets a second header of the same name, which handleLine treats as the same
    // section.
    out->append(text);
    if (!text.empty()) {
        if (text.back() != '\n') out->append(eol);
        // A blank line before the new section, unless the file ends with one.
        std::size_t last = text.size() - (text.back() == '\n' ? 1 : 0);
        // Looks for the start of the last line, leaving out its own '\n'. For "a\n\n" last is 2,
        // the '\n' at 1 is found and the last line is empty, so no blank line is added. For "a\n"
        // nothing is found, the line is "a", and one is added.
        const std::size_t lineStart = text.rfind('\n', last == 0 ? 0 : last - 1);
        std::size_t from = lineStart == std::string::npos || last == 0 ? 0 : lineStart + 1;
        bool blank = true;
        for (; from < last && blank; ++from) blank = space(text[from]);
        if (!blank) out->append(eol);
    }
    out->append("[" + section + "]").append(eol).append(setting).append(eol);
    return true;
}

bool writeSettingsFile(const std::string& path, const std::string& text, std::string* error, void (*beforeRename)(),
                       const struct stat* keep)
{
    std::error_code ec;
    const std::filesystem::path dir = std::filesystem::path(path).parent_path();
    // The error code only keeps this call from throwing; whether the file can be written is
    // decided by the open below.
    if (!dir.empty()) std::filesystem::create_directories(dir, ec);
    OutputFile out;
    bool ok = out.open(path, "settings file");
    // Byte for byte: NUL bytes and line ends as they are.
    if (ok && !text.empty() && std::fwrite(text.data(), 1, text.size(), out.stream()) != text.size()) {
        out.markFailed(std::strerror(errno));
        ok = false;
    }
    if (ok && keep) {
        // The new file takes the place of the old with its mode and owner.
        const int fd = fileno(out.stream());
        struct stat now {};
        // The mask drops the file type from st_mode and keeps the permission, setuid, setgid and
        // sticky bits: 0100600 becomes 0600. The owner is changed only when it differs, because an
        // ordinary user may not give files away and needs no call when it is already right.
        if (fchmod(fd, keep->st_mode & 07777) != 0 || fstat(fd, &now) != 0 ||
            ((now.st_uid != keep->st_uid || now.st_gid != keep->st_gid) &&
             fchown(fd, keep->st_uid, keep->st_gid) != 0)) {
            out.markFailed(std::string("cannot keep its mode and owner: ") + std::strerror(errno));
            ok = false;
        }
    }
    // The new file is fully prepared here while the old one is still at path; commit makes the
    // exchange. Any failure before this point skips both steps.
    if (ok && beforeRename) beforeRename();
    if (ok) ok = out.commit();
    if (!ok) {
        if (error) *error = out.error();
        out.abandon(false);
    }
    return ok;
}

}  // namespace platform

namespace platform {

bool writeDefaultSettings(const std::string& path, std::string* error)
{
    std::error_code ec;
    if (path.empty()) return *error = "no settings directory: HOME and XDG_CONFIG_HOME are not set", false;
    // symlink_status does not follow links, so a link to nothing counts as existing and is not
    // replaced. A status that cannot be determined is refused too, because only not_found lets the
    // write go on.
    if (std::filesystem::symlink_status(path, ec).type() != std::filesystem::file_type::not_found)
        return *error = path + " already exists; it is left as it is", false;
    return writeSettingsFile(path, defaultSettingsText(), error);
}

bool rewriteSettings(const std::string& path, const std::vector<std::pair<std::string, std::string>>& changes,
                     std::string* warning)
{
    const StartingFile& start = startingFile();
    auto refuse = [&](const std::string& why) {
        return *warning = path + ": " + why + "; it is left as it was", false;
    };
    // The paths are compared as strings, so the caller must pass the same spelling it gave to
    // loadSettings.
    if (start.path != path || (!start.read && !start.missing)) return refuse("it was not read at the start");
    std::string text;
    const BoundedRead now = readBoundedFile(path, MAX_SETTINGS_BYTES, "settings file", &text);
    // A missing file is accepted only if it was missing at the start too. One that was deleted
    // during the game is not created again.
    if (!now.ok && !(now.missing && start.missing)) return refuse("cannot read it again: " + now.why);
    if (now.ok && text != start.text) {
        // Edited during the game: the edit is kept, and followed unless it
        // touched a value to be written.
        Settings before, after;
        before.read(start.text, "", nullptr);
        after.read(text, "", nullptr);
        // Both the value and whether the file sets it are compared, so adding "fullscreen = false"
        // counts as an edit although it equals the default. A line that only moved to another
        // number does not.
        for (const auto& change : changes)
            if (before.word(change.first) != after.word(change.first) ||
                (before.line(change.first) > 0) != (after.line(change.first) > 0))
                return refuse(change.first + " was changed in the file during the game");
    }
    // Each change is made in the result of the one before, and withSetting parses it afresh
    // because an added line shifts the numbers below. All of this happens in memory, so a refusal
    // midway leaves the file untouched.
    for (const auto& change : changes) {
        std::string changed;
        if (!withSetting(text, change.first, change.second, &changed))
            return refuse("the line of " + change.first + " would grow too long");
        text.swap(changed);
    }
    std::string error;
    // With no file to replace there is no mode or owner to carry over, hence the null pointer.
    if (!writeSettingsFile(path, text, &error, nullptr, now.ok ? &now.st : nullptr)) return *warning = error, false;
    return true;
}

void rememberWindowState(const std::string& path, const WindowState& closed, std::vector<std::string>* warnings)
{
    const bool fullscreen = closed.fullscreen;
    const int scale = closed.scale;
    if (path.empty()) return;
    const Settings& s = settings();
    std::vector<std::pair<std::string, std::string>> changes;
    if (fullscreen != s.flag("window.fullscreen"))
        changes.emplace_back("window.fullscreen", fullscreen ? "true" : "false");
    // A closing scale of 0 is never written. If the settings hold 0 and the window closed at 3,
    // "3" is written.
    if (scale != 0 && scale != s.number("window.scale")) changes.emplace_back("window.scale", std::to_string(scale));
    // With nothing changed the file is neither read again nor written, so no warning can arise.
    if (changes.empty()) return;
    std::string warning;
    if (!rewriteSettings(path, changes, &warning) && warnings)
        warnings->push_back(warning + " (the window state is not remembered)");
}

}  // namespace platform
