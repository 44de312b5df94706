#pragma once
// Keyboard input through the DirectInput-style keyboard device.
#include "rules/input_tick.h"

namespace ModInput {
void InitKeyboard();
void ShutDownKeyboard();
// The first part of the input job: a snapshot of the keyboard into KeyState, then Tab (info),
// Enter (timer), Esc (end of the run) and F (frame rate). A key tapped (pressed and let go)
// since the last tick counts as held in this snapshot, however short the tap.
void ReadGameKeys();
// Space and the arrows held in KeyState: the keys of the rules' input tick.
Rules::Keys HeldKeys();
// Drops the taps made where no input tick runs (the title, a pause, a result card), so that
// they do not act on the level afterwards.
void ForgetTaps();
// The keys that act once per press, read on every iteration of the main loop: F11 (scaling)
// at any time; on the title screen Escape and a controller's A (the click); in a level P (pause),
// F1 (help), and while paused Escape and, with the help box up, any key (resume). A key counts as
// pressed when it is down and was up at the last read; the first read of a run sees no press.
void ReadCommandKeys();
void ResetCommandKeys();
// Whether a key went down since the last ReadCommandKeys() that the next one may act on in a
// level (F11, Ctrl+R, P, F1; any key while a result card is up), so that the loop reads it
// before the next tick.
bool CommandKeyWaiting();
// While the intro runs, a button pressed on a game controller ends it as a key does; called
// wherever window events are processed.
void ReadIntroButtons();
// The game window's key-down handler: any key ends a running intro.
void GameFormKeyDown();
}  // namespace ModInput
