// sdl/: the desktop window's realisation; the only code that sees SDL.
//
// The window realisation: the picture in an SDL window, the keys of its
// keyboard and pads, its sound device, paced by the machine's clock. It owns
// all of these; nothing of them lives outside it. Plain types only.
#pragma once

#include <memory>
#include <string>

#include "platform/realisation.hpp"
#include "platform/sdl/sdl_audio.hpp"
#include "platform/sdl/sdl_pads.hpp"
#include "platform/sdl/sdl_window.hpp"

namespace platform::sdl {

class WindowRealisation final : public Realisation {
  public:
    // The video subsystem is started (startRealisation).
    explicit WindowRealisation(const Options& options);
    ~WindowRealisation() override;

    Backend backend() const override { return Backend::Window; }
    bool setVideoMode(int biosMode, std::string* error) override;
    void show(const unsigned char* picture) override;
    void pump(std::vector<KeyEvent>* keys, bool* quit) override;
    Clock& clock() override { return clock_; }
    // Until the device is tried the sound is made as if it will be heard.
    bool hasSoundDevice() const override { return audio_.isOpen() || (soundWanted_ && !soundTried_); }
    void playSound(const std::int16_t* stereo, int frames) override { audio_.queue(stereo, frames); }
    bool closedWindowState(WindowState* state) const override;
    void stop() override;

    // For tests: the window (open or not) and the pads.
    GameWindow& window() { return *window_; }
    const Pads& pads() const { return pads_; }

  private:
    void openSound();

    bool fullscreen_;
    int scale_;
    bool soundWanted_;
    bool soundTried_ = false;
    bool stopped_ = false;
    // The clock counts from the realisation's start; the window's pacer is its.
    RealClock clock_;
    AudioDevice audio_;
    Pads pads_;
    std::unique_ptr<GameWindow> window_;
};

// Starts the window's video subsystem; nullptr with a one-line reason when
// there is no display to talk to.
std::unique_ptr<Realisation> startRealisation(const Options& options, std::string* error);

// The window realisation that runs, null when another one does (for tests).
WindowRealisation* running();

}  // namespace platform::sdl
