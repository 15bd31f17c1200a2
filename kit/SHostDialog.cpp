#include "kit/SHostDialog.h"

#include <QEventLoop>
#include <QWidget>

SHostDialog::SHostDialog(const SStringW& layoutName) : SHostWnd(layoutName) {}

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
    // Window managers then keep the focus on the dialog when its owner is clicked.
    if (QWidget* widget = Widget())
        widget->setWindowModality(Qt::WindowModal);
    ShowWindow(true);
    FocusFirstField();
    if (!m_ended) {
        QEventLoop loop;
        m_loop = &loop;
        loop.exec(QEventLoop::DialogExec);
        m_loop = nullptr;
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
