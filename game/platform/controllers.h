#pragma once
// Game controllers through SDL's game-controller API, read as keys of the keyboard's table.
#include <SDL.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <vector>

namespace dx7::detail {

// Every game controller plugged in, opened as it comes and closed as it goes. Each poll
// brings the controllers' state up to date and tells the keys their buttons hold: the D-pad
// and the left stick the arrows (diagonals too), A Space, X Tab, Y Enter, Start P, Back
// Escape. Without SDL's controller support it holds nothing.
class Controllers {
  public:
    Controllers();
    ~Controllers();
    Controllers(const Controllers&) = delete;
    Controllers& operator=(const Controllers&) = delete;

    // Updates the state, opens new controllers and closes those unplugged.
    void Poll();
    // Sets the keys that a button of any controller holds down (0x80), leaving the others.
    void AddHeldKeys(std::array<uint8_t, 256>& keys) const;
    // The buttons held at the last poll, as a mask of 1 << SDL_GameControllerButton.
    uint32_t Buttons() const { return buttons_; }
    int Count() const { return static_cast<int>(pads_.size()); }

  private:
    struct Pad {
        SDL_GameController* controller;
        SDL_JoystickID id;
    };
    static constexpr std::chrono::milliseconds kLookEvery{250};
    bool ready_ = false;
    std::chrono::steady_clock::time_point lastLook_{};
    std::vector<Pad> pads_;
    uint32_t buttons_ = 0;
    bool left_ = false, right_ = false, up_ = false, down_ = false;  // of the sticks
};

}  // namespace dx7::detail
