#pragma once

#include "foundation/enums.hpp"

// A one-bit switch.
class Lever {
  public:
    explicit Lever(Bool initial) : state(initial) {}

    void on() { state = TRUE; }
    void off() { state = FALSE; }
    void change() { state = state ? FALSE : TRUE; }
    Bool isOn() const { return state; }

  private:
    Bool state;
};

// The visual-effects switch: off until the game is created, F7 flips it.
extern Lever EFFECTS_;
