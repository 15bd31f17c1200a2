/*
 * A multi-column list showing adapter rows in recycled item panels under a header control. Row
 * offsets come from a fixed "itemHeight", or from m_rowTops, a cumulative table built lazily from
 * per-row heights plus the divider and rebuilt when marked stale, when the scale changes or when
 * the row count differs. UpdateChildrenPosition turns panels of rows out of view into spares, then
 * fills and places a panel for each visible row, asking the adapter for its view, and lines each
 * named cell up with its header column. Scroll repaints are throttled with a timer measured on
 * KitClock.
 */
#include "kit/SMCListView.h"

#include "foundation/TextConvert.h"
#include "kit/SApplication.h"
#include "kit/SHostWnd.h"
#include "kit/SKitClock.h"

#include <algorithm>

SMCListView::SMCListView() = default;

// The adapter must not notify a view that is gone.
SMCListView::~SMCListView() {
    if (m_adapter)
        m_adapter->UnregisterObserver(this);
}

bool SMCListView::InitFromXml(pugi::xml_node node) {
    pugi::xml_node tmpl = node.child("template");
    if (tmpl) {
        // The template is copied into the view's own document, so TakePanel can build panels from
        // it later.
        m_template.append_copy(tmpl);
        const SApplication* app = SApplication::Instance();
        // "itemHeight" defaults to 0: rows then take their height from m_heights, else
        // "defHeight".
        app->ResolveLayoutSize(Utf8ToWide(tmpl.attribute("itemHeight").as_string("0")),
                               m_itemHeight);
        if (tmpl.attribute("defHeight"))
            app->ResolveLayoutSize(Utf8ToWide(tmpl.attribute("defHeight").as_string()),
                                   m_defHeight);
    }
    SWindow::InitFromXml(node);
    for (const auto& child : Children())
        if (child->IsClass(L"header")) {
            m_header = static_cast<SHeaderCtrl*>(child.get());
            break;
        }
    // A list without a header child fails to initialise.
    if (!m_header)
        return false;
    m_header->SubscribeEvent(EVT_HEADER_CLICK, [this](EventArgs* e) {
        OnHeaderClick(static_cast<EventHeaderClick*>(e)->iItem);
        return true;
    });
    // A resized or swapped column moves the cells, so every panel is placed again.
    for (int id : {EVT_HEADER_ITEMCHANGED, EVT_HEADER_ITEMSWAP})
        m_header->SubscribeEvent(id, [this](EventArgs*) {
            UpdateChildrenPosition();
            Invalidate();
            return true;
        });
    return true;
}

bool SMCListView::SetAttribute(const SStringW& name, const SStringW& value, bool loading) {
    const SApplication* app = SApplication::Instance();
    if (name == L"headerHeight") {
        app->ResolveLayoutSize(value, m_headerHeight);
    } else if (name == L"dividerSize") {
        app->ResolveLayoutSize(value, m_dividerSize);
        m_rowTopsStale = true; // the gap is part of every row's offset
    } else if (name == L"hscrollshow") {
        m_hscrollShow = ParseBoolAttr(value);
    } else if (name == L"vscrollshow") {
        m_vscrollShow = ParseBoolAttr(value);
    } else if (!m_barLook.SetAttribute(name, value)) {
        return SWindow::SetAttribute(name, value, loading);
    }
    if (!loading)
        RequestRelayout();
    return true;
}

void SMCListView::SetAdapter(std::shared_ptr<IMcAdapter> adapter) {
    if (m_adapter)
        m_adapter->UnregisterObserver(this);
    m_adapter = std::move(adapter);
    if (m_adapter)
        m_adapter->RegisterObserver(this);
    // All panels held the old adapter's views, so they are destroyed, with the heights and the
    // scroll.
    for (SItemPanel* panel : m_panels)
        DestroyChild(panel);
    m_panels.clear();
    m_heights.clear();
    m_scrollY = 0;
    Refresh();
}

void SMCListView::Refresh() {
    m_rowTopsStale = true;
    for (SItemPanel* panel : m_panels)
        panel->index = -1; // every row is filled again
    UpdateChildrenPosition();
    Invalidate();
}

int SMCListView::RowHeight(int index) const {
    // A fixed height overrides any per-row height.
    if (m_itemHeight.value > 0)
        return ToPx(m_itemHeight);
    auto it = m_heights.find(index);
    return it == m_heights.end() ? ToPx(m_defHeight) : it->second;
}

bool SMCListView::RowTopsCurrent() const {
    // The size check catches a change in the row count since the table was built.
    return !m_rowTopsStale && m_rowTopsScale == GetScale() &&
           m_rowTops.size() == std::size_t(GetCount()) + 1;
}

