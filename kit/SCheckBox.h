#pragma once
// Check and radio controls: the skin's box at the left, the text beside it.
// The skin holds 8 states: the four plain ones, then the same four checked.
#include "kit/SWindow.h"

class SCheckBox : public SWindow {
    SKIT_CLASS(SCheckBox, SWindow, L"check")
public:
    void OnLButtonUp(const QPoint& pt) override;
    QSize GetDesiredSize(int wLimit, int hLimit) const override;
    bool IsFocusable() const override { return true; }

protected:
    // A user click changes the check; code uses SetCheck and fires nothing.
    virtual void OnUserClick() { SetCheck(!IsChecked()); }
    void OnPaint(QPainter& p) override;
    int GetState() const override;
};

// Checking a radio clears the other radios of the same parent.
class SRadioBox : public SCheckBox {
    SKIT_CLASS(SRadioBox, SCheckBox, L"radio")
public:
    void SetCheck(bool checked) override;

protected:
    void OnUserClick() override { SetCheck(true); }
};
