// The keys that act once per press rather than while held, read on every iteration of the
// main loop: they must work while the input job does not run (the title screen, a pause).
#include <QWidget>
#include <algorithm>
#include <array>

#include "game/graphics/mod_gfx.h"
#include "game/platform/dx7.h"
#include "game/platform/fatal_error.h"
#include "game/run/mod_input.h"
#include "game/run/mod_main.h"
#include "game/run/mod_progress.h"
#include "game/state/game_state.h"
#include "runtime/convert.h"

namespace ModInput {
namespace {

struct Snapshot {
    std::array<uint8_t, 256> keys{};
    uint32_t buttons = 0;
};

// The last snapshot read; none until the first read of a run, so that a key still held from
// before (Escape that skipped the intro) is no press.
Snapshot last;
bool haveLast = false;

// Ctrl+R restarts the level.
constexpr int kR = 19, kLeftControl = 29, kRightControl = 157;

constexpr uint32_t Bit(dx7::ControllerButton b) {
    return 1u << static_cast<unsigned>(b);
}

}  // namespace

void ResetCommandKeys() {
    haveLast = false;
    ForgetTaps();
}

void ReadCommandKeys() {
    using namespace GameState;
    if (!Keyboard) return;
    Snapshot now;
    try {
        dx7::DIKEYBOARDSTATE state;
        Keyboard->GetDeviceStateKeyboard(state);
        now.keys = state.key;
        now.buttons = Keyboard->ControllerButtons();
    } catch (const std::exception&) {
        return;  // read again next time; no press is lost with a held key
    }
    // A tap where no input tick runs is for this screen, not for the level after it.
    if (LevelInPlay != rt::kTrue || Paused == rt::kTrue) ForgetTaps();
    // Presses made before the first read (the key that skipped the intro) are forgotten.
    std::array<bool, 256> taps = dx7::TakeKeyPresses();
    if (!haveLast) taps.fill(false);
    const Snapshot before = haveLast ? last : now;
    last = now;
    haveLast = true;
    // Down now and up at the last read (a key or a controller's button), or a tap in between.
    auto pressed = [&](int code) {
        const auto i = static_cast<size_t>(code);
        return taps[i] || (now.keys[i] != 0 && before.keys[i] == 0);
    };
    auto buttonPressed = [&](dx7::ControllerButton b) {
        return (now.buttons & Bit(b)) != 0 && (before.buttons & Bit(b)) == 0;
    };

    auto anyPressed = [&] {
        for (int code = 0; code < 256; ++code)
            if (pressed(code)) return true;
        return (now.buttons & ~before.buttons) != 0;
    };

    if (pressed(dx7::DIK_F11)) ModGFX::SwitchScaling();
    const bool control = now.keys[kLeftControl] != 0 || now.keys[kRightControl] != 0;
    if (LevelInPlay == rt::kTrue && Paused != rt::kTrue && control && pressed(kR))
        ModProgress::RestartLevel();
    if (LevelInPlay == rt::kTrue) {
        if (GameOutcome != 0 && ModGFX::ResultCardShown()) {
            if (anyPressed()) ModGFX::HideResultCard();  // the end screen beneath stays
        } else if (Paused == rt::kTrue) {
            // Paused the input job stands still, so Escape is read here.
            if (now.keys[dx7::DIK_ESCAPE] != 0 || pressed(dx7::DIK_ESCAPE)) {
                GameRunning = rt::kFalse;
            } else if (ShowHelp == rt::kTrue && pressed(dx7::DIK_RIGHT)) {
                ModGFX::SetHelpPage(1);  // the help's pages turn; any other key goes on
            } else if (ShowHelp == rt::kTrue && pressed(dx7::DIK_LEFT)) {
                ModGFX::SetHelpPage(0);
            } else if (ShowHelp == rt::kTrue || ModGFX::ResultCardShown()) {
                if (anyPressed()) ModMain::ResumeGame();  // any key closes the box or card
            } else if (pressed(dx7::DIK_P)) {
                ModMain::ResumeGame();
            } else if (pressed(dx7::DIK_F1)) {
                ModMain::PauseGame(true);
            }
        } else if (pressed(dx7::DIK_P)) {
            ModMain::PauseGame(false);
        } else if (pressed(dx7::DIK_F1)) {
            ModMain::PauseGame(true);
        }
    } else {
        // The title screen: Escape (a controller's Back) ends the run, a controller's A is
        // the click.
        if (pressed(dx7::DIK_ESCAPE)) {
            GameRunning = rt::kFalse;
        } else if (buttonPressed(dx7::ControllerButton::A)) {
            try {
                ModMain::GameFormClick();
            } catch (...) {
                ModMain::EndProgram(ModMain::CurrentRuntimeError());
            }
        }
    }
}

bool CommandKeyWaiting() {
    using namespace GameState;
    const std::array<bool, 256>& presses = dx7::PendingKeyPresses();
    if (GameOutcome != 0 && ModGFX::ResultCardShown())
        return std::find(presses.begin(), presses.end(), true) != presses.end();
    for (const int code : {dx7::DIK_F11, kR, dx7::DIK_P, dx7::DIK_F1})
        if (presses[static_cast<size_t>(code)]) return true;
    return false;
}

void ReadIntroButtons() {
    using namespace GameState;
    static uint32_t lastButtons = 0;
    static bool seen = false;  // in this intro
    if (IntroRunning != rt::kTrue || !Keyboard) {
        seen = false;
        return;
    }
    uint32_t now = 0;
    try {
        dx7::DIKEYBOARDSTATE state;
        Keyboard->GetDeviceStateKeyboard(state);
        now = Keyboard->ControllerButtons();
    } catch (const std::exception&) {
        return;
    }
    const uint32_t before = seen ? lastButtons : now;
    lastButtons = now;
    seen = true;
    if ((now & ~before) != 0) GameFormKeyDown();  // as any key does
}

}  // namespace ModInput
