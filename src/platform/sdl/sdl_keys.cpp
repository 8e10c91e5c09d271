#include "platform/sdl/sdl_keys.hpp"

#include <SDL_scancode.h>

// The window library numbers keys by their USB usages, as the key table does.
static_assert(SDL_SCANCODE_A == 4 && SDL_SCANCODE_ESCAPE == 41 && SDL_SCANCODE_LCTRL == 224 &&
              SDL_SCANCODE_KP_ENTER == 88 && SDL_SCANCODE_PAUSE == 72 && SDL_SCANCODE_APPLICATION == 101);

namespace platform::sdl {

bool translateScancode(int sdlScancode, KeyCode* key)
{
    return keyCodeOfUsage(sdlScancode, key);
}

// An untranslated scancode returns before keyBytes is called, so out keeps its old contents;
// callers must go by the return value and not by the buffer.
int scancodeBytes(int sdlScancode, bool pressed, unsigned char out[6])
{
    KeyCode key;
    if (!translateScancode(sdlScancode, &key)) return 0;
    return keyBytes(key, pressed, out);
}

std::vector<int> translatedScancodes()
{
    return keyUsages();
}

}  // namespace platform::sdl
