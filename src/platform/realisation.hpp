// What a realisation of the platform (the window, headless, later the
// browser) provides. init chooses one; every operation of the layer goes
// through it, so none of them asks which one runs.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/backend.hpp"
#include "platform/input/key_event.hpp"
#include "platform/options.hpp"
#include "platform/time/clocks.hpp"

namespace platform {

class Realisation {
  public:
    virtual ~Realisation() = default;
    virtual Backend backend() const = 0;
    // Mode 0x13 or 3 (already checked): opens or closes what shows the picture.
    virtual bool setVideoMode(int biosMode, std::string* error) = 0;
    // Shows a presented picture through the current palette.
    virtual void show(const unsigned char* picture) = 0;
    // Drains pending events: key events in order, and whether the player
    // asked to close.
    virtual void pump(std::vector<KeyEvent>* keys, bool* quit) = 0;
    virtual Clock& clock() = 0;
    // The audio device, when this realisation opened one.
    virtual bool hasSoundDevice() const { return false; }
    // Hands one frame's stereo samples to the device; never waits.
    virtual void playSound(const std::int16_t*, int) {}
    // Releases what start-up took; called once, by shutdown.
    virtual void stop() = 0;
    // After stop: the window's state as it closed, false if none was open.
    virtual bool closedWindowState(WindowState*) const { return false; }
};

// The realisation init chose (headless until then).
Realisation& realisation();

}  // namespace platform
