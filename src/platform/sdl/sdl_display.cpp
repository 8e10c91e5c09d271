#include "platform/sdl/sdl_display.hpp"

#include <SDL.h>
#include <SDL_syswm.h>

#include <algorithm>
#include <set>

#include "platform/display.hpp"
#include "platform/inspection.hpp"
#include "platform/scene.hpp"
#include "platform/sdl/key_bindings.hpp"
#include "platform/sdl/sdl_icon.hpp"
#include "platform/sdl/sdl_keys.hpp"
#include "platform/sdl/sdl_leaks.hpp"
#include "platform/sdl/sdl_pads.hpp"
#include "platform/settings.hpp"
#include "platform/sound.hpp"
#include "platform/window_screenshot.hpp"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SR_ADDRESS_SANITIZER 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(SR_ADDRESS_SANITIZER)
// The desktop libraries SDL loads and unloads again (the GL driver, the sound
// libraries) leave stale entries of their thread-local storage behind, and
// the leak checker's walk of that storage at exit crashes on them now and
// then. None of the game's memory is held there.
extern "C" const char* __asan_default_options()
{
    return "intercept_tls_get_addr=0";
}
#endif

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
    KeyBindings bindings;
    bool cursorHidden = false;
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

// The game's keys a key of the keyboard sends, through the player's bindings.
void sendKey(int code, bool down, std::vector<KeyEvent>* keys)
{
    KeyCode key;
    if (!translateScancode(code, &key)) return;
    for (KeyCode sent : W.bindings.translate(key)) keys->push_back(KeyEvent{sent, down});
}

void keyEvent(const SDL_KeyboardEvent& e, std::vector<KeyEvent>* keys)
{
    int code = e.keysym.scancode;
    bool down = e.type == SDL_KEYDOWN;
    // The window's own keys: the game never sees them.
    if (code == SDL_SCANCODE_F12) {
        if (down && !e.repeat) saveWindowScreenshot(W.lastFrame.data(), currentScale());
        return;
    }
    if (code == SDL_SCANCODE_M) {
        if (down && !e.repeat) toggleMute();
        return;
    }
    if (down && !e.repeat && (code == SDL_SCANCODE_RETURN || code == SDL_SCANCODE_KP_ENTER) &&
        (e.keysym.mod & KMOD_ALT))
        toggleFullscreen();
    if (!translateScancode(code, nullptr)) return;
    if (down) {
        W.held.insert(code);
    } else {
        // A release of a key pressed before the window had the focus.
        if (W.held.erase(code) == 0) return;
    }
    sendKey(code, down, keys);
}

void releaseHeld(std::vector<KeyEvent>* keys)
{
    for (int code : W.held) sendKey(code, false, keys);
    W.held.clear();
}

// A level left in play while the player is away pauses itself, as P would.
void focusLost(std::vector<KeyEvent>* keys)
{
    releaseHeld(keys);
    releasePads(keys);
    const std::string& when = settings().word("window.pause_on_focus_loss");
    if (currentScene() != Scene::Level || when == "off" || (when == "auto" && scenePlayers() != 1)) return;
    const KeyCode pause = gameKey("keys.pause");
    keys->push_back(KeyEvent{pause, true});
    keys->push_back(KeyEvent{pause, false});
}

// No pointer over the picture while a level plays, nor in fullscreen.
void showCursorWhenIdle()
{
    const Scene scene = currentScene();
    const bool hide = W.window && (scene == Scene::Level || scene == Scene::Paused || isFullscreen());
    if (hide == W.cursorHidden) return;
    SDL_ShowCursor(hide ? SDL_DISABLE : SDL_ENABLE);
    W.cursorHidden = hide;
}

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
    W.bindings = KeyBindings(settings());
    startPads();
    return true;
}

void stop()
{
    LeakChecksOffForSdl sdlOwnCaches;
    closeWindow();
    stopPads();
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
    if (W.cursorHidden) SDL_ShowCursor(SDL_ENABLE);
    W.cursorHidden = false;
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
    if (PadDriver drive = padDriver()) drive(framesPresented());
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
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) focusLost(keys);
                if (W.window &&
                    (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)) {
                    render();
                    SDL_RenderPresent(W.renderer);
                }
                break;
            default:
                padEvent(e, keys);
                break;
        }
    }
    updatePads(keys);
    showCursorWhenIdle();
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
