#pragma once
// Push buttons: a click (press and release inside) fires EVT_CMD; in a dialog
// Space and Enter press a focused button. "focusable" "0" keeps a press from
// taking the focus and the button out of the tab chain.
#include "kit/SWindow.h"

class SButton : public SWindow {
    SKIT_CLASS(SButton, SWindow, L"button")
public:
    SButton();
    bool SetAttribute(const SStringW& name, const SStringW& value, bool loading = false) override;
    void OnLButtonUp(const QPoint& pt) override;
    bool OnKeyDown(int key, const QString& text) override;
    bool IsFocusable() const override { return m_focusable; }
    bool IsTabStop() const override { return m_focusable && InKeyboardDialog(); }

private:
    bool m_focusable = true;
};

// A button drawn by its skin alone.
class SImageButton : public SButton {
    SKIT_CLASS(SImageButton, SButton, L"imgbtn")
};
