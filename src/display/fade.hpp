// Drives the display from one palette to another a few single steps per call.
#pragma once

#include <cstdint>

#include "display/palette.hpp"
#include "foundation/enums.hpp"

class Fade {
  public:
    Fade();  // both palettes black, done

    // Starts a new fade; nothing reaches the display here.
    void setupFade(const Palette& from, const Palette& to, int steps);
    // steps single steps, then current goes to the display (even when done).
    void fade();
    Bool finished() const { return done; }

    const Palette& getCurrent() const { return current; }
    const Palette& getTarget() const { return target; }

  private:
    Palette current;
    Palette target;
    std::int16_t steps;
    Bool done;
};
