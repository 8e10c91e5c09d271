#include "platform/input/keys.hpp"
#include "sdl_keys.hpp"
