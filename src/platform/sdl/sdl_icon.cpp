/*
 * Decodes the icon PNG into RGBA bytes and hands them to the window; a null window or any failed
 * step returns early and leaves the icon alone.
 */
#include "platform/sdl/sdl_icon.hpp"

#include <SDL.h>

#include <vector>

#include "platform/output/png.hpp"

namespace platform::sdl {

void setWindowIcon(SDL_Window* window)
{
    constexpr int MAX_ICON_SIDE = 512;
    int width = 0, height = 0;
    std::vector<unsigned char> rgba;
    if (!window || !readRgbaPng(WINDOW_ICON_FILE, MAX_ICON_SIDE, &width, &height, &rgba)) return;
    // The surface borrows rgba's memory, so the vector has to outlive it.
    SDL_Surface* icon =
        SDL_CreateRGBSurfaceWithFormatFrom(rgba.data(), width, height, 32, width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!icon) return;
    SDL_SetWindowIcon(window, icon);
    SDL_FreeSurface(icon);
}

}  // namespace platform::sdl
