#include "kit/SMCListView.h"

#include "foundation/TextConvert.h"
#include "kit/SApplication.h"

#include <algorithm>

SMCListView::SMCListView() = default;

SMCListView::~SMCListView() {
    if (m_adapter)
        m_adapter->UnregisterObserver(this);
}

bool SMCListView::InitFromXml(pugi::xml_node node) {
    pugi::xml_node tmpl = node.child("template");
    if (tmpl) {
        m_template.append_copy(tmpl);
        SLayoutSize::Unit unit = SApplication::Instance()->DefaultUnit();
        SLayoutSize::Parse(Utf8ToWide(tmpl.attribute("itemHeight").as_string("0")), unit,
                           m_itemHeight);
        if (tmpl.attribute("defHeight"))
            SLayoutSize::Parse(Utf8ToWide(tmpl.attribute("defHeight").as_string()), unit,
                               m_defHeight);
    }
    SWindow::InitFromXml(node);
    for (const auto& child : Children())
        if (child->IsClass(L"header")) {
            m_header = static_cast<SHeaderCtrl*>(child.get());
            break;
        }
    if (!m_header)
        return false;
    m_header->SubscribeEvent(EVT_HEADER_CLICK, [this](EventArgs* e) {
        OnHeaderClick(static_cast<EventHeaderClick*>(e)->iItem);
        return true;
    });
    for (int id : {EVT_HEADER_ITEMCHANGED, EVT_HEADER_ITEMSWAP})
        m_header->SubscribeEvent(id, [this](EventArgs*) {
            UpdateChildrenPosition();
            Invalidate();
            return true;
        });
    return true;
}

bool SMCListView::SetAttribute(const SStringW& name, const SStringW& value, bool loading) {
    SLayoutSize::Unit unit = SApplication::Instance()->DefaultUnit();
    if (name == L"headerHeight")
        SLayoutSize::Parse(value, unit, m_headerHeight);
    else if (name == L"dividerSize")
        SLayoutSize::Parse(value, unit, m_dividerSize);
    else
        return SWindow::SetAttribute(name, value, loading);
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
    for (SItemPanel* panel : m_panels)
        DestroyChild(panel);
    m_panels.clear();
    m_heights.clear();
    m_scrollY = 0;
    Refresh();
}

void SMCListView::Refresh() {
    // Clamped here, not through SetScrollPos, so the rows are laid out once.
    m_scrollY = std::clamp(m_scrollY, 0, GetMaxScrollPos());
    for (SItemPanel* panel : m_panels)
        panel->index = -1; // every row is filled again
    UpdateChildrenPosition();
    Invalidate();
}

QRect SMCListView::GetRowsRect() const {
    QRect rc = GetClientRect();
    rc.setTop(rc.top() + ToPx(m_headerHeight));
    return rc;
}

int SMCListView::RowHeight(int index) const {
    if (m_itemHeight.value > 0)
        return ToPx(m_itemHeight);
    auto it = m_heights.find(index);
    return it == m_heights.end() ? ToPx(m_defHeight) : it->second;
}

int SMCListView::RowTop(int index) const {
    if (m_itemHeight.value > 0)
        return index * (ToPx(m_itemHeight) + DividerPx());
    int top = index * (ToPx(m_defHeight) + DividerPx());
    for (const auto& [row, height] : m_heights)
        if (row < index)
            top += height - ToPx(m_defHeight);
    return top;
}

int SMCListView::TotalHeight() const {
    return RowTop(GetCount());
}

QRect SMCListView::GetItemRect(int index) const {
    const QRect rows = GetRowsRect();
    const int width = m_header ? std::max(rows.width(), m_header->GetTotalWidth()) : rows.width();
    return {rows.left(), rows.top() + RowTop(index) - m_scrollY, width, RowHeight(index)};
}

int SMCListView::IndexAt(const QPoint& pt) const {
    if (!GetRowsRect().contains(pt))
        return -1;
    for (int i = 0; i < GetCount(); ++i) {
        const QRect rc = GetItemRect(i);
        if (rc.top() > pt.y())
            break;
        if (rc.contains(pt))
            return i;
    }
    return -1;
}

SItemPanel* SMCListView::GetPanel(int index) const {
    for (SItemPanel* panel : m_panels)
        if (panel->index == index && panel->IsVisible() && index >= 0)
            return panel;
    return nullptr;
}

void SMCListView::SetItemHeight(int index, int height) {
    if (m_itemHeight.value > 0)
        return;
    m_heights[index] = height;
    Refresh();
}

int SMCListView::GetMaxScrollPos() const {
    return std::max(0, TotalHeight() - GetRowsRect().height());
}

void SMCListView::SetScrollPos(int pos) {
    m_scrollY = std::clamp(pos, 0, GetMaxScrollPos());
    UpdateChildrenPosition();
    Invalidate();
}

void SMCListView::ScrollLines(int lines) {
    SetScrollPos(m_scrollY + lines * (RowHeight(0) + DividerPx()));
}

SItemPanel* SMCListView::TakePanel(int viewType) {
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
    const QRect client = GetClientRect();
    if (m_header)
        m_header->Move(
            QRect(client.left(), client.top(), std::max(client.width(), 0), ToPx(m_headerHeight)));
    const QRect rows = GetRowsRect();
    // Panels of rows that scrolled out become spare; visible rows keep theirs.
    for (SItemPanel* panel : m_panels) {
        const bool visible = panel->index >= 0 && panel->index < GetCount() &&
                             GetItemRect(panel->index).intersects(rows);
        if (!visible)
            panel->index = -1;
        panel->SetVisible(visible);
    }
    for (int i = 0; i < GetCount(); ++i) {
        const QRect rc = GetItemRect(i);
        if (rc.top() >= rows.bottom())
            break;
        if (!rc.intersects(rows))
            continue;
        SItemPanel* panel = GetPanel(i);
        if (!panel) {
            panel = TakePanel(m_adapter->GetItemViewType(i));
            panel->index = i;
            panel->SetVisible(true);
            m_adapter->GetView(i, panel, m_template.child("template"));
        }
        panel->Move(rc);
        PlaceColumns(*panel, rc);
    }
}

SWindow* SMCListView::HitTest(const QPoint& pt) {
    if (!IsVisible() || !GetWindowRect().contains(pt))
        return nullptr;
    if (m_header && m_header->GetWindowRect().contains(pt))
        return m_header->HitTest(pt);
    return this; // the list handles its rows' mouse itself
}

bool SMCListView::OnMouseWheel(int delta, UINT) {
    ScrollLines(delta > 0 ? -1 : 1);
    return true;
}

void SMCListView::OnHeaderClick(int column) {
    if (!m_adapter || !m_header)
        return;
    std::vector<unsigned> flags;
    for (int i = 0; i < m_header->GetItemCount(); ++i)
        flags.push_back(m_header->GetItem(i).sortFlag);
    if (!m_adapter->OnSort(column, flags))
        return;
    for (int i = 0; i < m_header->GetItemCount() && i < int(flags.size()); ++i)
        m_header->SetItemSort(i, flags[std::size_t(i)]);
    Refresh();
}
