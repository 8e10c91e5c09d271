// The game's window: the picture shown in it, the keys of its keyboard, the
// window's own keys, fullscreen, focus and pointer. Plain types only, so that
// the window tests need no SDL headers.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "platform/controls/controls.hpp"
#include "platform/controls/key_bindings.hpp"
#include "platform/input/key_event.hpp"
#include "platform/options.hpp"
#include "platform/picture/scaler.hpp"
#include "platform/time/pacing.hpp"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;
struct SDL_KeyboardEvent;

namespace platform::sdl {

class Pads;

// Starts the video subsystem; false with a one-line reason when there is no
// display to talk to (or only one that would show nothing).
bool startVideo(std::string* error);
void stopVideo();

// How the window shows its pictures, set before it opens. The pacer (of the
// realisation's clock) decides when to present; null presents every picture.
struct Presentation {
    PacingMode pacing = PacingMode::Auto;
    Renderer renderer = Renderer::Auto;
    Aspect aspect = Aspect::FourThree;
    Scaling scaling = Scaling::Integer;
    bool refresh70 = false;
    Pacer* pacer = nullptr;
};

class GameWindow {
  public:
    // The video subsystem is started; the pads are those of the same
    // realisation, let go of when the window loses the focus.
    GameWindow(const Presentation& presentation, const Controls& controls, Pads& pads);
    ~GameWindow();
    GameWindow(const GameWindow&) = delete;
    GameWindow& operator=(const GameWindow&) = delete;

    bool open(bool fullscreen, int scale, std::string* error);
    void close();
    // Closes the window and lets go of what it loaded, before the video
    // subsystem stops.
    void release();

    // Shows a 320 x 200 indexed picture through a palette of 0xAARRGGBB
    // entries, scaled and letterboxed.
    void show(const unsigned char* picture, const std::uint32_t palette[256]);
    // Drains the window's event queue: key events in order, and whether the
    // window was asked to close.
    void pump(std::vector<KeyEvent>* keys, bool* quit);

    // The state of the window when it was last closed: false if none was
    // open. scale is 0 unless the player resized the window to another scale.
    bool lastState(bool* fullscreen, int* scale) const;

    // For tests and screenshots.
    void size(int* width, int* height) const;
    void resize(int width, int height);
    bool fullscreen() const;
    // The integer scale the picture is shown at in the window as it is now.
    int scale() const;
    // Whether the picture is drawn on the CPU into the window, and whether
    // presents wait for the display's refresh.
    bool drawsOnCpu() const;
    bool presentsWithVsync() const;
    // What the pacer has done since the window opened, and the path it took.
    void pacingCounts(std::uint64_t* steps, std::uint64_t* presents, PresentPath* path) const;
    // Whether auto pacing is still measuring the display (it may look again
    // on a busy machine), offering each step only while it is not yet late.
    bool pacingMeasuring() const;
    // The pacing meter (F11).
    void toggleMeter() { meter_ = !meter_; }
    bool meterShown() const { return meter_; }
    // The X11 window id of the window, 0 when not on X11.
    unsigned long x11WindowId() const;

  private:
    // Opening (sdl_window.cpp): the drawing path chosen for the window.
    int logicalHeight() const;
    int scaleThatFits() const;
    bool openRenderer();
    void closeRenderer();
    bool openSurface();
    bool choosePath();

    // Drawing (sdl_draw.cpp).
    void outputSize(int* w, int* h) const;
    bool overlay() const;
    std::vector<std::string> meterText() const;
    void renderCpu();
    void drawMeterGpu(int outW);
    bool renderPrescaled(const Rect& dst);
    void renderGpu();
    void render();
    void presentRendered();

    // Fullscreen (sdl_fullscreen.cpp).
    bool windowManagerRuns();
    void enterOwnFullscreen();
    void leaveOwnFullscreen();
    void enterFullscreen();
    void toggleFullscreen();

    // Keys, focus and pointer (sdl_events.cpp).
    void sendKey(int code, bool down, std::vector<KeyEvent>* keys);
    void keyEvent(const SDL_KeyboardEvent& e, std::vector<KeyEvent>* keys);
    void releaseHeld(std::vector<KeyEvent>* keys);
    void focusLost(std::vector<KeyEvent>* keys);
    void showCursorWhenIdle();

    // Reports (sdl_report.cpp).
    void tellPacer();
    void reportFirstPicture();
    void reportPacing() const;

    Presentation presentation_;
    Pads& pads_;
    KeyBindings bindings_;
    FocusPause pauseOnFocusLoss_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    // Fill scaling on the GPU: the picture scaled up by whole factors first.
    SDL_Texture* prescaled_ = nullptr;
    int prescaledW_ = 0, prescaledH_ = 0;
    SDL_Texture* meterTexture_ = nullptr;
    int meterW_ = 0, meterH_ = 0;
    bool cpu_ = false;  // drawn on the CPU into the window's own surface
    bool vsync_ = false;
    Scaler scaler_;
    bool meter_ = false;
    bool firstShown_ = false;
    // What the CPU path last drew into, so a still picture is not redrawn.
    SDL_Surface* drawnSurface_ = nullptr;
    bool exposed_ = false, meterDrawn_ = false;
    std::vector<std::uint32_t> meterPixels_;
    std::vector<std::uint32_t> lastFrame_;
    std::set<int> held_;  // scancodes down, so focus loss can release them
    bool cursorHidden_ = false;
    int openedScale_ = 0;
    bool closed_ = false, closedFullscreen_ = false;
    int closedScale_ = 0;
    // Fullscreen of our own where no window manager would make one: the
    // window without its border over the whole display, and where it was.
    bool ownFullscreen_ = false;
    Rect windowed_;
    void* x11_ = nullptr;  // the X library SDL loaded, for what SDL does not tell
};

}  // namespace platform::sdl
