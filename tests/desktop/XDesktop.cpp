/*
 * Runs a throwaway X desktop for the tests: Start launches Xvfb, connects to it with xcb and then
 * launches openbox, waiting for each. Every later query goes through the one connection m_conn and
 * the root window m_root set there, so Start must succeed before any other call. Queries read
 * window properties, attributes, geometry, the window tree and single pixels, while pointer and
 * keys go through xdotool processes given m_display. WaitFor polls a test every 20 ms, and
 * ActUntil builds on it to repeat an act only while the acting window is active, shown and alone.
 */
#include "desktop/XDesktop.h"

#include "foundation/ChildProcess.h"

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <poll.h>
#include <thread>
#include <unistd.h>

namespace {
// Bounds the wait for Xvfb's display number, for openbox to take the screen, for each xdotool run
// and for the window manager's frame-extents answer.
constexpr int kStartSeconds = 30;
// Descriptor number the pipe's write end gets in Xvfb; the same number goes to -displayfd, so Xvfb
// writes its display number into the pipe.
constexpr int kDisplayFd = 3;
// How long a try of ActUntil waits for its answer before the next try.
constexpr int kAnswerSeconds = 3;

// xcb replies are malloc'd and must be released with free, so this deleter lets unique_ptr own
// them.
template <class T> struct FreeReply {
    void operator()(T* p) const { std::free(p); }
};
template <class T> using Reply = std::unique_ptr<T, FreeReply<T>>;

// The display number Xvfb writes to its -displayfd, or empty.
std::string ReadDisplayNumber(int fd) {
    std::string number;
    pollfd p{fd, POLLIN, 0};
    char c = 0;
    // Reads one byte at a time until a newline, end of file, a failed read or a poll that sees no
    // data for 30 s; each poll restarts that timeout. For "1\n" the result is "1", and a timeout
    // mid-number keeps the digits already read.
    while (poll(&p, 1, kStartSeconds * 1000) > 0 && read(fd, &c, 1) == 1 && c != '\n')
        number += c;
    return number;
}
} // namespace

// The connection is dropped before the manager and the server are killed.
XDesktop::~XDesktop() {
    if (m_conn)
        xcb_disconnect(m_conn);
    KillProcess(m_manager);
    KillProcess(m_server);
}

bool XDesktop::Start(std::string& reason, const std::string& managerConfig) {
    // The manager is only started once the server is up and connected.
    return StartServer(reason) && StartWindowManager(reason, managerConfig);
}

bool XDesktop::StartServer(std::string& reason) {
    int fds[2];
    // Both ends are close-on-exec so no child inherits them; the dup2 onto descriptor 3 gives Xvfb
    // a copy without that flag.
    if (pipe2(fds, O_CLOEXEC) != 0) {
        reason = "no pipe for Xvfb";
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], kDisplayFd);
    m_server = SpawnProgram({"Xvfb", "-displayfd", std::to_string(kDisplayFd), "-screen", "0",
                             "1600x1000x24", "-nolisten", "tcp"},
                            {}, &actions);
    posix_spawn_file_actions_destroy(&actions);
    // The parent drops its write end at once, so a dying Xvfb gives end of file to the read
    // instead of a full timeout.
    close(fds[1]);
    const std::string number = m_server > 0 ? ReadDisplayNumber(fds[0]) : std::string();
    close(fds[0]);
    if (number.empty()) {
        reason = "Xvfb did not start";
        return false;
    }
    m_display = ":" + number;
    int screen = 0;
    m_conn = xcb_connect(m_display.c_str(), &screen);
    // xcb_connect hands back a connection object even when it fails, so the error has to be asked
    // for.
    if (xcb_connection_has_error(m_conn)) {
        reason = "no connection to Xvfb on " + m_display;
        return false;
    }
    // The first screen's root; the server has only screen 0.
    m_root = xcb_setup_roots_iterator(xcb_get_setup(m_conn)).data->root;
    return true;
}

