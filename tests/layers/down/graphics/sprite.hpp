#pragma once
#include "foundation/general.hpp"
