/*
 * Runs a kit dialog modally while it is registered in CDlgStack, and can cover the owner with a
 * disabled mask window that becomes the dialog's owner for the run. DoModal pushes the dialog,
 * shows the mask when SetMaskFlag was set, runs the kit's modal loop, then hides the mask and
 * removes the dialog. EndDialog and the destructor remove it too. A 500 ms timer started at
 * WM_INITDIALOG keeps the mask over the owner while the owner moves.
 */
#include "kit/program/SDlgBase.h"

#include "kit/program/CDlgStack.h"
#include "kit/program/ResourceNames.h"
#include "kit/program/SDlgBaseWnd.h"

#include <QWidget>

SDlgBase::SDlgBase(const SStringW& layoutName) : SHostDialog(layoutName) {}

SDlgBase::~SDlgBase() {
    // Removal here also covers a dialog destroyed without ending its run.
    CDlgStack::Instance()->RemoveDialog(this);
}

bool SDlgBase::InitFromXml(pugi::xml_node node) {
    m_shared.LoadThemeStyles(node);
    return SHostDialog::InitFromXml(node);
}

int SDlgBase::DoModal(HWND owner) {
    CDlgStack::Instance()->PushDialog(this);
    SHostWnd* ownerHost = SHostWnd::FromHwnd(owner);
    // This is taken before the owner is disabled, so that afterwards the owner is either brought
    // to front or only raised.
    bool ownerHadFocus = ownerHost && ownerHost->Widget() && ownerHost->Widget()->isActiveWindow();
    HWND runOwner = owner;
    // The dialog's owner becomes the mask window, or stays the given owner when no mask could be
    // made.
    if (m_maskFlag && owner && owner != HWND_DESKTOP)
        runOwner = ShowMask(owner);
    int code = SHostDialog::DoModal(runOwner);
    if (m_mask)
        HideMask(ownerHadFocus);
    CDlgStack::Instance()->RemoveDialog(this);
    return code;
}

void SDlgBase::EndDialog(int code) {
    if (m_mask)
        KillTimer(kMaskTimer);
    CDlgStack::Instance()->RemoveDialog(this);
    SHostDialog::EndDialog(code);
}

int SDlgBase::Recall() {
    EndDialog(kRecallCode);
    return kRecallCode;
}

QRect SDlgBase::MaskRect() const {
    SHostWnd* owner = SHostWnd::FromHwnd(m_maskOwner);
    if (!owner || !owner->Widget())
        return {};
    QRect rc = owner->GetWindowRect();
    bool layered = owner->Widget()->testAttribute(Qt::WA_TranslucentBackground);
    // A non-translucent owner's rectangle grows by 7 on each side, so 100,100–500,400 becomes
    // 93,93–507,407.
    return layered ? rc : rc.adjusted(-7, -7, 7, 7);
}

HWND SDlgBase::ShowMask(HWND owner) {
    // Only a live kit window can be covered and disabled; any other owner runs unmasked.
    SHostWnd* ownerHost = SHostWnd::FromHwnd(owner);
    if (!ownerHost || !ownerHost->Widget())
        return owner;
    m_maskOwner = owner;
    auto mask = std::make_shared<SDlgBaseWnd>(R::LAYOUTGLOBAL::dlg_mask);
    if (!mask->Create(owner))
        return owner;
    m_mask = mask;
    m_mask->MoveWindow(MaskRect());
    // The mask only covers the owner; the dialog above it takes the activation.
    m_mask->ShowNoActivate();
    ownerHost->EnableWindow(false);
    m_mask->EnableWindow(false);
    return m_mask->GetHwnd();
}

void SDlgBase::HideMask(bool ownerHadFocus) {
    m_mask->ShowWindow(false);
    m_mask->DestroyWindow();
    m_mask.reset();
    if (SHostWnd* owner = SHostWnd::FromHwnd(m_maskOwner)) {
        owner->EnableWindow(true);
        if (ownerHadFocus)
            owner->BringToFront();
        else if (owner->Widget())
            owner->Widget()->raise();
    }
}

bool SDlgBase::ProcessWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    if (msg == WM_INITDIALOG)
        SetTimer(kMaskTimer, 500);
    // The mask timer is consumed here and never reaches the receivers or the kit's map.
    if (msg == WM_TIMER && wParam == WPARAM(kMaskTimer) && m_mask) {
        QRect rc = MaskRect();
        // An owner that has gone leaves the mask where it is.
        if (!rc.isNull() && rc != m_mask->GetWindowRect())
            m_mask->MoveWindow(rc);
        return true;
    }
    return m_shared.Chain(*this, msg, wParam, lParam, result, [&] {
        return SHostDialog::ProcessWindowMessage(msg, wParam, lParam, result);
    });
}
