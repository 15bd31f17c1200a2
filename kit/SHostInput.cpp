/*
 * Routes pointer, wheel and key input from the host's widget into its control tree. Presses and
 * the wheel go to the control a hit test finds, after any pending layout has run. A left press
 * captures its target, so later moves and the release go to that control wherever the pointer is.
 * Without capture, moves set the hovered control and its tip. Keys reach the focused control
 * first, then the first shown, enabled control whose accelerator matches.
 */
#include "kit/SHostWnd.h"

#include "kit/KeyAccel.h"

#include <algorithm>

// Hit tests and painting read control rects, so a queued layout that has not run yet runs now.
void SHostWnd::LayOutPending() {
    if (m_layoutDirty)
        UpdateLayout();
}

SWindow* SHostWnd::HitAt(const QPoint& pt) {
    LayOutPending();
    return m_root ? m_root->HitTest(pt) : nullptr;
}

// A control that passes presses on hands them to its nearest ancestor of class "caption"; with no
// such ancestor it keeps the press itself.
SWindow* SHostWnd::PressTarget(SWindow* hit) {
    if (!hit->PassesPressToCaption())
        return hit;
    for (SWindow* w = hit->GetParent(); w; w = w->GetParent())
        if (w->IsClass(L"caption"))
            return w;
    return hit;
}

void SHostWnd::RelayToTip(UINT msg, const QPoint& pt) {
    if (m_tip && m_widget)
        m_tip->RelayEvent(msg, pt, m_widget->mapToGlobal(pt));
}

void SHostWnd::OnMousePress(const QPoint& pt, bool right, bool dblClick) {
    // The tip hears every press before the hit test, even one on nothing or on a disabled control.
    RelayToTip(right ? WM_RBUTTONDOWN : dblClick ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN, pt);
    SWindow* hit = HitAt(pt);
    if (!hit || hit->IsDisabled(true))
        return;
    // A right press goes to the hit control itself, with no caption passing and no capture.
    if (right) {
        hit->OnContextMenu(pt);
        return;
    }
    hit = PressTarget(hit);
    // Capture lasts until the left release: moves go only to this control, and leaving the window
    // keeps its hover.
    m_capture = hit;
    if (dblClick)
        hit->OnLButtonDblClk(pt);
    else
        hit->OnLButtonDown(pt);
}

void SHostWnd::OnMouseRelease(const QPoint& pt) {
    RelayToTip(WM_LBUTTONUP, pt);
    EndDragMove();
    // Capture is cleared before OnLButtonUp, so whatever that handler does, later moves are routed
    // by hit test again.
    SWindow* captured = m_capture;
    m_capture = nullptr;
    if (captured)
        captured->OnLButtonUp(pt);
}

void SHostWnd::OnMouseMove(const QPoint& pt, const QPoint& global, bool leftHeld) {
    // A window drag takes the move first; no control hovers or hears it.
    if (FollowDragMove(pt, global, leftHeld)) {
        RelayToTip(WM_MOUSEMOVE, pt);
        return;
    }
    if (m_capture) {
        RelayToTip(WM_MOUSEMOVE, pt);
        m_capture->OnMouseMove(pt);
        return;
    }
    SWindow* hit = HitAt(pt);
    // A disabled control counts as no hover, so it gets no OnMouseHover and no tip.
    SetHover(hit && !hit->IsDisabled(true) ? hit : nullptr);
    // After the hover's tip is handed over, so a cursor resting at once still gets it.
    RelayToTip(WM_MOUSEMOVE, pt);
    if (m_hover)
        m_hover->OnMouseMove(pt);
}

void SHostWnd::SetHover(SWindow* control) {
    if (control == m_hover)
        return;
    if (m_hover)
        m_hover->OnMouseLeave();
    m_hover = control;
    if (m_hover)
        m_hover->OnMouseHover();
    // Leave and hover callbacks run even without a tip; only the tip update is skipped.
    if (!m_tip)
        return;
    if (m_hover && !m_hover->GetToolTipText().empty()) {
        // The tip is keyed by the control's address, cut to 32 bits, with 0 as its second part.
        TipId id{static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(m_hover)), 0};
        m_tip->UpdateTip(id, m_hover->GetWindowRect(), m_hover->GetToolTipText(), m_scale);
    } else {
        m_tip->ClearTip();
    }
}

void SHostWnd::OnMouseLeave() {
    // A captured control keeps its hover when the pointer leaves, since the release still goes to
    // it.
    if (!m_capture)
        SetHover(nullptr);
}

void SHostWnd::OnWheel(const QPoint& pt, int delta, UINT keys) {
    if (SWindow* hit = HitAt(pt))
        hit->OnMouseWheel(delta, keys);
}

// Depth first, parent before children, children in order; a hidden or disabled control hides its
// whole subtree, and the first match wins.
SWindow* SHostWnd::FindAccel(SWindow* w, const SStringW& accel) const {
    if (!w || !w->IsVisible() || w->IsDisabled())
        return nullptr;
    if (w->GetAccel() == accel)
        return w;
    for (auto& c : w->Children())
        if (SWindow* found = FindAccel(c.get(), accel))
            return found;
    return nullptr;
}

bool SHostWnd::OnKey(int key, Qt::KeyboardModifiers mods, const QString& text) {
    const SStringW accel = KeyAccel(key, mods, text);
    // The focused control sees the key even when an accelerator matches; only an unhandled key is
    // tried as an accelerator, and false lets the widget pass it to Qt.
    if (m_focus && m_focus->OnKeyDown(key, text))
        return true;
    if (SWindow* target = accel.empty() ? nullptr : FindAccel(m_root.get(), accel)) {
        target->FireCommand();
        return true;
    }
    return false;
}
