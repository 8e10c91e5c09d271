// What the settings say of the players' controls, as a value a realisation
// is handed at its start: no realisation reads the settings itself.
#pragma once

#include <string>

#include "platform/controls/key_bindings.hpp"
#include "platform/settings/enum_names.hpp"

namespace platform {

class Settings;

// Whether losing the window's focus during a level pauses it; auto: in
// one-player games only.
enum class FocusPause { Auto, On, Off };
inline constexpr Named<FocusPause> FOCUS_PAUSES[] = {
    {FocusPause::Auto, "auto"}, {FocusPause::On, "on"}, {FocusPause::Off, "off"}};

// The defaults are the settings' defaults, without a pad mapping file.
struct Controls {
    KeyBindings bindings;  // the keyboard's keys as the game's
    FocusPause pauseOnFocusLoss = FocusPause::Auto;
    bool padsEnabled = true;
    int padDeadZone = 25 * 32767 / 100;  // in the stick's units
    int lonePadPlayer = 2;               // the player of a lone pad in a two-player game
    std::string padMappingFile;          // "": none
};

// The controls of these settings; the pad mapping file is the one in the
// settings folder.
Controls controlsOf(const Settings& settings);

}  // namespace platform
