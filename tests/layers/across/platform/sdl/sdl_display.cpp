#include "sdl_keys.hpp"
#include "platform/input/keys.hpp"
