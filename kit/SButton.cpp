/*
 * Turns a release inside the button, or Space or Enter in a dialog, into its command, and reads
 * "focusable" for IsFocusable and IsTabStop.
 */
#include "kit/SButton.h"

SButton::SButton() {
    m_align = Qt::AlignHCenter;
}

void SButton::OnLButtonUp(const QPoint& pt) {
    // Read before the base handler runs, so it sees the press state from before the release.
    bool clicked = m_pushed && GetWindowRect().contains(pt);
    SWindow::OnLButtonUp(pt);
    if (clicked)
        FireCommand();
}

bool SButton::OnKeyDown(int key, const QString&) {
    const bool press = key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter;
    if (!press || !IsTabStop())
        return false;
    FireCommand();
    return true;
}

bool SButton::SetAttribute(const SStringW& name, const SStringW& value, bool loading) {
    if (name != L"focusable")
        return SWindow::SetAttribute(name, value, loading);
    m_focusable = ParseBoolAttr(value);
    return true;
}
