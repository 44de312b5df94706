#pragma once
// Qt's screen-reader bridge asks the session bus and the desktop's accessibility service
// synchronously on the GUI thread: when the bridge starts, and again whenever the service
// appears later. Each question waits up to D-Bus's 25 s time-out (a bus whose handshake
// hangs, for ever), and the windows stay unpainted meanwhile: a launcher or a Quit question
// drawn black. So each program asks first, on a worker thread with a short limit, and lets the
// bridge run only when a screen reader can use it and everything the bridge asks answered.
#include <chrono>
#include <string_view>

namespace rt {

// Whether Qt's platform of this name runs the bridge over the session bus.
inline bool PlatformHasBusBridge(std::string_view platform) {
    return platform == "xcb" || platform.starts_with("wayland");
}

enum class AccessibilityBus {
    Ready,             // accessibility is on and the service and its bus answered
    Off,               // no session bus, no accessibility service, or accessibility is off
    NoAnswer,          // the accessibility service or its bus did not answer within the limit
    SessionBusSilent,  // the session bus itself did not answer within the limit
};

// Asks the session bus (found as Qt finds it) whether accessibility is on and its bus answers.
// Returns within about `limit`; a question still unanswered then is left to its thread.
AccessibilityBus ProbeAccessibilityBus(std::chrono::milliseconds limit);

// Call before the first widget exists. Unless the user chose the bridge's bus or forced it
// on, and unless the probe finds accessibility Ready, points the bridge at a bus that
// refuses at once, so that it never waits on the GUI thread. Returns what the probe found.
AccessibilityBus KeepAccessibilityFromBlocking(
    std::chrono::milliseconds limit = std::chrono::seconds(2));

}  // namespace rt
