// The keys read on every input tick.
#include <array>

#include "game/platform/dx7.h"
#include "game/run/game_state.h"
#include "game/run/mod_input.h"
#include "game/run/mod_main.h"
#include "runtime/convert.h"

namespace ModInput {
namespace {
// Each step stands alone: a failing one is skipped and the next runs.
template <typename Action>
void Step(Action step) {
    try {
        step();
    } catch (const std::exception&) {
    }
}

bool Down(int code) {
    return GameState::KeyState.key[static_cast<size_t>(code)] != 0;
}
int32_t Tick() {
    return GameState::GetDX7().TickCount();
}

// The keys tapped since the last tick: down and up again in between, so no snapshot saw them.
std::array<bool, 256> tickTaps{};
}  // namespace

void AddTickTaps(std::array<uint8_t, 256>& keys) {
    for (size_t code = 0; code < keys.size(); ++code)
        if (tickTaps[code]) keys[code] = 0x80;
}

void ForgetTaps() {
    dx7::TakeKeyTaps();
    tickTaps.fill(false);
}

void ReadGameKeys() {
    using namespace GameState;
    Step([] {
        if (!Keyboard) throw rt::RuntimeError(rt::kObjectNotSet);
        // Read into a copy, so a failed read keeps the last good snapshot.
        dx7::DIKEYBOARDSTATE state;
        Keyboard->GetDeviceStateKeyboard(state);
        KeyState = state;
    });
    // A tap between two ticks counts as held for this one, however short it was.
    tickTaps = dx7::TakeKeyTaps();
    AddTickTaps(KeyState.key);
    Step([] {
        if (Down(dx7::DIK_TAB)) {
            ShowInfo = rt::kTrue;
            InfoShownAt = Tick();
        }
    });
    Step([] {
        if (Down(dx7::DIK_RETURN)) {
            ShowTimer = rt::kTrue;
            TimerShownAt = Tick();
        }
    });
    Step([] {
        if (Down(dx7::DIK_ESCAPE)) GameRunning = rt::kFalse;
    });
    Step([] {
        if (Down(dx7::DIK_SPACE)) ModMain::SpaceActions();
    });
    Step([] {
        if (Down(dx7::DIK_F)) {
            ShowFps = rt::kTrue;
            FpsShownAt = Tick();
        }
    });
}

}  // namespace ModInput
