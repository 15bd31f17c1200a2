#include "kit/SStatic.h"

#include "kit/SHostWnd.h"

#include <QCursor>

void SCaption::OnLButtonDown(const QPoint& pt) {
    SWindow::OnLButtonDown(pt);
    if (GetHost())
        GetHost()->BeginDragMove(QCursor::pos());
}

void SCaption::OnLButtonDblClk(const QPoint&) {
    if (GetHost())
        GetHost()->ToggleMaximize();
}
