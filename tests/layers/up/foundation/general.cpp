#include "graphics/sprite.hpp"
