#pragma once
// Helpers over kit controls shared by several dialogs.
#include "kit/SControls.h"
#include "kit/SHostWnd.h"

#include <QRect>
#include <QSize>

// Subscribed to "on_combobox_sel_change": a cleared selection selects entry 0
// again and returns false; a real selection returns true.
bool EnsureComboSelection(EventArgs* evt);
// Cancels the context menu of every edit in the window's tree.
void DisableEditContextMenu(SWindow* window);
// The path shortened in its middle with "..." to the control's client width.
SStringW CompactPathToWidth(const SWindow* control, const SStringW& path);
// The text cut with "..." to the control's client width; empty when not even that fits.
SStringW EllipsizeToWidth(const SWindow* control, const SStringW& text);
// Scrolls a panel so its child item shows (to its start, or just to its end).
void ScrollItemIntoView(SScrollView* panel, int item, bool vertical, bool toStart);
// Moves the rectangle inside the bounds; false, unchanged, when it is larger.
bool ClampRectInto(QRect& rc, const QRect& bounds);
// Selects the first entry whose text equals the text exactly.
bool SelectItemByText(SComboBox* list, const SStringW& text);
// floor(value x percent / 100 + 0.5) in single precision.
int ScalePercent(int value, int percent);
bool BringWindowToFront(HWND hwnd);
// Sets text and tip; a focused edit whose selection was empty at 0 gets all
// the new text selected. 1 when the selection was set, else 0.
int SetEditTextKeepSelection(SEdit* edit, const SStringW& text);
