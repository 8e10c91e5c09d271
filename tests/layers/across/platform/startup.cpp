#include "platform/headless/headless.hpp"
#include "platform/sdl/sdl_keys.hpp"
#include "platform/web/web_realisation.hpp"
