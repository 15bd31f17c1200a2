/*
 * Keeps a job's progress window in step with its controls. The text and bar controls are found on
 * dialog start and dropped on destroy, and SetPercent does nothing outside that span. Each cancel
 * path (the two buttons and the window manager's close) funnels into Cancel, which only runs the
 * callback.
 */
#include "app/SDlgProgress.h"

#include "kit/SSliderBar.h"
#include "kit/program/ResourceNames.h"

SDlgProgress::SDlgProgress() : SDlgBase(R::LAYOUT::XML_PROGRESS) {}

void SDlgProgress::SetPercent(int percent) {
    // A call made before init is not stored either, so it cannot block the same value from
    // painting later.
    if (!m_initialised || percent == m_lastPercent)
        return;
    m_lastPercent = percent;
    if (m_txtJindu)
        m_txtJindu->SetWindowText(std::to_wstring(percent) + L"%");
    if (m_slbJindu)
        m_slbJindu->SetValue(percent);
}

void SDlgProgress::SetTipText(const SStringW& text) {
    if (m_txtTip)
        m_txtTip->SetWindowText(text);
}

void SDlgProgress::Cancel() {
    if (m_onCancel)
        m_onCancel();
}

bool SDlgProgress::OnFireEvent(EventArgs& evt) {
    // The kit's own map would end the window on the close button's id.
    if (evt.id == EVT_CMD && (evt.nameFrom == L"btn_close" || evt.nameFrom == L"btn_cancel")) {
        Cancel();
        return true;
    }
    return SDlgBase::OnFireEvent(evt);
}

void SDlgProgress::OnClose() {
    Cancel();
}

bool SDlgProgress::ProcessWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    if (msg == WM_INITDIALOG) {
        m_txtTip = FindChildByName(L"txt_tip");
        m_txtJindu = FindChildByName(L"txt_jindu");
        m_slbJindu = FindChildByName2<SSliderBar>(L"slb_jindu");
        // From here until WM_DESTROY, SetPercent updates the controls.
        m_initialised = true;
    } else if (msg == WM_DESTROY) {
        m_txtTip = m_txtJindu = nullptr;
        m_slbJindu = nullptr;
        m_initialised = false;
    }
    return SDlgBase::ProcessWindowMessage(msg, wParam, lParam, result);
}
