/*
 * Column header that, with matchParent 1, records each column's declared width as it is inserted.
 * It locks the widths once the XML children are loaded, and on each resize shares the header width
 * out in those proportions. It also draws a 1 px divider skin between columns, and at the right
 * edge of the last column when asked. Because widths are recorded only while matchParent is 1, the
 * attribute has to be set before the columns are added.
 */
#include "view/SHeaderCtrlEx.h"

#include "kit/SApplication.h"

#include <numeric>

bool SHeaderCtrlEx::SetAttribute(const SStringW& name, const SStringW& value, bool loading) {
    if (name == L"matchParent")
        m_matchParent = ParseInteger(value);
    else if (name == L"dividerSkin")
        m_dividerSkin = SApplication::Instance()->GetSkin(value);
    else if (name == L"dividerRight")
        m_dividerRight = ParseBoolAttr(value);
    else
        return SHeaderCtrl::SetAttribute(name, value, loading);
    // Only attributes this class handles reach here; a change outside loading repaints.
    if (!loading)
        Invalidate();
    return true;
}

void SHeaderCtrlEx::InsertItem(int index, const SHeaderItem& item) {
    if (m_matchParent == 1)
        m_declared.insert(m_declared.begin() + std::clamp(index, 0, int(m_declared.size())),
                          item.width);
    SHeaderCtrl::InsertItem(index, item);
}

bool SHeaderCtrlEx::OnChildXml(pugi::xml_node node) {
    if (!SHeaderCtrl::OnChildXml(node))
        return false;
    // Widths are fixed only after the base has loaded the children successfully.
    if (m_matchParent == 1)
        SetFixWidth(true);
    return true;
}

void SHeaderCtrlEx::OnSize(const QSize&) {
    if (m_matchParent == 1)
        FitColumns();
}

void SHeaderCtrlEx::FitColumns() {
    // Only columns that have both a header item and a declared width take part.
    const int count = std::min(GetItemCount(), static_cast<int>(m_declared.size()));
    if (count == 0)
        return; // no column to take the width
    const int total = std::accumulate(m_declared.begin(), m_declared.begin() + count, 0);
    const int width = GetWindowRect().width();
    int first = 0;
    while (first < count && m_declared[std::size_t(first)] == 0)
        ++first;
    if (first == count)
        first = 0;
    int remaining = width;
    // Each non-zero column after the first gets its rounded-down share, and the first takes what
    // is left. Declared [0, 100, 300] over 800 px gives column 2 300*800/400 = 600 and column 1
    // 200, while column 0 stays as it is. With all columns zero, every j is skipped, total is
    // never divided by, and column 0 takes the whole width.
    for (int j = count - 1; j > first; --j) {
        const int declared = m_declared[std::size_t(j)];
        if (declared == 0)
            continue;
        // Widened to long long so the product of declared width and header width cannot overflow
        // int.
        const int w = static_cast<int>(static_cast<long long>(declared) * width / total);
        remaining -= w;
        SetItemWidth(j, w);
    }
    SetItemWidth(first, remaining);
}

void SHeaderCtrlEx::DrawItem(QPainter& p, const QRect& rc, int index, int state) {
    QRect inner = rc;
    if (m_dividerSkin && index > 0) {
        m_dividerSkin->Draw(p, QRect(rc.left(), rc.top(), 1, rc.height()), state, GetScale());
        // The column's own drawing is narrowed by 1 px so it does not paint over the divider.
        inner.setLeft(rc.left() + 1);
    }
    if (m_dividerSkin && m_dividerRight && index == GetItemCount() - 1) {
        m_dividerSkin->Draw(p, QRect(rc.right(), rc.top(), 1, rc.height()), state, GetScale());
        inner.setRight(rc.right() - 1);
    }
    SHeaderCtrl::DrawItem(p, inner, index, state);
}
