#pragma once
// Keeping a window out of the desktop's task bar, as the game and log windows ask.
class QWidget;

namespace ModMain {

// On X11 marks the window _NET_WM_STATE_SKIP_TASKBAR: in the state Qt maps the window with,
// and, should the window manager already have it, through the request the window manager
// takes from a mapped window. Elsewhere it does nothing.
void KeepOutOfTaskBar(QWidget& window);

}  // namespace ModMain
