#include "platform/picture/display.hpp"

#include "platform/sdl/sdl_display.hpp"
