// headless/: the realisation for tests, CI, benchmarks and replays.
//
// The realisation with no window: the picture is only kept (for hashes,
// screenshots and tests), keys come from scripts alone and time is virtual.
#pragma once

#include <memory>

#include "platform/realisation.hpp"

namespace platform::headless {

std::unique_ptr<Realisation> makeRealisation();

}  // namespace platform::headless
