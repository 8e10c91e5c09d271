#include "display/screen.hpp"

#include "graphics/textsmall.hpp"
