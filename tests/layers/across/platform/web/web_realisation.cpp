#include "platform/web/web_realisation.hpp"

#include "platform/input/keys.hpp"
#include "platform/sdl/sdl_keys.hpp"
#include "platform/web/dom_keys.hpp"
