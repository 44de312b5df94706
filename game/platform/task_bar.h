#pragma once
// What the window manager offers on the game's own windows: no task bar entry for the game
// and log windows, and only a close button on the log window.
class QWidget;

namespace ModMain {

// On X11 marks the window _NET_WM_STATE_SKIP_TASKBAR: in the state Qt maps the window with,
// and, should the window manager already have it, through the request the window manager
// takes from a mapped window. Elsewhere it does nothing.
void KeepOutOfTaskBar(QWidget& window);

// On X11 asks for a frame with a title and a close button only, before the window is mapped
// (call it from showEvent). Qt's Tool flag makes a utility window, to which some window
// managers (openbox) still give minimise and maximise buttons whatever the Motif hints say;
// a toolbar window loses both there and stays a helper of its program as a utility window
// is, and the utility and normal types behind it serve window managers that lack it.
// Elsewhere it does nothing.
void OfferOnlyClose(QWidget& window);

// On X11 makes a mapped window a transient of owner's window (WM_TRANSIENT_FOR, which Qt
// writes only when it maps a window) and returns true; elsewhere returns false.
bool SetTransientFor(QWidget& window, QWidget& owner);

}  // namespace ModMain
