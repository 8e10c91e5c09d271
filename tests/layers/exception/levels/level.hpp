#pragma once
#include "actors/alien.hpp"
