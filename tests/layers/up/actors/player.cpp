#include "builder/level.hpp"
