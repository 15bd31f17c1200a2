/*
 * Builds a message dialog from a title, an icon, text lines and two button captions held in
 * members. BuildContent fills the controls and recreates one edit per non-empty line inside the
 * scrolling area. It sizes that area from the measured lines, a width cap and an optional
 * visible-line limit. FitToContent then widens the window to a minimum width scaled by the DPI and
 * centres it on its owner. Both run at dialog start, from Refresh and on a DPI change, and a
 * callback can keep OK or No from closing the dialog.
 */
#include "app/SDlgTipChina.h"

#include "app/ResourceNames.h"
#include "app/UiHelpers.h"
#include "foundation/TextConvert.h"

#include <algorithm>
#include <cmath>

namespace {
// Formats up to four ints into a 64-character buffer; a format string that uses fewer ignores the
// trailing arguments.
SStringW Format(const wchar_t* fmt, int a, int b, int c = 0, int d = 0) {
    wchar_t buf[64];
    std::swprintf(buf, 64, fmt, a, b, c, d);
    return buf;
}
} // namespace

// An empty caption hides the button, so a dialog can show one button or none.
void SetButtonCaption(SWindow* button, const SStringW& text) {
    if (!button)
        return;
    button->SetWindowText(text);
    button->SetToolTipText(text);
    button->SetVisible(!text.empty());
}

// Unlike SetButtonCaption, empty text shrinks the control to size "0,0" instead of hiding it.
void SetTextOrCollapse(SWindow* control, const SStringW& text) {
    if (!control)
        return;
    control->SetWindowText(text);
    control->SetToolTipText(text);
    control->SetAttribute(L"size", text.empty() ? L"0,0" : L"-1,-1");
}

SDlgTipChina::SDlgTipChina() : SDlgBase(R::LAYOUT::dlg_tip_int) {}

SDlgTipChina::SDlgTipChina(const SStringW& title, const SStringW& okCaption,
                           const SStringW& noCaption)
    : SDlgBase(R::LAYOUT::dlg_tip_int), m_title(title), m_okCaption(okCaption),
      m_noCaption(noCaption) {}

SDlgTipChina::SDlgTipChina(const SStringW& title, const SStringW& line1, const SStringW& line2,
                           const SStringW& icon, const SStringW& okCaption,
                           const SStringW& noCaption)
    : SDlgBase(R::LAYOUT::dlg_tip_int), m_title(title), m_icon(icon), m_okCaption(okCaption),
      m_noCaption(noCaption), m_lines{line1, line2} {}

void SDlgTipChina::ResetSizeLimits() {
    m_maxTextWidth = kMaxTextWidth;
    m_minWidth = kMinWidthDp;
}

bool SDlgTipChina::VisibleLimitApplies() const {
    // -1 means no limit, and a limit at or above the line count changes nothing: 3 visible of 2
    // lines applies none. Empty lines count towards m_lines.size().
    return m_visibleLines != -1 && m_visibleLines < static_cast<int>(m_lines.size());
}

bool SDlgTipChina::ProcessWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    // Content is built before the base handles dialog start, and the window is fitted after it.
    // m_initialised lets Refresh act only from then on.
    if (msg == WM_INITDIALOG) {
        m_imgTip = FindChildByName(L"img_tip");
        m_wndTip = FindChildByName2<SScrollView>(L"wnd_tip");
        m_titleName = FindChildByName(L"title_name");
        m_btnOk = FindChildByName(L"btn_ok");
        m_btnNo = FindChildByName(L"btn_no");
        m_btnClose = FindChildByName(L"btn_close");
        BuildContent();
        SDlgBase::ProcessWindowMessage(msg, wParam, lParam, result);
        FitToContent();
        m_initialised = true;
        return true;
    }
    bool handled = SDlgBase::ProcessWindowMessage(msg, wParam, lParam, result);
    if (msg == WM_DPICHANGED)
        FitToContent();
    return handled;
}

void SDlgTipChina::Refresh() {
    if (!m_initialised)
        return;
    BuildContent();
    FitToContent();
}

