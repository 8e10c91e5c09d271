/*
 * Keeps the player's settings as a list of values that runs parallel to a table of rows, and
 * reads, checks and writes them as ini text. loadSettings puts the defaults back, then feeds the
 * file through inih, whose reader and handler share one Reading; an accepted value is stored in
 * canonical spelling with its line number. Clashing key bindings are settled only once the whole
 * text is read. override applies the same check to a command line value and has to come after
 * loadSettings, which would wipe it. rememberWindowState goes the other way: it edits single lines
 * of the file's text and writes the result back.
 */
#include "platform/settings.hpp"

#include <ini.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "platform/keys.hpp"
#include "platform/output_file.hpp"
#include "platform/sdl/sdl_display.hpp"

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
    for (std::size_t i = 0; i < SETTINGS.size(); ++i)
        if (key == SETTINGS[i].key) return i;
    // An unknown key throws, so code that takes a key from outside has to look it up first, as
    // handleLine does.
    throw std::out_of_range("no setting " + std::string(key));
}

std::string lower(std::string s)
{
    // The lambda takes an unsigned char because tolower is undefined for negative values, which a
    // plain char above 127 may have.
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
        return false;
    }
    return true;
}

bool parseNumber(const std::string& text, int low, int high, int* out)
{
    // At most nine characters, so the value cannot exceed 999999999 and atoi cannot overflow an
    // int.
    if (text.empty() || text.size() > 9) return false;
    std::size_t start = text[0] == '-' ? 1 : 0;
    // A lone minus sign has no digits and is refused; a leading plus or a space fails the digit
    // test below.
    if (start == text.size()) return false;
    for (std::size_t i = start; i < text.size(); ++i)
        if (!std::isdigit(static_cast<unsigned char>(text[i]))) return false;
    const int v = std::atoi(text.c_str());
    if (v < low || v > high) return false;
    *out = v;
    return true;
}

// Empty pieces are dropped, so two spaces between key names count as one and a blank text gives an
// empty list.
std::vector<std::string> words(const std::string& text, char separator)
{
    std::vector<std::string> out;
    std::string w;
    std::istringstream in(text);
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
            // The comma expression stores the reason and then yields false, so why must not be
            // null; kept is written only on success.
            if (!parseFlag(text, &b)) return *why = "wants true or false, not \"" + text + "\"", false;
            *kept = b ? "true" : "false";
            return true;
        }
        case K::Number: {
            int n = 0;
            if (!parseNumber(text, s.low, s.high, &n))
                return *why = "wants a whole number from " + std::to_string(s.low) + " to " + std::to_string(s.high) +
                              ", not \"" + text + "\"",
                       false;
            *kept = std::to_string(n);
            // The number is written out afresh, so "007" is kept as "7".
            return true;
        }
        case K::Choice: {
            // Only the player's text is lowered, so the choices in the table have to be in lower
            // case: "VSYNC" matches and is kept as "vsync".
            for (const std::string& c : words(s.choices, '|')) {
                if (lower(text) == c) {
                    *kept = c;
                    return true;
                }
            }
            std::string list = s.choices;
            std::replace(list.begin(), list.end(), '|', ' ');
            return *why = "wants one of " + list + ", not \"" + text + "\"", false;
        }
        case K::Keys: {
            // Here none has to be the whole value; within a list it is looked up as a key name
            // like any other word.
            if (lower(text) == "none") {
                *kept = "none";
                return true;
            }
            std::string names;
            for (const std::string& w : words(text, ' ')) {
                KeyCode key;
                if (!keyCodeByName(w, &key)) return *why = "names no key " + w, false;
                if (!names.empty()) names += ' ';
                // The name comes from the key code and not from the player's spelling, so the
                // clash rule can compare bindings as plain strings.
                names += keyCodeName(key);
            }
            // Reached with no names only when the text was blank; unbinding an action takes an
            // explicit none.
            if (names.empty()) return *why = "wants key names or none", false;
            *kept = names;
            return true;
        }
    }
    return false;
}

}  // namespace

// The file's reader: sets the values it reads with their lines.
struct SettingsReader {
    static void set(Settings* s, std::string_view key, const std::string& text, int line)
    {
        // Replaces the whole entry, so the command line mark is cleared too. The key must be in
        // the table, or at throws.
        s->at(key) = Settings::Value{text, line, false};
    }
};

