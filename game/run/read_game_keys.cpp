// The keys read on every input tick. Space and the arrows act through the rules' tick,
// which the input job runs after this with the same snapshot.
#include <array>

#include "game/platform/dx7.h"
#include "game/run/mod_input.h"
#include "game/run/mod_main.h"
#include "game/state/game_state.h"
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
}  // namespace

Rules::Keys HeldKeys() {
    return {Down(dx7::DIK_SPACE),
            {Down(dx7::DIK_UP), Down(dx7::DIK_DOWN), Down(dx7::DIK_LEFT), Down(dx7::DIK_RIGHT)}};
}

void ForgetTaps() {
    dx7::TakeKeyTaps();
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
    const std::array<bool, 256> taps = dx7::TakeKeyTaps();
    for (size_t code = 0; code < taps.size(); ++code)
        if (taps[code]) KeyState.key[code] = 0x80;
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
        if (Down(dx7::DIK_F)) {
            ShowFps = rt::kTrue;
            FpsShownAt = Tick();
        }
    });
}

}  // namespace ModInput
