#include "display/screen.hpp"

#include "foundation/general.hpp"
