// The keyboard device's set-up and shut-down, and the game window's key handler.
#include "game/log/mod_log.h"
#include "game/platform/dx7.h"
#include "game/run/mod_input.h"
#include "game/run/mod_main.h"
#include "game/state/game_state.h"
#include "runtime/convert.h"

namespace ModInput {
namespace {
void Head(const std::string& text) {
    ModLog::AddToLog(text, true, false);
}
void Line(const std::string& text) {
    ModLog::AddToLog(text, true, true);
}
}  // namespace

// No handler of its own: a failure ends the program (the start-up reports it).
void InitKeyboard() {
    using namespace GameState;
    Head("Initializing DirectInput");
    DInput = GetDX7().DirectInputCreate();
    Line("Result: DirectInput Created");
    Keyboard = DInput->CreateDevice("GUID_SysKeyboard");
    Line("Result: Keyboard Device Created");
    Keyboard->SetCommonDataFormat(dx7::DIFORMAT_KEYBOARD);
    Line("Result: Keyboard Data Format Set");
    Keyboard->SetCooperativeLevel(ModMain::GameWindow(),
                                  dx7::DISCL_NONEXCLUSIVE | dx7::DISCL_BACKGROUND);
    Line("Result: Exclusive access acquired");
    Keyboard->Acquire();
    Line("Result: DirectInput Aquired");
    ResetCommandKeys();
}

// No handler of its own: the shut-down skips the rest of it on a failure.
void ShutDownKeyboard() {
    using namespace GameState;
    Head("DirectInput Shutdown");
    Line("Process: Unhooking DirectInput");
    if (!Keyboard) throw rt::RuntimeError(rt::kObjectNotSet);
    Keyboard->Unacquire();
    Line("Result: DirectInput unhooked");
    Line("Process: Destroying DirectInput");
    DInput.reset();
    Line("Result: DirectInput destroyed");
}

void GameFormKeyDown() {
    if (GameState::IntroRunning == rt::kTrue) GameState::IntroRunning = rt::kFalse;
}

}  // namespace ModInput
