#pragma once
#include "display/screen.hpp"
