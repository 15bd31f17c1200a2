#include "kit/SCompositor.h"

#include "kit/X11Hints.h"

#include <cstdlib>
#include <string>

namespace {
// A compositor owns the selection "_NET_WM_CM_S<screen>" while it runs.
bool X11CompositorRunning(xcb_connection_t* conn, int screen) {
    const std::string name = "_NET_WM_CM_S" + std::to_string(screen);
    const xcb_atom_t atom = X11Atom(conn, name.c_str());
    if (atom == XCB_ATOM_NONE)
        return false;
    xcb_get_selection_owner_reply_t* owner =
        xcb_get_selection_owner_reply(conn, xcb_get_selection_owner(conn, atom), nullptr);
    const bool running = owner && owner->owner != XCB_NONE;
    std::free(owner);
    return running;
}
} // namespace

bool CanShowTranslucentWindows() {
    xcb_connection_t* conn = X11Connection();
    if (!conn)
        return true; // offscreen, Wayland: compositing is built in
    // Asked each time a window is made: a compositor may start or stop meanwhile.
    return X11CompositorRunning(conn, 0);
}
