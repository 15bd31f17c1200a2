#pragma once
// What a window manager on X11 reads to place a window, which Qt writes only
// for some window types, and the moves it is asked to make. Each call does nothing off X11
// (offscreen, Wayland) and for a widget without a native window.
#include <QPoint>
#include <optional>
#include <xcb/xcb.h>

class QWidget;

// The application's X11 connection; null off X11.
xcb_connection_t* X11Connection();
// The atom of a name, made when missing; XCB_ATOM_NONE when it cannot be had.
xcb_atom_t X11Atom(xcb_connection_t* conn, const char* name);
// Writes WM_TRANSIENT_FOR of a shown window at once (Qt writes it only when a
// window is shown); a null owner removes it.
void X11SetTransientFor(QWidget* window, QWidget* owner);
// Asks task bars and pagers to leave the window out. Call it after the window
// was shown: Qt may make a new native window as it shows one.
void X11SkipTaskbarAndPager(QWidget* window);
// Marks a dialog modal for the window manager, which then keeps it above its
// owner and gives it the focus when the owner is clicked. Call it before the
// window is shown: Qt keeps the states it finds as it maps a window.
void X11SetModal(QWidget* window);
// Hands a left-button drag of the window to the window manager, which moves
// it by the pointer's way from the press (pressInWindow: from the window's
// corner, in the server's pixels). The window's place on the screen as the
// server has it, which the press was counted from; nothing off X11 or when no
// window manager moves windows on request.
std::optional<QPoint> X11StartMove(QWidget* window, QPoint pressInWindow);
// Takes back a move handed over that the window manager has not begun: the
// button was let go before it took the pointer, which it would otherwise
// hold until the next click, the window stuck to it.
void X11CancelMove(QWidget* window);
// Where the server has the window's top-left corner on the screen, in its own
// pixels; nothing off X11.
std::optional<QPoint> X11WindowOrigin(QWidget* window);
