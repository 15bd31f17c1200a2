#include "kit/SScrollView.h"

#include "kit/SApplication.h"

#include <algorithm>

bool SScrollView::SetAttribute(const SStringW& name, const SStringW& value, bool loading) {
    if (name == L"sbSkin")
        m_sbSkin = SApplication::Instance()->GetSkin(value);
    else if (name == L"sbWidth")
        return SLayoutSize::Parse(value, SApplication::Instance()->DefaultUnit(), m_sbWidth);
    else
        return SWindow::SetAttribute(name, value, loading);
    return true;
}

int SScrollView::GetScrollBarWidth() const {
    if (m_sbSkin && m_sbSkin->Size(GetScale()).width() > 0)
        return m_sbSkin->Size(GetScale()).width();
    return ToPx(m_sbWidth);
}

void SScrollView::UpdateChildrenPosition() {
    QRect client = GetClientRect();
    m_contentHeight = MeasureChildren(client.width(), -1).height();
    int viewW = client.width() - (HasScrollBar() ? GetScrollBarWidth() : 0);
    m_scrollPos = std::clamp(m_scrollPos, 0, std::max(0, m_contentHeight - client.height()));
    int h = std::max(m_contentHeight, client.height());
    LayoutChildrenIn(QRect(client.left(), client.top() - m_scrollPos, std::max(0, viewW), h));
}

void SScrollView::SetScrollPos(int pos) {
    int old = m_scrollPos;
    m_scrollPos = pos;
    UpdateChildrenPosition();
    if (old != m_scrollPos)
        Invalidate();
}

QRect SScrollView::BarRect() const {
    QRect client = GetClientRect();
    return QRect(client.right() + 1 - GetScrollBarWidth(), client.top(), GetScrollBarWidth(),
                 client.height());
}

QRect SScrollView::ThumbRect() const {
    QRect bar = BarRect();
    if (m_contentHeight <= 0)
        return bar;
    int h = std::max(DpToPx(20, GetScale()), bar.height() * bar.height() / m_contentHeight);
    h = std::min(h, bar.height());
    int range = std::max(1, m_contentHeight - bar.height());
    int y = bar.top() + (bar.height() - h) * m_scrollPos / range;
    return QRect(bar.left(), y, bar.width(), h);
}

SWindow* SScrollView::HitTest(const QPoint& pt) {
    if (!IsVisible() || !GetWindowRect().contains(pt))
        return nullptr;
    if ((HasScrollBar() && BarRect().contains(pt)) || !GetClientRect().contains(pt))
        return this;
    return SWindow::HitTest(pt);
}

bool SScrollView::OnMouseWheel(int delta) {
    if (!HasScrollBar())
        return SWindow::OnMouseWheel(delta);
    SetScrollPos(m_scrollPos - delta * DpToPx(40, GetScale()) / 120);
    return true;
}

void SScrollView::OnLButtonDown(const QPoint& pt) {
    SWindow::OnLButtonDown(pt);
    if (!HasScrollBar() || !BarRect().contains(pt))
        return;
    QRect thumb = ThumbRect();
    if (thumb.contains(pt)) {
        m_dragThumb = true;
        m_dragStartY = pt.y();
        m_dragStartPos = m_scrollPos;
    } else {
        int page = GetClientRect().height();
        SetScrollPos(m_scrollPos + (pt.y() < thumb.top() ? -page : page));
    }
}

void SScrollView::OnMouseMove(const QPoint& pt) {
    if (!m_dragThumb)
        return;
    QRect bar = BarRect();
    int track = std::max(1, bar.height() - ThumbRect().height());
    int range = m_contentHeight - bar.height();
    SetScrollPos(m_dragStartPos + (pt.y() - m_dragStartY) * range / track);
}

void SScrollView::OnLButtonUp(const QPoint& pt) {
    m_dragThumb = false;
    SWindow::OnLButtonUp(pt);
}

void SScrollView::OnPaintOver(QPainter& p) {
    if (!HasScrollBar())
        return;
    auto* bar = dynamic_cast<SSkinScrollbar*>(m_sbSkin.get());
    if (bar)
        bar->DrawRail(p, BarRect(), GetScale());
    int state = m_dragThumb ? 2 : (m_hover ? 1 : 0);
    if (m_sbSkin)
        m_sbSkin->Draw(p, ThumbRect(), state, GetScale());
    else
        p.fillRect(ThumbRect(), QColor(200, 200, 205));
}
