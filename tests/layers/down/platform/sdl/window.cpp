#include <SDL.h>

#include "platform/platform.hpp"
