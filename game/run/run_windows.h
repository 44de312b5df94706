#pragma once
// The game run's own view of its windows (beside what mod_main.h offers every module).
class QWidget;

namespace ModMain {
// The game window if it is loaded, without loading one.
QWidget* LoadedGameWindow();
// True when the window manager asked the loaded game window to close during this run.
bool GameWindowCloseRequested();
// Makes sure the game's own windows (log and game window) are destroyed while the
// application still stands, however the program ends. Called when either is loaded.
void UnloadWindowsWithTheApplication();
}  // namespace ModMain
