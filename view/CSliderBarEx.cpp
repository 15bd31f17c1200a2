/*
 * Reports the slider's position once more after the base class has handled the button release.
 */
#include "view/CSliderBarEx.h"

void CSliderBarEx::OnLButtonUp(const QPoint& pt) {
    SSliderBar::OnLButtonUp(pt);
    FirePos();
}
