/*
 * Holds a header's columns in m_items and lays them left to right from the client rect's left
 * edge. Mouse handling runs press, move, release: a press near an item's right edge resizes it,
 * any other press marks the item, and the release either fires a click or moves the item. Width
 * changes and moves repaint, then fire their events.
 */
#include "kit/SHeaderCtrl.h"

#include "foundation/TextConvert.h"
#include "kit/SApplication.h"
#include "kit/SHostWnd.h"

#include <algorithm>

namespace {

constexpr int kDividerGrip = 4; // px either side of an item's right edge
constexpr int kMinWidth = 0;
constexpr wchar_t kBlanks[] = L" \t\r\n";

SStringW StripBlanks(const SStringW& text) {
    const std::size_t first = text.find_first_not_of(kBlanks);
    if (first == SStringW::npos)
        return {};
    // The count runs from the first to the last non-blank inclusive: for "  ab " first is 2, last
    // is 3, giving "ab".
    return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

} // namespace

bool SHeaderCtrl::SetAttribute(const SStringW& name, const SStringW& value, bool loading) {
    SApplication* app = SApplication::Instance();
    if (name == L"itemSkin")
        m_itemSkin = app->GetSkin(value);
    else if (name == L"sortSkin")
        m_sortSkin = app->GetSkin(value);
    else if (name == L"fixWidth")
        m_fixWidth = ParseInteger(value) != 0;
    else if (name == L"itemSwapEnable")
        m_swapEnable = ParseInteger(value) != 0;
    else if (name == L"sortHeader")
        m_sortHeader = ParseInteger(value) != 0;
    else
        return SWindow::SetAttribute(name, value, loading);
    if (!loading)
        Invalidate();
    return true;
}

bool SHeaderCtrl::OnChildXml(pugi::xml_node node) {
    if (!EqualNoCase(Utf8ToWide(node.name()), L"items"))
        return false;
    SApplication* app = SApplication::Instance();
    for (pugi::xml_node item : node.children("item")) {
        SHeaderItem column;
        column.text = app->ResolveString(StripBlanks(Utf8ToWide(item.text().as_string())));
        // The translator is asked only when the header already sits in a host.
        if (GetHost())
            column.text = GetHost()->TranslateText(column.text);
        column.width = item.attribute("width").as_int(50);
        column.userData = item.attribute("userData").as_uint(0);
        column.sortFlag = item.attribute("sortFlag").as_uint(0);
        InsertItem(GetItemCount(), column);
    }
    return true;
}

void SHeaderCtrl::InsertItem(int index, const SHeaderItem& item) {
    // An index out of range is clamped: -3 inserts at the front, a too-large one appends.
    index = std::clamp(index, 0, GetItemCount());
    m_items.insert(m_items.begin() + index, item);
    Invalidate();
}

void SHeaderCtrl::SetItemWidth(int index, int width) {
    // An unchanged width returns early, so neither a repaint nor an event follows.
    if (index < 0 || index >= GetItemCount() || m_items[std::size_t(index)].width == width)
        return;
    m_items[std::size_t(index)].width = width;
    Invalidate();
    EventHeaderItemChanged evt(this, index, width);
    FireEvent(evt);
}

void SHeaderCtrl::SetItemSort(int index, unsigned sortFlag) {
    if (index >= 0 && index < GetItemCount())
        m_items[std::size_t(index)].sortFlag = sortFlag;
    Invalidate();
}

void SHeaderCtrl::SwapItems(int from, int to) {
    const int count = GetItemCount();
    if (from < 0 || from >= count || to < 0 || to >= count || from == to)
        return;
    // Copied before the erase; inserting at to then leaves it at index to, so moving 0 to 2 in
    // [A,B,C] gives [B,C,A].
    SHeaderItem moved = m_items[std::size_t(from)];
    m_items.erase(m_items.begin() + from);
    m_items.insert(m_items.begin() + to, moved);
    Invalidate();
    EventHeaderItemSwap evt(this, from, to);
    FireEvent(evt);
}

QRect SHeaderCtrl::GetItemRect(int index) const {
    const QRect rc = GetClientRect();
    int left = rc.left();
    // Sums the widths before the item; an index past the end gives a zero-width rect after the
    // last item.
    for (int i = 0; i < index && i < GetItemCount(); ++i)
        left += m_items[std::size_t(i)].width;
    const int width = index < GetItemCount() ? m_items[std::size_t(index)].width : 0;
    return {left, rc.top(), width, rc.height()};
}

int SHeaderCtrl::GetTotalWidth() const {
    int total = 0;
    for (const SHeaderItem& item : m_items)
        total += item.width;
    return total;
}

int SHeaderCtrl::HitItem(const QPoint& pt) const {
    for (int i = 0; i < GetItemCount(); ++i)
        if (GetItemRect(i).contains(pt))
            return i;
    return -1;
}

int SHeaderCtrl::HitDivider(const QPoint& pt) const {
    for (int i = 0; i < GetItemCount(); ++i)
        if (std::abs(GetItemRect(i).right() + 1 - pt.x()) <= kDividerGrip)
            return i;
    return -1;
}

void SHeaderCtrl::OnLButtonDown(const QPoint& pt) {
    m_pressPt = pt;
    // The divider is tested first, so a press near an edge resizes instead of pressing an item.
    m_sizing = m_fixWidth ? -1 : HitDivider(pt);
    m_pressed = m_sizing >= 0 ? -1 : HitItem(pt);
    if (m_sizing >= 0)
        m_pressWidth = m_items[std::size_t(m_sizing)].width;
    Invalidate();
}

void SHeaderCtrl::OnMouseMove(const QPoint& pt) {
    if (m_sizing >= 0)
        SetItemWidth(m_sizing, std::max(kMinWidth, m_pressWidth + pt.x() - m_pressPt.x()));
}

void SHeaderCtrl::OnLButtonUp(const QPoint& pt) {
    const int pressed = m_pressed;
    // Cleared before any event fires, so handlers see no press or resize in progress; a resize
    // ends at the return below.
    m_pressed = m_sizing = -1;
    Invalidate();
    if (pressed < 0)
        return;
    const int target = HitItem(pt);
    // The same item gives a click only with sortHeader; another item is moved there only with
    // swapping enabled.
    if (target == pressed && m_sortHeader) {
        EventHeaderClick evt(this, pressed);
        FireEvent(evt);
    } else if (target >= 0 && target != pressed && m_swapEnable) {
        SwapItems(pressed, target);
    }
}

void SHeaderCtrl::OnPaint(QPainter& p) {
    SWindow::OnPaint(p);
    for (int i = 0; i < GetItemCount(); ++i)
        DrawItem(p, GetItemRect(i), i, i == m_pressed ? 2 : 0);
}

void SHeaderCtrl::DrawItem(QPainter& p, const QRect& rc, int index, int state) {
    if (m_itemSkin)
        m_itemSkin->Draw(p, rc, state, GetScale());
    DrawText(p, rc, m_items[std::size_t(index)].text);
    // The mark sits at the item's right, centred vertically; sortFlag 1 draws skin state 0, 2
    // draws state 1.
    if (m_sortSkin && m_items[std::size_t(index)].sortFlag != 0) {
        const QSize s = m_sortSkin->Size(GetScale());
        const QRect mark(rc.right() - s.width(), rc.center().y() - s.height() / 2, s.width(),
                         s.height());
        m_sortSkin->Draw(p, mark, static_cast<int>(m_items[std::size_t(index)].sortFlag) - 1,
                         GetScale());
    }
}
