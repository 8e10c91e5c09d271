#include "actors/alien.hpp"
