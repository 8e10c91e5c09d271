#include "headless/headless.hpp"
#include "platform/platform.hpp"
