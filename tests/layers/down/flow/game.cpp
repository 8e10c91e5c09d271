#include "graphics/sprite.hpp"
// #include "flow/unbuilt.hpp"
