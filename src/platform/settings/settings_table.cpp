// The table of the settings: each one's key, kind, default, range or words
// and comment, and the commented defaults --write-config writes from it.
#include <string>
#include <vector>

#include "platform/controls/controls.hpp"
#include "platform/options.hpp"
#include "platform/settings/settings.hpp"

namespace platform {
namespace {

using K = SettingKind;

// Each setting, in the order --write-config writes them.
// clang-format off
const std::vector<SettingRow> SETTINGS = {
    {"window.fullscreen", K::Flag, "false", 0, 0, "", "start in fullscreen (Alt+Enter toggles; remembered at exit)"},
    {"window.scale", K::Number, "0", 0, 64, "", "window scale factor; 0: 4 or the largest that fits (remembered at exit)"},
    {"window.pause_on_focus_loss", K::Choice, "auto", 0, 0, namesOf(FOCUS_PAUSES, "|", "|"), "pause a level when the window loses the focus; auto: in one-player games only"},
    {"display.pacing", K::Choice, "auto", 0, 0, namesOf(PACING_MODES, "|", "|"), "auto: every step in sync on a 70 Hz display, else the latest picture at each refresh; vsync: every step in sync (70 Hz or variable refresh); exact: own clock, no vsync"},
    {"display.refresh70", K::Flag, "false", 0, 0, "", "fullscreen asks the display for a 70 Hz mode of the desktop's size, when it has one"},
    {"display.aspect", K::Choice, "4:3", 0, 0, namesOf(ASPECTS, "|", "|"), "4:3: as a CRT showed the picture; square: 1:1 pixels"},
    {"display.scaling", K::Choice, "integer", 0, 0, namesOf(SCALINGS, "|", "|"), "integer: whole multiples, black borders; fill: the largest picture, sharp bilinear"},
    {"display.renderer", K::Choice, "auto", 0, 0, namesOf(RENDERERS, "|", "|"), "auto: drawn on the CPU where the only renderer is a software one; gpu: textures; cpu: straight into the window"},
    {"pad.enabled", K::Flag, "true", 0, 0, "", "play with gamepads"},
    {"pad.deadzone", K::Number, "25", 0, 95, "", "stick dead zone, percent of its range"},
    {"pad.lone_pad_player", K::Number, "2", 1, 2, "", "in a two-player game with one pad, the player it plays (the keyboard plays the other)"},
    {"keys.p1_up", K::Keys, "UP", 0, 0, "", "player 1 (key names as in input scripts, several with spaces between, or none)"},
    {"keys.p1_down", K::Keys, "DOWN", 0, 0, "", nullptr},
    {"keys.p1_left", K::Keys, "LEFT", 0, 0, "", nullptr},
    {"keys.p1_right", K::Keys, "RIGHT", 0, 0, "", nullptr},
    {"keys.p1_fire", K::Keys, "CTRL", 0, 0, "", nullptr},
    {"keys.p2_up", K::Keys, "F", 0, 0, "", "player 2"},
    {"keys.p2_down", K::Keys, "C", 0, 0, "", nullptr},
    {"keys.p2_left", K::Keys, "Z", 0, 0, "", nullptr},
    {"keys.p2_right", K::Keys, "X", 0, 0, "", nullptr},
    {"keys.p2_fire", K::Keys, "SPACE", 0, 0, "", nullptr},
    {"keys.one_player", K::Keys, "1", 0, 0, "", "commands: the title screen's, then the game's"},
    {"keys.two_players", K::Keys, "2", 0, 0, "", nullptr},
    {"keys.stage", K::Keys, "S", 0, 0, "", nullptr},
    {"keys.back", K::Keys, "ESC", 0, 0, "", nullptr},
    {"keys.quit", K::Keys, "F10", 0, 0, "", nullptr},
    {"keys.pause", K::Keys, "P", 0, 0, "", nullptr},
    {"keys.frame_rate", K::Keys, "F6", 0, 0, "", nullptr},
    {"keys.effects", K::Keys, "F7", 0, 0, "", nullptr},
    {"keys.retrace_wait", K::Keys, "F8", 0, 0, "", nullptr},
    {"audio.sound", K::Flag, "true", 0, 0, "", "sound through the audio device (M mutes it during play); --wav writes it even when off"},
    {"audio.volume", K::Number, "100", 0, 100, "", "sound volume, 0 to 100"},
    {"net.port", K::Number, "7070", 1, 65535, "", "the UDP port --host listens on and --join calls when none is given"},
    {"net.timeout", K::Number, "10", 1, 300, "", "seconds to wait for the host to answer, and for the handshake"},
    {"net.delay", K::Number, "0", 0, 35, "", "input delay in frames; 0: from the round trip measured at the start"},
};
// clang-format on

}  // namespace

// The settings reader compares each line's key, lower-cased, with these rows, so a key here must
// be in lower case or it could never be matched. That search runs on to the end and keeps the last
// match, so a key given twice would hide its first row. The reference is to the one constant
// table, which lives as long as the program.
const std::vector<SettingRow>& settingRows()
{
    return SETTINGS;
}

// Builds the text in one pass over the table, splitting each key at its first dot into section and
// name. A heading is written whenever the section differs from that of the row before, so the rows
// of one section must stand together; scattered ones would get the same heading again. For
// window.fullscreen the output is a blank line, [window], the help as a comment and then
// fullscreen = false.
std::string defaultSettingsText()
{
    std::string out =
        "; Soul Rescue settings. Lines are name = value; ';' or '#' begins a comment.\n"
        "; The command line wins over this file, and this file over the defaults shown.\n";
    // Empty at first, which differs from the section of the first row, so that row gets its
    // heading too.
    std::string section;
    for (const SettingRow& s : SETTINGS) {
        const std::string key = s.key;
        // A key needs its dot: without one, both this and the name below would be the whole key,
        // and a key foo would read back as foo.foo, which matches no row.
        const std::string sec = key.substr(0, key.find('.'));
        if (sec != section) {
            out += "\n[" + sec + "]\n";
            section = sec;
        }
        // Null help leaves the row under the comment of a row above, as keys.p1_down stands under
        // player 1. Help must stay on one line, since only its start gets the semicolon, and must
        // fit the reader's line buffer, or reading the file back would give a warning.
        if (s.help) out += "; " + std::string(s.help) + "\n";
        out += key.substr(key.find('.') + 1) + " = " + s.fallback + "\n";
    }
    return out;
}

}  // namespace platform