const std::vector<int>& SMCListView::RowTops() const {
    const int count = GetCount();
    if (!RowTopsCurrent()) {
        // count + 1 entries: entry i is row i's top and the last is the total height. Example:
        // heights 20 and 30 with a 1-px divider give 0, 21, 52.
        m_rowTops.assign(std::size_t(count) + 1, 0);
        for (int i = 0; i < count; ++i)
            m_rowTops[std::size_t(i) + 1] = m_rowTops[std::size_t(i)] + RowHeight(i) + DividerPx();
        m_rowTopsStale = false;
        m_rowTopsScale = GetScale();
    }
    return m_rowTops;
}

int SMCListView::RowTop(int index) const {
    // Fixed heights need no table: row 3 at 20 px with a 1-px divider starts at 63.
    if (m_itemHeight.value > 0)
        return index * (ToPx(m_itemHeight) + DividerPx());
    // The index is clamped to 0..count, so count gives the total height.
    return RowTops()[std::size_t(std::clamp(index, 0, GetCount()))];
}

int SMCListView::TotalHeight() const {
    return RowTop(GetCount());
}

int SMCListView::RowAtOffset(int y) const {
    const int count = GetCount();
    if (count == 0)
        return -1;
    int row = 0;
    if (m_itemHeight.value > 0) {
        // Example: a 20-px height with a 1-px divider puts offset 45 in row 2.
        row = y / std::max(1, ToPx(m_itemHeight) + DividerPx());
    } else {
        const std::vector<int>& tops = RowTops();
        // upper_bound minus one is the last row starting at or above y; with tops 0, 21, 52,
        // offset 21 is row 1. Offsets past the end clamp to the last row.
        row = int(std::upper_bound(tops.begin(), tops.end(), y) - tops.begin()) - 1;
    }
    return std::clamp(row, 0, count - 1);
}

QRect SMCListView::GetItemRect(int index) const {
    const QRect rows = GetRowsRect();
    // Rows are at least as wide as all columns, so columns beyond the view can be scrolled to.
    const int width = m_header ? std::max(rows.width(), m_header->GetTotalWidth()) : rows.width();
    return {rows.left() - m_scrollX, rows.top() + RowTop(index) - m_scrollY, width,
            RowHeight(index)};
}

int SMCListView::IndexAt(const QPoint& pt) const {
    const int offset = pt.y() - GetRowsRect().top() + m_scrollY;
    if (!GetRowsRect().contains(pt) || offset >= TotalHeight())
        return -1;
    const int row = RowAtOffset(offset);
    // A point in the divider gap under a row hits no row.
    return GetItemRect(row).contains(pt) ? row : -1; // not in the gap below a row
}

int SMCListView::GetTopIndex() const {
    return RowAtOffset(m_scrollY);
}

int SMCListView::GetBottomIndex() const {
    // The bottom row is the one holding the area's last pixel row.
    return RowAtOffset(m_scrollY + std::max(0, GetRowsRect().height() - 1));
}

SItemPanel* SMCListView::GetPanel(int index) const {
    // Hidden spares and negative indexes never match.
    for (SItemPanel* panel : m_panels)
        if (panel->index == index && panel->IsVisible() && index >= 0)
            return panel;
    return nullptr;
}

void SMCListView::SetItemHeight(int index, int height) {
    // Per-row heights are ignored while a fixed height is set.
    if (m_itemHeight.value > 0 || index < 0)
        return;
    // The change is taken before storing: a 20-px row set to 35 moves every row below it by 15.
    const int delta = height - RowHeight(index);
    m_heights[index] = height;
    // The rows below move by the change; the rows keep their data.
    if (RowTopsCurrent() && index < GetCount())
        for (auto it = m_rowTops.begin() + index + 1; it != m_rowTops.end(); ++it)
            *it += delta;
    UpdateChildrenPosition();
    Invalidate();
}

void SMCListView::EnsureVisible(int index) {
    if (index < 0 || index >= GetCount())
        return;
    const int top = RowTop(index);
    const int page = GetRowsRect().height();
    // Scrolls as little as needed: a row above the view goes to the top, a row below it to the
    // bottom edge.
    if (top < m_scrollY)
        SetScrollPos(top);
    else if (top + RowHeight(index) > m_scrollY + page)
        SetScrollPos(top + RowHeight(index) - page);
}

void SMCListView::SetScrollPos(int pos) {
    m_scrollY = std::clamp(pos, 0, GetMaxScrollPos());
    UpdateChildrenPosition();
    RepaintScrolled();
}

