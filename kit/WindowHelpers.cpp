/*
 * Finds, waits for, raises, hides, moves and reads the kit's host windows, each reached from an
 * HWND through SHostWnd::FromHwnd. Most functions do nothing, or return 0, false or an empty
 * string, when the handle maps to no host. The two waits poll, and between looks they run a nested
 * QEventLoop for a fixed slice, so queued events, including those that create the awaited window,
 * are handled while the caller blocks. The text getters read the host's title and layout name, and
 * the A variants pass them through WideToOem.
 */
#include "kit/WindowHelpers.h"

#include "foundation/TextConvert.h"
#include "kit/SHostWnd.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>
#include <QWidget>

namespace {

// Slice between looks in WaitForWindow. A failed look is followed by a deadline check, so with a
// 1000 ms time-out there are roughly eleven looks, the last one at or just after the deadline.
constexpr int kLookEveryMs = 100;
// Slice between activation checks in ActivateAndWait; being shorter than kLookEveryMs, it lets the
// call return soon after the window becomes active.
constexpr int kActivationLookMs = 10;

// An empty wanted text matches anything; otherwise the whole text must be equal, case included.
bool Matches(const std::wstring& wanted, const SStringW& text) {
    return wanted.empty() || wanted == text.c_str();
}

// Runs the event loop for ms so that the UI goes on while we wait.
void RunEventsFor(int ms) {
    // The timer takes the loop as its context object, so it is dropped if the loop is destroyed
    // first. Code that runs inside exec() may call back into these helpers.
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// A handle with no host, or a host without a widget, counts as not active.
bool IsActive(HWND window) {
    SHostWnd* host = SHostWnd::FromHwnd(window);
    return host && host->Widget() && host->Widget()->isActiveWindow();
}

// A null cancel never cancels, and only the value 1 does; other non-zero bytes are ignored.
bool Cancelled(const char* cancel) {
    // Another thread sets the byte; it must be read afresh each time.
    return cancel && *static_cast<const volatile char*>(cancel) == 1;
}

} // namespace

// Walks SHostWnd::HostWindows in its order and returns the first match, so when two windows match,
// the earlier one wins. host is used without a null check, so each listed handle is expected to
// map to a host.
HWND FindWindowByNames(const std::wstring& className, const std::wstring& title) {
    for (HWND window : SHostWnd::HostWindows()) {
        SHostWnd* host = SHostWnd::FromHwnd(window);
        if (Matches(className, host->GetLayoutName()) && Matches(title, host->GetWindowTitle()))
            return window;
    }
    return 0;
}

HWND WaitForWindow(const std::wstring& title, const std::wstring& className, unsigned timeoutMs) {
    // The deadline starts before the first look, so timeoutMs 0 means a single look followed by a
    // return.
    QDeadlineTimer deadline(static_cast<qint64>(timeoutMs));
    for (;;) {
        // The names are passed in FindWindowByNames' order (class first), which is the reverse of
        // this function's own parameters.
        if (HWND window = FindWindowByNames(className, title))
            return window;
        if (deadline.hasExpired())
            return 0;
        RunEventsFor(kLookEveryMs);
    }
}

void BringToFront(HWND window) {
    if (SHostWnd* host = SHostWnd::FromHwnd(window))
        host->BringToFront();
}

bool WaitForWindowAndActivate(const std::wstring& title, const std::wstring& className,
                              unsigned timeoutMs) {
    HWND window = WaitForWindow(title, className, timeoutMs);
    if (!window)
        return false;
    BringToFront(window);
    return true;
}

// When insertAfter is the same window or is not a host, only the first step happens.
void BringToFrontAfter(HWND window, HWND insertAfter) {
    BringToFront(window);
    SHostWnd* above = SHostWnd::FromHwnd(insertAfter);
    if (above && above->Widget() && insertAfter != window)
        above->Widget()->raise();
}

bool ActivateAndWait(HWND insertAfter, HWND window, unsigned timeoutMs, const char* cancel) {
    SHostWnd* host = SHostWnd::FromHwnd(window);
    if (!host)
        return false;
    // Restore comes before Show and the raise, so a minimised window comes back at its normal
    // size.
    host->Restore();
    host->ShowWindow(true);
    BringToFrontAfter(window, insertAfter);
    QDeadlineTimer deadline(static_cast<qint64>(timeoutMs));
    for (;;) {
        if (IsActive(window))
            return true;
        // With timeoutMs 0 the call returns after one check. cancel is read only between slices,
        // so a cancel is noticed about 10 ms late at most, plus event handling.
        if (timeoutMs == 0 || deadline.hasExpired() || Cancelled(cancel))
            return false;
        RunEventsFor(kActivationLookMs);
    }
}

void HideWindowFully(HWND window) {
    if (SHostWnd* host = SHostWnd::FromHwnd(window)) {
        // Minimise comes first, so the window is also minimised when it is shown again later.
        host->Minimize();
        host->ShowWindow(false);
    }
}

void Reparent(HWND window, HWND newParent) {
    if (SHostWnd* host = SHostWnd::FromHwnd(window)) {
        // The window always ends enabled, whatever its state before the call.
        host->EnableWindow(false);
        host->SetOwner(newParent);
        host->EnableWindow(true);
    }
}

// Example: other at (100,100), 200x100, has its centre at (200,150); an 80x40 window gets its
// top-left at (240,170). The halves use integer division.
void PlaceBesideCentre(HWND window, HWND other) {
    SHostWnd* host = SHostWnd::FromHwnd(window);
    SHostWnd* centre = SHostWnd::FromHwnd(other);
    if (!host || !centre)
        return;
    QRect rect = host->GetWindowRect();
    const QRect around = centre->GetWindowRect();
    const int centreX = around.left() + around.width() / 2;
    const int centreY = around.top() + around.height() / 2;
    rect.moveTopLeft(QPoint(centreX + rect.width() / 2, centreY + rect.height() / 2));
    host->MoveWindow(rect);
}

std::wstring GetWindowTextOf(HWND window) {
    SHostWnd* host = SHostWnd::FromHwnd(window);
    return host ? std::wstring(host->GetWindowTitle().c_str()) : std::wstring();
}

std::string GetWindowTextOfA(HWND window) {
    return WideToOem(GetWindowTextOf(window));
}

std::wstring GetClassNameOf(HWND window) {
    SHostWnd* host = SHostWnd::FromHwnd(window);
    return host ? std::wstring(host->GetLayoutName().c_str()) : std::wstring();
}

std::string GetClassNameOfA(HWND window) {
    return WideToOem(GetClassNameOf(window));
}

// The time-out parameter is unnamed and never read.
std::wstring GetWindowTextTimeout(HWND window, unsigned) {
    return GetWindowTextOf(window);
}
