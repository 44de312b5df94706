#pragma once
// Which DirectInput key code a key event of the window system stands for.
#include <cstdint>

class QKeyEvent;

namespace dx7::detail {

// From the Linux key code (an X11 or Wayland scan code minus 8): 1..88 are equal to the
// DirectInput codes; the extended keys come from a table. 0 for keys without a code.
int CodeFromLinuxKey(uint32_t linuxKey);
// From Qt's key and whether the keypad modifier is set, for events without a scan code
// (synthetic events, the offscreen platform). 0 for keys without a code.
int CodeFromQtKey(int key, bool keypad);
// The event's code, preferring the scan code where the platform gives a real one.
int CodeFromEvent(const QKeyEvent& event);

}  // namespace dx7::detail
