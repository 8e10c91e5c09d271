// The window's display and keyboard, as the window realisation and the
// window tests use them. Plain types only, so that neither needs SDL headers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/input/key_event.hpp"
#include "platform/options.hpp"
#include "platform/picture/scaler.hpp"
#include "platform/time/pacing.hpp"

namespace platform::sdl {

using platform::KeyEvent;

// Starts the video subsystem; false with a one-line reason when there is no
// display to talk to.
bool start(std::string* error);
void stop();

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
void setPresentation(const Presentation& presentation);

bool openWindow(bool fullscreen, int scale, std::string* error);
void closeWindow();

// Shows a 320 x 200 indexed picture through a palette of 0xAARRGGBB
// entries, scaled and letterboxed.
void show(const unsigned char* picture, const std::uint32_t palette[256]);
// Drains the window's event queue: key events in order, and whether the
// window was asked to close.
void pump(std::vector<KeyEvent>* keys, bool* quit);

// The state of the window when it was last closed: false if none was open.
// scale is 0 unless the player resized the window to another scale.
bool lastWindowState(bool* fullscreen, int* scale);

// For tests and screenshots.
void windowSize(int* width, int* height);
void resizeWindow(int width, int height);
bool isFullscreen();
// The integer scale the picture is shown at in the window as it is now.
int currentScale();
// Whether the picture is drawn on the CPU into the window, and whether
// presents wait for the display's refresh.
bool drawsOnCpu();
bool presentsWithVsync();
// What the pacer has done since the window opened, and the path it took.
void pacingCounts(std::uint64_t* steps, std::uint64_t* presents, PresentPath* path);
// Whether auto pacing is still measuring the display (it may look again
// on a busy machine), offering each step only while it is not yet late.
bool pacingMeasuring();
// The pacing meter (F11).
void toggleMeter();
bool meterShown();
// The X11 window id of the window, 0 when not on X11.
unsigned long x11WindowId();

}  // namespace platform::sdl
