// The keys of the player's choice: which of the game's own keys a key of the
// keyboard sends, from the keys.* settings. The game still sees only its own
// key table. Plain types, no SDL.
#pragma once

#include <string>
#include <vector>

#include "platform/input/keys.hpp"
#include "platform/settings/settings.hpp"

namespace platform {

// The game's key of an action of the settings ("keys.p1_up" gives UP): what
// a key bound to it sends, and what a pad sends for it.
KeyCode gameKey(const std::string& setting);

class KeyBindings {
  public:
    KeyBindings();  // every key sends itself
    explicit KeyBindings(const Settings& settings);

    // The game's keys a key of the keyboard sends, in table order: those of
    // the actions it is bound to; else none if its own action was moved to
    // other keys; else itself.
    std::vector<KeyCode> translate(KeyCode key) const;

  private:
    struct Binding {
        KeyCode key;
        KeyCode sends;
    };
    std::vector<Binding> bound_;
    std::vector<unsigned char> movedAway_;  // make codes of actions bound elsewhere
};

}  // namespace platform
