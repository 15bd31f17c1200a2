#pragma once
// A panel with a rounded background under its own paint.
// "round": corner radius as a layout size (10 dp by default);
// "colorRoundBkgnd": the fill; none (the default) draws only what a window draws.
#include "kit/SWindow.h"

class SWindowEx : public SWindow {
    SKIT_CLASS(SWindowEx, SWindow, L"windowex")
public:
    bool PassesPressToCaption() const override { return true; }
    // An empty "colorRoundBkgnd" is refused and changes nothing.
    bool SetAttribute(const SStringW& name, const SStringW& value, bool loading = false) override;

protected:
    void OnPaint(QPainter& p) override;

private:
    SLayoutSize m_round{10, SLayoutSize::kDp};
    SColor m_roundBkColor = CR_INVALID;
};
