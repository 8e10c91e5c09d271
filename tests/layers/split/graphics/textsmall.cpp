#include "display/screen.hpp"
