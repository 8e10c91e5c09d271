// settings/: the settings file: its table, values and checks, reading and editing it.
//
// The player's settings: a small INI file read at start, the command line
// over it, the defaults under both.
//
// Declaring a setting is one row of SETTINGS in settings_table.cpp: its key
// ("section.name", the file's [section] and name), its kind, its default as
// written in the file, its range or words, and the comment written above it by
// --write-config, for instance
//     {"sound.volume", K::Number, "80", 0, 100, nullptr, "loudness, percent"},
// Code reads it with settings().flag / number / word (the key must be in the
// table, else std::out_of_range). An option of the command line that stands
// for a setting wins over the file: the entry calls
// settings().override(key, value) after the file is read (--fullscreen and
// --scale are merged in platformOptions instead).
//
// Which file: the entry reads --config FILE, none with --no-config or in a
// headless run (tests and replays never depend on a player's settings), else
// defaultSettingsFile(); all before platform::init, so the window starts
// with them.
//
// Warnings: a line the reader cannot use (unknown name, bad value, no
// "name = value", a setting given twice) is one line "FILE:LINE: what" in the
// list the caller passes; that setting keeps its earlier value. The game's
// entry prints each on standard error and starts anyway.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/options.hpp"

namespace platform {

enum class SettingKind {
    Flag,    // true or false (also yes/no, on/off, 1/0)
    Number,  // a whole number from low to high
    Choice,  // one of the words of choices
    Keys,    // key names of the input scripts, space between, or "none"
};

struct SettingRow {
    const char* key;
    SettingKind kind;
    const char* fallback;  // the default, as written in the file
    int low, high;         // Number only
    std::string choices;   // Choice only: the words, "|" between
    const char* help;      // one line
};

const std::vector<SettingRow>& settingRows();

class Settings {
  public:
    Settings();  // every setting at its default

    // Reads the lines of a settings file; fileName prefixes the warnings.
    void read(const std::string& text, const std::string& fileName, std::vector<std::string>* warnings);
    // A value from the command line: checked as the file's are, then fixed
    // for the run. False with a reason for a bad value.
    bool override(std::string_view key, const std::string& value, std::string* error);

    bool flag(std::string_view key) const;
    int number(std::string_view key) const;
    const std::string& word(std::string_view key) const;  // Choice and Keys
    // The file and line that set the value (for warnings of the readers);
    // line 0 when it is the default or from the command line.
    int line(std::string_view key) const;
    const std::string& file() const { return file_; }
    bool fromCommandLine(std::string_view key) const;

  private:
    friend struct SettingsReader;
    struct Value {
        std::string text;
        int line = 0;
        bool commandLine = false;
    };
    Value& at(std::string_view key);
    // Two bindings of one player (or a command's and any other) to one key.
    void resolveKeyClashes(std::vector<std::string>* warnings);
    const Value& at(std::string_view key) const;

    std::vector<Value> values_;  // in table order
    std::string file_;
};

// The settings of this run: the defaults until the entry loads a file.
Settings& settings();

// $XDG_CONFIG_HOME/soulrescue, else ~/.config/soulrescue; "" if neither is known.
std::string settingsDirectory();
// soulrescue.ini in that directory ("" if it is not known).
std::string defaultSettingsFile();

// Replaces settings() with the defaults and the file's lines. A missing file
// is no warning unless it was named by the player (mustExist).
void loadSettings(const std::string& path, bool mustExist, std::vector<std::string>* warnings);
// The defaults only (--no-config, headless runs).
void resetSettings();

// Every setting at its default, each under its comment (--write-config).
std::string defaultSettingsText();
// Settings files are small: a larger one is not read (a warning), and so
// never rewritten.
constexpr std::uint64_t MAX_SETTINGS_BYTES = 1024 * 1024;

// The text of a settings file with one setting changed, byte for byte
// otherwise: the value of the line the reader takes replaced in place (its
// spaces, comment and line end kept), else a line added below the last
// setting of its section, else a new section at the end, with the file's own
// line ends. False when the changed line would grow too long for the reader.
bool withSetting(const std::string& text, std::string_view key, const std::string& value, std::string* out);
// Writes the whole file beside its target and renames it over, so that an
// interrupted write leaves the old file. Makes the directory if needed.
// keep: the mode and owner to give it (the file it replaces). beforeRename
// is for the tests.
bool writeSettingsFile(const std::string& path, const std::string& text, std::string* error,
                       void (*beforeRename)() = nullptr, const struct stat* keep = nullptr);
// The rewrite at exit: the file loaded by loadSettings read again, the
// changes (key, value) made in it, and written back with its mode and owner.
// Nothing is written, and *warning says why, when it was not read at start,
// cannot be read again, or was changed during the game in one of these
// values; an edit elsewhere in it is kept.
bool rewriteSettings(const std::string& path, const std::vector<std::pair<std::string, std::string>>& changes,
                     std::string* warning);

// --write-config: the commented defaults into path; refuses an existing file.
bool writeDefaultSettings(const std::string& path, std::string* error);
// At a normal end of a windowed run: the window's last state (fullscreen, and
// the scale when the player changed it) written into the file when it differs
// from the settings read. A file that cannot be written is a warning.
void rememberWindowState(const std::string& path, const WindowState& closed, std::vector<std::string>* warnings);

}  // namespace platform
