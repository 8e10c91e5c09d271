#include "platform/sdl/sdl_display.hpp"

#include <SDL.h>
#include <SDL_syswm.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <set>

#include "platform/controls/key_bindings.hpp"
#include "platform/input/scancodes.hpp"
#include "platform/net/net.hpp"
#include "platform/output/window_screenshot.hpp"
#include "platform/picture/display.hpp"
#include "platform/picture/scaler.hpp"
#include "platform/picture/scene.hpp"
#include "platform/replay/inspection.hpp"
#include "platform/sdl/sdl_icon.hpp"
#include "platform/sdl/sdl_leaks.hpp"
#include "platform/sdl/sdl_pads.hpp"
#include "platform/settings/settings.hpp"
#include "platform/sound/sound.hpp"
#include "platform/time/meter.hpp"

// The shared key table speaks in USB usages, which SDL's scancodes are.
static_assert(SDL_SCANCODE_A == 4 && SDL_SCANCODE_ESCAPE == 41 && SDL_SCANCODE_RGUI == 231);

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

constexpr int DEFAULT_SCALE = 4;

struct Window {
    bool started = false;
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    // Fill scaling on the GPU: the picture scaled up by whole factors first.
    SDL_Texture* prescaled = nullptr;
    int prescaledW = 0, prescaledH = 0;
    SDL_Texture* meterTexture = nullptr;
    int meterW = 0, meterH = 0;
    bool cpu = false;  // drawn on the CPU into the window's own surface
    bool vsync = false;
    Presentation presentation;
    Scaler scaler;
    bool meter = false;
    bool firstShown = false;
    // What the CPU path last drew into, so a still picture is not redrawn.
    SDL_Surface* drawnSurface = nullptr;
    bool exposed = false, meterDrawn = false;
    std::vector<std::uint32_t> meterPixels;
    std::vector<std::uint32_t> lastFrame = std::vector<std::uint32_t>(PICTURE_BYTES, 0xFF000000u);
    std::set<int> held;  // scancodes down, so focus loss can release them
    KeyBindings bindings;
    bool cursorHidden = false;
    int openedScale = 0;
    bool closed = false, closedFullscreen = false;
    int closedScale = 0;
    // Fullscreen of our own where no window manager would make one: the
    // window without its border over the whole display, and where it was.
    bool ownFullscreen = false;
    SDL_Rect windowed{};
    void* x11 = nullptr;  // the X library SDL loaded, for what SDL does not tell
};

Window W;

std::string sdlError(const char* what)
{
    return std::string(what) + ": " + SDL_GetError();
}

int logicalHeight()
{
    return platform::logicalHeight(W.presentation.aspect);
}

int scaleThatFits()
{
    SDL_Rect bounds;
    if (SDL_GetDisplayUsableBounds(0, &bounds) != 0) return DEFAULT_SCALE;
    int fit = std::min(bounds.w / PICTURE_WIDTH, bounds.h / logicalHeight());
    return std::clamp(fit, 1, DEFAULT_SCALE);
}

void outputSize(int* w, int* h)
{
    *w = *h = 0;
    if (W.renderer) {
        SDL_GetRendererOutputSize(W.renderer, w, h);
    } else if (W.window) {
        SDL_GetWindowSizeInPixels(W.window, w, h);
    }
}

// Without a render device the system's GL can only be a software one, and
// creating it is most of the start-up: no need to try.
bool hardwareRenderDevice()
{
    const char* soft = SDL_getenv("LIBGL_ALWAYS_SOFTWARE");
    if (soft && *soft && SDL_strcmp(soft, "0") != 0) return false;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator("/dev/dri", ec)) {
        std::string name = e.path().filename().string();
        if (name.rfind("renderD", 0) == 0 || name.rfind("card", 0) == 0) return true;
    }
    return std::filesystem::exists("/dev/nvidia0", ec);
}

// SDL's own software renderer, or a GL driver that rasterises on the CPU.
bool softwareRenderer(SDL_Renderer* renderer)
{
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) != 0) return true;
    if (SDL_strcmp(info.name, "software") == 0) return true;
    if (SDL_strncmp(info.name, "opengl", 6) != 0) return false;
    using GetString = const unsigned char* (*)(unsigned);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    if (!getString) return false;
    const unsigned char* name = getString(0x1F01);  // GL_RENDERER
    if (!name) return false;
    std::string gl(reinterpret_cast<const char*>(name));
    for (const char* soft : {"llvmpipe", "softpipe", "Software Rasterizer", "swrast"})
        if (gl.find(soft) != std::string::npos) return true;
    return false;
}

