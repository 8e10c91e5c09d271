#include "foundation/general.hpp"

#include "platform/platform.hpp"
