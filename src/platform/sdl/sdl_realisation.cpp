#include "platform/sdl/sdl_realisation.hpp"

#include <cstdint>
#include <cstdio>

#include "platform/picture/display.hpp"

namespace platform::sdl {
namespace {

Presentation presentationOf(const Options& options, RealClock& clock)
{
    Presentation p;
    // Unpaced runs present every picture at once.
    p.pacing = options.paced ? options.pacing : PacingMode::Exact;
    p.renderer = options.renderer;
    p.aspect = options.aspect;
    p.scaling = options.scaling;
    p.refresh70 = options.refresh70;
    p.pacer = options.paced ? &clock.pacer() : nullptr;
    return p;
}

}  // namespace

WindowRealisation::WindowRealisation(const Options& options)
    : fullscreen_(options.fullscreen),
      scale_(options.scale),
      soundWanted_(options.sound),
      clock_(options.paced),
      window_(std::make_unique<GameWindow>(presentationOf(options, clock_), options.controls, pads_))
{
    pads_.start(options.controls);
}

WindowRealisation::~WindowRealisation()
{
    stop();
}

bool WindowRealisation::setVideoMode(int biosMode, std::string* error)
{
    if (biosMode == 0x13) return window_->open(fullscreen_, scale_, error);
    window_->close();
    return true;
}

void WindowRealisation::show(const unsigned char* picture)
{
    std::uint32_t palette[256];
    paletteArgb(palette);
    window_->show(picture, palette);
    if (soundWanted_ && !soundTried_) openSound();
}

void WindowRealisation::pump(std::vector<KeyEvent>* keys, bool* quit)
{
    if (!stopped_) window_->pump(keys, quit);
}

bool WindowRealisation::closedWindowState(WindowState* state) const
{
    return window_->lastState(&state->fullscreen, &state->scale);
}

void WindowRealisation::stop()
{
    if (stopped_) return;
    stopped_ = true;
    audio_.close();
    window_->release();
    pads_.stop();
    stopVideo();
}

// Looking for a device can take a tenth of a second where there is no
// sound card, so it waits until the first picture is on the screen. A
// machine without sound still plays, silently.
void WindowRealisation::openSound()
{
    soundTried_ = true;
    std::string why;
    if (!audio_.open(&why)) std::fprintf(stderr, "sound: off (%s)\n", why.c_str());
}

std::unique_ptr<Realisation> startRealisation(const Options& options, std::string* error)
{
    if (!startVideo(error)) return nullptr;
    // The clock counts from here, once the display answered.
    return std::make_unique<WindowRealisation>(options);
}

WindowRealisation* running()
{
    return dynamic_cast<WindowRealisation*>(&platform::realisation());
}

}  // namespace platform::sdl
