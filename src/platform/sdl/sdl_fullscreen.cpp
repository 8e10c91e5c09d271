// Fullscreen, and where no window manager would make one, fullscreen of our
// own.
//
// Without a window manager nobody carries out SDL's fullscreen request, yet
// SDL takes the window to be the display's size from then on, and after
// leaving fullscreen too: the picture is drawn for a window that is not
// there, zoomed and cut to a corner. So where there is no window manager the
// window goes fullscreen by our own hand.
#include <SDL.h>
#include <SDL_syswm.h>

#include <algorithm>

#include "platform/sdl/sdl_window.hpp"

namespace platform::sdl {
namespace {

struct XCalls {
    Status (*getGeometry)(Display*, Drawable, ::Window*, int*, int*, unsigned*, unsigned*, unsigned*,
                          unsigned*) = nullptr;
    Atom (*internAtom)(Display*, const char*, Bool) = nullptr;
    int (*getWindowProperty)(Display*, ::Window, Atom, long, long, Bool, Atom, Atom*, int*, unsigned long*,
                             unsigned long*, unsigned char**) = nullptr;
    int (*free)(void*) = nullptr;
};

// The calls, and the window and its connection; false when the window is
// not an X one (Wayland, or no X library to be found). The library, once
// loaded, stays in *library for the window to unload.
bool x11Window(SDL_Window* sdlWindow, void** library, XCalls* calls, Display** display, ::Window* window)
{
    if (!sdlWindow) return false;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(sdlWindow, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    if (!*library) *library = SDL_LoadObject("libX11.so.6");
    void* x11 = *library;
    if (!x11) return false;
    calls->getGeometry = reinterpret_cast<decltype(calls->getGeometry)>(SDL_LoadFunction(x11, "XGetGeometry"));
    calls->internAtom = reinterpret_cast<decltype(calls->internAtom)>(SDL_LoadFunction(x11, "XInternAtom"));
    calls->getWindowProperty =
        reinterpret_cast<decltype(calls->getWindowProperty)>(SDL_LoadFunction(x11, "XGetWindowProperty"));
    calls->free = reinterpret_cast<decltype(calls->free)>(SDL_LoadFunction(x11, "XFree"));
    *display = info.info.x11.display;
    *window = info.info.x11.window;
    return calls->getGeometry && calls->internAtom && calls->getWindowProperty && calls->free;
}

// The root window of the window's screen; false when that is not known.
bool rootWindow(const XCalls& x, Display* display, ::Window window, ::Window* root)
{
    int wx = 0, wy = 0;
    unsigned width = 0, height = 0, border = 0, depth = 0;
    return x.getGeometry(display, window, root, &wx, &wy, &width, &height, &border, &depth) != 0;
}

// A 70 Hz mode of the desktop's size, if the driver offers one.
bool seventyHzMode(SDL_Window* window, SDL_DisplayMode* out)
{
    int index = std::max(0, SDL_GetWindowDisplayIndex(window));
    SDL_DisplayMode desktop;
    if (SDL_GetDesktopDisplayMode(index, &desktop) != 0) return false;
    for (int i = 0, n = SDL_GetNumDisplayModes(index); i < n; ++i) {
        SDL_DisplayMode m;
        if (SDL_GetDisplayMode(index, i, &m) != 0) continue;
        if (m.w == desktop.w && m.h == desktop.h && m.refresh_rate == 70) {
            *out = m;
            return true;
        }
    }
    return false;
}

}  // namespace

// Whether a window manager runs (it names its own window on the root, as
// every manager of today's desktops does). True where this cannot be asked:
// then SDL is trusted as before.
bool GameWindow::windowManagerRuns()
{
    XCalls x;
    Display* display = nullptr;
    ::Window window = 0, root = 0;
    if (!x11Window(window_, &x11_, &x, &display, &window) || !rootWindow(x, display, window, &root)) return true;
    const Atom check = x.internAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == None) return false;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const int got =
        x.getWindowProperty(display, root, check, 0, 1, False, XA_WINDOW, &type, &format, &count, &after, &data);
    if (data) x.free(data);
    return got == Success && type == XA_WINDOW && count == 1;
}

void GameWindow::enterOwnFullscreen()
{
    SDL_Rect display;
    if (SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(window_)), &display) != 0) return;
    SDL_GetWindowPosition(window_, &windowed_.x, &windowed_.y);
    SDL_GetWindowSize(window_, &windowed_.w, &windowed_.h);
    ownFullscreen_ = true;
    SDL_SetWindowBordered(window_, SDL_FALSE);
    SDL_SetWindowPosition(window_, display.x, display.y);
    SDL_SetWindowSize(window_, display.w, display.h);
}

void GameWindow::leaveOwnFullscreen()
{
    ownFullscreen_ = false;
    SDL_SetWindowBordered(window_, SDL_TRUE);
    SDL_SetWindowSize(window_, windowed_.w, windowed_.h);
    SDL_SetWindowPosition(window_, windowed_.x, windowed_.y);
}

void GameWindow::enterFullscreen()
{
    if (!windowManagerRuns()) {
        enterOwnFullscreen();
        return;
    }
    SDL_DisplayMode seventy;
    // Exclusive fullscreen in the 70 Hz mode; SDL returns to the desktop's
    // mode when the window leaves fullscreen or closes.
    if (presentation_.refresh70 && seventyHzMode(window_, &seventy) &&
        SDL_SetWindowDisplayMode(window_, &seventy) == 0 &&
        SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN) == 0)
        return;
    SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
}

void GameWindow::toggleFullscreen()
{
    bool full = fullscreen();
    if (ownFullscreen_)
        leaveOwnFullscreen();
    else if (full)
        SDL_SetWindowFullscreen(window_, 0);
    else
        enterFullscreen();
    // While fullscreen the desktop's shortcuts must not take the game's keys.
    SDL_SetWindowKeyboardGrab(window_, full ? SDL_FALSE : SDL_TRUE);
    // The refresh may have changed with the mode.
    tellPacer();
}

bool GameWindow::fullscreen() const
{
    return window_ && (ownFullscreen_ || (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0);
}

unsigned long GameWindow::x11WindowId() const
{
    if (!window_) return 0;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window_, &info) || info.subsystem != SDL_SYSWM_X11) return 0;
    return static_cast<unsigned long>(info.info.x11.window);
}

}  // namespace platform::sdl
