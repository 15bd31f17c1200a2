#include "app/SDlgTooltip.h"

#include "kit/program/CDlgStack.h"
#include "kit/program/ResourceNames.h"

#include <QEvent>
#include <QWidget>
#include <algorithm>

namespace {
// Tells the toast when the mouse is over its window.
class HoverWatcher : public QObject {
public:
    HoverWatcher(QObject* parent, std::function<void(bool)> onHover)
        : QObject(parent), m_onHover(std::move(onHover)) {}

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Enter || e->type() == QEvent::MouseMove)
            m_onHover(true);
        else if (e->type() == QEvent::Leave)
            m_onHover(false);
        return false;
    }

private:
    std::function<void(bool)> m_onHover;
};
} // namespace

SDlgTooltip::SDlgTooltip() : SDlgBase(R::LAYOUT::dlg_toolTip) {}

SDlgTooltip* SDlgTooltip::Instance() {
    static SDlgTooltip* instance = new SDlgTooltip;
    return instance;
}

void SDlgTooltip::ShowToast(const SStringW& text, const SStringW& icon) {
    AddLine(text, true);
    m_icon = icon;
    SetRichText();
    Show(GetOwner());
}

void SDlgTooltip::ShowToastLines(const SStringW& line1, const SStringW& line2,
                                 const SStringW& icon) {
    AddLine(line1, true);
    AddLine(line2, false);
    m_icon = icon;
    SetRichText();
    Show(CDlgStack::Instance()->GetOwnerWindow());
}

void SDlgTooltip::AddLine(const SStringW& text, bool replace) {
    if (replace)
        m_lines.clear();
    if (!text.empty())
        m_lines.push_back(text);
}

void SDlgTooltip::SetRichText() {
    if (m_imgTip)
        m_imgTip->SetAttribute(L"skin", m_icon);
    if (m_wndTip) {
        for (SWindow* line : m_lineControls)
            m_wndTip->DestroyChild(line);
        m_lineControls.clear();
        for (const SStringW& text : m_lines) {
            // The markup is fixed; the text goes in afterwards, never into the markup.
            SWindow* line = m_wndTip->CreateChildren(L"<edit class=\"_style.tipTxt\"/>");
            if (!line)
                continue;
            line->SetWindowText(text);
            m_lineControls.push_back(line);
        }
    }
    UpdateLayout();
    CenterWindow(CDlgStack::Instance()->GetOwnerWindow());
}

void SDlgTooltip::Show(HWND centreOn) {
    m_remaining = kShowMs;
    m_step = kTickMs;
    SetTimer(kTimerId, kTickMs);
    // A toast shown again in mid-fade is opaque again.
    SetOpacity(255);
    ShowNoActivate();
    CenterWindow(centreOn);
}

void SDlgTooltip::OnTick() {
    if (m_hovered)
        return;
    m_remaining -= m_step;
    if (m_remaining <= 0) {
        ShowWindow(false);
        KillTimer(kTimerId);
        m_remaining = kShowMs;
    } else if (m_remaining <= kFadeMs) {
        SetOpacity(OpacityAt(m_remaining));
    }
}

int SDlgTooltip::OpacityAt(int remainingMs) {
    // The same value as the formula, without a float's rounding on the way.
    return remainingMs >= kFadeMs ? 255 : std::max(remainingMs, 0) * 255 / kFadeMs;
}

void SDlgTooltip::SquarePanelOnOpaqueWindow() {
    // The kit has put a plain border in place of the shadow; rounded corners
    // would show the window's own background where nothing can see through.
    if (!Widget() || Widget()->testAttribute(Qt::WA_TranslucentBackground))
        return;
    // The rounded panel is the root's only child.
    for (const auto& panel : GetRoot()->Children())
        panel->SetAttribute(L"round", L"0");
}

void SDlgTooltip::WatchHover() {
    if (QWidget* widget = Widget())
        widget->installEventFilter(
            new HoverWatcher(widget, [this](bool over) { m_hovered = over; }));
}

bool SDlgTooltip::ProcessWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    if (msg == WM_INITDIALOG) {
        m_wndTip = FindChildByName(L"wnd_tip");
        m_imgTip = FindChildByName(L"img_tip");
        m_lineControls.clear();
        m_hovered = false;
        // A toast never takes the activation, so the keys stay with the main window.
        SetNoActivate(true);
        WatchHover();
        SquarePanelOnOpaqueWindow();
        SetRichText();
        // The base scales the toast to the screen's DPI like every other window.
        SDlgBase::ProcessWindowMessage(msg, wParam, lParam, result);
        return true;
    }
    if (msg == WM_TIMER && wParam == WPARAM(kTimerId)) {
        OnTick();
        return true;
    }
    if (msg == WM_DESTROY) {
        m_wndTip = m_imgTip = nullptr;
        m_lineControls.clear();
    }
    return SDlgBase::ProcessWindowMessage(msg, wParam, lParam, result);
}
