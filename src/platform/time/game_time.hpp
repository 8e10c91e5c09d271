// Time as the game sees it: the display's retrace and a millisecond clock.
#pragma once

#include <cstdint>

namespace platform {

// The virtual display refresh: 70 periods per second, retrace during the
// first 1.4 ms of each.
constexpr int RETRACE_HZ = 70;

// True during the first 1.4 ms of each 1/70 s period. With a window, a query
// may sleep briefly so that a wait loop on it does not spin; headless, each
// query moves the virtual clock forward a little so such a loop ends.
bool inVerticalRetrace();
// Milliseconds since start (virtual in the headless realisation).
std::uint32_t millisecondClock();

}  // namespace platform
