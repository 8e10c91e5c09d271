// Opening the window: the driver checks, the drawing path chosen for the
// window, and what opening and closing it keep and reset.
#include "platform/sdl/sdl_window.hpp"

#include <SDL.h>

#include <algorithm>
#include <filesystem>

#include "platform/picture/display.hpp"
#include "platform/sdl/sdl_icon.hpp"
#include "platform/sdl/sdl_leaks.hpp"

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

std::string sdlError(const char* what)
{
    return std::string(what) + ": " + SDL_GetError();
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

}  // namespace

bool startVideo(std::string* error)
{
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
    return true;
}

void stopVideo()
{
    LeakChecksOffForSdl sdlOwnCaches;
    // All of it: the video subsystem alone leaves its desktop-bus link behind.
    SDL_Quit();
}

GameWindow::GameWindow(const Presentation& presentation, const Controls& controls, Pads& pads)
    : presentation_(presentation),
      pads_(pads),
      bindings_(controls.bindings),
      pauseOnFocusLoss_(controls.pauseOnFocusLoss),
      lastFrame_(PICTURE_BYTES, 0xFF000000u)
{
}

GameWindow::~GameWindow()
{
    release();
}

void GameWindow::release()
{
    LeakChecksOffForSdl sdlOwnCaches;
    close();
    if (x11_) SDL_UnloadObject(x11_);
    x11_ = nullptr;
}

int GameWindow::logicalHeight() const
{
    return platform::logicalHeight(presentation_.aspect);
}

int GameWindow::scaleThatFits() const
{
    SDL_Rect bounds;
    if (SDL_GetDisplayUsableBounds(0, &bounds) != 0) return DEFAULT_SCALE;
    int fit = std::min(bounds.w / PICTURE_WIDTH, bounds.h / logicalHeight());
    return std::clamp(fit, 1, DEFAULT_SCALE);
}

// The texture path, vsynced unless pacing is exact. False if no renderer
// can draw into the window.
bool GameWindow::openRenderer()
{
    const bool wantVsync = presentation_.pacing != PacingMode::Exact;
    Uint32 flags = SDL_RENDERER_ACCELERATED | (wantVsync ? SDL_RENDERER_PRESENTVSYNC : 0);
    renderer_ = SDL_CreateRenderer(window_, -1, flags);
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer_) return false;
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, PICTURE_WIDTH,
                                 PICTURE_HEIGHT);
    SDL_RendererInfo info;
    vsync_ = SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    return texture_ != nullptr;
}

void GameWindow::closeRenderer()
{
    for (SDL_Texture** t : {&texture_, &prescaled_, &meterTexture_}) {
        if (*t) SDL_DestroyTexture(*t);
        *t = nullptr;
    }
    if (renderer_) SDL_DestroyRenderer(renderer_);
    renderer_ = nullptr;
    prescaledW_ = prescaledH_ = meterW_ = meterH_ = 0;
    vsync_ = false;
}

// The CPU path writes 0x00RRGGBB words: a 32-bit surface of that layout.
bool GameWindow::openSurface()
{
    // The window's own pixels, not SDL's texture stand-in for them (and not
    // its probe of the GL driver, as slow to start as the texture path).
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (!surface) return false;
    Uint32 format = surface->format->format;
    return format == SDL_PIXELFORMAT_RGB888 || format == SDL_PIXELFORMAT_ARGB8888;
}

bool GameWindow::choosePath()
{
    const Renderer asked = presentation_.renderer;
    bool cpu = asked == Renderer::Cpu || (asked == Renderer::Auto && !hardwareRenderDevice());
    if (!cpu) {
        if (!openRenderer()) return false;
        if (asked == Renderer::Gpu || !softwareRenderer(renderer_)) return true;
        closeRenderer();
    }
    if (openSurface()) {
        cpu_ = true;
        return true;
    }
    // A window surface of another layout: the texture path converts for us.
    return openRenderer();
}

bool GameWindow::open(bool fullscreen, int scale, std::string* error)
{
    if (window_) return true;
    LeakChecksOffForSdl sdlOwnCaches;
    if (scale <= 0) scale = scaleThatFits();
    openedScale_ = scale;
    Uint32 flags = SDL_WINDOW_RESIZABLE;
    window_ = SDL_CreateWindow("Soul Rescue", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, PICTURE_WIDTH * scale,
                               logicalHeight() * scale, flags);
    if (!window_) {
        if (error) *error = sdlError("cannot open a window");
        return false;
    }
    SDL_SetWindowMinimumSize(window_, PICTURE_WIDTH, logicalHeight());
    setWindowIcon(window_);
    cpu_ = false;
    if (!choosePath()) {
        if (error) *error = sdlError("cannot draw into the window");
        close();
        return false;
    }
    if (fullscreen) {
        enterFullscreen();
        SDL_SetWindowKeyboardGrab(window_, SDL_TRUE);
    }
    SDL_StopTextInput();
    std::fill(lastFrame_.begin(), lastFrame_.end(), 0xFF000000u);
    tellPacer();
    render();
    presentRendered();
    return true;
}

void GameWindow::close()
{
    reportPacing();
    if (window_) {
        closed_ = true;
        closedFullscreen_ = fullscreen();
        const int now = scale();
        closedScale_ = !closedFullscreen_ && now != openedScale_ ? now : 0;
    }
    firstShown_ = false;
    drawnSurface_ = nullptr;
    closeRenderer();
    if (window_) SDL_DestroyWindow(window_);
    window_ = nullptr;
    cpu_ = false;
    ownFullscreen_ = false;
    meter_ = false;
    held_.clear();
    if (cursorHidden_) SDL_ShowCursor(SDL_ENABLE);
    cursorHidden_ = false;
}

bool GameWindow::lastState(bool* fullscreen, int* scale) const
{
    *fullscreen = closedFullscreen_;
    *scale = closedScale_;
    return closed_;
}

}  // namespace platform::sdl