double reportedRefreshHz()
{
    SDL_DisplayMode mode;
    int index = W.window ? SDL_GetWindowDisplayIndex(W.window) : 0;
    if (SDL_GetCurrentDisplayMode(std::max(index, 0), &mode) != 0) return 0;
    return mode.refresh_rate;
}

// The pacer learns of the display the pictures now go to.
void tellPacer()
{
    if (!W.presentation.pacer) return;
    W.presentation.pacer->setDisplay(W.presentation.pacing, reportedRefreshHz(), W.vsync);
}

// The meter's lines and, in a network game, its own figures; the note of a
// long wait for the other player is shown even without the meter.
bool overlay()
{
    return W.meter || !net::note().empty();
}

std::vector<std::string> meterText()
{
    std::vector<std::string> lines;
    if (W.meter) {
        PacingStats stats;
        if (W.presentation.pacer) stats = W.presentation.pacer->lastSecond();
        lines = meterLines(stats);
        for (const std::string& l : net::meterLines()) lines.push_back(l);
    }
    if (!net::note().empty()) lines.push_back(net::note());
    return lines;
}

int meterScale(int outW)
{
    return outW >= 640 ? 2 : 1;
}

// Top right, clear of the frame-rate figure the game draws at the top left.
SDL_Rect meterRect(const std::vector<std::string>& lines, int outW)
{
    int scale = meterScale(outW);
    SDL_Rect r;
    meterSize(lines, scale, &r.w, &r.h);
    r.x = std::max(0, outW - r.w - 4 * scale);
    r.y = 4 * scale;
    return r;
}

void renderCpu()
{
    SDL_Surface* surface = SDL_GetWindowSurface(W.window);
    if (!surface) return;
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return;
    auto* pixels = static_cast<std::uint32_t*>(surface->pixels);
    const int pitch = surface->pitch / 4;
    W.scaler.setOutput(surface->w, surface->h, W.presentation.aspect, W.presentation.scaling);
    // The surface keeps what was drawn into it, unless it is a new one (the
    // window was resized), the desktop lost it (exposed) or the meter was over it.
    const bool whole = surface != W.drawnSurface || W.exposed || overlay() || W.meterDrawn;
    W.scaler.draw(W.lastFrame.data(), pixels, pitch, whole);
    W.drawnSurface = surface;
    W.exposed = false;
    W.meterDrawn = overlay();
    if (overlay()) {
        std::vector<std::string> lines = meterText();
        SDL_Rect r = meterRect(lines, surface->w);
        drawMeter(lines, meterScale(surface->w), pixels, surface->w, surface->h, pitch, r.x, r.y);
    }
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
}

void drawMeterGpu(int outW)
{
    std::vector<std::string> lines = meterText();
    SDL_Rect r = meterRect(lines, outW);
    if (!W.meterTexture || W.meterW != r.w || W.meterH != r.h) {
        if (W.meterTexture) SDL_DestroyTexture(W.meterTexture);
        W.meterTexture = SDL_CreateTexture(W.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, r.w, r.h);
        W.meterW = r.w;
        W.meterH = r.h;
        if (!W.meterTexture) return;
    }
    W.meterPixels.assign(static_cast<std::size_t>(r.w) * r.h, 0);
    drawMeter(lines, meterScale(outW), W.meterPixels.data(), r.w, r.h, r.w, 0, 0);
    SDL_UpdateTexture(W.meterTexture, nullptr, W.meterPixels.data(), r.w * 4);
    SDL_RenderCopy(W.renderer, W.meterTexture, nullptr, &r);
}

