#include "../flow/game.hpp"
