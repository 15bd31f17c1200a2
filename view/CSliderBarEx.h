#pragma once
// A slider that reports its value once more when the button is released, so a
// drag or a click on the rail always ends with one event carrying the final value.
#include "kit/SSliderBar.h"

class CSliderBarEx : public SSliderBar {
    SKIT_CLASS(CSliderBarEx, SSliderBar, L"sliderbarEx")
public:
    void OnLButtonUp(const QPoint& pt) override;
};