bool XDesktop::StartWindowManager(std::string& reason, const std::string& config) {
    // Without a config no rc.xml is written into the manager's scratch home.
    if (!config.empty()) {
        std::filesystem::create_directories(m_home.Path("config/openbox"));
        m_home.WriteFile("config/openbox/rc.xml", config);
    }
    // The manager's own settings, not the user's.
    m_manager = SpawnProgram({"openbox", "--sm-disable"},
                             {"DISPLAY=" + m_display, "XDG_CONFIG_HOME=" + m_home.Path("config"),
                              "HOME=" + m_home.Path()});
    // openbox sets _NET_SUPPORTING_WM_CHECK on the root once it manages the screen; a zero pid or
    // 30 s without it is a failed start.
    if (m_manager <= 0 ||
        !WaitFor([&] { return !Property(m_root, "_NET_SUPPORTING_WM_CHECK").empty(); },
                 kStartSeconds)) {
        reason = "openbox did not start";
        return false;
    }
    return true;
}

xcb_atom_t XDesktop::Atom(const char* name) {
    // only_if_exists is 0, so a name not yet known is created; a failed reply gives XCB_ATOM_NONE.
    Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        m_conn, xcb_intern_atom(m_conn, 0, uint16_t(std::strlen(name)), name), nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

std::vector<uint32_t> XDesktop::Property(xcb_window_t window, const char* name) {
    // At most 4096 32-bit values are read, and only format-32 properties count: any other format,
    // or a missing property, gives an empty list. The value length is in bytes, hence the division
    // by 4.
    Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        m_conn, xcb_get_property(m_conn, 0, window, Atom(name), XCB_GET_PROPERTY_TYPE_ANY, 0, 4096),
        nullptr));
    if (!reply || reply->format != 32)
        return {};
    const auto* data = static_cast<const uint32_t*>(xcb_get_property_value(reply.get()));
    return std::vector<uint32_t>(data, data + xcb_get_property_value_length(reply.get()) / 4);
}

bool XDesktop::HasAtom(xcb_window_t window, const char* property, const char* atom) {
    const std::vector<uint32_t> atoms = Property(window, property);
    // Asking for an atom that nothing set still interns it and simply finds it absent.
    return std::find(atoms.begin(), atoms.end(), Atom(atom)) != atoms.end();
}

xcb_window_t XDesktop::Active() {
    // 0 when the root has no _NET_ACTIVE_WINDOW or it is empty.
    const std::vector<uint32_t> active = Property(m_root, "_NET_ACTIVE_WINDOW");
    return active.empty() ? 0 : active[0];
}

bool XDesktop::Shown(xcb_window_t window) {
    Reply<xcb_get_window_attributes_reply_t> attrs(xcb_get_window_attributes_reply(
        m_conn, xcb_get_window_attributes(m_conn, window), nullptr));
    // Viewable means mapped with every ancestor mapped; a failed query counts as not shown.
    return attrs && attrs->map_state == XCB_MAP_STATE_VIEWABLE;
}

std::string XDesktop::Name(xcb_window_t window) {
    // Reads WM_NAME only, up to 1024 bytes of 8-bit data; a missing name or another format gives
    // an empty string.
    Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        m_conn,
        xcb_get_property(m_conn, 0, window, XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY, 0, 256),
        nullptr));
    if (!reply || reply->format != 8)
        return {};
    return std::string(static_cast<const char*>(xcb_get_property_value(reply.get())),
                       size_t(xcb_get_property_value_length(reply.get())));
}

// The first client in Clients' order whose name matches exactly, or 0.
xcb_window_t XDesktop::ClientNamed(const std::string& title) {
    for (xcb_window_t window : Clients())
        if (Name(window) == title)
            return window;
    return 0;
}

std::vector<xcb_window_t> XDesktop::ShownClientsNamed(const std::string& title) {
    std::vector<xcb_window_t> named;
    for (xcb_window_t window : Clients())
        if (Name(window) == title && Shown(window))
            named.push_back(window);
    return named;
}

bool XDesktop::Drag(QPoint from, QPoint to) {
    // The first move of 10 px while the button is held makes the press a drag before the pointer
    // jumps to the target.
    const QPoint near = from + QPoint(10, 0);
    return Xdotool({"mousemove", std::to_string(from.x()), std::to_string(from.y()), "mousedown",
                    "1", "mousemove", std::to_string(near.x()), std::to_string(near.y()),
                    "mousemove", std::to_string(to.x()), std::to_string(to.y()), "mouseup", "1"});
}

