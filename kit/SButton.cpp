#include "kit/SButton.h"

SButton::SButton() {
    m_align = Qt::AlignHCenter;
}

void SButton::OnLButtonUp(const QPoint& pt) {
    bool clicked = m_pushed && GetWindowRect().contains(pt);
    SWindow::OnLButtonUp(pt);
    if (clicked)
        FireCommand();
}