namespace {

// The state the two inih callbacks share, handed to both as a bare pointer. readLine advances in
// and line, and handleLine uses line for its warnings, so the count has to match the line being
// handled.
struct Reading {
    Settings* settings;
    std::string fileName;
    // May be null, in which case problems are passed over in silence.
    std::vector<std::string>* warnings;
    std::istringstream in;
    int line = 0;
    // Runs parallel to seenLines and holds accepted lines only.
    std::vector<std::string> seen;  // keys set so far, with their lines
    std::vector<int> seenLines;
};

// One whole line per call, so the count is the line the handler is given.
char* readLine(char* str, int num, void* stream)
{
    Reading& r = *static_cast<Reading*>(stream);
    std::string line;
    // getline takes the newline off, so the parser gets the line without one; null tells it that
    // the text is at its end.
    if (!std::getline(r.in, line)) return nullptr;
    ++r.line;
    // Reported here, in order with the others: the parser would cut a long
    // line in two, and name only the first bad [section] line.
    auto drop = [&](const char* why) {
        if (r.warnings) r.warnings->push_back(r.fileName + ":" + std::to_string(r.line) + ": " + why);
        // The parser is given an empty line in place of the bad one, which it skips, and the count
        // stays right.
        line.clear();
    };
    const std::size_t open = line.find_first_not_of(" \t");
    // Text and closing zero need size + 1 bytes, and one more is left spare: with num at 200, a
    // line of 198 characters passes and one of 199 is dropped.
    if (static_cast<int>(line.size()) > num - 2)
        drop("line too long, ignored");
    else if (open != std::string::npos && line[open] == '[' && line.find(']') == std::string::npos)
        drop("not a [section] line");
    // The length test above makes this fit; the extra byte is the closing zero, and all that is
    // copied for a dropped line.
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

void Settings::read(const std::string& text, const std::string& fileName, std::vector<std::string>* warnings)
{
    // Kept for the clash warnings, which are made after the parse, when Reading no longer serves.
    file_ = fileName;
    Reading r{this, fileName, warnings, std::istringstream(text), 0, {}, {}};
    // Lines without '=' come to the handler to be reported with their number;
    // an indented line is a setting of its own, not the one above continued.
    ini_allow_no_value = true;
    ini_allow_multiline = false;
    ini_parse_stream(readLine, &r, handleLine, &r);
    // The two switches are global to the parser, so they are set back for its other users, to
    // these fixed values and not to whatever they held before.
    ini_allow_no_value = false;
    ini_allow_multiline = true;
    // Has to wait for the whole text: with keys.p1_up = DOWN and then keys.p1_down = UP, the first
    // line alone clashes with a default, but the pair does not.
    resolveKeyClashes(warnings);
}

namespace {

int handleLine(void* user, const char* section, const char* name, const char* value)
{
    Reading& r = *static_cast<Reading*>(user);
    // Returns 1 because inih takes 0 from a handler as an error; a bad line is reported and the
    // parse goes on.
    auto warn = [&](const std::string& what) {
        if (r.warnings) r.warnings->push_back(r.fileName + ":" + std::to_string(r.line) + ": " + what);
        return 1;
    };
    if (!value) return warn(std::string("not a setting (name = value): ") + name);
    // Section and name are lowered, so Scale below [Window] becomes window.scale.
    const std::string key = lower(section) + "." + lower(name);
    const SettingRow* row = nullptr;
    // Searched here rather than with indexOf, since an unknown name in the file is a warning and
    // not an exception.
    for (const SettingRow& s : SETTINGS)
        if (key == s.key) row = &s;
    if (!row && !*section) return warn(std::string("unknown setting ") + name + ": settings go below a [section]");
    if (!row) return warn("unknown setting " + key);
    // The first accepted line wins. A line whose value was refused is not in seen, so a later line
    // may still set that key.
    for (std::size_t i = 0; i < r.seen.size(); ++i)
        if (r.seen[i] == key)
            return warn(key + " is already set on line " + std::to_string(r.seenLines[i]) + "; this line is ignored");
    std::string kept, why;
    // Nothing has been stored for this key yet, so the word named in the warning is the value it
    // had before the file was read.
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
    // rfind from position 0 tests for a prefix only. Group 0 stands for the commands.
    if (key.rfind("keys.p1_", 0) == 0) return 1;
    if (key.rfind("keys.p2_", 0) == 0) return 2;
    return 0;
}

bool shareAKey(const std::string& a, const std::string& b, std::string* key)
{
    // Works on the canonical spelling that check keeps. Two actions that are both none do not
    // clash.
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
                // Bindings of two different players pass. Two of one player, or a command and
                // anything else, go on if they share a key: keys.p1_fire = P clashes with pause.
                if ((gi != 0 && gj != 0 && gi != gj) || !shareAKey(values_[i].text, values_[j].text, &key)) continue;
                const bool laterIsJ = values_[j].line > values_[i].line;
                const std::size_t loser = laterIsJ ? j : i, other = laterIsJ ? i : j;
                // The loser has the higher line, so 0 here means that neither came from the file;
                // going on would put back the same default forever.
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

// On a refused value the setting stays as it was and error, if given, gets the reason. An unknown
// key throws.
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
    // A plain comparison is enough because check keeps a flag only as true or false, whatever word
    // the player used.
    return at(key).text == "true";
}

int Settings::number(std::string_view key) const
{
    return std::atoi(at(key).text.c_str());
}

const std::string& Settings::word(std::string_view key) const
{
    // Refers into the stored values, so copy it if it has to outlive an override, a load or a
    // reset.
    return at(key).text;
}

int Settings::line(std::string_view key) const
{
    // 0 for a default, for a command line value and for a binding that lost a clash.
    return at(key).line;
}

bool Settings::fromCommandLine(std::string_view key) const
{
    return at(key).commandLine;
}

Settings& settings()
{
    // Built on first use and shared by the whole program; resetSettings assigns to it, so
    // references to the object itself stay good.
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
    // Empty when neither variable holds an absolute path; defaultSettingsFile passes that on, and
    // loadSettings then keeps to the defaults.
    return "";
}

std::string defaultSettingsFile()
{
    const std::string dir = settingsDirectory();
    return dir.empty() ? "" : dir + "/soulrescue.ini";
}

void loadSettings(const std::string& path, bool mustExist, std::vector<std::string>* warnings)
{
    // Comes before the path is looked at, so a missing or unreadable file leaves pure defaults and
    // nothing from an earlier load.
    resetSettings();
    if (path.empty()) return;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        // Saved at once, since building the message could change errno.
        const int why = errno;
        // A file that is not there is normal unless the caller insists on it; other failures, such
        // as a lack of permission, are reported either way.
        if ((mustExist || why != ENOENT) && warnings)
            warnings->push_back(path + ": cannot read the settings: " + std::strerror(why) + "; using the defaults");
        return;
    }
    std::ostringstream text;
    text << in.rdbuf();
    settings().read(text.str(), path, warnings);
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
        // The key is cut at its first dot: keys.p1_up gives the section keys and the name p1_up.
        const std::string sec = key.substr(0, key.find('.'));
        // A header is written when the section changes, so the rows of a section have to stand
        // together in the table or its header would appear twice.
        if (sec != section) {
            out += "\n[" + sec + "]\n";
            section = sec;
        }
        // Rows without help fall under the comment of the row above them, as the keys of one
        // player do.
        if (s.help) out += "; " + std::string(s.help) + "\n";
        out += key.substr(key.find('.') + 1) + " = " + s.fallback + "\n";
    }
    return out;
}

namespace {

std::string trimmed(const std::string& s)
{
    // The carriage return is trimmed too, so files with Windows line ends are understood.
    const std::size_t a = s.find_first_not_of(" \t\r");
    if (a == std::string::npos) return "";
    const std::size_t b = s.find_last_not_of(" \t\r");
    return s.substr(a, b - a + 1);
}

// The section a line opens ("" if it opens none).
std::string sectionOf(const std::string& line)
{
    const std::string t = trimmed(line);
    if (t.size() < 2 || t.front() != '[') return "";
    const std::size_t end = t.find(']');
    // Text after the bracket is ignored: "[ Window ] ; note" opens window.
    return end == std::string::npos ? "" : lower(trimmed(t.substr(1, end - 1)));
}

std::string nameOf(const std::string& line)
{
    const std::string t = trimmed(line);
    // A commented-out setting has no name, so withSetting leaves it alone and does not take it for
    // the setting itself.
    if (t.empty() || t[0] == ';' || t[0] == '#') return "";
    const std::size_t eq = t.find_first_of("=:");
    return eq == std::string::npos ? "" : lower(trimmed(t.substr(0, eq)));
}

}  // namespace

// Returns the text with one setting changed and the other lines kept, comments included. The value
// goes in unchecked, so it should already be in canonical spelling.
std::string withSetting(const std::string& text, std::string_view key, const std::string& value)
{
    const std::string k(key);
    const std::string section = k.substr(0, k.find('.')), name = k.substr(k.find('.') + 1);
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    const std::string setting = name + " = " + value;
    std::string current;
    // -1 means the section was not found, -2 that the line was replaced; from 0 up it is the index
    // of the section's last line that is not blank.
    int lastOfSection = -1;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string opens = sectionOf(lines[i]);
        if (!opens.empty()) current = opens;
        if (current != section) continue;
        if (nameOf(lines[i]) == name) {
            // The whole line is replaced, so a comment at its end goes with it.
            lines[i] = setting;
            lastOfSection = -2;
            break;
        }
        if (!trimmed(lines[i]).empty()) lastOfSection = static_cast<int>(i);
    }
    if (lastOfSection >= 0) {
        lines.insert(lines.begin() + lastOfSection + 1, setting);
    } else if (lastOfSection == -1) {
        // A blank line sets the new section off, unless the text is empty or already ends with
        // one.
        if (!lines.empty() && !trimmed(lines.back()).empty()) lines.push_back("");
        lines.push_back("[" + section + "]");
        lines.push_back(setting);
    }
    std::string out;
    for (const std::string& l : lines) out += l + "\n";
    return out;
}

