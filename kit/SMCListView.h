#pragma once
// A list of rows under a column header, driven by an adapter: row panels are
// made from the "template" child for the visible rows only and recycled per
// view type; each column's sub-window of a row (named by the adapter) is
// placed under its header column. The first child whose is-class test accepts
// "header" is the header; without one the control is not made. Attributes:
// "headerHeight" (30 dp), "dividerSize" (the gap below each row). Template
// attributes: "itemHeight" > 0 gives every row that height, otherwise rows
// start at "defHeight" (30 dp) and a row may be given its own. Scroll bars
// ("hscrollshow", "vscrollshow", both on; "sbSkin", "sbWidth") show when the
// rows are taller or the header wider than the view; the header scrolls
// sideways with the rows.
#include "kit/SHeaderCtrl.h"
#include "kit/SScrollAxis.h"
#include "kit/SScrollBarLook.h"
#include "kit/SWindow.h"

#include <cstdint>
#include <functional>
#include <limits>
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

// One row; its index is the row it shows. The row keeps a focus of its own
// inside the list's: keys the list hands the row go to its focused child.
// The list hands the row its mouse too, at host coordinates as the row's
// windows are laid out: the row passes it on as a host window would, the
// window under the cursor hovered and a pressed one given the moves and the
// release.
class SItemPanel : public SWindow {
    SKIT_CLASS(SItemPanel, SWindow, L"itemPanel")
public:
    int index = -1;
    int viewType = 0;
    QRect clip; // the part of the row inside the list's view

    // child is one of the row's windows, or null.
    void SetFocusChild(SWindow* child);
    SWindow* GetFocusChild() const { return m_focusChild; }
    // The list lost the focus: the focused child loses it too and is kept.
    void SaveFocus();
    // The list has the focus again: the kept child gets it back.
    void RestoreFocus();
    // To the focused child; false when there is none or it leaves the key.
    bool OnKeyDown(int key, const QString& text) override;

    void OnLButtonDown(const QPoint& pt) override;
    void OnLButtonUp(const QPoint& pt) override;
    void OnMouseMove(const QPoint& pt) override;
    // The cursor left the row: so did its hovered window, and a press in the
    // row ends without a click.
    void OnMouseLeave() override;
    // The row went out of view: it keeps no focus, hover or press.
    void Forget();

protected:
    void OnPaint(QPainter& p) override;

private:
    // The enabled window of the row under pt (the row itself when no child
    // is), null outside the row.
    SWindow* WindowAt(const QPoint& pt);
    // w when it is still the row or one of its windows (a refill may have
    // destroyed it), else null.
    SWindow* Live(SWindow* w) const;
    void SetHoverChild(SWindow* child);
    // A press or release handed to w, which may be the row itself.
    void Press(SWindow* w, const QPoint& pt);
    void Release(SWindow* w, const QPoint& pt);

    SWindow* m_focusChild = nullptr;
    SWindow* m_savedFocus = nullptr;
    SWindow* m_hoverChild = nullptr; // never the row itself
    SWindow* m_pressed = nullptr;    // gets the moves and the release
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

    // Rows below the header less the scroll bars, in host coordinates.
    QRect GetRowsRect() const { return m_rowsRect; }
    // A row's rectangle at the current scroll position.
    QRect GetItemRect(int index) const;
    // The row under pt, -1 for none.
    int IndexAt(const QPoint& pt) const;
    // The panel showing a visible row, null otherwise.
    SItemPanel* GetPanel(int index) const;
    // Scrolls as little as it takes to show the whole row.
    void EnsureVisible(int index);
    // Gives a row of a flexible list its own height, px; the rows are laid out
    // again but not filled again.
    void SetItemHeight(int index, int height);

    // The first and last rows in view, even in part; -1 without rows.
    int GetTopIndex() const;
    int GetBottomIndex() const;

    // Vertical scroll position, px of rows from the top.
    int GetScrollPos() const { return m_scrollY; }
    void SetScrollPos(int pos);
    // By whole rows (the first row's height), positive downwards.
    void ScrollLines(int lines);
    // By the view's height, positive downwards.
    void ScrollPages(int pages);
    int GetMaxScrollPos() const { return m_vert.MaxPos(); }
    // Horizontal scroll position, px of columns from the left.
    int GetHScrollPos() const { return m_scrollX; }
    void SetHScrollPos(int pos);
    int GetMaxHScrollPos() const { return m_horz.MaxPos(); }
    // A scroll repaints at once at most once per interval, ms (0, the default:
    // every scroll); the scrolls inside an interval are painted together when
    // it ends, on the list's own timer.
    void SetScrollUpdateInterval(int ms) { m_updateInterval = ms; }
    // The bars' rectangles, empty when hidden.
    QRect GetVBarRect() const { return m_vert.BarRect(); }
    QRect GetHBarRect() const { return m_horz.BarRect(); }
    QRect GetVThumbRect() const { return m_vert.ThumbRect(m_scrollY, GetScale()); }
    QRect GetHThumbRect() const { return m_horz.ThumbRect(m_scrollX, GetScale()); }

    void UpdateChildrenPosition() override;
    void OnTimer(int id) override;
    SWindow* HitTest(const QPoint& pt) override;
    bool OnMouseWheel(int delta, UINT keys) override;
    // Presses on a bar drive it; all others reach the OnClient handlers.
    void OnLButtonDown(const QPoint& pt) final;
    void OnMouseMove(const QPoint& pt) final;
    void OnLButtonUp(const QPoint& pt) final;

protected:
    int DividerPx() const { return ToPx(m_dividerSize); }
    virtual void OnHeaderClick(int column);
    virtual void OnClientLButtonDown(const QPoint& pt) { SWindow::OnLButtonDown(pt); }
    virtual void OnClientMouseMove(const QPoint&) {}
    virtual void OnClientLButtonUp(const QPoint& pt) { SWindow::OnLButtonUp(pt); }
    void OnPaintOver(QPainter& p) override;

private:
    // Negative, so it is never one of a derived list's timers.
    static constexpr int kScrollRepaintTimer = -1;

    void OnDataSetChanged() override { Refresh(); }
    void OnDataSetInvalidated() override { Refresh(); }
    void OnItemChanged(int) override { Invalidate(); }
    int RowTop(int index) const;
    int RowHeight(int index) const;
    int TotalHeight() const;
    // The row whose span, gap below included, holds y (px of rows from the
    // top), clamped to the rows; -1 without rows.
    int RowAtOffset(int y) const;
    // The tops of a flexible list's rows and the end of the last, made again
    // when rows or heights changed, so finding a row is a binary search.
    const std::vector<int>& RowTops() const;
    bool RowTopsCurrent() const;
    // Decides which bars show and where the rows go.
    void LayoutBars();
    void PlaceHeader();
    // op gives each bar, vertical first, the mouse and its scroll position to
    // move; false when neither bar took it.
    bool DriveBars(const std::function<bool(SScrollAxis&, int&)>& op);
    void RepaintScrolled();
    void RepaintNow();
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
    mutable std::vector<int> m_rowTops;
    mutable bool m_rowTopsStale = true;
    mutable int m_rowTopsScale = 0;
    SScrollBarLook m_barLook;
    bool m_hscrollShow = true;
    bool m_vscrollShow = true;
    SScrollAxis m_vert{true};
    SScrollAxis m_horz{false};
    QRect m_rowsRect;
    int m_scrollY = 0;
    int m_scrollX = 0;
    int m_updateInterval = 0;
    std::int64_t m_lastScrollPaint = std::numeric_limits<std::int64_t>::min() / 2;
    bool m_repaintDue = false; // the timer paints the latest scroll
};
