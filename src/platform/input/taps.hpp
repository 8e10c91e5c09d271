// Taps that are never lost: the game reads the last key byte once a frame,
// so a key pressed and released between two frames would leave only its
// release to be seen. The release is held back to the next frame instead.
// Used on the live keys only, before they are recorded, so a recording keeps
// what the game saw and replays it as it was.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/input/key_event.hpp"

namespace platform {

class TapKeeper {
  public:
    // The events of one pump at the given frame, in order, become those to
    // deliver now: the releases held from an earlier frame first.
    void take(const std::vector<KeyEvent>& events, std::uint64_t frame, std::vector<KeyEvent>* deliver);
    void reset() { *this = TapKeeper(); }

  private:
    struct Press {
        KeyCode key;
        std::uint64_t frame;
    };
    std::vector<Press> pressed_;   // the frame of each key's last press
    std::vector<KeyEvent> held_;   // releases waiting for the next frame
    std::uint64_t heldFrame_ = 0;  // the frame they were held at
};

}  // namespace platform