bool writeSettingsFile(const std::string& path, const std::string& text, std::string* error, void (*beforeRename)())
{
    std::error_code ec;
    const std::filesystem::path dir = std::filesystem::path(path).parent_path();
    // A bare file name has no parent to create. Passing ec keeps this call from throwing; the
    // failure reported to the caller is the one OutputFile gives.
    if (!dir.empty()) std::filesystem::create_directories(dir, ec);
    OutputFile out;
    bool ok = out.open(path, "settings file");
    std::istringstream in(text);
    for (std::string l; ok && std::getline(in, l);) ok = out.writeLine(l);
    // Called once all lines are written and before commit, and not at all if a write failed.
    if (ok && beforeRename) beforeRename();
    if (ok) ok = out.commit();
    if (!ok) {
        // The message is fetched before abandon is called on the same object.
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
    // symlink_status looks at the link itself, so a link to a missing file also counts as
    // existing. A status that cannot be told refuses the write as well.
    if (std::filesystem::symlink_status(path, ec).type() != std::filesystem::file_type::not_found)
        return *error = path + " already exists; it is left as it is", false;
    return writeSettingsFile(path, defaultSettingsText(), error);
}

void rememberWindowState(const std::string& path, std::vector<std::string>* warnings)
{
    bool fullscreen = false;
    int scale = 0;
    // Without a window that was open there is no state to remember.
    if (path.empty() || !sdl::lastWindowState(&fullscreen, &scale)) return;
    const Settings& s = settings();
    // Compared with the settings in effect, command line included: a game started in fullscreen
    // from the command line and closed so leaves the file as it is.
    const bool fullChanged = fullscreen != s.flag("window.fullscreen");
    // A scale of 0 means that the player did not choose another one, so it is not written as a
    // setting.
    const bool scaleChanged = scale != 0 && scale != s.number("window.scale");
    if (!fullChanged && !scaleChanged) return;
    std::string text;
    std::ifstream in(path, std::ios::binary);
    // Without a file the text stays empty, and withSetting builds one with just the [window]
    // section and what changed.
    if (in) {
        std::ostringstream all;
        all << in.rdbuf();
        text = all.str();
    }
    if (fullChanged) text = withSetting(text, "window.fullscreen", fullscreen ? "true" : "false");
    // Works on the result of the edit above, so both changes go out in a single write.
    if (scaleChanged) text = withSetting(text, "window.scale", std::to_string(scale));
    std::string error;
    if (!writeSettingsFile(path, text, &error) && warnings)
        warnings->push_back(error + " (the window state is not remembered)");
}

}  // namespace platform
