#pragma once
// A list of rows under a column header, driven by an adapter: row panels are
// made from the "template" child for the visible rows only and recycled per
// view type; each column's sub-window of a row (named by the adapter) is
// placed under its header column. The first child whose is-class test accepts
// "header" is the header; without one the control is not made. Attributes:
// "headerHeight" (30 dp), "dividerSize" (the gap below each row). Template
// attributes: "itemHeight" > 0 gives every row that height, otherwise rows
// start at "defHeight" (30 dp) and a row may be given its own.
#include "kit/SHeaderCtrl.h"
#include "kit/SWindow.h"

#include <map>
#include <memory>
#include <vector>

class IMcAdapterObserver {
public:
    virtual ~IMcAdapterObserver() = default;
    virtual void OnDataSetChanged() = 0;
    virtual void OnDataSetInvalidated() = 0;
    virtual void OnItemChanged(int index) = 0;
};

// The data behind the list. The selection roles belong to the adapter, so its
// data can keep the selection when rows are re-sorted.
class IMcAdapter {
public:
    virtual ~IMcAdapter() = default;
    void RegisterObserver(IMcAdapterObserver* observer) { m_observer = observer; }
    void UnregisterObserver(IMcAdapterObserver* observer) {
        if (m_observer == observer)
            m_observer = nullptr;
    }
    virtual int GetCount() const = 0;
    virtual int GetViewTypeCount() const { return 1; }
    virtual int GetItemViewType(int) const { return 0; }
    // Fills the row panel made from tmpl with row index's data.
    virtual void GetView(int index, SWindow* panel, pugi::xml_node tmpl) = 0;
    // The name of column's sub-window in a row panel.
    virtual SStringW GetColumnName(int column) const = 0;
    // Re-sorts by a clicked column; flags are every column's sort flag, in header
    // order, to be updated. True when the data were re-sorted.
    virtual bool OnSort(int, std::vector<unsigned>&) { return false; }
    virtual void SetCurSel(int) {}
    virtual bool IsSelected(int) const { return false; }
    // Selects index alone; -1 clears the selection.
    virtual void SelectOnly(int) {}
    virtual void Toggle(int) {}
    virtual void ExtendTo(int) {}
    virtual void EndGesture() {}
    // Moves the selected rows before target (-1: to the end).
    virtual void MoveSelected(int) {}

protected:
    void NotifyDataSetChanged() {
        if (m_observer)
            m_observer->OnDataSetChanged();
    }
    void NotifyItemChanged(int index) {
        if (m_observer)
            m_observer->OnItemChanged(index);
    }

private:
    IMcAdapterObserver* m_observer = nullptr;
};

// One row; its index is the row it shows.
class SItemPanel : public SWindow {
    SKIT_CLASS(SItemPanel, SWindow, L"itemPanel")
public:
    int index = -1;
    int viewType = 0;
};

class SMCListView : public SWindow, private IMcAdapterObserver {
    SKIT_CLASS(SMCListView, SWindow, L"mclistview")
public:
    SMCListView();
    ~SMCListView() override;
    bool InitFromXml(pugi::xml_node node) override;
    bool SetAttribute(const SStringW& name, const SStringW& value, bool loading = false) override;

    void SetAdapter(std::shared_ptr<IMcAdapter> adapter);
    IMcAdapter* GetAdapter() const { return m_adapter.get(); }
    SHeaderCtrl* GetHeader() const { return m_header; }
    int GetCount() const { return m_adapter ? m_adapter->GetCount() : 0; }
    // Rebuilds the visible rows from the adapter.
    void Refresh();

    // Rows below the header, in host coordinates.
    QRect GetRowsRect() const;
    // A row's rectangle at the current scroll position.
    QRect GetItemRect(int index) const;
    // The row under pt, -1 for none.
    int IndexAt(const QPoint& pt) const;
    // The panel showing a visible row, null otherwise.
    SItemPanel* GetPanel(int index) const;
    // Gives a row of a flexible list its own height.
    void SetItemHeight(int index, int height);

    int GetScrollPos() const { return m_scrollY; }
    void SetScrollPos(int pos);
    // By whole rows (the first row's height), positive downwards.
    void ScrollLines(int lines);
    int GetMaxScrollPos() const;

    void UpdateChildrenPosition() override;
    SWindow* HitTest(const QPoint& pt) override;
    bool OnMouseWheel(int delta, UINT keys) override;

protected:
    int DividerPx() const { return ToPx(m_dividerSize); }
    virtual void OnHeaderClick(int column);

private:
    void OnDataSetChanged() override { Refresh(); }
    void OnDataSetInvalidated() override { Refresh(); }
    void OnItemChanged(int) override { Invalidate(); }
    int RowTop(int index) const;
    int RowHeight(int index) const;
    int TotalHeight() const;
    SItemPanel* TakePanel(int viewType);
    void PlaceColumns(SItemPanel& panel, const QRect& row);

    std::shared_ptr<IMcAdapter> m_adapter;
    SHeaderCtrl* m_header = nullptr;
    pugi::xml_document m_template;
    SLayoutSize m_headerHeight{30, SLayoutSize::kDp};
    SLayoutSize m_dividerSize{0, SLayoutSize::kPx};
    SLayoutSize m_itemHeight{0, SLayoutSize::kPx}; // 0: flexible rows
    SLayoutSize m_defHeight{30, SLayoutSize::kDp};
    std::map<int, int> m_heights;      // rows of a flexible list with their own height, px
    std::vector<SItemPanel*> m_panels; // children, shown or spare
    int m_scrollY = 0;
};
