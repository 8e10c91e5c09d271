#include "platform/sdl/sdl_display.hpp"

#include <SDL.h>
#include <SDL_syswm.h>

#include <algorithm>
#include <set>

#include "platform/display.hpp"
#include "platform/sdl/sdl_icon.hpp"
#include "platform/sdl/sdl_keys.hpp"
#include "platform/window_screenshot.hpp"

// The desktop libraries SDL loads (the session bus, input methods, GL
// drivers it opens and closes again) keep small caches for the life of the
// process. Under the leak checker those would fail every windowed run, so
// what SDL allocates while it starts, opens the window and shuts down is
// not counted; the game's own allocations still are.
extern "C" {
void __lsan_disable() __attribute__((weak));
void __lsan_enable() __attribute__((weak));
}

namespace platform::sdl {
namespace {

// The picture is shown on a 4:3 monitor: 320 x 240 square pixels per scale.
constexpr int LOGICAL_WIDTH = PICTURE_WIDTH;
constexpr int LOGICAL_HEIGHT = 240;
constexpr int DEFAULT_SCALE = 4;

struct Window {
    bool started = false;
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    std::vector<std::uint32_t> lastFrame = std::vector<std::uint32_t>(PICTURE_BYTES, 0xFF000000u);
    std::set<int> held;  // scancodes down, so focus loss can release them
    int openedScale = 0;
    bool closed = false, closedFullscreen = false;
    int closedScale = 0;
};

Window W;

std::string sdlError(const char* what)
{
    return std::string(what) + ": " + SDL_GetError();
}

int scaleThatFits()
{
    SDL_Rect bounds;
    if (SDL_GetDisplayUsableBounds(0, &bounds) != 0) return DEFAULT_SCALE;
    int fit = std::min(bounds.w / LOGICAL_WIDTH, bounds.h / LOGICAL_HEIGHT);
    return std::clamp(fit, 1, DEFAULT_SCALE);
}

SDL_Rect pictureRect(int outWidth, int outHeight)
{
    int scale = std::max(1, std::min(outWidth / LOGICAL_WIDTH, outHeight / LOGICAL_HEIGHT));
    SDL_Rect r;
    r.w = LOGICAL_WIDTH * scale;
    r.h = LOGICAL_HEIGHT * scale;
    r.x = (outWidth - r.w) / 2;
    r.y = (outHeight - r.h) / 2;
    return r;
}

void render()
{
    SDL_UpdateTexture(W.texture, nullptr, W.lastFrame.data(), PICTURE_WIDTH * 4);
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(W.renderer, &w, &h);
    SDL_Rect dst = pictureRect(w, h);
    SDL_SetRenderDrawColor(W.renderer, 0, 0, 0, 255);
    SDL_RenderClear(W.renderer);
    SDL_RenderCopy(W.renderer, W.texture, nullptr, &dst);
}

void toggleFullscreen()
{
    bool full = (SDL_GetWindowFlags(W.window) & SDL_WINDOW_FULLSCREEN) != 0;
    SDL_SetWindowFullscreen(W.window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    // While fullscreen the desktop's shortcuts must not take the game's keys.
    SDL_SetWindowKeyboardGrab(W.window, full ? SDL_FALSE : SDL_TRUE);
}

void keyEvent(const SDL_KeyboardEvent& e, std::vector<KeyEvent>* keys)
{
    int code = e.keysym.scancode;
    bool down = e.type == SDL_KEYDOWN;
    // The window's own key: the game never sees it.
    if (code == SDL_SCANCODE_F12) {
        if (down && !e.repeat) saveWindowScreenshot(W.lastFrame.data(), currentScale());
        return;
    }
    if (down && !e.repeat && (code == SDL_SCANCODE_RETURN || code == SDL_SCANCODE_KP_ENTER) &&
        (e.keysym.mod & KMOD_ALT))
        toggleFullscreen();
    KeyCode key;
    if (!translateScancode(code, &key)) return;
    if (down) {
        W.held.insert(code);
    } else {
        // A release of a key pressed before the window had the focus.
        if (W.held.erase(code) == 0) return;
    }
    keys->push_back(KeyEvent{key, down});
}

void releaseHeld(std::vector<KeyEvent>* keys)
{
    for (int code : W.held) {
        KeyCode key;
        if (translateScancode(code, &key)) keys->push_back(KeyEvent{key, false});
    }
    W.held.clear();
}

class LeakChecksOffForSdl {
  public:
    LeakChecksOffForSdl()
    {
        if (__lsan_disable) __lsan_disable();
    }
    ~LeakChecksOffForSdl()
    {
        if (__lsan_enable) __lsan_enable();
    }
    LeakChecksOffForSdl(const LeakChecksOffForSdl&) = delete;
    LeakChecksOffForSdl& operator=(const LeakChecksOffForSdl&) = delete;
};

}  // namespace

bool start(std::string* error)
{
    if (W.started) return true;
    W.closed = false;
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    SDL_SetHint(SDL_HINT_GRAB_KEYBOARD, "1");
    // SIGINT and SIGTERM are the game's own quit requests (catchQuitSignals).
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    const bool driverAsked = asked && *asked;
    const char* x11 = SDL_getenv("DISPLAY");
    const char* wayland = SDL_getenv("WAYLAND_DISPLAY");
    if (!driverAsked && !(x11 && *x11) && !(wayland && *wayland)) {
        if (error) *error = "cannot open a display: no desktop to show the window on (DISPLAY is not set)";
        return false;
    }
    LeakChecksOffForSdl sdlOwnCaches;
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        if (error) *error = sdlError("cannot open a display");
        return false;
    }
    // With no desktop SDL falls back to drivers that show nothing; a player
    // would get a game running in the dark. Only take them when asked for.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver &&
        (SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0 ||
         SDL_strcmp(driver, "evdev") == 0) &&
        !driverAsked) {
        SDL_Quit();
        // Only reached with DISPLAY or WAYLAND_DISPLAY set: without them the
        // check above has already refused.
        if (error) *error = "cannot open a display: the desktop named by DISPLAY or WAYLAND_DISPLAY did not answer";
        return false;
    }
    W.started = true;
    return true;
}

