#pragma once
#include "actors/alien.hpp"
#include "levels/leveltypes.hpp"
