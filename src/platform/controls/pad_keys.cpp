/*
 * Turns a pad's state into presses and releases of the game's keys, appended to the caller's list.
 * Flight keys are worked out afresh as a whole set and compared with the held set, so only changes
 * are sent. Start and Back each remember the one key they sent instead, and letGo ends both kinds.
 */
#include "platform/controls/pad_keys.hpp"

#include <algorithm>
#include <string>

#include "platform/controls/key_bindings.hpp"
#include "platform/picture/scene.hpp"
#include "platform/settings/settings.hpp"

namespace platform {
namespace {

bool holds(const std::vector<KeyCode>& keys, KeyCode key)
{
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}

}  // namespace

int padPlayer(int rank, int padsConnected)
{
    if (rank == 0) return padsConnected == 1 && scenePlayers() == 2 ? settings().number("pad.lone_pad_player") : 1;
    return rank == 1 ? 2 : 0;
}

int padDeadZone()
{
    return settings().number("pad.deadzone") * 32767 / 100;
}

void PadKeys::fly(int player, const PadInput& pad, int deadZone, std::vector<KeyEvent>* keys)
{
    // Left empty for player 0, so a pad that loses its player releases what it held.
    std::vector<KeyCode> want;
    if (player != 0) {
        const std::string p = "keys.p" + std::to_string(player) + "_";
        if (pad.up || pad.stickY < -deadZone) want.push_back(gameKey(p + "up"));
        if (pad.down || pad.stickY > deadZone) want.push_back(gameKey(p + "down"));
        if (pad.left || pad.stickX < -deadZone) want.push_back(gameKey(p + "left"));
        if (pad.right || pad.stickX > deadZone) want.push_back(gameKey(p + "right"));
        if (pad.south || pad.rightShoulder) want.push_back(gameKey(p + "fire"));
    }
    follow(want, keys);
}

void PadKeys::follow(const std::vector<KeyCode>& want, std::vector<KeyEvent>* keys)
{
    // Releases go out before presses, and held_ is replaced last because both loops need the old
    // set.
    for (KeyCode k : held_)
        if (!holds(want, k)) keys->push_back(KeyEvent{k, false});
    for (KeyCode k : want)
        if (!holds(held_, k)) keys->push_back(KeyEvent{k, true});
    held_ = want;
}

void PadKeys::command(KeyCode* held, KeyCode key, bool down, std::vector<KeyEvent>* keys)
{
    // The remembered key is released, not the argument, which is why letGo may pass an empty one.
    if (!down) {
        if (held->make != 0) keys->push_back(KeyEvent{*held, false});
        *held = KeyCode{};
        return;
    }
    // A repeated press sends nothing more, nor does an empty key, such as a third pad's Start on
    // the title.
    if (key.make == 0 || held->make != 0) return;
    *held = key;
    keys->push_back(KeyEvent{key, true});
}

void PadKeys::start(bool down, int rank, std::vector<KeyEvent>* keys)
{
    KeyCode key = gameKey("keys.pause");
    if (currentScene() == Scene::Title)
        key = rank == 0 ? gameKey("keys.one_player") : rank == 1 ? gameKey("keys.two_players") : KeyCode{};
    command(&start_, key, down, keys);
}

void PadKeys::back(bool down, std::vector<KeyEvent>* keys)
{
    command(&back_, gameKey("keys.back"), down, keys);
}

void PadKeys::letGo(std::vector<KeyEvent>* keys)
{
    follow({}, keys);
    for (KeyCode* k : {&start_, &back_}) command(k, KeyCode{}, false, keys);
}

}  // namespace platform
