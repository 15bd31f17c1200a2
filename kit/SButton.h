#pragma once
// Push buttons: a click (press and release inside) fires EVT_CMD.
#include "kit/SWindow.h"

class SButton : public SWindow {
    SKIT_CLASS(SButton, SWindow, L"button")
public:
    SButton();
    void OnLButtonUp(const QPoint& pt) override;
    bool IsFocusable() const override { return true; }
};

// A button drawn by its skin alone.
class SImageButton : public SButton {
    SKIT_CLASS(SImageButton, SButton, L"imgbtn")
};
