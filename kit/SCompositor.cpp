#include "kit/SCompositor.h"

#include <QGuiApplication>
#include <string>
#include <xcb/xcb.h>

namespace {
// A compositor owns the selection "_NET_WM_CM_S<screen>" while it runs.
bool X11CompositorRunning(xcb_connection_t* conn, int screen) {
    std::string name = "_NET_WM_CM_S" + std::to_string(screen);
    xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
        conn, xcb_intern_atom(conn, 0, static_cast<uint16_t>(name.size()), name.c_str()), nullptr);
    if (!atom)
        return false;
    xcb_get_selection_owner_reply_t* owner =
        xcb_get_selection_owner_reply(conn, xcb_get_selection_owner(conn, atom->atom), nullptr);
    bool running = owner && owner->owner != XCB_NONE;
    free(owner);
    free(atom);
    return running;
}
} // namespace

bool CanShowTranslucentWindows() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection())
        return true; // offscreen, Wayland: compositing is built in
    // Asked each time a window is made: a compositor may start or stop meanwhile.
    return X11CompositorRunning(x11->connection(), 0);
}
