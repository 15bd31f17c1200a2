#pragma once
// The multi-column list with multi-selection (Ctrl toggles, Shift extends, a
// rubber band on empty space or an unselected row), rows reordered by dragging
// a selected row (after 100 ms held) with a drop line, hot tracking and a
// divider skin between rows. Attributes: "hotTrack", "dividerSkin",
// "dividerSize", "wantTab", "canSwapItem" (1), "colorSwapLine" (opaque
// black), "colorDropBk" (alpha 0: an invisible band until a colour with alpha
// is given), "dropBkAlpha" (88; 255 uses the colour's own alpha),
// "hscrollshow", "vscrollshow", "droplineheight" (1 px), "headerHeight".
// Without an adapter it ignores the mouse and keys.
#include "kit/SMCListView.h"

#include <cstdint>

constexpr int EVT_LV_SELCHANGING = 15100;
constexpr int EVT_LV_SELCHANGED = 15101;

// "on_listview_select_changing": a handler sets bCancel to keep the old row.
struct EventLVSelChanging : EventArgs {
    EventLVSelChanging(SWindow* s, int oldSel, int newSel)
        : EventArgs(EVT_LV_SELCHANGING, s), iOldSel(oldSel), iNewSel(newSel) {}
    int iOldSel;
    int iNewSel;
    bool bCancel = false;
};

// "on_listview_select_changed".
struct EventLVSelChanged : EventArgs {
    EventLVSelChanged(SWindow* s, int oldSel, int newSel)
        : EventArgs(EVT_LV_SELCHANGED, s), iOldSel(oldSel), iNewSel(newSel) {}
    int iOldSel;
    int iNewSel;
};

class SMCListViewEx : public SMCListView {
    SKIT_CLASS(SMCListViewEx, SMCListView, L"mclistviewex")
public:
    static constexpr int kBandTimer = 110;
    static constexpr int kBandTimerMs = 10;
    static constexpr std::int64_t kDragDelayMs = 100;
    static constexpr int kScrollUpdateMs = 40;

    SMCListViewEx();
    // An empty "colorSwapLine" or "colorDropBk" is refused.
    bool SetAttribute(const SStringW& name, const SStringW& value, bool loading = false) override;
    // Makes index the current row (beyond the rows: nothing). A handler of the
    // changing event that cancels keeps list and adapter on the old row.
    void SetSel(int index);
    int GetSel() const { return m_sel; }
    bool IsDragging() const { return m_dragging; }
    bool IsBandActive() const { return m_band; }

    void OnMouseHover() override;
    void OnMouseLeave() override;
    bool OnKeyDown(int key, const QString& text) override;
    void OnKillFocus() override;
    void OnSetFocus() override;
    void OnTimer(int id) override;
    bool IsFocusable() const override { return true; }

protected:
    void OnClientLButtonDown(const QPoint& pt) override;
    void OnClientMouseMove(const QPoint& pt) override;
    void OnClientLButtonUp(const QPoint& pt) override;
    void OnPaintOver(QPainter& p) override;

private:
    void SetHover(int index);
    // Hands the host's tip the tip of the hovered row's window under pt.
    void UpdateTip(const QPoint& pt);
    // Selects index and scrolls it into view; nothing for -1.
    void MoveSel(int index);
    // A press on the row at pt without a move: it gets the press now and the
    // release with the list's, and it becomes the only selected row.
    void ClickRow(int index, const QPoint& pt);
    // The hovered row gets the press; the list takes the focus back after it.
    void PressRow(const QPoint& pt);
    void EndBand();
    QRect BandRect() const;

    SColor m_swapLine = RGBA(0, 0, 0, 255);
    SColor m_dropBk = RGBA(0, 0, 0xFF, 0);
    int m_dropBkAlpha = 88;
    int m_dropLineHeight = 1;
    int m_hotTrack = 0;
    int m_wantTab = 0;
    int m_canSwap = 1;
    std::shared_ptr<ISkin> m_dividerSkin;

    int m_sel = -1;
    int m_hover = -1;
    SWindow* m_tipSource = nullptr; // whose tip the host's tip shows; null: the list's
    int m_tipRow = -1;              // the row m_tipSource showed then
    bool m_buttonDown = false;
    std::int64_t m_pressTime = 0; // 0: no press recorded
    int m_pressRow = -1;
    bool m_dragging = false;
    bool m_moved = false;
    bool m_dropAbove = false;
    bool m_band = false;
    QPoint m_bandStart;
    QPoint m_bandPoint;
    bool m_beyondTop = false;
    bool m_beyondBottom = false;
};
