/*
 * Hands a caption's press to its host window to start a move, and its double click to maximise or
 * restore, whenever a host is attached.
 */
#include "kit/SStatic.h"

#include "kit/SHostWnd.h"

void SCaption::OnLButtonDown(const QPoint& pt) {
    SWindow::OnLButtonDown(pt);
    if (GetHost())
        GetHost()->BeginDragMove(pt);
}

void SCaption::OnLButtonDblClk(const QPoint&) {
    if (GetHost())
        GetHost()->ToggleMaximize();
}
