// The global SCREEN for one scope: a fresh 320 x 200 screen, and at the end
// the screen and the camera globals that were there before.
#pragma once

#include <cstdint>

#include "display/screen.hpp"
#include "foundation/general.hpp"

namespace support {

class ScopedScreen {
  public:
    ScopedScreen()
        : saved_(SCREEN),
          xPos_(X_CAMERA_POS),
          yPos_(Y_CAMERA_POS),
          xSize_(X_CAMERA_SIZE),
          ySize_(Y_CAMERA_SIZE),
          xMin_(X_CAMERA_MIN),
          xMax_(X_CAMERA_MAX),
          yMin_(Y_CAMERA_MIN),
          yMax_(Y_CAMERA_MAX),
          screen_(new Screen(MODE_320X200X256))
    {
        SCREEN = screen_;
    }
    ~ScopedScreen()
    {
        delete screen_;
        SCREEN = saved_;
        X_CAMERA_POS = xPos_;
        Y_CAMERA_POS = yPos_;
        X_CAMERA_SIZE = xSize_;
        Y_CAMERA_SIZE = ySize_;
        X_CAMERA_MIN = xMin_;
        X_CAMERA_MAX = xMax_;
        Y_CAMERA_MIN = yMin_;
        Y_CAMERA_MAX = yMax_;
    }
    ScopedScreen(const ScopedScreen&) = delete;
    ScopedScreen& operator=(const ScopedScreen&) = delete;

    // Drawing is clipped to the whole screen; the camera's size stays.
    static void clipToScreen()
    {
        X_CAMERA_MIN = 0;
        X_CAMERA_MAX = 319;
        Y_CAMERA_MIN = 0;
        Y_CAMERA_MAX = 199;
    }

    Screen* get() const { return screen_; }
    Screen* operator->() const { return screen_; }

  private:
    Screen* saved_;
    std::int16_t xPos_, yPos_;
    std::uint16_t xSize_, ySize_;
    std::int16_t xMin_, xMax_, yMin_, yMax_;
    Screen* screen_;
};

}  // namespace support
