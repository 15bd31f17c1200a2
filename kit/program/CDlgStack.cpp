/*
 * Singleton holding two lists: registered top-level windows, and the stack of open dialogs as
 * IDlgRecall pointers, which it never deletes. While any dialog is on the stack, every registered
 * window is disabled; a window added then starts disabled, and a removed window is always
 * re-enabled. In mode 0, removing a dialog drops every dialog above it and recalls those that
 * still have a window, topmost first. GetOwnerWindow and BringToFront read the kit's own list of
 * open modals, not m_dialogs.
 */
#include "kit/program/CDlgStack.h"

#include "kit/SHostDialog.h"

#include <algorithm>

namespace {
// Visible and not minimised; a hidden or minimised window is skipped as owner.
bool IsShownOwner(HWND hwnd) {
    SHostWnd* host = SHostWnd::FromHwnd(hwnd);
    return host && host->IsWindowVisible() && !host->IsIconic();
}
} // namespace

CDlgStack* CDlgStack::Instance() {
    static CDlgStack* stack = new CDlgStack; // lives to the end of the process
    return stack;
}

void CDlgStack::EnableWindows(bool enable) const {
    for (HWND hwnd : m_windows)
        if (SHostWnd* host = SHostWnd::FromHwnd(hwnd))
            host->EnableWindow(enable);
}

bool CDlgStack::HasWindow(HWND hwnd) const {
    return std::find(m_windows.begin(), m_windows.end(), hwnd) != m_windows.end();
}

void CDlgStack::AddWindow(HWND hwnd) {
    if (HasWindow(hwnd))
        return;
    m_windows.push_back(hwnd);
    if (!m_dialogs.empty())
        if (SHostWnd* host = SHostWnd::FromHwnd(hwnd))
            host->EnableWindow(false);
}

void CDlgStack::RemoveWindow(HWND hwnd) {
    if (SHostWnd* host = SHostWnd::FromHwnd(hwnd))
        host->EnableWindow(true);
    // Erases the last occurrence; AddWindow keeps duplicates out, so it is the only one.
    auto it = std::find(m_windows.rbegin(), m_windows.rend(), hwnd);
    if (it != m_windows.rend())
        m_windows.erase(std::next(it).base());
}

// A null dlg is not pushed, but the windows are still disabled when other dialogs are open.
int CDlgStack::PushDialog(IDlgRecall* dlg) {
    if (dlg)
        m_dialogs.push_back(dlg);
    if (!m_dialogs.empty())
        EnableWindows(false);
    return 101;
}

int CDlgStack::RemoveDialog(IDlgRecall* dlg) {
    auto it = std::find(m_dialogs.begin(), m_dialogs.end(), dlg);
    if (!dlg || it == m_dialogs.end())
        return 100;
    // Copied before the erase, which invalidates it and everything after it.
    std::vector<IDlgRecall*> above(it + 1, m_dialogs.end());
    if (m_mode == 0) {
        m_dialogs.erase(it, m_dialogs.end());
        // If a Recall calls RemoveDialog on itself, its entry is already gone, so that call
        // returns 100 without touching the list. IsWindow skips dialogs whose window is gone or
        // not yet created.
        for (auto up = above.rbegin(); up != above.rend(); ++up)
            if (IsWindow((*up)->GetRecallHwnd()))
                (*up)->Recall();
    } else {
        m_dialogs.erase(it);
    }
    if (m_dialogs.empty())
        EnableWindows(true);
    return 100;
}

int CDlgStack::CloseAll() {
    if (m_dialogs.empty())
        return 100;
    // CloseAll removes nothing itself. The copy keeps the loop valid while Recall changes
    // m_dialogs.
    std::vector<IDlgRecall*> open(m_dialogs);
    for (auto it = open.rbegin(); it != open.rend(); ++it)
        (*it)->Recall();
    return 101;
}

HWND CDlgStack::GetOwnerWindow() const {
    // The kit's list of open dialogs answers which is on top, for a box, a
    // chooser, the activation and a second start alike.
    if (const SHostWnd* top = SHostDialog::TopModal())
        return top->GetHwnd();
    // Falls back to the most recently added registered window that is shown and not minimised.
    for (auto it = m_windows.rbegin(); it != m_windows.rend(); ++it)
        if (IsShownOwner(*it))
            return *it;
    return HWND_DESKTOP;
}

void CDlgStack::BringToFront(HWND hwnd) const {
    SHostWnd* top = SHostWnd::FromHwnd(hwnd);
    if (top)
        top->Raise();
    // top ends as the last visible modal in OpenModals' order, or the given window when none is
    // visible, and only that one is activated.
    for (SHostWnd* host : SHostDialog::OpenModals()) {
        // A dialog that hid itself stays hidden.
        if (host->IsWindowVisible()) {
            host->Raise();
            top = host;
        }
    }
    if (top)
        top->BringToFront();
}
