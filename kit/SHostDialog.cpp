#include "kit/SHostDialog.h"

#include "kit/X11Hints.h"

#include <QEventLoop>
#include <QWidget>
#include <algorithm>
#include <vector>

namespace {
// The dialogs whose modal runs have begun and not ended, the innermost last:
// the one list every question about the open dialogs is answered from.
std::vector<SHostDialog*>& OpenDialogs() {
    static std::vector<SHostDialog*> open;
    return open;
}

void Leave(SHostDialog* dialog) {
    std::erase(OpenDialogs(), dialog);
}
} // namespace

SHostDialog::SHostDialog(const SStringW& layoutName) : SHostWnd(layoutName) {
    SetDialogKeyboard(true);
}

SHostDialog::~SHostDialog() {
    Leave(this);
}

std::vector<SHostWnd*> SHostDialog::OpenModals() {
    return {OpenDialogs().begin(), OpenDialogs().end()};
}

SHostWnd* SHostDialog::TopModal() {
    const std::vector<SHostDialog*>& open = OpenDialogs();
    for (auto it = open.rbegin(); it != open.rend(); ++it)
        if ((*it)->IsWindowVisible() && !(*it)->IsIconic())
            return *it;
    return nullptr;
}

int SHostDialog::DoModal(HWND owner) {
    m_ended = false;
    m_code = 0;
    OpenDialogs().push_back(this);
    if (!Create(owner)) {
        Leave(this);
        return -1;
    }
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
        QEventLoop loop;
        m_loop = &loop;
        loop.exec(QEventLoop::DialogExec);
        m_loop = nullptr;
    }
    Leave(this);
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
    Leave(this);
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
