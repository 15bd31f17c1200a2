#pragma once
// Measuring text in a control's font, for every floor that draws text.
#include "foundation/SString.h"

#include <QSize>

class SWindow;

// The text's size in the control's font; {0, 0} for an empty text or no control.
// With splitting, each "\n" piece is measured: the widest piece, the summed heights.
QSize MeasureText(const SStringW& text, bool splitLines, const SWindow* control);
