// Layout arithmetic of the control tree: linear boxes and positioned children.
#include "kit/SWindow.h"

#include "kit/SApplication.h"

#include <algorithm>
#include <cwchar>

namespace {
// Main and Cross read a size along and across the box direction, and MakeSize puts the two back in
// place, so one routine serves both horizontal and vertical boxes.
int Main(const QSize& s, bool horz) {
    return horz ? s.width() : s.height();
}
int Cross(const QSize& s, bool horz) {
    return horz ? s.height() : s.width();
}
QSize MakeSize(bool horz, int main, int cross) {
    return horz ? QSize(main, cross) : QSize(cross, main);
}

// One coordinate of "pos": "n" from the start edge, "-n" from the end edge, "|n" from the centre.
int PosCoord(const SStringW& item, int start, int end, int scale) {
    // An empty coordinate puts the child at the start edge, and so does a length the application
    // cannot resolve.
    if (item.empty())
        return start;
    wchar_t mode = item[0];
    size_t at = (mode == L'-' || mode == L'|') ? 1 : 0;
    // Only a centre-relative coordinate carries its own minus sign after "|"; in "-n" the dash
    // chooses the end edge. If the length resolves to 10 px with start 0 and end 100, "10" gives
    // 10, "-10" gives 90 and "|-10" gives 40.
    bool negative = mode == L'|' && at < item.size() && item[at] == L'-';
    if (negative)
        ++at;
    SLayoutSize size;
    if (!SApplication::Instance()->ResolveLayoutSize(SStringW(item.substr(at)), size))
        return start;
    int px = negative ? -size.ToPx(scale) : size.ToPx(scale);
    if (mode == L'-')
        return end - px;
    if (mode == L'|')
        return (start + end) / 2 + px;
    return start + px;
}
} // namespace

// A given width or height is used as it is. A match size takes the caller's limit when there is
// one. Any other side is measured from the content plus padding, and the minimum sizes set a
// floor.
QSize SWindow::GetDesiredSize(int wLimit, int hLimit) const {
    int pad[4];
    GetPadding(pad);
    int w =
        m_width.IsSpecified() ? ToPx(m_width) : (m_width.IsMatch() && wLimit >= 0 ? wLimit : -1);
    int h =
        m_height.IsSpecified() ? ToPx(m_height) : (m_height.IsMatch() && hLimit >= 0 ? hLimit : -1);
    if (w < 0 || h < 0) {
        // The content limit is the fixed size or the caller's limit, less padding. A side with no
        // limit and no fixed size stays -1 (unbounded) for the children.
        int cw = (w >= 0 ? w : wLimit) - pad[0] - pad[2];
        int ch = (h >= 0 ? h : hLimit) - pad[1] - pad[3];
        QSize content = MeasureChildren(wLimit < 0 && w < 0 ? -1 : std::max(0, cw),
                                        hLimit < 0 && h < 0 ? -1 : std::max(0, ch));
        if (!m_text.empty())
            content = content.expandedTo(MeasureTextSize(m_text));
        // QSize::isEmpty is true when either side is 0 or less, so the skin's size only counts
        // when the children and text leave a side empty.
        if (m_skin && content.isEmpty())
            content = content.expandedTo(m_skin->Size(GetScale()));
        if (w < 0)
            w = content.width() + pad[0] + pad[2];
        if (h < 0)
            h = content.height() + pad[1] + pad[3];
    }
    return {std::max(w, ToPx(m_minWidth)), std::max(h, ToPx(m_minHeight))};
}

QSize SWindow::MeasureChildren(int wLimit, int hLimit) const {
    // Positioned children do not depend on the limits.
    if (m_layout != kAbsolute)
        return MeasureLinear(wLimit, hLimit, m_layout == kHBox);
    QSize total(0, 0);
    for (auto& c : m_children) {
        if (!c->m_visible)
            continue;
        int ext[4];
        c->GetExtend(ext);
        QSize s = c->GetDesiredSize(-1, -1);
        int x = 0, y = 0;
        // Measuring uses a zero-size parent (start and end both 0), so "-n" and "|n" coordinates
        // come out at 0 or below and are clamped to 0; only start-relative offsets widen the
        // total.
        if (c->m_pos.size() >= 2) {
            x = PosCoord(c->m_pos[0], 0, 0, GetScale());
            y = PosCoord(c->m_pos[1], 0, 0, GetScale());
        }
        total = total.expandedTo(QSize(std::max(0, x) + ext[0] + s.width() + ext[2],
                                       std::max(0, y) + ext[1] + s.height() + ext[3]));
    }
    return total;
}

QSize SWindow::MeasureLinear(int wLimit, int hLimit, bool horz) const {
    int main = 0, cross = 0, count = 0;
    int crossLimit = horz ? hLimit : wLimit;
    for (auto& c : m_children) {
        if (!c->m_visible)
            continue;
        int e[4];
        c->GetExtend(e);
        int eMain = horz ? e[0] + e[2] : e[1] + e[3];
        int eCross = horz ? e[1] + e[3] : e[0] + e[2];
        // A child's cross limit is the box's limit less its own extend, so its margins are never
        // counted twice.
        int cl = crossLimit < 0 ? -1 : std::max(0, crossLimit - eCross);
        QSize s = horz ? c->GetDesiredSize(-1, cl) : c->GetDesiredSize(cl, -1);
        main += Main(s, horz) + eMain;
        cross = std::max(cross, Cross(s, horz) + eCross);
        ++count;
    }
    // The interval lies only between visible children: three children with an interval of 4 px add
    // 8 px.
    if (count > 1)
        main += ToPx(m_interval) * (count - 1);
    return MakeSize(horz, main, cross);
}

