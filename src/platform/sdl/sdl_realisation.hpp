// sdl/: the desktop window's realisation; the only code that sees SDL.
//
// The window realisation: the picture in an SDL window, the keys of its
// keyboard, paced by the machine's clock. Plain types only.
#pragma once

#include <memory>
#include <string>

#include "platform/realisation.hpp"

namespace platform::sdl {

// Starts the window's video subsystem; nullptr with a one-line reason when
// there is no display to talk to.
std::unique_ptr<Realisation> startRealisation(const Options& options, std::string* error);

}  // namespace platform::sdl
