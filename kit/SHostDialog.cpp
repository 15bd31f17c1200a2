#include "kit/SHostDialog.h"

#include "kit/X11Hints.h"

#include <QEventLoop>
#include <QWidget>
#include <algorithm>
#include <vector>

namespace {
// The dialogs whose modal loops run, the innermost last.
std::vector<HWND>& RunningDialogs() {
    static std::vector<HWND> running;
    return running;
}
} // namespace

SHostDialog::SHostDialog(const SStringW& layoutName) : SHostWnd(layoutName) {
    SetDialogKeyboard(true);
}

SHostWnd* SHostDialog::InnermostModal() {
    const std::vector<HWND>& running = RunningDialogs();
    return running.empty() ? nullptr : FromHwnd(running.back());
}

int SHostDialog::DoModal(HWND owner) {
    m_ended = false;
    m_code = 0;
    if (!Create(owner))
        return -1;
    SHostWnd* ownerHost = FromHwnd(owner);
    bool disableOwner = ownerHost && ownerHost->IsWindowEnabled();
    if (disableOwner)
        ownerHost->EnableWindow(false);
    CenterWindow(owner);
    // Modal to the window manager only: Qt's modality would also block the
    // toast, the tips and the progress window; the disabled owner takes no input.
    if (QWidget* widget = Widget()) {
        widget->winId();
        X11SetModal(widget);
    }
    ShowWindow(true);
    FocusFirstField();
    if (!m_ended) {
        const HWND self = GetHwnd();
        RunningDialogs().push_back(self);
        QEventLoop loop;
        m_loop = &loop;
        loop.exec(QEventLoop::DialogExec);
        m_loop = nullptr;
        std::vector<HWND>& running = RunningDialogs();
        running.erase(std::find(running.begin(), running.end(), self));
    }
    // The owner may have gone while the dialog ran.
    if (disableOwner && (ownerHost = FromHwnd(owner)))
        ownerHost->EnableWindow(true);
    DestroyWindow();
    return m_code;
}

void SHostDialog::EndDialog(int code) {
    if (m_ended)
        return;
    m_ended = true;
    m_code = code;
    if (m_loop)
        m_loop->exit(code);
}

bool SHostDialog::OnFireEvent(EventArgs& evt) {
    if (evt.id == EVT_CMD &&
        (evt.idFrom == IDOK || evt.idFrom == IDCANCEL || evt.idFrom == IDCLOSE)) {
        EndDialog(evt.idFrom);
        return true;
    }
    return SHostWnd::OnFireEvent(evt);
}

void SHostDialog::OnClose() {
    EndDialog(IDCANCEL);
}