void SWindow::LayoutChildrenIn(const QRect& rc) {
    if (m_layout == kAbsolute)
        LayoutAbsolute(rc);
    else
        LayoutLinear(rc, m_layout == kHBox);
}

void SWindow::LayoutLinear(const QRect& rc, bool horz) {
    struct Item {
        SWindow* w;
        int e[4];
        int main, cross;
        float weight;
    };
    std::vector<Item> items;
    int avMain = Main(rc.size(), horz), avCross = Cross(rc.size(), horz);
    int fixed = 0;
    float weights = 0;
    for (auto& c : m_children) {
        if (!c->m_visible) {
            c->Move(QRect());
            continue;
        }
        Item it{c.get(), {}, 0, 0, 0};
        c->GetExtend(it.e);
        int eMain = horz ? it.e[0] + it.e[2] : it.e[1] + it.e[3];
        int eCross = horz ? it.e[1] + it.e[3] : it.e[0] + it.e[2];
        int crossAvail = std::max(0, avCross - eCross);
        QSize s = horz ? c->GetDesiredSize(-1, crossAvail) : c->GetDesiredSize(crossAvail, -1);
        const SLayoutSize& mainSize = horz ? c->m_width : c->m_height;
        const SLayoutSize& crossSize = horz ? c->m_height : c->m_width;
        // A match cross size fills the space across the box; any other is the desired size clipped
        // to that space.
        it.cross = crossSize.IsMatch() ? crossAvail : std::min(Cross(s, horz), crossAvail);
        // An explicit weight wins, and a match main size counts as weight 1. Weighted children
        // take no fixed space and share what is left.
        it.weight = c->m_weight > 0 ? c->m_weight : (mainSize.IsMatch() ? 1.f : 0.f);
        it.main = it.weight > 0 ? 0 : Main(s, horz);
        fixed += it.main + eMain;
        weights += it.weight;
        items.push_back(it);
    }
    if (items.size() > 1)
        fixed += ToPx(m_interval) * int(items.size() - 1);
    int rest = std::max(0, avMain - fixed);
    int pos = horz ? rc.left() : rc.top();
    for (auto& it : items) {
        // With 300 px available, 100 px fixed and weights 1 and 3, the rest of 200 splits into 50
        // and 150. Truncation can leave a pixel per child unused.
        if (it.weight > 0)
            it.main = int(rest * it.weight / weights);
        int eStart = horz ? it.e[0] : it.e[1], eEnd = horz ? it.e[2] : it.e[3];
        int cStart = horz ? it.e[1] : it.e[0], cEnd = horz ? it.e[3] : it.e[2];
        int crossOrigin = horz ? rc.top() : rc.left();
        Gravity g = it.w->m_layoutGravity != kUnset ? it.w->m_layoutGravity : m_gravity;
        int crossPos = crossOrigin + cStart;
        // Centre example: avCross 40, both cross extends 2, cross 20 gives an offset of 2 + (40 -
        // 4 - 20) / 2 = 10.
        if (g == kCenter)
            crossPos = crossOrigin + cStart + (avCross - cStart - cEnd - it.cross) / 2;
        else if (g == kEnd)
            crossPos = crossOrigin + avCross - cEnd - it.cross;
        pos += eStart;
        QRect r = horz ? QRect(pos, crossPos, it.main, it.cross)
                       : QRect(crossPos, pos, it.cross, it.main);
        it.w->Move(r);
        pos += it.main + eEnd + ToPx(m_interval);
    }
}

void SWindow::LayoutAbsolute(const QRect& rc) {
    for (auto& c : m_children) {
        if (!c->m_visible) {
            c->Move(QRect());
            continue;
        }
        int e[4];
        c->GetExtend(e);
        // QRect::right() is left + width - 1, so right() + 1 below is the exclusive end edge that
        // "-n" coordinates count back from.
        QRect inner = rc.adjusted(e[0], e[1], -e[2], -e[3]);
        int scale = GetScale();
        int x = inner.left(), y = inner.top();
        if (c->m_pos.size() >= 2) {
            x = PosCoord(c->m_pos[0], inner.left(), inner.right() + 1, scale);
            y = PosCoord(c->m_pos[1], inner.top(), inner.bottom() + 1, scale);
        }
        // Four coordinates fix both corners. A second corner that lies before the first gives zero
        // size, not a negative one.
        if (c->m_pos.size() >= 4) {
            int x2 = PosCoord(c->m_pos[2], inner.left(), inner.right() + 1, scale);
            int y2 = PosCoord(c->m_pos[3], inner.top(), inner.bottom() + 1, scale);
            c->Move(QRect(x, y, std::max(0, x2 - x), std::max(0, y2 - y)));
            continue;
        }
        // Otherwise the child gets its desired size, limited by the space from its origin to the
        // inner edge; a match side fills that space.
        int availW = std::max(0, inner.right() + 1 - x),
            availH = std::max(0, inner.bottom() + 1 - y);
        QSize s = c->GetDesiredSize(availW, availH);
        c->Move(QRect(x, y, c->m_width.IsMatch() ? availW : s.width(),
                      c->m_height.IsMatch() ? availH : s.height()));
    }
}
