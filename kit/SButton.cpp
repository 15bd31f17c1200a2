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

bool SButton::SetAttribute(const SStringW& name, const SStringW& value, bool loading) {
    if (name != L"focusable")
        return SWindow::SetAttribute(name, value, loading);
    m_focusable = ParseBoolAttr(value);
    return true;
}
