#include <SDL_scancode.h>
