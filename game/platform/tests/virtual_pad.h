#pragma once
// A game controller of SDL's virtual joystick driver, plugged in for as long as it lives, as
// tests plug one in: buttons numbered as SDL_GameControllerButton, axes as
// SDL_GameControllerAxis.
#include <SDL.h>

#include <cstdint>

namespace zvtest {

class VirtualPad {
  public:
    VirtualPad() {
        ready_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
        index_ = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER,
                                           SDL_CONTROLLER_AXIS_MAX, SDL_CONTROLLER_BUTTON_MAX, 0);
        joystick_ = index_ >= 0 ? SDL_JoystickOpen(index_) : nullptr;
    }
    ~VirtualPad() {
        Unplug();
        if (ready_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    }
    VirtualPad(const VirtualPad&) = delete;
    VirtualPad& operator=(const VirtualPad&) = delete;
    bool Plugged() const { return joystick_ != nullptr; }
    void Button(SDL_GameControllerButton b, bool down) {
        SDL_JoystickSetVirtualButton(joystick_, b, down ? 1 : 0);
    }
    void Axis(SDL_GameControllerAxis a, int16_t value) {
        SDL_JoystickSetVirtualAxis(joystick_, a, value);
    }
    void Unplug() {
        if (!joystick_) return;
        SDL_JoystickClose(joystick_);
        SDL_JoystickDetachVirtual(index_);
        joystick_ = nullptr;
    }

  private:
    bool ready_ = false;
    int index_ = -1;
    SDL_Joystick* joystick_ = nullptr;
};

}  // namespace zvtest
