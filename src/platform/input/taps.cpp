/*
 * Keeps a key's press and release in different frames by remembering when each key last went down
 * and queueing a release from that same frame.
 */
#include "platform/input/taps.hpp"

#include <algorithm>

namespace platform {

void TapKeeper::take(const std::vector<KeyEvent>& events, std::uint64_t frame, std::vector<KeyEvent>* deliver)
{
    // A second call in the same frame leaves them waiting. This runs before the loop, or a new
    // press would cancel a release already due.
    if (!held_.empty() && frame > heldFrame_) {
        deliver->insert(deliver->end(), held_.begin(), held_.end());
        held_.clear();
    }
    auto press = [&](KeyCode key) {
        return std::find_if(pressed_.begin(), pressed_.end(), [&](const Press& p) { return p.key == key; });
    };
    for (const KeyEvent& e : events) {
        auto waiting = std::find_if(held_.begin(), held_.end(), [&](const KeyEvent& h) { return h.key == e.key; });
        if (e.down) {
            // Pressed again before its release was seen: it simply stays down.
            if (waiting != held_.end()) held_.erase(waiting);
            auto p = press(e.key);
            if (p == pressed_.end())
                pressed_.push_back(Press{e.key, frame});
            else
                p->frame = frame;
            deliver->push_back(e);
            continue;
        }
        auto p = press(e.key);
        // Down and up at frame 10, the release goes out at the first call past 10; with an earlier
        // or unseen press it passes at once.
        if (p != pressed_.end() && p->frame == frame) {
            if (waiting == held_.end()) held_.push_back(e);
            heldFrame_ = frame;
        } else {
            deliver->push_back(e);
        }
    }
}

}  // namespace platform