void SMCListView::SetHScrollPos(int pos) {
    m_scrollX = std::clamp(pos, 0, GetMaxHScrollPos());
    UpdateChildrenPosition();
    RepaintScrolled();
}

void SMCListView::RepaintScrolled() {
    if (m_repaintDue)
        return; // the timer paints this scroll with the others of its interval
    const std::int64_t since = KitClock().NowMs() - m_lastScrollPaint;
    // Example: with an interval of 40 ms and the last paint 15 ms ago, the paint waits 25 ms; when
    // the timer cannot start, it paints at once.
    if (since < m_updateInterval &&
        SetTimer(kScrollRepaintTimer, static_cast<int>(m_updateInterval - since))) {
        m_repaintDue = true;
        return;
    }
    RepaintNow();
}

void SMCListView::RepaintNow() {
    m_lastScrollPaint = KitClock().NowMs();
    Invalidate();
    if (GetHost())
        GetHost()->UpdateWindow();
}

void SMCListView::OnTimer(int id) {
    if (id != kScrollRepaintTimer)
        return SWindow::OnTimer(id);
    // The timer is killed so the delayed paint runs once and the next scroll can start a new one.
    KillTimer(kScrollRepaintTimer);
    m_repaintDue = false;
    RepaintNow();
}

void SMCListView::ScrollLines(int lines) {
    // One line is the first row's height plus the divider, also when rows vary.
    SetScrollPos(m_scrollY + lines * (RowHeight(0) + DividerPx()));
}

void SMCListView::ScrollPages(int pages) {
    SetScrollPos(m_scrollY + pages * m_vert.Page());
}

SItemPanel* SMCListView::TakePanel(int viewType) {
    // A spare panel of the same view type is reused; otherwise a new one is built from the
    // template.
    for (SItemPanel* panel : m_panels)
        if (panel->index < 0 && panel->viewType == viewType)
            return panel;
    auto* panel = new SItemPanel;
    panel->viewType = viewType;
    InsertChild(panel);
    panel->InitFromXml(m_template.child("template"));
    m_panels.push_back(panel);
    return panel;
}

void SMCListView::PlaceColumns(SItemPanel& panel, const QRect& row) {
    if (!m_header || !m_adapter)
        return;
    for (int column = 0; column < m_header->GetItemCount(); ++column) {
        SWindow* cell = panel.FindChildByName(m_adapter->GetColumnName(column));
        if (!cell)
            continue;
        const QRect head = m_header->GetItemRect(column);
        cell->Move(QRect(head.left(), row.top(), head.width(), row.height()));
    }
}

void SMCListView::UpdateChildrenPosition() {
    LayoutBars();
    PlaceHeader();
    const QRect rows = GetRowsRect();
    // Panels of rows that scrolled out become spare; visible rows keep theirs.
    for (SItemPanel* panel : m_panels) {
        // A panel stays with its row only while that row still exists and overlaps the rows area.
        const bool visible = panel->index >= 0 && panel->index < GetCount() &&
                             GetItemRect(panel->index).intersects(rows);
        if (!visible) {
            panel->index = -1;
            panel->Forget(); // a spare row keeps nothing of the row it showed
        }
        panel->SetVisible(visible);
    }
    // Without an adapter or an empty rows area, every panel stays hidden.
    if (!m_adapter || rows.isEmpty())
        return;
    for (int i = std::max(0, GetTopIndex()); i < GetCount(); ++i) {
        const QRect rc = GetItemRect(i);
        if (rc.top() > rows.bottom())
            break;
        SItemPanel* panel = GetPanel(i);
        // A row that already has a panel keeps its view; the adapter is asked only for newly shown
        // rows.
        if (!panel) {
            panel = TakePanel(m_adapter->GetItemViewType(i));
            panel->index = i;
            panel->SetVisible(true);
            m_adapter->GetView(i, panel, m_template.child("template"));
        }
        // A row cut by the area's edge is clipped to the rows area.
        panel->clip = rc.intersected(rows);
        panel->Move(rc);
        PlaceColumns(*panel, rc);
    }
}

void SMCListView::OnHeaderClick(int column) {
    if (!m_adapter || !m_header)
        return;
    // The adapter may change the flags; they reach the header only when OnSort returns true, and
    // then every row is filled again.
    std::vector<unsigned> flags;
    for (int i = 0; i < m_header->GetItemCount(); ++i)
        flags.push_back(m_header->GetItem(i).sortFlag);
    if (!m_adapter->OnSort(column, flags))
        return;
    // The size check guards against an adapter that shrank the vector.
    for (int i = 0; i < m_header->GetItemCount() && i < int(flags.size()); ++i)
        m_header->SetItemSort(i, flags[std::size_t(i)]);
    Refresh();
}