void stop()
{
    LeakChecksOffForSdl sdlOwnCaches;
    closeWindow();
    // All of it: the video subsystem alone leaves its desktop-bus link behind.
    if (W.started) SDL_Quit();
    W.started = false;
}

bool openWindow(bool fullscreen, int scale, std::string* error)
{
    if (W.window) return true;
    if (!W.started && !start(error)) return false;
    LeakChecksOffForSdl sdlOwnCaches;
    if (scale <= 0) scale = scaleThatFits();
    W.openedScale = scale;
    Uint32 flags = SDL_WINDOW_RESIZABLE | (fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    W.window = SDL_CreateWindow("Soul Rescue", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, LOGICAL_WIDTH * scale,
                                LOGICAL_HEIGHT * scale, flags);
    if (!W.window) {
        if (error) *error = sdlError("cannot open a window");
        return false;
    }
    SDL_SetWindowMinimumSize(W.window, LOGICAL_WIDTH, LOGICAL_HEIGHT);
    setWindowIcon(W.window);
    // Pacing is ours (70 Hz), so the monitor's refresh must not hold presents.
    W.renderer = SDL_CreateRenderer(W.window, -1, SDL_RENDERER_ACCELERATED);
    if (!W.renderer) W.renderer = SDL_CreateRenderer(W.window, -1, SDL_RENDERER_SOFTWARE);
    if (W.renderer)
        W.texture = SDL_CreateTexture(W.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, PICTURE_WIDTH,
                                      PICTURE_HEIGHT);
    if (!W.renderer || !W.texture) {
        if (error) *error = sdlError("cannot draw into the window");
        closeWindow();
        return false;
    }
    if (fullscreen) SDL_SetWindowKeyboardGrab(W.window, SDL_TRUE);
    SDL_StopTextInput();
    std::fill(W.lastFrame.begin(), W.lastFrame.end(), 0xFF000000u);
    render();
    SDL_RenderPresent(W.renderer);
    return true;
}

void closeWindow()
{
    if (W.window) {
        W.closed = true;
        W.closedFullscreen = isFullscreen();
        const int scale = currentScale();
        W.closedScale = !W.closedFullscreen && scale != W.openedScale ? scale : 0;
    }
    if (W.texture) SDL_DestroyTexture(W.texture);
    if (W.renderer) SDL_DestroyRenderer(W.renderer);
    if (W.window) SDL_DestroyWindow(W.window);
    W.texture = nullptr;
    W.renderer = nullptr;
    W.window = nullptr;
    W.held.clear();
}

void show(const unsigned char* picture, const std::uint32_t palette[256])
{
    // Straight into the frame kept for redraws on expose and resize.
    convertPicture(picture, palette, W.lastFrame.data());
    if (!W.window) return;
    render();
    SDL_RenderPresent(W.renderer);
}

void pump(std::vector<KeyEvent>* keys, bool* quit)
{
    if (!W.started) return;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                *quit = true;
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                keyEvent(e.key, keys);
                break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_CLOSE) *quit = true;
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) releaseHeld(keys);
                if (W.window &&
                    (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)) {
                    render();
                    SDL_RenderPresent(W.renderer);
                }
                break;
            default:
                break;
        }
    }
}

bool lastWindowState(bool* fullscreen, int* scale)
{
    *fullscreen = W.closedFullscreen;
    *scale = W.closedScale;
    return W.closed;
}

void windowSize(int* width, int* height)
{
    *width = 0;
    *height = 0;
    if (W.window) SDL_GetWindowSize(W.window, width, height);
}

void resizeWindow(int width, int height)
{
    if (W.window) SDL_SetWindowSize(W.window, width, height);
}

bool isFullscreen()
{
    return W.window && (SDL_GetWindowFlags(W.window) & SDL_WINDOW_FULLSCREEN) != 0;
}

int currentScale()
{
    if (!W.renderer) return 0;
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(W.renderer, &w, &h);
    return pictureRect(w, h).w / LOGICAL_WIDTH;
}

unsigned long x11WindowId()
{
    if (!W.window) return 0;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(W.window, &info) || info.subsystem != SDL_SYSWM_X11) return 0;
    return static_cast<unsigned long>(info.info.x11.window);
}

}  // namespace platform::sdl
