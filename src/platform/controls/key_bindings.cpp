/*
 * Builds and applies the table that turns keyboard keys into the game's own. The constructor walks
 * the binding settings once and fills two lists: what each chosen key sends, and which actions no
 * longer have their default words. translate then answers from those lists alone.
 */
#include "platform/controls/key_bindings.hpp"

#include <algorithm>
#include <sstream>

namespace platform {
namespace {

std::vector<KeyCode> keysNamed(const std::string& names)
{
    std::vector<KeyCode> keys;
    std::istringstream in(names);
    for (std::string name; in >> name;) {
        KeyCode key;
        if (keyCodeByName(name, &key)) keys.push_back(key);
    }
    return keys;
}

bool isBinding(const SettingRow& s)
{
    return s.kind == SettingKind::Keys && std::string(s.key).rfind("keys.", 0) == 0;
}

}  // namespace

KeyCode gameKey(const std::string& setting)
{
    for (const SettingRow& s : settingRows()) {
        if (isBinding(s) && setting == s.key) {
            // The first known name in the default is the key the action sends; any others are only
            // further keys bound to it.
            std::vector<KeyCode> keys = keysNamed(s.fallback);
            if (!keys.empty()) return keys.front();
        }
    }
    return KeyCode{};
}

KeyBindings::KeyBindings() = default;

KeyBindings::KeyBindings(const Settings& settings)
{
    for (const SettingRow& s : settingRows()) {
        if (!isBinding(s)) continue;
        const KeyCode sends = gameKey(s.key);
        const std::string& chosen = settings.word(s.key);
        // Only the make code is kept, so moving UP (224, 72) also silences an unbound KP_8 (72).
        if (chosen != s.fallback) movedAway_.push_back(sends.make);
        for (KeyCode key : keysNamed(chosen)) bound_.push_back(Binding{key, sends});
    }
}

std::vector<KeyCode> KeyBindings::translate(KeyCode key) const
{
    std::vector<KeyCode> out;
    for (const Binding& b : bound_)
        if (b.key == key && std::find(out.begin(), out.end(), b.sends) == out.end()) out.push_back(b.sends);
    if (!out.empty()) return out;
    // The Pause key's sequence is a key of its own whatever its bytes.
    const bool moved =
        key.prefix != PAUSE_PREFIX && std::find(movedAway_.begin(), movedAway_.end(), key.make) != movedAway_.end();
    if (!moved) out.push_back(key);
    return out;
}

}  // namespace platform
