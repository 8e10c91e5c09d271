// web/: the browser page's realisation, its glue and the page.
//
// The browser realisation (WebAssembly build only): the picture in the page's
// canvas, the page's keys and game pads, paced by the browser's refresh at
// exactly 70 steps a second. The game's loops yield to the browser when
// they present.
#pragma once

#include <memory>
#include <string>

#include "platform/realisation.hpp"

namespace platform::web {

std::unique_ptr<Realisation> startRealisation(const Options& options, std::string* error);

}  // namespace platform::web
