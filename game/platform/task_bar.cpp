/*
 * Writes window manager hints onto Qt windows by talking to the X server over the connection Qt
 * itself uses. The functions that set hints first ask for that connection and give up quietly when
 * there is none, then turn hint names into atoms, queue their property changes and flush. Built
 * without xcb, they do nothing, or return false.
 */
#include "game/platform/task_bar.h"

#include <QGuiApplication>
#include <QWidget>
#include <cstdlib>
#include <cstring>
#include <memory>

#if QT_CONFIG(xcb)
#include <xcb/xcb.h>
#endif

namespace ModMain {

#if QT_CONFIG(xcb)
namespace {

// Waits for a server round trip. The 0 lets the server create an unknown name, so XCB_ATOM_NONE
// comes back only when the reply fails.
xcb_atom_t Atom(xcb_connection_t* c, const char* name) {
    const auto cookie = xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name);
    const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(c, cookie, nullptr), &std::free);
    return reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
}

bool HasState(xcb_connection_t* c, xcb_window_t window, xcb_atom_t state, xcb_atom_t wanted) {
    // Reads at most 64 atoms, as the length counts 32-bit units.
    const auto cookie = xcb_get_property(c, 0, window, state, XCB_ATOM_ATOM, 0, 64);
    const std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
        xcb_get_property_reply(c, cookie, nullptr), &std::free);
    // A window without the property answers with format 0, which ends here as "not set".
    if (!reply || reply->format != 32) return false;
    const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
    // The length is in bytes: 8 bytes are 2 atoms.
    const int count = xcb_get_property_value_length(reply.get()) / 4;
    for (int i = 0; i < count; ++i)
        if (atoms[i] == wanted) return true;
    return false;
}

xcb_connection_t* Connection() {
    // Null before the application object exists and on platforms other than X11, such as Wayland.
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

}  // namespace
#endif

void OfferOnlyClose(QWidget& window) {
#if QT_CONFIG(xcb)
    xcb_connection_t* c = Connection();
    if (!c) return;
    const auto id = static_cast<xcb_window_t>(window.winId());
    const xcb_atom_t type = Atom(c, "_NET_WM_WINDOW_TYPE");
    const xcb_atom_t types[] = {Atom(c, "_NET_WM_WINDOW_TYPE_TOOLBAR"),
                                Atom(c, "_NET_WM_WINDOW_TYPE_UTILITY"),
                                Atom(c, "_NET_WM_WINDOW_TYPE_NORMAL")};
    if (type == XCB_ATOM_NONE) return;
    for (const xcb_atom_t atom : types)
        if (atom == XCB_ATOM_NONE) return;
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, type, XCB_ATOM_ATOM, 32, 3, types);
    // xcb only queues requests; without the flush the change could wait for later traffic.
    xcb_flush(c);
#else
    (void)window;
#endif
}

bool SetTransientFor(QWidget& window, QWidget& owner) {
#if QT_CONFIG(xcb)
    xcb_connection_t* c = Connection();
    if (!c) return false;
    const auto id = static_cast<xcb_window_t>(window.winId());
    const auto owner_id = static_cast<xcb_window_t>(owner.winId());
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW,
                        32, 1, &owner_id);
    xcb_flush(c);
    // Means the request was sent, not that the server accepted it.
    return true;
#else
    (void)window;
    (void)owner;
    return false;
#endif
}

void KeepOutOfTaskBar(QWidget& window) {
#if QT_CONFIG(xcb)
    xcb_connection_t* c = Connection();
    if (!c) return;
    const auto id = static_cast<xcb_window_t>(window.winId());
    const xcb_atom_t state = Atom(c, "_NET_WM_STATE");
    const xcb_atom_t skip = Atom(c, "_NET_WM_STATE_SKIP_TASKBAR");
    if (state == XCB_ATOM_NONE || skip == XCB_ATOM_NONE) return;
    // Appending keeps the window's other states, and the test avoids a duplicate on repeated
    // calls.
    if (!HasState(c, id, state, skip))
        xcb_change_property(c, XCB_PROP_MODE_APPEND, id, state, XCB_ATOM_ATOM, 32, 1, &skip);
    // data32[2] stays zero: no second state is changed.
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = id;
    message.type = state;
    message.data.data32[0] = 1;  // add
    message.data.data32[1] = skip;
    message.data.data32[3] = 1;  // asked by an application
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    // Sent to the root window with these masks, the event reaches the window manager.
    xcb_send_event(c, 0, root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(c);
#else
    (void)window;
#endif
}

}  // namespace ModMain