void SDlgTipChina::BuildContent() {
    if (m_titleName)
        m_titleName->SetWindowText(m_title);
    SetWindowTitle(m_title);
    if (m_imgTip) {
        m_imgTip->SetAttribute(L"skin", m_icon);
        if (m_icon.empty())
            m_imgTip->SetAttribute(L"extend", L"0,0,0,0");
    }
    if (!m_wndTip)
        return;
    if (m_centered)
        m_wndTip->SetAttribute(L"gravity", L"center");
    // A rebuild starts from an empty area, so lines are never doubled.
    while (m_wndTip->GetChildrenCount() > 0)
        m_wndTip->DestroyChild(m_wndTip->Children().back().get());
    bool limit = VisibleLimitApplies();
    int lineWidth = 0, lineHeight = 0;
    for (const SStringW& line : m_lines) {
        if (line.empty())
            continue;
        // The markup is fixed; the text goes in afterwards, never into the markup.
        SWindow* edit = m_wndTip->CreateChildren(L"<edit class=\"cls_tip_txt\"/>");
        if (!edit)
            continue;
        edit->SetWindowText(line);
        edit->SetToolTipText(line);
        // The insets run left, top, right, bottom: the width adds in[0] and in[2], the height
        // in[1] and in[3].
        int in[4];
        edit->GetInset(in);
        QSize size = MeasureText(line, false, edit);
        lineHeight = std::max(lineHeight, size.height() + in[1] + in[3]);
        lineWidth = std::max(lineWidth, size.width() + in[0] + in[2]);
        // With a visible limit the area scrolls, so each line's right inset grows by the scroll
        // bar's width.
        if (limit)
            edit->SetAttribute(L"inset", Format(L"%d,%d,%d,%d", in[0], in[1],
                                                in[2] + m_wndTip->GetScrollBarWidth(), in[3]));
    }
    if (limit || lineWidth > m_maxTextWidth) {
        int w = lineWidth > m_maxTextWidth ? m_maxTextWidth : -1;
        int h = limit ? m_visibleLines * lineHeight : -1;
        m_wndTip->SetAttribute(L"size", Format(L"%d,%d", w, h));
    }
    // An area left without any line gets one blank edit of 28 spaces.
    if (m_wndTip->GetChildrenCount() == 0)
        if (SWindow* blank = m_wndTip->CreateChildren(L"<edit class=\"cls_tip_txt\"/>"))
            blank->SetWindowText(SStringW(28, L' '));
    SetButtonCaption(m_btnOk, m_okCaption);
    SetButtonCaption(m_btnNo, m_noCaption);
}

void SDlgTipChina::FitToContent() {
    // The layout is updated first so the window rectangle reflects the rebuilt content.
    UpdateLayout();
    SWindow* root = GetRoot();
    if (!root)
        return;
    int pad[4];
    root->GetPadding(pad);
    // Left padding + m_minWidth x GetScale() / 100, rounded half up, + right padding. A minimum of
    // 300 at scale 150 needs 450 plus padding.
    int required =
        pad[0] + static_cast<int>(std::floor(m_minWidth * GetScale() / 100.0 + 0.5)) + pad[2];
    if (GetWindowRect().width() < required) {
        if (m_centered) {
            if (SWindow* content = FindChildByName(L"wnd_content"))
                content->SetAttribute(L"size", L"-2,-1");
            if (m_wndTip)
                m_wndTip->SetAttribute(L"size", L"-2,-1");
        }
        // The window follows its content: the minimum width widens it, left edge kept.
        root->SetAttribute(L"minWidth", Format(L"%dpx", required, 0));
        UpdateLayout();
    }
    CenterWindow(GetOwner());
}

// Close ends with IDCLOSE unconditionally. No and OK end only when no callback is set or it
// returns true, so a callback returning false keeps the dialog open.
bool SDlgTipChina::OnFireEvent(EventArgs& evt) {
    if (evt.id == EVT_CMD) {
        if (evt.nameFrom == L"btn_close") {
            EndDialog(IDCLOSE);
            return true;
        }
        if (evt.nameFrom == L"btn_no") {
            if (!m_onNo || m_onNo())
                EndDialog(IDCANCEL);
            return true;
        }
        if (evt.nameFrom == L"btn_ok") {
            if (!m_onOk || m_onOk())
                EndDialog(IDOK);
            return true;
        }
    }
    return SDlgBase::OnFireEvent(evt);
}
