/*
 * Poll rebuilds the held buttons and stick directions from nothing each time, merged over all open
 * controllers, and AddHeldKeys lays that result over a key table without asking SDL again. The
 * keys are therefore as fresh as the last Poll, which has to come first.
 */
#include "game/platform/controllers.h"

#include <algorithm>
#include <chrono>

#include "game/platform/dx7.h"
#include "game/platform/sdl_init.h"

namespace dx7::detail {
namespace {

// A stick counts as pushed past a third of its travel, so a worn stick's rest does not walk.
constexpr int kStickDeadZone = 32767 / 3;

constexpr uint32_t Bit(SDL_GameControllerButton b) {
    return 1u << static_cast<unsigned>(b);
}

struct ButtonKey {
    SDL_GameControllerButton button;
    int key;
};
// A button without a row here, such as B, presses no key but still shows in Buttons().
constexpr ButtonKey kButtonKeys[] = {
    {SDL_CONTROLLER_BUTTON_A, DIK_SPACE},          {SDL_CONTROLLER_BUTTON_X, DIK_TAB},
    {SDL_CONTROLLER_BUTTON_Y, DIK_RETURN},         {SDL_CONTROLLER_BUTTON_START, DIK_P},
    {SDL_CONTROLLER_BUTTON_BACK, DIK_ESCAPE},      {SDL_CONTROLLER_BUTTON_DPAD_UP, DIK_UP},
    {SDL_CONTROLLER_BUTTON_DPAD_DOWN, DIK_DOWN},   {SDL_CONTROLLER_BUTTON_DPAD_LEFT, DIK_LEFT},
    {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, DIK_RIGHT},
};

}  // namespace

Controllers::Controllers() {
    ready_ = InitSdlSubSystem(SDL_INIT_GAMECONTROLLER);
    if (!ready_) return;
    // The state is polled; queued events would only pile up unread.
    SDL_GameControllerEventState(SDL_IGNORE);
    SDL_JoystickEventState(SDL_IGNORE);
}

// The controllers are closed while their subsystem is still up, and the subsystem is given back
// only if it was started.
Controllers::~Controllers() {
    for (const Pad& p : pads_)
        SDL_GameControllerClose(p.controller);
    if (ready_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void Controllers::Poll() {
    buttons_ = 0;
    left_ = right_ = up_ = down_ = false;
    if (!ready_) return;
    // Updating also looks for controllers plugged in since, which asks the system each time;
    // with none plugged in, a few looks a second find one soon enough.
    const auto now = std::chrono::steady_clock::now();
    // With a controller open the update cannot wait, because it also brings in the button and
    // stick state read below.
    if (!pads_.empty() || now - lastLook_ >= kLookEvery) {
        SDL_GameControllerUpdate();
        lastLook_ = now;
    }
    std::erase_if(pads_, [](const Pad& p) {
        if (SDL_GameControllerGetAttached(p.controller)) return false;
        SDL_GameControllerClose(p.controller);
        return true;
    });
    for (int i = 0, n = SDL_NumJoysticks(); i < n; ++i) {
        if (!SDL_IsGameController(i)) continue;
        // The index i can shift as devices come and go; the instance id stays with a device while
        // it is plugged in, so it tells which ones are already open.
        const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(i);
        if (std::any_of(pads_.begin(), pads_.end(), [id](const Pad& p) { return p.id == id; }))
            continue;
        if (SDL_GameController* c = SDL_GameControllerOpen(i)) pads_.push_back({c, id});
    }
    for (const Pad& p : pads_) {
        for (int b = 0; b < SDL_CONTROLLER_BUTTON_MAX; ++b) {
            const auto button = static_cast<SDL_GameControllerButton>(b);
            if (SDL_GameControllerGetButton(p.controller, button)) buttons_ |= Bit(button);
        }
        const int x = SDL_GameControllerGetAxis(p.controller, SDL_CONTROLLER_AXIS_LEFTX);
        const int y = SDL_GameControllerGetAxis(p.controller, SDL_CONTROLLER_AXIS_LEFTY);
        // The dead zone is 10922, so -12000 counts as left and -10922 does not. SDL's y axis grows
        // downwards, hence up is negative.
        left_ |= x < -kStickDeadZone;
        right_ |= x > kStickDeadZone;
        up_ |= y < -kStickDeadZone;
        down_ |= y > kStickDeadZone;
    }
}

void Controllers::AddHeldKeys(std::array<uint8_t, 256>& keys) const {
    for (const ButtonKey& bk : kButtonKeys)
        if (buttons_ & Bit(bk.button)) keys[static_cast<size_t>(bk.key)] = 0x80;
    if (left_) keys[DIK_LEFT] = 0x80;
    if (right_) keys[DIK_RIGHT] = 0x80;
    if (up_) keys[DIK_UP] = 0x80;
    if (down_) keys[DIK_DOWN] = 0x80;
}

}  // namespace dx7::detail
