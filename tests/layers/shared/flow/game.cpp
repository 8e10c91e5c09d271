#include "platform/headless/headless.hpp"
#include "platform/platform.hpp"
