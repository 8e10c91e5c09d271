/*
 * Turns snapshots of the pads into key events by comparing each with what its index's slot kept
 * from the one before. Start and Back are passed on only when they change, while directions, fire
 * buttons and stick go to fly() on every sample.
 */
#include "platform/web/pads.hpp"

#include <algorithm>
#include <cmath>

namespace platform::web {
namespace {

int stick(double v)
{
    // Clamping first keeps the result within -32767..32767; 0.5 gives 16384.
    return static_cast<int>(std::lround(std::clamp(v, -1.0, 1.0) * 32767));
}

}  // namespace

void PagePads::sample(const std::vector<PadState>& pads, std::vector<KeyEvent>* events)
{
    // Slots never shrink, so a pad missing from a shorter list is still visited below and releases
    // its keys.
    if (slots_.size() < pads.size()) slots_.resize(pads.size());
    const int connected =
        static_cast<int>(std::count_if(pads.begin(), pads.end(), [](const PadState& p) { return p.connected; }));
    // Counts connected pads only: with indexes 0 and 2 connected, the ranks are 0 and 1.
    int rank = 0;
    for (std::size_t i = 0; i < slots_.size(); ++i) {
        Slot& slot = slots_[i];
        if (i >= pads.size() || !pads[i].connected) {
            // Must precede the reset, which discards the record of held keys.
            if (slot.connected) slot.keys.letGo(events);
            slot = Slot();
            continue;
        }
        const PadState& pad = pads[i];
        const auto& b = pad.buttons;
        slot.connected = true;
        if (b[PAD_START] != slot.start) slot.keys.start(b[PAD_START], rank, events);
        if (b[PAD_BACK] != slot.back) slot.keys.back(b[PAD_BACK], events);
        slot.start = b[PAD_START];
        slot.back = b[PAD_BACK];
        PadInput in;
        in.up = b[PAD_UP];
        in.down = b[PAD_DOWN];
        in.left = b[PAD_LEFT];
        in.right = b[PAD_RIGHT];
        in.south = b[PAD_SOUTH];
        in.rightShoulder = b[PAD_RIGHT_SHOULDER];
        in.stickX = stick(pad.axes[0]);
        in.stickY = stick(pad.axes[1]);
        slot.keys.fly(padPlayer(rank, connected), in, deadZone_, events);
        ++rank;
    }
}

void PagePads::releaseAll(std::vector<KeyEvent>* events)
{
    // Start and Back stay as seen: still held, they send nothing more.
    for (Slot& slot : slots_) slot.keys.letGo(events);
}

}  // namespace platform::web
