// What a pad means as the players' keys, for the window's pads and the
// page's: plain types, no SDL. A pad flies and fires its player's ship
// (D-pad or left stick beyond the dead zone; the south button or the right
// shoulder fires); Start pauses a level and, on the title, starts a game of
// one player from the first pad or two from the second; Back is Escape.
#pragma once

#include <vector>

#include "platform/input/key_event.hpp"

namespace platform {

struct PadInput {
    bool up = false, down = false, left = false, right = false;  // the D-pad
    bool south = false, rightShoulder = false;
    int stickX = 0, stickY = 0;  // the left stick, -32768..32767, y down
};

// The player (1 or 2, 0: none) of the pad of this rank among those plugged in
// (0 the first): with one pad in a two-player game, pad.lone_pad_player.
int padPlayer(int rank, int padsConnected);
// The settings' dead zone in the stick's units.
int padDeadZone();

// The keys one pad holds down.
class PadKeys {
  public:
    // Holds the player's keys that the pad's state asks for, lets go of the rest.
    void fly(int player, const PadInput& pad, int deadZone, std::vector<KeyEvent>* keys);
    // Start and Back are commands: the key sent is chosen when pressed (by the
    // scene and the pad's rank) and let go when released, whatever the screen
    // has become meanwhile.
    void start(bool down, int rank, std::vector<KeyEvent>* keys);
    void back(bool down, std::vector<KeyEvent>* keys);
    void letGo(std::vector<KeyEvent>* keys);

  private:
    void command(KeyCode* held, KeyCode key, bool down, std::vector<KeyEvent>* keys);
    void follow(const std::vector<KeyCode>& want, std::vector<KeyEvent>* keys);

    std::vector<KeyCode> held_;
    KeyCode start_, back_;
};

}  // namespace platform
