#include <png.h>

#include "platform.hpp"