// Sharp bilinear on the GPU: nearest neighbour to the whole factor in a
// texture of its own, then the last fraction filtered on the way out.
bool renderPrescaled(const SDL_Rect& dst)
{
    int w = PICTURE_WIDTH * prescaleFactor(PICTURE_WIDTH, dst.w);
    int h = PICTURE_HEIGHT * prescaleFactor(PICTURE_HEIGHT, dst.h);
    if (!W.prescaled || W.prescaledW != w || W.prescaledH != h) {
        if (W.prescaled) SDL_DestroyTexture(W.prescaled);
        W.prescaled = SDL_CreateTexture(W.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
        W.prescaledW = w;
        W.prescaledH = h;
        if (!W.prescaled) return false;
        SDL_SetTextureScaleMode(W.prescaled, SDL_ScaleModeLinear);
    }
    if (SDL_SetRenderTarget(W.renderer, W.prescaled) != 0) return false;
    SDL_RenderCopy(W.renderer, W.texture, nullptr, nullptr);
    SDL_SetRenderTarget(W.renderer, nullptr);
    return SDL_RenderCopy(W.renderer, W.prescaled, nullptr, &dst) == 0;
}

void renderGpu()
{
    SDL_UpdateTexture(W.texture, nullptr, W.lastFrame.data(), PICTURE_WIDTH * 4);
    int w = 0, h = 0;
    outputSize(&w, &h);
    Rect r = pictureRect(w, h, W.presentation.aspect, W.presentation.scaling);
    SDL_Rect dst{r.x, r.y, r.w, r.h};
    SDL_SetRenderDrawColor(W.renderer, 0, 0, 0, 255);
    SDL_RenderClear(W.renderer);
    if (W.presentation.scaling != Scaling::Fill || !renderPrescaled(dst))
        SDL_RenderCopy(W.renderer, W.texture, nullptr, &dst);
    if (overlay()) drawMeterGpu(w);
}

void render()
{
    if (W.cpu)
        renderCpu();
    else
        renderGpu();
}

void presentRendered()
{
    if (W.cpu)
        SDL_UpdateWindowSurface(W.window);
    else
        SDL_RenderPresent(W.renderer);
}

// ---- Fullscreen without a window manager -------------------------------------------
//
// Without a window manager nobody carries out SDL's fullscreen request, yet
// SDL takes the window to be the display's size from then on, and after
// leaving fullscreen too: the picture is drawn for a window that is not
// there, zoomed and cut to a corner. So where there is no window manager the
// window goes fullscreen by our own hand.

struct XCalls {
    Status (*getGeometry)(Display*, Drawable, ::Window*, int*, int*, unsigned*, unsigned*, unsigned*,
                          unsigned*) = nullptr;
    Atom (*internAtom)(Display*, const char*, Bool) = nullptr;
    int (*getWindowProperty)(Display*, ::Window, Atom, long, long, Bool, Atom, Atom*, int*, unsigned long*,
                             unsigned long*, unsigned char**) = nullptr;
    int (*free)(void*) = nullptr;
};

// The calls, and the window and its connection; false when the window is
// not an X one (Wayland, or no X library to be found).
bool x11Window(XCalls* calls, Display** display, ::Window* window)
{
    if (!W.window) return false;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(W.window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    if (!W.x11) W.x11 = SDL_LoadObject("libX11.so.6");
    if (!W.x11) return false;
    calls->getGeometry = reinterpret_cast<decltype(calls->getGeometry)>(SDL_LoadFunction(W.x11, "XGetGeometry"));
    calls->internAtom = reinterpret_cast<decltype(calls->internAtom)>(SDL_LoadFunction(W.x11, "XInternAtom"));
    calls->getWindowProperty =
        reinterpret_cast<decltype(calls->getWindowProperty)>(SDL_LoadFunction(W.x11, "XGetWindowProperty"));
    calls->free = reinterpret_cast<decltype(calls->free)>(SDL_LoadFunction(W.x11, "XFree"));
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

// Whether a window manager runs (it names its own window on the root, as
// every manager of today's desktops does). True where this cannot be asked:
// then SDL is trusted as before.
bool windowManagerRuns()
{
    XCalls x;
    Display* display = nullptr;
    ::Window window = 0, root = 0;
    if (!x11Window(&x, &display, &window) || !rootWindow(x, display, window, &root)) return true;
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

void enterOwnFullscreen()
{
    SDL_Rect display;
    if (SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(W.window)), &display) != 0) return;
    SDL_GetWindowPosition(W.window, &W.windowed.x, &W.windowed.y);
    SDL_GetWindowSize(W.window, &W.windowed.w, &W.windowed.h);
    W.ownFullscreen = true;
    SDL_SetWindowBordered(W.window, SDL_FALSE);
    SDL_SetWindowPosition(W.window, display.x, display.y);
    SDL_SetWindowSize(W.window, display.w, display.h);
}

void leaveOwnFullscreen()
{
    W.ownFullscreen = false;
    SDL_SetWindowBordered(W.window, SDL_TRUE);
    SDL_SetWindowSize(W.window, W.windowed.w, W.windowed.h);
    SDL_SetWindowPosition(W.window, W.windowed.x, W.windowed.y);
}

// A 70 Hz mode of the desktop's size, if the driver offers one.
bool seventyHzMode(SDL_DisplayMode* out)
{
    int index = std::max(0, SDL_GetWindowDisplayIndex(W.window));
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

void enterFullscreen()
{
    if (!windowManagerRuns()) {
        enterOwnFullscreen();
        return;
    }
    SDL_DisplayMode seventy;
    // Exclusive fullscreen in the 70 Hz mode; SDL returns to the desktop's
    // mode when the window leaves fullscreen or closes.
    if (W.presentation.refresh70 && seventyHzMode(&seventy) && SDL_SetWindowDisplayMode(W.window, &seventy) == 0 &&
        SDL_SetWindowFullscreen(W.window, SDL_WINDOW_FULLSCREEN) == 0)
        return;
    SDL_SetWindowFullscreen(W.window, SDL_WINDOW_FULLSCREEN_DESKTOP);
}

void toggleFullscreen()
{
    bool full = isFullscreen();
    if (W.ownFullscreen)
        leaveOwnFullscreen();
    else if (full)
        SDL_SetWindowFullscreen(W.window, 0);
    else
        enterFullscreen();
    // While fullscreen the desktop's shortcuts must not take the game's keys.
    SDL_SetWindowKeyboardGrab(W.window, full ? SDL_FALSE : SDL_TRUE);
    // The refresh may have changed with the mode.
    tellPacer();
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
    if (code == SDL_SCANCODE_F11) {
        if (down && !e.repeat) toggleMeter();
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
    if (W.x11) SDL_UnloadObject(W.x11);
    W.x11 = nullptr;
    if (W.started) SDL_Quit();
    W.started = false;
    // The pacer belongs to the realisation that is going.
    W.presentation = Presentation();
}

void setPresentation(const Presentation& presentation)
{
    W.presentation = presentation;
}

namespace {

// The texture path, vsynced unless pacing is exact. False if no renderer
// can draw into the window.
bool openRenderer()
{
    const bool wantVsync = W.presentation.pacing != PacingMode::Exact;
    Uint32 flags = SDL_RENDERER_ACCELERATED | (wantVsync ? SDL_RENDERER_PRESENTVSYNC : 0);
    W.renderer = SDL_CreateRenderer(W.window, -1, flags);
    if (!W.renderer) W.renderer = SDL_CreateRenderer(W.window, -1, SDL_RENDERER_SOFTWARE);
    if (!W.renderer) return false;
    W.texture = SDL_CreateTexture(W.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, PICTURE_WIDTH,
                                  PICTURE_HEIGHT);
    SDL_RendererInfo info;
    W.vsync = SDL_GetRendererInfo(W.renderer, &info) == 0 && (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    return W.texture != nullptr;
}

void closeRenderer()
{
    for (SDL_Texture** t : {&W.texture, &W.prescaled, &W.meterTexture}) {
        if (*t) SDL_DestroyTexture(*t);
        *t = nullptr;
    }
    if (W.renderer) SDL_DestroyRenderer(W.renderer);
    W.renderer = nullptr;
    W.prescaledW = W.prescaledH = W.meterW = W.meterH = 0;
    W.vsync = false;
}

// The CPU path writes 0x00RRGGBB words: a 32-bit surface of that layout.
bool openSurface()
{
    // The window's own pixels, not SDL's texture stand-in for them (and not
    // its probe of the GL driver, as slow to start as the texture path).
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_Surface* surface = SDL_GetWindowSurface(W.window);
    if (!surface) return false;
    Uint32 format = surface->format->format;
    return format == SDL_PIXELFORMAT_RGB888 || format == SDL_PIXELFORMAT_ARGB8888;
}

bool choosePath()
{
    const Renderer asked = W.presentation.renderer;
    bool cpu = asked == Renderer::Cpu || (asked == Renderer::Auto && !hardwareRenderDevice());
    if (!cpu) {
        if (!openRenderer()) return false;
        if (asked == Renderer::Gpu || !softwareRenderer(W.renderer)) return true;
        closeRenderer();
    }
    if (openSurface()) {
        W.cpu = true;
        return true;
    }
    // A window surface of another layout: the texture path converts for us.
    return openRenderer();
}

}  // namespace

bool openWindow(bool fullscreen, int scale, std::string* error)
{
    if (W.window) return true;
    if (!W.started && !start(error)) return false;
    LeakChecksOffForSdl sdlOwnCaches;
    if (scale <= 0) scale = scaleThatFits();
    W.openedScale = scale;
    Uint32 flags = SDL_WINDOW_RESIZABLE;
    W.window = SDL_CreateWindow("Soul Rescue", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, PICTURE_WIDTH * scale,
                                logicalHeight() * scale, flags);
    if (!W.window) {
        if (error) *error = sdlError("cannot open a window");
        return false;
    }
    SDL_SetWindowMinimumSize(W.window, PICTURE_WIDTH, logicalHeight());
    setWindowIcon(W.window);
    W.cpu = false;
    if (!choosePath()) {
        if (error) *error = sdlError("cannot draw into the window");
        closeWindow();
        return false;
    }
    if (fullscreen) {
        enterFullscreen();
        SDL_SetWindowKeyboardGrab(W.window, SDL_TRUE);
    }
    SDL_StopTextInput();
    std::fill(W.lastFrame.begin(), W.lastFrame.end(), 0xFF000000u);
    tellPacer();
    render();
    presentRendered();
    return true;
}

namespace {

// SR_PACING_REPORT=1: when the first picture was shown (wall clock, for a
// start-up measurement from outside) and, at the end, what the pacer did.
bool reportAsked()
{
    const char* v = SDL_getenv("SR_PACING_REPORT");
    return v && *v && SDL_strcmp(v, "0") != 0;
}

void reportFirstPicture()
{
    if (W.firstShown || !reportAsked()) return;
    W.firstShown = true;
    auto now = std::chrono::system_clock::now().time_since_epoch();
    long long us = std::chrono::duration_cast<std::chrono::microseconds>(now).count();
    std::fprintf(stderr, "pacing: first picture at %lld.%06lld s, drawn %s\n", us / 1000000, us % 1000000,
                 W.cpu ? "on the cpu" : "through textures");
}

void reportPacing()
{
    Pacer* pacer = W.presentation.pacer;
    if (!W.window || !pacer || !reportAsked()) return;
    PacingStats s = pacer->lastSecond();
    std::fprintf(
        stderr,
        "pacing: %s, refresh %.2f Hz, %llu steps and %llu presents in all; last second: %d steps, "
        "%d presents, %d late, %d dropped, %d repeated\n",
        presentPathName(pacer->path()), pacer->refreshHz(), static_cast<unsigned long long>(pacer->stepsTaken()),
        static_cast<unsigned long long>(pacer->presentsMade()), s.steps, s.presents, s.late, s.dropped, s.repeated);
}

}  // namespace

void closeWindow()
{
    reportPacing();
    if (W.window) {
        W.closed = true;
        W.closedFullscreen = isFullscreen();
        const int scale = currentScale();
        W.closedScale = !W.closedFullscreen && scale != W.openedScale ? scale : 0;
    }
    W.firstShown = false;
    W.drawnSurface = nullptr;
    closeRenderer();
    if (W.window) SDL_DestroyWindow(W.window);
    W.window = nullptr;
    W.cpu = false;
    W.ownFullscreen = false;
    W.meter = false;
    W.held.clear();
    if (W.cursorHidden) SDL_ShowCursor(SDL_ENABLE);
    W.cursorHidden = false;
}

void show(const unsigned char* picture, const std::uint32_t palette[256])
{
    // Straight into the frame kept for redraws on expose and resize.
    convertPicture(picture, palette, W.lastFrame.data());
    if (!W.window) return;
    Pacer* pacer = W.presentation.pacer;
    if (pacer && !pacer->shouldPresent()) return;
    const std::uint64_t submitted = pacer ? pacer->clock().time().nowMicros() : 0;
    render();
    presentRendered();
    if (!pacer) return;
    reportFirstPicture();
    pacer->presented(submitted);
    // Auto found no refresh to wait for: presents need not try.
    if (W.vsync && !pacer->wantsVsync() && SDL_RenderSetVSync(W.renderer, 0) == 0) W.vsync = false;
    std::string warning = pacer->takeWarning();
    if (!warning.empty()) std::fprintf(stderr, "%s\n", warning.c_str());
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
                    W.exposed = true;
                    render();
                    presentRendered();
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
    return W.window && (W.ownFullscreen || (SDL_GetWindowFlags(W.window) & SDL_WINDOW_FULLSCREEN) != 0);
}

int currentScale()
{
    if (!W.window) return 0;
    int w = 0, h = 0;
    outputSize(&w, &h);
    return pictureRect(w, h, W.presentation.aspect, Scaling::Integer).w / PICTURE_WIDTH;
}

bool drawsOnCpu()
{
    return W.window && W.cpu;
}

bool presentsWithVsync()
{
    return W.window && W.vsync;
}

void pacingCounts(std::uint64_t* steps, std::uint64_t* presents, PresentPath* path)
{
    const Pacer* pacer = W.presentation.pacer;
    *steps = pacer ? pacer->stepsTaken() : 0;
    *presents = pacer ? pacer->presentsMade() : 0;
    *path = pacer ? pacer->path() : PresentPath::Own;
}

bool pacingMeasuring()
{
    const Pacer* pacer = W.presentation.pacer;
    return pacer && pacer->measuring();
}

void toggleMeter()
{
    W.meter = !W.meter;
}

bool meterShown()
{
    return W.meter;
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
