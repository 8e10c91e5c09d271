/*
 * Gathers the control settings into one Controls value, converting words and percentages into the
 * types the realisations use.
 */
#include "platform/controls/controls.hpp"

#include "platform/settings/settings.hpp"

namespace platform {

Controls controlsOf(const Settings& settings)
{
    Controls c;
    c.bindings = KeyBindings(settings);
    // The settings table allows only the words the table names.
    parseNamed(FOCUS_PAUSES, settings.word("window.pause_on_focus_loss"), &c.pauseOnFocusLoss);
    c.padsEnabled = settings.flag("pad.enabled");
    // Multiplied before dividing, as integer division would otherwise round away the fraction: 25
    // gives 819175 / 100 = 8191.
    c.padDeadZone = settings.number("pad.deadzone") * 32767 / 100;
    c.lonePadPlayer = settings.number("pad.lone_pad_player");
    const std::string dir = settingsDirectory();
    if (!dir.empty()) c.padMappingFile = dir + "/gamecontrollerdb.txt";
    return c;
}

}  // namespace platform
