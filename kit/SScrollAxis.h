#pragma once
// One drawn scroll bar of a control that scrolls its own content: where the bar
// sits, its thumb for a position, and the mouse on it (a press on the thumb
// drags it, a press on the track moves a page towards the press). Positions
// run from 0 to total - page, in px of content.
#include <QRect>

class SScrollAxis {
public:
    explicit SScrollAxis(bool vertical) : m_vertical(vertical) {}
    // bar is empty when the bar is hidden; page and total count either way, so
    // a hidden bar's content still scrolls by keys and wheel.
    void Layout(const QRect& bar, int page, int total);
    bool IsShown() const { return !m_bar.isEmpty(); }
    const QRect& BarRect() const { return m_bar; }
    int Page() const { return m_page; }
    int MaxPos() const { return m_total > m_page ? m_total - m_page : 0; }
    QRect ThumbRect(int pos, int scale) const;
    // A press at pt; false when it is off the bar. Otherwise pos is the new
    // position: a page towards pt on the track, unchanged on the thumb, which
    // is dragged from then on.
    bool Press(const QPoint& pt, int scale, int& pos);
    // While the thumb is dragged, pos follows pt; false when nothing is dragged.
    bool Drag(const QPoint& pt, int scale, int& pos) const;
    // Ends a drag; false when nothing was dragged.
    bool Release();
    bool IsDragging() const { return m_dragging; }

private:
    int Along(const QPoint& pt) const { return m_vertical ? pt.y() : pt.x(); }
    int Length() const { return m_vertical ? m_bar.height() : m_bar.width(); }

    bool m_vertical;
    QRect m_bar;
    int m_page = 0;
    int m_total = 0;
    bool m_dragging = false;
    int m_dragFrom = 0;    // where along the bar the thumb was taken
    int m_dragFromPos = 0; // the position then
};