// Looks only among unmanaged windows (tips, toasts, menus), never among managed clients.
xcb_window_t XDesktop::ShownNamed(const std::string& name) {
    for (xcb_window_t window : UnmanagedShown())
        if (Name(window) == name)
            return window;
    return 0;
}

// Only the root's direct children are checked; override_redirect marks windows the manager does
// not manage, and the screen test leaves out viewable windows placed off screen.
std::vector<xcb_window_t> XDesktop::UnmanagedShown() {
    std::vector<xcb_window_t> shown;
    Reply<xcb_query_tree_reply_t> tree(
        xcb_query_tree_reply(m_conn, xcb_query_tree(m_conn, m_root), nullptr));
    if (!tree)
        return shown;
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    const QRect screen = Rect(m_root);
    for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
        Reply<xcb_get_window_attributes_reply_t> attrs(xcb_get_window_attributes_reply(
            m_conn, xcb_get_window_attributes(m_conn, children[i]), nullptr));
        if (attrs && attrs->override_redirect && attrs->map_state == XCB_MAP_STATE_VIEWABLE &&
            Rect(children[i]).intersects(screen))
            shown.push_back(children[i]);
    }
    return shown;
}

QRect XDesktop::Rect(xcb_window_t window) {
    Reply<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(m_conn, xcb_get_geometry(m_conn, window), nullptr));
    // Geometry gives the size; translating the window's origin to the root gives its place on
    // screen, since the geometry's own x and y are relative to its parent, such as a manager
    // frame.
    Reply<xcb_translate_coordinates_reply_t> origin(xcb_translate_coordinates_reply(
        m_conn, xcb_translate_coordinates(m_conn, window, m_root, 0, 0), nullptr));
    if (!geometry || !origin)
        return {};
    return QRect(origin->dst_x, origin->dst_y, geometry->width, geometry->height);
}

uint32_t XDesktop::Pixel(int x, int y) {
    // Reads one pixel of the root as a Z pixmap; at 24-bit depth that is 4 bytes, copied into a
    // native integer and masked to 0xRRGGBB. A failed read gives 0, the same value as black.
    Reply<xcb_get_image_reply_t> image(xcb_get_image_reply(
        m_conn,
        xcb_get_image(m_conn, XCB_IMAGE_FORMAT_Z_PIXMAP, m_root, int16_t(x), int16_t(y), 1, 1, ~0u),
        nullptr));
    if (!image || xcb_get_image_data_length(image.get()) < 4)
        return 0;
    uint32_t pixel = 0;
    std::memcpy(&pixel, xcb_get_image_data(image.get()), 4);
    return pixel & 0xFFFFFF;
}

bool XDesktop::Above(xcb_window_t a, xcb_window_t b) {
    const std::vector<xcb_window_t> order = Stacking();
    const auto ia = std::find(order.begin(), order.end(), a);
    const auto ib = std::find(order.begin(), order.end(), b);
    // True only when both are in the order Stacking returns and a comes later than b.
    return ia != order.end() && ib != order.end() && ia > ib;
}

