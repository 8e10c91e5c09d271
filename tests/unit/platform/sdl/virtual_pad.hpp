// A pad of SDL's virtual joysticks, for the tests of gamepads.
#pragma once

#include <SDL.h>

namespace xtest {

class VirtualPad {
  public:
    // A game controller of SDL's own mapping, or a plain joystick that only a
    // mapping of the player's makes a pad.
    bool attach(SDL_JoystickType type = SDL_JOYSTICK_TYPE_GAMECONTROLLER)
    {
        SDL_VirtualJoystickDesc d{};
        d.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        d.type = type;
        d.naxes = SDL_CONTROLLER_AXIS_MAX;
        d.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        d.name = "Test pad";
        const int index = SDL_JoystickAttachVirtualEx(&d);
        if (index < 0) return false;
        joystick_ = SDL_JoystickOpen(index);
        if (joystick_) id_ = SDL_JoystickInstanceID(joystick_);
        return joystick_ != nullptr;
    }
    // Unplugs it.
    void detach()
    {
        if (!joystick_) return;
        SDL_JoystickClose(joystick_);
        joystick_ = nullptr;
        for (int i = 0; i < SDL_NumJoysticks(); ++i)
            if (SDL_JoystickGetDeviceInstanceID(i) == id_) SDL_JoystickDetachVirtual(i);
    }
    // Each change goes into the event queue at once, so that a press and a
    // release within one frame are both there for the game's next pump.
    void button(SDL_GameControllerButton b, bool down)
    {
        if (!joystick_) return;
        SDL_JoystickSetVirtualButton(joystick_, b, down ? 1 : 0);
        SDL_JoystickUpdate();
    }
    void axis(SDL_GameControllerAxis a, int value)
    {
        if (!joystick_) return;
        SDL_JoystickSetVirtualAxis(joystick_, a, static_cast<Sint16>(value));
        SDL_JoystickUpdate();
    }

  private:
    SDL_Joystick* joystick_ = nullptr;
    SDL_JoystickID id_ = -1;
};

}  // namespace xtest
