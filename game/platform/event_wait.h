#pragma once
// Blocks the GUI thread until a window event comes or the moment arrives, whichever is first.
#include <chrono>

namespace ModMain {

// True when an event ended the wait; false when the moment came, or when there is no event
// loop to wait in (the caller then sleeps).
bool WaitForEventUntil(std::chrono::steady_clock::time_point deadline);

}  // namespace ModMain