std::string XDesktop::Selection() {
    // A hidden 1x1 window receives the converted text in its TME_SELECTION property.
    const xcb_window_t requestor = xcb_generate_id(m_conn);
    xcb_create_window(m_conn, XCB_COPY_FROM_PARENT, requestor, m_root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
    const xcb_atom_t property = Atom("TME_SELECTION");
    xcb_convert_selection(m_conn, requestor, XCB_ATOM_PRIMARY, Atom("UTF8_STRING"), property,
                          XCB_CURRENT_TIME);
    xcb_flush(m_conn);
    // The owner answers with a notice to the requesting window.
    bool answered = false, given = false;
    WaitFor(
        [&] {
            // Drains every queued event; the 0x7F mask drops the sent-event bit. A notice with
            // property None means no owner or a refused conversion, which leaves the text empty.
            while (Reply<xcb_generic_event_t> event{xcb_poll_for_event(m_conn)}) {
                const auto* notice = reinterpret_cast<xcb_selection_notify_event_t*>(event.get());
                if ((event->response_type & 0x7F) == XCB_SELECTION_NOTIFY &&
                    notice->requestor == requestor) {
                    answered = true;
                    given = notice->property != XCB_NONE;
                }
            }
            return answered;
        },
        kAnswerSeconds);
    std::string text;
    if (given) {
        // delete is 1, so reading the text also removes the property; at most 16 KiB is read.
        Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
            m_conn,
            xcb_get_property(m_conn, 1, requestor, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 4096),
            nullptr));
        if (reply && reply->format == 8)
            text.assign(static_cast<const char*>(xcb_get_property_value(reply.get())),
                        size_t(xcb_get_property_value_length(reply.get())));
    }
    xcb_destroy_window(m_conn, requestor);
    xcb_flush(m_conn);
    return text;
}

void XDesktop::ClearSelection() {
    // Disowning PRIMARY makes Selection come back empty until some client selects text again, so a
    // later read cannot see stale text.
    xcb_set_selection_owner(m_conn, XCB_NONE, XCB_ATOM_PRIMARY, XCB_CURRENT_TIME);
    xcb_flush(m_conn);
}

bool XDesktop::Xdotool(const std::vector<std::string>& args) {
    std::vector<std::string> argv{"xdotool"};
    argv.insert(argv.end(), args.begin(), args.end());
    // The child gets only DISPLAY; true only when xdotool exits with 0 within 30 s.
    const pid_t pid = SpawnProgram(argv, {"DISPLAY=" + m_display});
    return pid > 0 && WaitExit(pid, std::chrono::seconds(kStartSeconds)) == 0;
}

bool XDesktop::SyncWithWindowManager() {
    // The manager answers a frame-extents request in the order events came.
    const xcb_window_t probe = xcb_generate_id(m_conn);
    xcb_create_window(m_conn, XCB_COPY_FROM_PARENT, probe, m_root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
    xcb_client_message_event_t request{};
    request.response_type = XCB_CLIENT_MESSAGE;
    request.format = 32;
    request.window = probe;
    request.type = Atom("_NET_REQUEST_FRAME_EXTENTS");
    xcb_send_event(m_conn, 0, m_root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&request));
    xcb_flush(m_conn);
    // Once openbox sets _NET_FRAME_EXTENTS on the unmapped probe, every event queued before the
    // request has been handled.
    const bool answered =
        WaitFor([&] { return !Property(probe, "_NET_FRAME_EXTENTS").empty(); }, kStartSeconds);
    xcb_destroy_window(m_conn, probe);
    xcb_flush(m_conn);
    return answered;
}

void XDesktop::PauseWindowManager() {
    // SIGSTOP freezes the manager until SIGCONT resumes it.
    kill(m_manager, SIGSTOP);
}

void XDesktop::ResumeWindowManager() {
    kill(m_manager, SIGCONT);
}

bool XDesktop::WaitFor(const std::function<bool()>& done, int seconds) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    // The test runs before the deadline check, so an answer that arrives at the deadline still
    // counts.
    while (!done()) {
        if (std::chrono::steady_clock::now() > until)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

bool XDesktop::ActUntil(xcb_window_t window, const std::function<bool()>& act,
                        const std::function<bool()>& came, int seconds) {
    // The client list is taken once; any window added after it, even one `came` rejects, stops
    // further acts so a repeated act cannot pile up windows.
    const std::vector<xcb_window_t> before = Clients();
    const auto nothingNew = [&] {
        for (xcb_window_t client : Clients())
            if (std::find(before.begin(), before.end(), client) == before.end())
                return false;
        return true;
    };
    return WaitFor(
        [&] {
            if (came())
                return true;
            // act runs only while the window is active and shown; a false act or no answer within
            // 3 s leaves the outer loop to try again 20 ms later.
            if (Active() == window && Shown(window) && nothingNew() && act())
                WaitFor(came, kAnswerSeconds);
            return came();
        },
        seconds);
}
