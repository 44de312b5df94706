#pragma once
// The game run's own view of its windows (beside what game/state/run_services.h offers every
// module).
namespace ModMain {
// True when the window manager asked the loaded game window to close during this run.
bool GameWindowCloseRequested();
}  // namespace ModMain
