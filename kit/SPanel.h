#pragma once
// A panel with horizontal scroll information and a skinned horizontal bar at
// its bottom ("sbSkin", "sbWidth"). A derived control writes the information
// itself and calls UpdateScrollBar; the bar's events reach OnScroll.
#include "kit/SScrollBarLook.h"
#include "kit/SWindow.h"

#include <algorithm>
#include <cstdint>
#include <limits>

// Scroll-bar event codes.
enum : int {
    SB_LINEUP = 0,
    SB_LINEDOWN = 1,
    SB_PAGEUP = 2,
    SB_PAGEDOWN = 3,
    SB_THUMBPOSITION = 4,
    SB_THUMBTRACK = 5,
    SB_TOP = 6,
    SB_BOTTOM = 7,
    SB_ENDSCROLL = 8,
};

// Virtual pixels; a position runs from min to max - page + 1.
struct SScrollInfo {
    std::int64_t min = 0;
    std::int64_t max = 0;
    std::int64_t page = 0;
    std::int64_t pos = 0;
    bool shown = false; // the bar is drawn and takes its height from the client area
};

class SPanel : public SWindow {
    SKIT_CLASS(SPanel, SWindow, L"panel")
public:
    bool SetAttribute(const SStringW& name, const SStringW& value, bool loading = false) override;
    SScrollInfo& HorzScroll() { return m_horz; }
    const SScrollInfo& HorzScroll() const { return m_horz; }
    // Applies written scroll information: lays the client area out again and repaints.
    void UpdateScrollBar();
    // The window less the bar when it is shown.
    QRect GetViewRect() const;
    // The view less the padding: where children and content go.
    QRect GetClientRect() const override;
    QRect GetBarRect() const;
    QRect GetThumbRect() const;
    int GetBarHeight() const { return m_bar.Thickness(GetScale()); }

    // A bar event (code SB_*, pos the thumb's position for the thumb codes);
    // true when handled. The panel moves the position, clamped, and repaints.
    virtual bool OnScroll(bool vertical, int code, std::int64_t pos);
    // At most one synchronous repaint per interval (default 0: every call);
    // true when it repainted now.
    void SetScrollUpdateInterval(int ms) { m_updateInterval = ms; }
    bool UpdateThrottled();

    // Presses on the bar drive it; all others reach the OnClient handlers.
    void OnLButtonDown(const QPoint& pt) final;
    void OnMouseMove(const QPoint& pt) final;
    void OnLButtonUp(const QPoint& pt) final;
    SWindow* HitTest(const QPoint& pt) override;

protected:
    virtual void OnClientLButtonDown(const QPoint& pt) { SWindow::OnLButtonDown(pt); }
    virtual void OnClientMouseMove(const QPoint& pt) { SWindow::OnMouseMove(pt); }
    virtual void OnClientLButtonUp(const QPoint& pt) { SWindow::OnLButtonUp(pt); }
    void OnPaintOver(QPainter& p) override;

private:
    std::int64_t LastPos() const { return std::max(m_horz.min, m_horz.max - m_horz.page + 1); }
    SScrollBarLook m_bar;
    SScrollInfo m_horz;
    int m_updateInterval = 0;
    std::int64_t m_lastUpdate = std::numeric_limits<std::int64_t>::min() / 2;
    bool m_dragThumb = false;
    int m_dragStartX = 0;
    std::int64_t m_dragStartPos = 0;
};
