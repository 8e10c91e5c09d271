#pragma once

#include "platform/picture/display.hpp"
