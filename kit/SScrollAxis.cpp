/*
 * Holds one bar's rectangle, page and content total from Layout, and turns presses and drags on
 * the bar into positions that the caller stores and passes back in. Press either starts a thumb
 * drag or pages on the track. Drag follows the pointer from where the drag began, and Release ends
 * the drag. Every position it produces is clamped to 0..MaxPos.
 */
#include "kit/SScrollAxis.h"

#include "kit/SScrollBarLook.h"

#include <algorithm>

void SScrollAxis::Layout(const QRect& bar, int page, int total) {
    m_bar = bar;
    // Negative sizes count as 0, so MaxPos never goes below 0.
    m_page = std::max(0, page);
    m_total = std::max(0, total);
    // Hiding the bar ends any drag, so a later mouse move cannot move the position.
    if (!IsShown())
        m_dragging = false;
}

QRect SScrollAxis::ThumbRect(int pos, int scale) const {
    if (!IsShown())
        return {};
    const auto [offset, length] = SScrollBarLook::ThumbSpan(Length(), m_page, m_total, pos, scale);
    if (m_vertical)
        return {m_bar.left(), m_bar.top() + offset, m_bar.width(), length};
    return {m_bar.left() + offset, m_bar.top(), length, m_bar.height()};
}

bool SScrollAxis::Press(const QPoint& pt, int scale, int& pos) {
    if (!IsShown() || !m_bar.contains(pt))
        return false;
    const QRect thumb = ThumbRect(pos, scale);
    if (thumb.contains(pt)) {
        m_dragging = true;
        m_dragFrom = Along(pt);
        m_dragFromPos = pos;
        return true;
    }
    // A press before the thumb pages back, any other press pages forward. Example: page 300 and
    // pos 100 before the thumb clamp to 0.
    const bool before = Along(pt) < (m_vertical ? thumb.top() : thumb.left());
    pos = std::clamp(pos + (before ? -m_page : m_page), 0, MaxPos());
    return true;
}

bool SScrollAxis::Drag(const QPoint& pt, int scale, int& pos) const {
    if (!m_dragging)
        return false;
    // The thumb length is taken at the drag's start position, so the pixel-to-position ratio stays
    // fixed for the whole drag.
    const QRect thumb = ThumbRect(m_dragFromPos, scale);
    const int thumbLength = m_vertical ? thumb.height() : thumb.width();
    const auto moved = SScrollBarLook::DragPos(Length(), thumbLength, MaxPos(), m_dragFromPos,
                                               Along(pt) - m_dragFrom);
    pos = static_cast<int>(std::clamp<std::int64_t>(moved, 0, MaxPos()));
    return true;
}

bool SScrollAxis::Release() {
    const bool was = m_dragging;
    m_dragging = false;
    return was;
}
