/*
 * Talks to the X server over Qt's XCB connection, to write window-manager hints Qt leaves out and
 * to ask the manager for moves. Native window ids are looked up afresh from the widget's QWindow
 * each time, while atoms and the root window are cached in function statics, keyed by connection.
 * Requests to the manager are 32-bit client messages sent to the root window with the substructure
 * redirect and notify masks. Window states are written directly on windows no manager keeps, and
 * asked of the manager otherwise. Each public call that sends something flushes, so the request
 * leaves at once instead of waiting for Qt's next flush.
 */
#include "kit/X11Hints.h"

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

namespace {
// The native window, or 0 off X11 and before the widget has one. Asked of
// the QWindow: Qt may have made a new one since the widget last looked.
xcb_window_t NativeWindow(QWidget* widget) {
    // None until the widget is created and has a QWindow; off X11, X11Connection is null.
    if (!widget || !X11Connection() || !widget->testAttribute(Qt::WA_WState_Created) ||
        !widget->windowHandle())
        return XCB_WINDOW_NONE;
    return static_cast<xcb_window_t>(widget->windowHandle()->winId());
}

// The root window the editor's windows sit on, asked of the server once.
xcb_window_t RootOf(xcb_connection_t* conn, xcb_window_t window) {
    // Only a successful reply is cached. It is then reused for every window on that connection,
    // whatever window is passed later.
    static xcb_connection_t* askedOn = nullptr;
    static xcb_window_t root = XCB_WINDOW_NONE;
    if (askedOn == conn && root != XCB_WINDOW_NONE)
        return root;
    xcb_get_geometry_reply_t* geometry =
        xcb_get_geometry_reply(conn, xcb_get_geometry(conn, window), nullptr);
    if (geometry) {
        askedOn = conn;
        root = geometry->root;
    }
    std::free(geometry);
    // NONE when the geometry request failed, even if a root is cached for another connection.
    return geometry ? root : xcb_window_t(XCB_WINDOW_NONE);
}

// Asks for at most 1024 32-bit units, so at most 1024 atoms, and a longer list is cut short. A
// missing property, a failed request or a wrong type or format gives an empty list. The value
// length is in bytes, so it is divided by the 4-byte atom size.
std::vector<xcb_atom_t> AtomList(xcb_connection_t* conn, xcb_window_t window, xcb_atom_t property) {
    std::vector<xcb_atom_t> atoms;
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        conn, xcb_get_property(conn, 0, window, property, XCB_ATOM_ATOM, 0, 1024), nullptr);
    if (reply && reply->format == 32 && reply->type == XCB_ATOM_ATOM) {
        const auto* data = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply));
        atoms.assign(data, data + xcb_get_property_value_length(reply) / sizeof(xcb_atom_t));
    }
    std::free(reply);
    return atoms;
}

// The sender's kind in a request: a normal application.
constexpr uint32_t kFromApplication = 1;
// _NET_WM_MOVERESIZE's actions and the button that drags.
constexpr uint32_t kMove = 8, kCancelMove = 11, kLeftButton = 1;

// A request about a managed window, which its window manager carries out.
void AskWindowManager(xcb_connection_t* conn, xcb_window_t window, xcb_atom_t type,
                      const std::array<uint32_t, 5>& data) {
    // Zero-initialised, so the sequence, padding and unused data words are 0. The window field
    // names the managed window the request is about, while the event itself goes to the root.
    xcb_client_message_event_t request{};
    request.response_type = XCB_CLIENT_MESSAGE;
    request.format = 32;
    request.window = window;
    request.type = type;
    std::copy(data.begin(), data.end(), request.data.data32);
    xcb_send_event(conn, 0, RootOf(conn, window),
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&request));
}
} // namespace

// Qt 6 native interface; null when there is no application or the platform is not xcb.
xcb_connection_t* X11Connection() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

