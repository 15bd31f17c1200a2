/*
 * A window with a horizontal scroll bar along its bottom edge, whose view and client rectangles
 * end above that bar. OnScroll turns the usual scroll codes into a new position, clamped to min
 * through LastPos, and repaints when the position moved. A press on the thumb starts a drag, whose
 * moves map pixels back to positions through DragPos, and a press elsewhere on the bar pages; all
 * other mouse input goes to the OnClient handlers. Vertical scrolls are left unhandled.
 */
#include "kit/SPanel.h"

#include "kit/SHostWnd.h"
#include "kit/SKitClock.h"

bool SPanel::SetAttribute(const SStringW& name, const SStringW& value, bool loading) {
    // Attributes the bar's look accepts stop there; any other goes to the base window.
    if (!m_bar.SetAttribute(name, value))
        return SWindow::SetAttribute(name, value, loading);
    if (!loading)
        UpdateScrollBar();
    return true;
}

void SPanel::UpdateScrollBar() {
    UpdateChildrenPosition();
    Invalidate();
}

QRect SPanel::GetViewRect() const {
    QRect rc = GetWindowRect();
    if (m_horz.shown)
        rc.setBottom(rc.bottom() - GetBarHeight());
    return rc;
}

QRect SPanel::GetClientRect() const {
    int p[4];
    GetPadding(p);
    return GetViewRect().adjusted(p[0], p[1], -p[2], -p[3]);
}

QRect SPanel::GetBarRect() const {
    if (!m_horz.shown)
        return {};
    QRect rc = GetWindowRect();
    int h = GetBarHeight();
    // The bar takes the window's last h pixel rows: bottom 99 and h 10 give rows 90 to 99.
    return QRect(rc.left(), rc.bottom() + 1 - h, rc.width(), h);
}

QRect SPanel::GetThumbRect() const {
    QRect bar = GetBarRect();
    auto [offset, length] = SScrollBarLook::ThumbSpan(
        bar.width(), m_horz.page, m_horz.max - m_horz.min + 1, m_horz.pos - m_horz.min, GetScale());
    return QRect(bar.left() + offset, bar.top(), length, bar.height());
}

bool SPanel::OnScroll(bool vertical, int code, std::int64_t pos) {
    if (vertical)
        return false;
    std::int64_t target = m_horz.pos;
    switch (code) {
    case SB_LINEUP:
        target -= 1;
        break;
    case SB_LINEDOWN:
        target += 1;
        break;
    case SB_PAGEUP:
        target -= m_horz.page;
        break;
    case SB_PAGEDOWN:
        target += m_horz.page;
        break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
        target = pos;
        break;
    case SB_TOP:
        target = m_horz.min;
        break;
    case SB_BOTTOM:
        target = LastPos();
        break;
    case SB_ENDSCROLL:
        // Handled, with no move, so the caller does not pass it on.
        return true;
    default:
        return false;
    }
    target = std::clamp(target, m_horz.min, LastPos());
    if (target != m_horz.pos) {
        m_horz.pos = target;
        Invalidate();
    }
    return true;
}

bool SPanel::UpdateThrottled() {
    std::int64_t now = KitClock().NowMs();
    // Example: interval 16 and last update at 100: a call at 110 returns false, one at 116 updates
    // and becomes the new last.
    if (now - m_lastUpdate < m_updateInterval)
        return false;
    m_lastUpdate = now;
    if (GetHost())
        GetHost()->UpdateWindow();
    return true;
}

SWindow* SPanel::HitTest(const QPoint& pt) {
    // The bar belongs to this window even where a child lies beneath it.
    if (m_horz.shown && IsVisible() && GetBarRect().contains(pt))
        return this;
    return SWindow::HitTest(pt);
}

void SPanel::OnLButtonDown(const QPoint& pt) {
    if (!m_horz.shown || !GetBarRect().contains(pt)) {
        OnClientLButtonDown(pt);
        return;
    }
    QRect thumb = GetThumbRect();
    if (thumb.contains(pt)) {
        m_dragThumb = true;
        m_dragStartX = pt.x();
        m_dragStartPos = m_horz.pos;
        Invalidate();
    } else {
        // A press left of the thumb pages back, right of it pages forward, and the scroll is ended
        // at once.
        OnScroll(false, pt.x() < thumb.left() ? SB_PAGEUP : SB_PAGEDOWN, 0);
        OnScroll(false, SB_ENDSCROLL, 0);
    }
}

void SPanel::OnMouseMove(const QPoint& pt) {
    if (!m_dragThumb) {
        OnClientMouseMove(pt);
        return;
    }
    std::int64_t range = m_horz.max - m_horz.min + 1 - m_horz.page;
    std::int64_t pos = SScrollBarLook::DragPos(GetBarRect().width(), GetThumbRect().width(), range,
                                               m_dragStartPos, pt.x() - m_dragStartX);
    pos = std::clamp(pos, m_horz.min, LastPos());
    if (pos != m_horz.pos)
        OnScroll(false, SB_THUMBTRACK, pos);
}

void SPanel::OnLButtonUp(const QPoint& pt) {
    if (!m_dragThumb) {
        OnClientLButtonUp(pt);
        return;
    }
    m_dragThumb = false;
    // The drag's final position is reported, then the scroll is ended.
    OnScroll(false, SB_THUMBPOSITION, m_horz.pos);
    OnScroll(false, SB_ENDSCROLL, 0);
    Invalidate();
}

void SPanel::OnPaintOver(QPainter& p) {
    if (m_horz.shown)
        m_bar.Draw(p, GetBarRect(), GetThumbRect(), m_dragThumb ? 2 : (m_hover ? 1 : 0),
                   GetScale());
}
