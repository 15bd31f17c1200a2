#pragma once
// Progress bar and slider. A slider's thumb moved by the user fires
// EVT_SLIDER_POS for every new value; SetValue from code fires nothing. In a
// dialog the arrow keys, Page Up/Down, Home and End move a focused slider's
// thumb as a drag does.
// Skins: "skinBkgnd" (rail), "skinPos" (filled part), "skinThumb".
#include "kit/SWindow.h"

class SProgress : public SWindow {
    SKIT_CLASS(SProgress, SWindow, L"progress")
public:
    bool SetAttribute(const SStringW& name, const SStringW& value, bool loading = false) override;
    void SetRange(int minValue, int maxValue);
    void GetRange(int& minValue, int& maxValue) const;
    int GetValue() const { return m_value; }
    // Clamped into the range; no event.
    void SetValue(int value);

protected:
    void OnPaint(QPainter& p) override;
    virtual QRect RailRect() const;
    int ValueToPos(int value, const QRect& rail) const;
    std::shared_ptr<ISkin> m_skinBkgnd, m_skinPos;
    int m_min = 0, m_max = 100, m_value = 0;
};

class SSliderBar : public SProgress {
    SKIT_CLASS(SSliderBar, SProgress, L"sliderbar")
public:
    bool SetAttribute(const SStringW& name, const SStringW& value, bool loading = false) override;
    void OnLButtonDown(const QPoint& pt) override;
    void OnMouseMove(const QPoint& pt) override;
    void OnLButtonUp(const QPoint& pt) override;
    bool OnKeyDown(int key, const QString& text) override;
    // Only a dialog's sliders take the focus: elsewhere a click leaves it.
    bool IsFocusable() const override { return InKeyboardDialog(); }
    bool IsTabStop() const override { return InKeyboardDialog(); }
    // Round the thumb.
    QRect FocusMarkRect() const override { return ThumbRect(); }
    int FocusMarkRadius() const override { return ThumbRect().width() / 2; }
    bool IsThumbDragging() const { return m_dragging; }

protected:
    void OnPaint(QPainter& p) override;
    // Inset by the thumb, so the thumb stays whole at both ends.
    QRect RailRect() const override;
    // A slider that cannot be dragged (disabled) is drawn as a plain bar,
    // without a knob that invites a drag.
    bool HasThumb() const;
    void FirePos();

private:
    QSize ThumbSize() const;
    QRect ThumbRect() const;
    int PosToValue(int x) const;
    void MoveTo(const QPoint& pt);
    // The value a key moves the thumb to; false for other keys.
    bool KeyTarget(int key, int& value) const;
    // A new value from the user: set and reported.
    void MoveToValue(int value);
    std::shared_ptr<ISkin> m_skinThumb;
    bool m_dragging = false;
};
