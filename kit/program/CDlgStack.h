#pragma once
// The open modal dialogs and the program's top-level windows: the windows stay
// disabled while any modal dialog is open. UI thread only.
#include "kit/program/IDlgRecall.h"

#include <vector>

constexpr HWND HWND_DESKTOP = 0; // the desktop: no owner window

class CDlgStack {
public:
    static CDlgStack* Instance();

    void AddWindow(HWND hwnd);
    void RemoveWindow(HWND hwnd);
    // Appends the dialog and disables the registered windows; 101.
    int PushDialog(IDlgRecall* dlg);
    // Removes the dialog and every dialog opened above it (those are recalled,
    // topmost first); enables the windows when none is left; 100.
    int RemoveDialog(IDlgRecall* dlg);
    // 101 after recalling every open dialog, 100 when none was open.
    int CloseAll();
    // The topmost visible, not minimised dialog (SHostDialog::TopModal), else
    // registered window, else the desktop.
    HWND GetOwnerWindow() const;
    int GetDialogCount() const { return static_cast<int>(m_dialogs.size()); }
    bool IsEmpty() const { return m_dialogs.empty(); }
    bool HasWindow(HWND hwnd) const;
    // Brings the window forward with the open dialogs (SHostDialog::OpenModals)
    // above it in the order they were opened, and activates the topmost: the
    // one the person must answer first.
    void BringToFront(HWND hwnd) const;

private:
    void EnableWindows(bool enable) const;

    int m_mode = 0; // 1 would remove only the dialog itself
    std::vector<IDlgRecall*> m_dialogs;
    std::vector<HWND> m_windows;
};
