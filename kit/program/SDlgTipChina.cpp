/*
 * Builds and sizes a modal message box. At WM_INITDIALOG, ProcessWindowMessage finds the named
 * controls. BuildContent fills the title, the icon, one edit per non-empty line and the button
 * captions, and FitToContent sizes the text area and the window and centres it on the owner. The
 * setters change only stored values; Refresh rebuilds an initialised window from them, and
 * WM_DPICHANGED re-fits at the new scale. OK and No handlers can keep the box open by returning
 * false.
 */
#include "kit/program/SDlgTipChina.h"

#include "foundation/TextConvert.h"
#include "kit/MeasureText.h"
#include "kit/SLayoutSize.h"
#include "kit/program/ResourceNames.h"

#include <algorithm>

namespace {
SStringW PxText(int px) {
    return std::to_wstring(px) + L"px";
}

SStringW PxText(const int px[4]) {
    return PxText(px[0]) + L"," + PxText(px[1]) + L"," + PxText(px[2]) + L"," + PxText(px[3]);
}
} // namespace

void SetButtonCaption(SWindow* button, const SStringW& text) {
    if (!button)
        return;
    button->SetWindowText(text);
    button->SetToolTipText(text);
    // An empty caption hides the button, so a box with no No caption shows only OK.
    button->SetVisible(!text.empty());
}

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
    // -1 means no limit, and a limit not below the line count also leaves the area unscrolled, as
    // with 3 lines and a limit of 5.
    return m_visibleLines != -1 && m_visibleLines < static_cast<int>(m_lines.size());
}

bool SDlgTipChina::ProcessWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    if (msg == WM_INITDIALOG) {
        m_imgTip = FindChildByName(L"img_tip");
        m_wndTip = FindChildByName2<SScrollView>(L"wnd_tip");
        m_titleName = FindChildByName(L"title_name");
        m_btnOk = FindChildByName(L"btn_ok");
        m_btnNo = FindChildByName(L"btn_no");
        m_btnClose = FindChildByName(L"btn_close");
        // Kept so that a text area with no line limit and no over-wide line can be returned to the
        // layout's size on each re-fit.
        m_areaLayoutSize = m_wndTip ? m_wndTip->GetAttribute(L"size") : SStringW();
        BuildContent();
        SDlgBase::ProcessWindowMessage(msg, wParam, lParam, result);
        FitToContent();
        m_initialised = true;
        return true;
    }
    bool handled = SDlgBase::ProcessWindowMessage(msg, wParam, lParam, result);
    // Only a box that has been through WM_INITDIALOG is re-fitted at a new scale.
    if (msg == WM_DPICHANGED && m_initialised)
        FitToContent();
    // The control pointers are dropped after the base has handled WM_DESTROY.
    if (msg == WM_DESTROY)
        ForgetControls();
    return handled;
}

void SDlgTipChina::ForgetControls() {
    m_imgTip = m_titleName = m_btnOk = m_btnNo = m_btnClose = nullptr;
    m_wndTip = nullptr;
    m_initialised = false;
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
    m_lineInset.clear();
    for (const SStringW& line : m_lines) {
        if (line.empty())
            continue;
        // The markup is fixed; the text goes in afterwards, never into the markup.
        SWindow* edit = m_wndTip->CreateChildren(L"<edit class=\"cls_tip_txt\"/>");
        if (!edit)
            continue;
        edit->SetWindowText(line);
        edit->SetToolTipText(line);
        // The last line's inset is kept, since all lines share one class. SizeTextArea restores it
        // before adding the scroll bar, so a re-fit never adds the scroll bar twice.
        m_lineInset = edit->GetAttribute(L"inset");
    }
    // When no line is non-empty, one edit of 28 spaces keeps the area from being empty.
    if (m_wndTip->GetChildrenCount() == 0)
        if (SWindow* blank = m_wndTip->CreateChildren(L"<edit class=\"cls_tip_txt\"/>"))
            blank->SetWindowText(SStringW(28, L' '));
    SetButtonCaption(m_btnOk, m_okCaption);
    SetButtonCaption(m_btnNo, m_noCaption);
}

void SDlgTipChina::SizeTextArea() {
    if (!m_wndTip)
        return;
    bool limit = VisibleLimitApplies();
    int lineWidth = 0, lineHeight = 0;
    for (const auto& line : m_wndTip->Children()) {
        // The lines' own inset at this scale, then room for the scroll bar.
        if (!m_lineInset.empty())
            line->SetAttribute(L"inset", m_lineInset);
        int in[4];
        line->GetInset(in);
        // Each line's width includes its left and right insets and its height its top and bottom
        // insets, and the widest and tallest lines decide the area.
        QSize size = MeasureText(line->GetWindowText(), false, line.get());
        lineHeight = std::max(lineHeight, size.height() + in[1] + in[3]);
        lineWidth = std::max(lineWidth, size.width() + in[0] + in[2]);
        if (limit) {
            in[2] += m_wndTip->GetScrollBarWidth();
            line->SetAttribute(L"inset", PxText(in));
        }
    }
    if (!limit && lineWidth <= m_maxTextWidth) {
        m_wndTip->SetAttribute(L"size", m_areaLayoutSize);
        return;
    }
    // Measured at the current scale, so given in pixels; each re-fit measures again.
    SStringW w = lineWidth > m_maxTextWidth ? PxText(m_maxTextWidth) : SStringW(L"-1");
    SStringW h = limit ? PxText(m_visibleLines * lineHeight) : SStringW(L"-1");
    m_wndTip->SetAttribute(L"size", w + L"," + h);
}

void SDlgTipChina::FitToContent() {
    SWindow* root = GetRoot();
    if (!root)
        return;
    SizeTextArea();
    // The minimum width is worked out afresh at the current scale.
    root->SetAttribute(L"minWidth", L"0px");
    // Laying out at zero minimum width shows whether the content alone is narrower than the
    // minimum.
    UpdateLayout();
    int pad[4];
    root->GetPadding(pad);
    // For example, padding of 10 and 10 around a minimum of 480 px at this scale gives 500.
    int required = pad[0] + DpToPx(m_minWidth, GetScale()) + pad[2];
    // Only a centred box switches the content and the text area to "-2,-1" when the window is
    // narrower than required.
    if (GetWindowRect().width() < required && m_centered) {
        if (SWindow* content = FindChildByName(L"wnd_content"))
            content->SetAttribute(L"size", L"-2,-1");
        if (m_wndTip)
            m_wndTip->SetAttribute(L"size", L"-2,-1");
    }
    // The window follows its content: the minimum width widens it, left edge kept.
    root->SetAttribute(L"minWidth", PxText(required));
    UpdateLayout();
    // The box is centred on the owner after each fit, so a Refresh or a new scale also recentres
    // it.
    CenterWindow(GetOwner());
}

bool SDlgTipChina::OnFireEvent(EventArgs& evt) {
    if (evt.id == EVT_CMD) {
        if (evt.nameFrom == L"btn_close") {
            EndDialog(IDCLOSE);
            return true;
        }
        if (evt.nameFrom == L"btn_no") {
            // A handler returning false keeps the box open; with no handler the button ends it.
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
