// The window's icon: the one the desktop entry shows, from the data folder.
#pragma once

struct SDL_Window;

namespace platform::sdl {

// Where the icon is, below the data directory the game runs in.
inline constexpr const char* WINDOW_ICON_FILE = "icons/soulrescue-64.png";

// Sets the icon from WINDOW_ICON_FILE; without one the window keeps the
// desktop's default (a missing icon is no reason to stop the game).
void setWindowIcon(SDL_Window* window);

}  // namespace platform::sdl
