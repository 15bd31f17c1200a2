#pragma once
// A vertically scrolling panel with a skinned scroll bar ("sbSkin"). Children
// are laid out on a virtual area as tall as they need and shifted by the
// scroll position.
#include "kit/SScrollAxis.h"
#include "kit/SScrollBarLook.h"
#include "kit/SWindow.h"

class SScrollView : public SWindow {
    SKIT_CLASS(SScrollView, SWindow, L"scrollview")
public:
    bool SetAttribute(const SStringW& name, const SStringW& value, bool loading = false) override;
    int GetScrollBarWidth() const;
    bool HasScrollBar() const { return m_contentHeight > GetClientRect().height(); }
    int GetScrollPos() const { return m_scrollPos; }
    void SetScrollPos(int pos);
    int GetContentHeight() const { return m_contentHeight; }
    void UpdateChildrenPosition() override;
    SWindow* HitTest(const QPoint& pt) override;
    bool OnMouseWheel(int delta, UINT keys) override;
    void OnLButtonDown(const QPoint& pt) override;
    void OnMouseMove(const QPoint& pt) override;
    void OnLButtonUp(const QPoint& pt) override;

protected:
    void OnPaintOver(QPainter& p) override;

private:
    QRect BarRect() const;
    QRect ThumbRect() const { return m_axis.ThumbRect(m_scrollPos, GetScale()); }
    SScrollBarLook m_bar;
    SScrollAxis m_axis{true};
    int m_scrollPos = 0;
    int m_contentHeight = 0;
};
