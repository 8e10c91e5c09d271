#include "graphics/textsmall.hpp"
