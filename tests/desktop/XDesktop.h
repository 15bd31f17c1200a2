#pragma once
// A desktop of its own for a test: an Xvfb server on a display number it
// picks itself (so tests can run side by side), the openbox window manager on
// it, and what the test reads from the X server: the window manager's
// stacking, the active window, window properties and pixels. Input comes from
// xdotool, as a person's clicks and keys would.
#include "foundation/ScratchFolder.h"

#include <QRect>
#include <functional>
#include <string>
#include <sys/types.h>
#include <vector>
#include <xcb/xcb.h>

class XDesktop {
public:
    XDesktop() = default;
    ~XDesktop();
    XDesktop(const XDesktop&) = delete;
    XDesktop& operator=(const XDesktop&) = delete;

    // Starts the server and the window manager; false with the reason when
    // either cannot start (the test then skips). managerConfig, when given, is
    // the window manager's rc.xml in place of the system's.
    bool Start(std::string& reason, const std::string& managerConfig = {});
    // ":N", for the DISPLAY of the programs the test starts.
    const std::string& Display() const { return m_display; }

    xcb_atom_t Atom(const char* name);
    // A 32-bit list property (windows, atoms, cardinals); empty when missing.
    std::vector<uint32_t> Property(xcb_window_t window, const char* name);
    bool HasAtom(xcb_window_t window, const char* property, const char* atom);
    // Managed windows, the task bar's list.
    std::vector<xcb_window_t> Clients() { return Property(m_root, "_NET_CLIENT_LIST"); }
    // Managed windows, bottom to top.
    std::vector<xcb_window_t> Stacking() { return Property(m_root, "_NET_CLIENT_LIST_STACKING"); }
    xcb_window_t Active();
    // The window is mapped and viewable.
    bool Shown(xcb_window_t window);
    // The managed window with this title, 0 when there is none.
    xcb_window_t ClientNamed(const std::string& title);
    // The shown managed windows with this title.
    std::vector<xcb_window_t> ShownClientsNamed(const std::string& title);
    // Windows the window manager does not manage (tips, menus) shown on the
    // screen, bottom to top; one shown wholly off the screen does not count.
    std::vector<xcb_window_t> UnmanagedShown();
    // The shown unmanaged window with this name, 0 when there is none.
    xcb_window_t ShownNamed(const std::string& name);
    std::string Name(xcb_window_t window);
    // The window's place on the screen.
    QRect Rect(xcb_window_t window);
    // 0xRRGGBB of a screen pixel.
    uint32_t Pixel(int x, int y);
    // True when a is above b in the window manager's stacking.
    bool Above(xcb_window_t a, xcb_window_t b);

    // The text of the PRIMARY selection, which a Qt field's text selected by
    // keys or the mouse is on X; empty while nobody owns it or its owner has
    // not answered within a few seconds.
    std::string Selection();
    // Nobody owns the PRIMARY selection, so a text read from it later is new.
    void ClearSelection();

    // xdotool with these arguments, on this display; true when it succeeded.
    bool Xdotool(const std::vector<std::string>& args);
    // Presses at from, moves by way of a point near it to to, and lets go.
    bool Drag(QPoint from, QPoint to);
    bool Click(int x, int y) {
        return Xdotool({"mousemove", std::to_string(x), std::to_string(y), "click", "1"});
    }

    // Returns when the window manager has handled everything sent to the
    // server before this call (the clicks and keys of a finished xdotool).
    bool SyncWithWindowManager();
    // Stops and goes on with the window manager, which meanwhile handles
    // nothing: requests to it wait, as on a busy machine.
    void PauseWindowManager();
    void ResumeWindowManager();
    // Asks until the condition holds or the seconds have passed.
    static bool WaitFor(const std::function<bool()>& done, int seconds = 30);
    // Acts on the window (a click, keys) until `came` holds, as a person tries
    // again what a busy program let pass: each try waits until the window is
    // shown and active, so nothing goes to a window that cannot take it, and
    // gives the answer a few seconds before the next. A window that came
    // since the first try is waited for, never clicked into: a slow dialog may
    // show under the pointer before it is active. False when `came` never
    // held within the seconds.
    bool ActUntil(xcb_window_t window, const std::function<bool()>& act,
                  const std::function<bool()>& came, int seconds = 30);

private:
    bool StartServer(std::string& reason);
    bool StartWindowManager(std::string& reason, const std::string& config);

    ScratchFolder m_home;
    pid_t m_server = -1;
    pid_t m_manager = -1;
    std::string m_display;
    xcb_connection_t* m_conn = nullptr;
    xcb_window_t m_root = 0;
};
