#pragma once
// Check and radio controls: the skin's box at the left, the text beside it.
// The skin holds 8 states: the four plain ones, then the same four checked.
// In a dialog Space works a focused one as a click does.
#include "kit/SWindow.h"

#include <vector>

class SCheckBox : public SWindow {
    SKIT_CLASS(SCheckBox, SWindow, L"check")
public:
    void OnLButtonUp(const QPoint& pt) override;
    bool OnKeyDown(int key, const QString& text) override;
    QSize GetDesiredSize(int wLimit, int hLimit) const override;
    bool IsFocusable() const override { return true; }
    bool IsTabStop() const override { return InKeyboardDialog(); }
    // Round the box and the text.
    QRect FocusMarkRect() const override;

protected:
    // A user click changes the check; code uses SetCheck and fires nothing.
    virtual void OnUserClick() { SetCheck(!IsChecked()); }
    // What a click does: the user's change, then the command.
    void Click();
    void OnPaint(QPainter& p) override;
    int GetState() const override;

private:
    QSize BoxSize() const;
};

// Checking a radio clears the other radios of its group: those with the same
// "group" name anywhere in the window, else its siblings without one. In a
// dialog the arrow keys choose the next or previous one of the group.
class SRadioBox : public SCheckBox {
    SKIT_CLASS(SRadioBox, SCheckBox, L"radio")
public:
    bool SetAttribute(const SStringW& name, const SStringW& value, bool loading = false) override;
    void SetCheck(bool checked) override;
    bool OnKeyDown(int key, const QString& text) override;
    // Another radio of this one's group.
    bool InGroupWith(const SWindow* other) const;

protected:
    void OnUserClick() override { SetCheck(true); }

private:
    // This radio and the others of its group, in layout order.
    std::vector<SRadioBox*> Group();
    SStringW m_group;
};
