#include "levels/level.hpp"

#include "actors/alien.hpp"
