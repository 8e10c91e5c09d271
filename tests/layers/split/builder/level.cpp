#include "builder/level.hpp"

#include "actors/alien.hpp"
