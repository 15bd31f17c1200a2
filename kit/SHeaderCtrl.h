#pragma once
// A column header: items with a text, a width, user data and sort flags, laid
// side by side from the left. Attributes: "itemSkin" (states 0 normal, 1 hover,
// 2 pushed), "sortSkin", "fixWidth" (widths cannot be dragged),
// "itemSwapEnable" (items can be dragged to another place), "sortHeader"
// (a click fires EVT_HEADER_CLICK). Its "items" child lists "item" elements:
// the text (blanks at both ends stripped, through the string table and the
// translator), "width" (default 50), "userData", "sortFlag".
#include "kit/SWindow.h"

#include <vector>

struct SHeaderItem {
    SStringW text;
    int width = 50;
    unsigned userData = 0;
    unsigned sortFlag = 0;
};

struct EventHeaderClick : EventArgs {
    EventHeaderClick(SWindow* s, int item) : EventArgs(EVT_HEADER_CLICK, s), iItem(item) {}
    int iItem;
};
struct EventHeaderItemChanged : EventArgs {
    EventHeaderItemChanged(SWindow* s, int item, int width)
        : EventArgs(EVT_HEADER_ITEMCHANGED, s), iItem(item), nWidth(width) {}
    int iItem;
    int nWidth;
};
struct EventHeaderItemSwap : EventArgs {
    EventHeaderItemSwap(SWindow* s, int from, int to)
        : EventArgs(EVT_HEADER_ITEMSWAP, s), iOldIndex(from), iNewIndex(to) {}
    int iOldIndex;
    int iNewIndex;
};

class SHeaderCtrl : public SWindow {
    SKIT_CLASS(SHeaderCtrl, SWindow, L"header")
public:
    bool SetAttribute(const SStringW& name, const SStringW& value, bool loading = false) override;
    int GetItemCount() const { return static_cast<int>(m_items.size()); }
    const SHeaderItem& GetItem(int index) const {
        return m_items.at(static_cast<std::size_t>(index));
    }
    virtual void InsertItem(int index, const SHeaderItem& item);
    // Fires EVT_HEADER_ITEMCHANGED when the width changes.
    void SetItemWidth(int index, int width);
    void SetItemSort(int index, unsigned sortFlag);
    // Moves item from to index to and fires EVT_HEADER_ITEMSWAP.
    void SwapItems(int from, int to);
    // The item's rectangle in host coordinates.
    QRect GetItemRect(int index) const;
    int GetTotalWidth() const;
    // The item under pt, -1 for none.
    int HitItem(const QPoint& pt) const;
    bool IsFixWidth() const { return m_fixWidth; }
    void SetFixWidth(bool fix) { m_fixWidth = fix; }

    void OnLButtonDown(const QPoint& pt) override;
    void OnMouseMove(const QPoint& pt) override;
    void OnLButtonUp(const QPoint& pt) override;

protected:
    bool OnChildXml(pugi::xml_node node) override;
    void OnPaint(QPainter& p) override;
    // Draws one item into rc in a skin state.
    virtual void DrawItem(QPainter& p, const QRect& rc, int index, int state);

    std::vector<SHeaderItem> m_items;

private:
    // The item whose right edge is within a few px of pt, -1 for none.
    int HitDivider(const QPoint& pt) const;

    std::shared_ptr<ISkin> m_itemSkin;
    std::shared_ptr<ISkin> m_sortSkin;
    bool m_fixWidth = false;
    bool m_swapEnable = false;
    bool m_sortHeader = true;
    int m_pressed = -1; // the item pressed
    int m_sizing = -1;  // the item whose width is dragged
    QPoint m_pressPt;
    int m_pressWidth = 0;
};
