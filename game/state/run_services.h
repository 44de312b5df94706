#pragma once
// What the game run offers the modules below it (the state, the log, graphics and audio):
// its window and its yields to the message loop, and the launcher's options. Declared here,
// so those modules need nothing of the run's own headers; the run defines them
// (game/run/run_windows.cpp).
#include <cstdint>
#include <string>

class QWidget;

namespace ModMain {

// Processes pending window events (the program yields to its message loop).
void DoEvents();
// Waits up to ms for window events, processing those that come, and returns early when one
// did. Loops call it after DoEvents instead of polling when nothing is due before then.
void WaitForEvents(int32_t ms);

// The launcher's options as the game run reads them.
int SoundCheckValue();       // "Sound" box: 1 on, 0 off
int MusicCheckValue();       // "Music" box: 1 on, 0 off
std::string PasswordText();  // the password box's text
// The game window (frmGame), loaded on first use; platform objects take it as their window.
QWidget* GameWindow();
// The window the log window stays with: the launcher while it is shown, else none. Never the
// game window, which window systems would then keep below the log.
QWidget* LogOwnerWindow();
// True while a shown log window must stay unmapped: the game window is up and no launcher
// is there to keep the log below it (a play-test), so nothing else would.
bool LogHeldBack();
// Destroys the game window if it is loaded; the next GameWindow() loads a new one.
void UnloadGameWindow();
// Makes sure the game's own windows (log and game window) are destroyed while the
// application still stands, however the program ends. Called when either is loaded.
void UnloadWindowsWithTheApplication();

}  // namespace ModMain
