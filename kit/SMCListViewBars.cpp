/*
 * Lays out the list's scroll bars and header and routes the mouse between the bars and the rows.
 * LayoutBars decides which bars show and where the rows go, then clamps both scroll positions to
 * the new ranges. PlaceHeader moves the header with the horizontal scroll and runs LayoutBars
 * again when the header's columns changed width. Presses, moves and releases go first to the bars
 * through DriveBars and reach the OnClient handlers only when neither bar takes them, and
 * OnPaintOver draws each shown bar above the list.
 */
#include "kit/SMCListView.h"

#include <QPainter>

#include <algorithm>

void SMCListView::LayoutBars() {
    const QRect client = GetClientRect();
    const int header = std::min(ToPx(m_headerHeight), client.height());
    const int bar = m_barLook.Thickness(GetScale());
    const int rowsHeight = TotalHeight();
    const int columnsWidth = m_header ? m_header->GetTotalWidth() : 0;
    // Each bar takes room from the other's view, so the second may bring the first.
    bool vert = m_vscrollShow && rowsHeight > client.height() - header;
    const bool horz = m_hscrollShow && columnsWidth > client.width() - (vert ? bar : 0);
    vert = vert || (m_vscrollShow && horz && rowsHeight > client.height() - header - bar);
    const int viewWidth = std::max(0, client.width() - (vert ? bar : 0));
    const int viewHeight = std::max(0, client.height() - header - (horz ? bar : 0));
    m_rowsRect = QRect(client.left(), client.top() + header, viewWidth, viewHeight);
    m_vert.Layout(vert ? QRect(m_rowsRect.right() + 1, m_rowsRect.top(), bar, viewHeight) : QRect(),
                  viewHeight, rowsHeight);
    m_horz.Layout(horz ? QRect(client.left(), m_rowsRect.bottom() + 1, viewWidth, bar) : QRect(),
                  viewWidth, columnsWidth);
    // Clamped after Layout because the maximum comes from the new view size; a taller view or
    // fewer rows would otherwise leave the position past the end.
    m_scrollY = std::clamp(m_scrollY, 0, GetMaxScrollPos());
    m_scrollX = std::clamp(m_scrollX, 0, GetMaxHScrollPos());
}

void SMCListView::PlaceHeader() {
    if (!m_header)
        return;
    // The header starts where the scrolled columns start and ends with the view,
    // so a header that fits its columns to its width keeps the view's width.
    const QRect client = GetClientRect();
    const int height = std::min(ToPx(m_headerHeight), client.height());
    auto place = [&] {
        // With scroll x 50 and a view 300 wide, the header spans 50 px left of the client to 300
        // px right of it, so its right edge stays at the view's right edge.
        m_header->Move(QRect(client.left() - m_scrollX, client.top(),
                             GetRowsRect().width() + m_scrollX, height));
    };
    const int totalBefore = m_header->GetTotalWidth();
    place();
    if (m_header->GetTotalWidth() != totalBefore) {
        // The columns followed the width: the bars may have to follow them.
        LayoutBars();
        place();
    }
}

SWindow* SMCListView::HitTest(const QPoint& pt) {
    if (!IsVisible() || !GetWindowRect().contains(pt))
        return nullptr;
    if (m_header && m_header->GetWindowRect().contains(pt))
        return m_header->HitTest(pt);
    // Row panels are never returned here, so they get their mouse only as the list passes it on.
    return this; // the list handles its rows' mouse and its bars itself
}

bool SMCListView::OnMouseWheel(int delta, UINT) {
    // Only the sign of delta counts: each wheel notification scrolls one line, whatever its size.
    ScrollLines(delta > 0 ? -1 : 1);
    return true;
}

bool SMCListView::DriveBars(const std::function<bool(SScrollAxis&, int&)>& op) {
    int y = m_scrollY;
    int x = m_scrollX;
    // op writes into copies of the positions; the vertical bar is tried first and the horizontal
    // one only when the vertical one declined.
    if (op(m_vert, y))
        SetScrollPos(y);
    else if (op(m_horz, x))
        SetHScrollPos(x);
    else
        return false;
    return true;
}

void SMCListView::OnLButtonDown(const QPoint& pt) {
    if (!DriveBars([&](SScrollAxis& bar, int& pos) { return bar.Press(pt, GetScale(), pos); }))
        OnClientLButtonDown(pt);
}

void SMCListView::OnMouseMove(const QPoint& pt) {
    if (!DriveBars([&](SScrollAxis& bar, int& pos) { return bar.Drag(pt, GetScale(), pos); }))
        OnClientMouseMove(pt);
}

void SMCListView::OnLButtonUp(const QPoint& pt) {
    // A release that ends a bar drag only repaints, since the thumb's look changes, and never
    // reaches OnClientLButtonUp; the vertical bar is asked first.
    if (m_vert.Release() || m_horz.Release())
        Invalidate();
    else
        OnClientLButtonUp(pt);
}

void SMCListView::OnPaintOver(QPainter& p) {
    for (const SScrollAxis* axis : {&m_vert, &m_horz})
        if (axis->IsShown())
            m_barLook.Draw(p, axis->BarRect(),
                           axis->ThumbRect(axis == &m_vert ? m_scrollY : m_scrollX, GetScale()),
                           axis->IsDragging() ? 2 : (m_hover ? 1 : 0), GetScale());
}
