#pragma once
#include "levels/leveltypes.hpp"
