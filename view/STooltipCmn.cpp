/*
 * Holds one tip's id, host rectangle and text, and shows it from the host's mouse moves. A move
 * inside the rectangle arms the show timer and parks the hidden window below the cursor. The show
 * timer lays out the text, fits the window to the monitor and arms the hide timer. Presses,
 * leaving the rectangle or the hide timer hide it again.
 */
#include "view/STooltipCmn.h"

#include <QGuiApplication>
#include <QScreen>

namespace {
// The monitor the rectangle overlaps most, else the one nearest to it.
QRect NearestMonitor(const QRect& rc) {
    QRect best;
    long long bestArea = -1, bestDistance = -1;
    for (QScreen* screen : QGuiApplication::screens()) {
        QRect geo = screen->geometry();
        QRect common = geo.intersected(rc);
        // Area and squared centre distance use long long; bestArea starts at -1 so the first
        // screen is taken, and with no screens a null rectangle is returned.
        long long area = common.isEmpty() ? 0 : 1LL * common.width() * common.height();
        QPoint d = geo.center() - rc.center();
        long long distance = 1LL * d.x() * d.x() + 1LL * d.y() * d.y();
        if (area > bestArea || (area == bestArea && distance < bestDistance)) {
            best = geo;
            bestArea = area;
            bestDistance = distance;
        }
    }
    return best;
}

SStringW WithLineBreaks(SStringW text) {
    // The two characters backslash and "n" become one newline; the search resumes at at + 1, just
    // past the inserted newline.
    for (size_t at = text.find(L"\\n"); at != SStringW::npos; at = text.find(L"\\n", at + 1))
        text.replace(at, 2, L"\n");
    return text;
}
} // namespace

STooltipCmn::STooltipCmn(const SStringW& layoutName) : SDlgBaseWnd(layoutName) {
    // The tip window shows tips; it has none of its own.
    SetTooltipFlag(false);
}

STooltipCmn::~STooltipCmn() {
    DestroyWindow();
}

// The scale is unused; a hidden tip waits for the next host move before it is shown.
void STooltipCmn::UpdateTip(const TipId& id, const QRect& rc, const SStringW& text, int) {
    m_id = id;
    m_rect = rc;
    m_text = WithLineBreaks(text);
    if (IsWindowVisible())
        ShowTip(true);
}

void STooltipCmn::ClearTip() {
    // Unlike HideAndForget, the id is reset too.
    m_id = {};
    HideAndForget();
}

void STooltipCmn::HideAndForget() {
    ShowWindow(false);
    m_rect = QRect();
    m_text.clear();
}

void STooltipCmn::RelayEvent(UINT msg, const QPoint& pt, const QPoint& screenPt) {
    // Only messages from WM_MOUSEMOVE to WM_MBUTTONDBLCLK pass, minus left and right double
    // clicks; anything else leaves the tip as it is.
    if (msg == WM_LBUTTONDBLCLK || msg == WM_RBUTTONDBLCLK || msg < WM_MOUSEMOVE ||
        msg > WM_MBUTTONDBLCLK)
        return;
    if (msg != WM_MOUSEMOVE) {
        HideAndForget();
        KillTimer(kHideTimer);
        return;
    }
    // An empty or flat rectangle stands for the whole host.
    if (m_rect.height() > 0 && !m_rect.contains(pt)) {
        HideAndForget();
        KillTimer(kHideTimer);
        return;
    }
    // A shown tip is neither re-armed nor moved; each move while hidden calls SetTimer again and
    // moves the window kCursorGap below the cursor.
    if (IsWindowVisible() || m_text.empty())
        return;
    SetTimer(kShowTimer, m_showDelay);
    QRect rc = GetWindowRect();
    rc.moveTopLeft(screenPt + QPoint(0, kCursorGap));
    MoveWindow(rc);
}

void STooltipCmn::ShowTip(bool show) {
    if (!show) {
        HideAndForget();
        return;
    }
    if (m_text.empty())
        return;
    if (m_txt)
        m_txt->SetWindowText(m_text);
    // Relaying out first lets the rectangle read next reflect the new text.
    RequestRelayout();
    UpdateLayout();
    QRect rc = GetWindowRect();
    QRect monitor = NearestMonitor(rc);
    // Only the right and bottom edges are kept on the monitor.
    if (!monitor.isNull() && rc.right() > monitor.right())
        rc.moveRight(monitor.right());
    if (!monitor.isNull() && rc.bottom() > monitor.bottom())
        rc.moveBottom(monitor.bottom());
    MoveWindow(rc);
    ShowNoActivate();
}

bool STooltipCmn::ProcessWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    if (msg == WM_INITDIALOG)
        m_txt = FindChildByName(L"txt_tip");
    // Killing the show timer makes it fire once; the hide delay then counts from when the tip
    // appears.
    if (msg == WM_TIMER && wParam == WPARAM(kShowTimer)) {
        KillTimer(kShowTimer);
        ShowTip(true);
        SetTimer(kHideTimer, m_hideDelay);
        return true;
    }
    if (msg == WM_TIMER && wParam == WPARAM(kHideTimer)) {
        HideAndForget();
        KillTimer(kHideTimer);
        return true;
    }
    return SDlgBaseWnd::ProcessWindowMessage(msg, wParam, lParam, result);
}