xcb_atom_t X11Atom(xcb_connection_t* conn, const char* name) {
    // Atoms live as long as the server: each is asked for once.
    static xcb_connection_t* askedOn = nullptr;
    static std::map<std::string, xcb_atom_t> atoms;
    // A different connection empties the cache, since atoms belong to one server.
    if (askedOn != conn) {
        atoms.clear();
        askedOn = conn;
    }
    if (const auto known = atoms.find(name); known != atoms.end())
        return known->second;
    // only_if_exists is 0, so the server creates the atom when it is missing.
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        conn, xcb_intern_atom(conn, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    // NONE is not cached, so a failed name is asked for again on the next call.
    if (atom != XCB_ATOM_NONE)
        atoms[name] = atom;
    return atom;
}

// Does nothing when the window has no native window. An owner that is null or not yet created
// gives ownerId 0, and the property is then deleted.
void X11SetTransientFor(QWidget* window, QWidget* owner) {
    const xcb_window_t id = NativeWindow(window);
    if (!id)
        return;
    xcb_connection_t* conn = X11Connection();
    const xcb_window_t ownerId = NativeWindow(owner);
    if (ownerId)
        xcb_change_property(conn, XCB_PROP_MODE_REPLACE, id, XCB_ATOM_WM_TRANSIENT_FOR,
                            XCB_ATOM_WINDOW, 32, 1, &ownerId);
    else
        xcb_delete_property(conn, id, XCB_ATOM_WM_TRANSIENT_FOR);
    xcb_flush(conn);
}

namespace {
// Adds window states: written on the window itself while no window manager
// keeps them (not mapped yet, or never managed), else asked of the manager.
void AddStates(QWidget* window, std::initializer_list<const char*> names) {
    // Each name becomes one atom; the data words of a request are filled from this list in order.
    const xcb_window_t id = NativeWindow(window);
    if (!id)
        return;
    xcb_connection_t* conn = X11Connection();
    const xcb_atom_t state = X11Atom(conn, "_NET_WM_STATE");
    std::vector<xcb_atom_t> added;
    for (const char* name : names)
        added.push_back(X11Atom(conn, name));
    xcb_get_window_attributes_reply_t* attrs =
        xcb_get_window_attributes_reply(conn, xcb_get_window_attributes(conn, id), nullptr);
    // A failed attributes reply leaves ownStates false, and the states then go as requests to the
    // manager.
    const bool ownStates =
        attrs && (attrs->override_redirect || attrs->map_state == XCB_MAP_STATE_UNMAPPED);
    std::free(attrs);
    if (ownStates) {
        // Merges with the states already on the window, without duplicates, and REPLACE writes the
        // union back.
        std::vector<xcb_atom_t> atoms = AtomList(conn, id, state);
        for (xcb_atom_t atom : added)
            if (std::find(atoms.begin(), atoms.end(), atom) == atoms.end())
                atoms.push_back(atom);
        xcb_change_property(conn, XCB_PROP_MODE_REPLACE, id, state, XCB_ATOM_ATOM, 32,
                            static_cast<uint32_t>(atoms.size()), atoms.data());
    } else {
        // One request carries two states.
        constexpr uint32_t kAdd = 1;
        // Pairs the states two by one request, with NONE filling an odd last slot. Three states
        // give requests (s1,s2) and (s3,NONE). The data words are action, first, second, source,
        // 0.
        for (size_t at = 0; at < added.size(); at += 2)
            AskWindowManager(conn, id, state,
                             {kAdd, added[at],
                              at + 1 < added.size() ? added[at + 1] : xcb_atom_t(XCB_ATOM_NONE),
                              kFromApplication, 0});
    }
    xcb_flush(conn);
}
} // namespace

void X11SkipTaskbarAndPager(QWidget* window) {
    AddStates(window, {"_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER"});
}

void X11SetModal(QWidget* window) {
    AddStates(window, {"_NET_WM_STATE_MODAL"});
}

// Every lookup and check comes before anything is changed, so when it returns nothing, the press's
// pointer grab is left as it was. The move is refused when _NET_WM_MOVERESIZE is missing from the
// root's _NET_SUPPORTED list.
std::optional<QPoint> X11StartMove(QWidget* window, QPoint pressInWindow) {
    const xcb_window_t id = NativeWindow(window);
    if (!id)
        return std::nullopt;
    xcb_connection_t* conn = X11Connection();
    const xcb_window_t root = RootOf(conn, id);
    const xcb_atom_t moveResize = X11Atom(conn, "_NET_WM_MOVERESIZE");
    const std::vector<xcb_atom_t> supported = AtomList(conn, root, X11Atom(conn, "_NET_SUPPORTED"));
    const std::optional<QPoint> origin = X11WindowOrigin(window);
    if (!origin || std::find(supported.begin(), supported.end(), moveResize) == supported.end())
        return std::nullopt;
    // The press on the screen, in the server's pixels whatever screen the window is on.
    const QPoint pressedAt = *origin + pressInWindow;
    // The press's own grab ends so the window manager can take the pointer.
    xcb_ungrab_pointer(conn, XCB_CURRENT_TIME);
    // Example: origin (300,200) plus a press at (15,10) sends x_root 315, y_root 210, direction 8
    // (move), button 1 and source 1.
    AskWindowManager(conn, id, moveResize,
                     {static_cast<uint32_t>(pressedAt.x()), static_cast<uint32_t>(pressedAt.y()),
                      kMove, kLeftButton, kFromApplication});
    xcb_flush(conn);
    return origin;
}

// Same message with direction 11; the coordinates and the button are 0.
void X11CancelMove(QWidget* window) {
    const xcb_window_t id = NativeWindow(window);
    if (!id)
        return;
    xcb_connection_t* conn = X11Connection();
    AskWindowManager(conn, id, X11Atom(conn, "_NET_WM_MOVERESIZE"),
                     {0, 0, kCancelMove, 0, kFromApplication});
    xcb_flush(conn);
}

// Translates the window's (0,0) into root coordinates. The reply's fields are 16-bit signed, which
// is the server's range.
std::optional<QPoint> X11WindowOrigin(QWidget* window) {
    const xcb_window_t id = NativeWindow(window);
    if (!id)
        return std::nullopt;
    xcb_connection_t* conn = X11Connection();
    xcb_translate_coordinates_reply_t* origin = xcb_translate_coordinates_reply(
        conn, xcb_translate_coordinates(conn, id, RootOf(conn, id), 0, 0), nullptr);
    std::optional<QPoint> place;
    if (origin)
        place = QPoint(origin->dst_x, origin->dst_y);
    std::free(origin);
    return place;
}
