/*
 * Lays its children out on a virtual area as tall as their content, shifted up by the scroll
 * position. Each layout measures the content, clamps the position and lays out the SScrollAxis
 * that turns presses and drags into positions. The bar exists only while the content is taller
 * than the client area. It runs along the client's right edge and is painted over the children.
 */
#include "kit/SScrollView.h"

#include <algorithm>

bool SScrollView::SetAttribute(const SStringW& name, const SStringW& value, bool loading) {
    // Bar attributes are tried first; any other attribute goes on to SWindow.
    return m_bar.SetAttribute(name, value) || SWindow::SetAttribute(name, value, loading);
}

int SScrollView::GetScrollBarWidth() const {
    return m_bar.Thickness(GetScale());
}

void SScrollView::UpdateChildrenPosition() {
    QRect client = GetClientRect();
    // Content is measured at the full client width, before the bar's width is taken off for the
    // layout below.
    m_contentHeight = MeasureChildren(client.width(), -1).height();
    int viewW = client.width() - (HasScrollBar() ? GetScrollBarWidth() : 0);
    // Example: content 900 in a client 300 tall holds the position to 0..600. Content that fits
    // forces it to 0.
    m_scrollPos = std::clamp(m_scrollPos, 0, std::max(0, m_contentHeight - client.height()));
    m_axis.Layout(HasScrollBar() ? BarRect() : QRect(), client.height(), m_contentHeight);
    // The area is never shorter than the client, so children sized to it still fill the view.
    int h = std::max(m_contentHeight, client.height());
    LayoutChildrenIn(QRect(client.left(), client.top() - m_scrollPos, std::max(0, viewW), h));
}

void SScrollView::SetScrollPos(int pos) {
    int old = m_scrollPos;
    m_scrollPos = pos;
    UpdateChildrenPosition();
    // Repaints only when the clamped position really changed.
    if (old != m_scrollPos)
        Invalidate();
}

QRect SScrollView::BarRect() const {
    QRect client = GetClientRect();
    return QRect(client.right() + 1 - GetScrollBarWidth(), client.top(), GetScrollBarWidth(),
                 client.height());
}

SWindow* SScrollView::HitTest(const QPoint& pt) {
    if (!IsVisible() || !GetWindowRect().contains(pt))
        return nullptr;
    // Presses on the bar or in the padding stay with the view instead of reaching a child under
    // them.
    if ((HasScrollBar() && BarRect().contains(pt)) || !GetClientRect().contains(pt))
        return this;
    return SWindow::HitTest(pt);
}

bool SScrollView::OnMouseWheel(int delta, UINT keys) {
    if (!HasScrollBar())
        return SWindow::OnMouseWheel(delta, keys);
    // Each 120-unit wheel notch scrolls 40 dp. SetScrollPos clamps the result.
    SetScrollPos(m_scrollPos - delta * DpToPx(40, GetScale()) / 120);
    return true;
}

void SScrollView::OnLButtonDown(const QPoint& pt) {
    // SWindow handles the press first; a press on the bar then pages or starts a thumb drag.
    SWindow::OnLButtonDown(pt);
    int pos = m_scrollPos;
    if (m_axis.Press(pt, GetScale(), pos))
        SetScrollPos(pos);
}

void SScrollView::OnMouseMove(const QPoint& pt) {
    int pos = m_scrollPos;
    if (m_axis.Drag(pt, GetScale(), pos))
        SetScrollPos(pos);
}

void SScrollView::OnLButtonUp(const QPoint& pt) {
    m_axis.Release();
    SWindow::OnLButtonUp(pt);
}

void SScrollView::OnPaintOver(QPainter& p) {
    if (!HasScrollBar())
        return;
    // Thumb state 2 while dragged, 1 on hover, otherwise 0.
    m_bar.Draw(p, BarRect(), ThumbRect(), m_axis.IsDragging() ? 2 : (m_hover ? 1 : 0), GetScale());
}
