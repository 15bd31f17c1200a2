#pragma once
// Text and caption controls.
#include "kit/SWindow.h"

class SStatic : public SWindow {
    SKIT_CLASS(SStatic, SWindow, L"text")
};

// A press on a caption moves its host window; a double click maximises or restores it.
class SCaption : public SWindow {
    SKIT_CLASS(SCaption, SWindow, L"caption")
public:
    void OnLButtonDown(const QPoint& pt) override;
    void OnLButtonDblClk(const QPoint& pt) override;
};
