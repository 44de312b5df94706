#pragma once
// The game run's own view of its windows (beside what game/state/run_services.h offers every
// module).
class QWidget;

namespace ModMain {
// The game window if it is loaded, without loading one.
QWidget* LoadedGameWindow();
// True when the window manager asked the loaded game window to close during this run.
bool GameWindowCloseRequested();
}  // namespace ModMain
