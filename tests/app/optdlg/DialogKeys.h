#pragma once
// Where the keyboard focus is, and keys typed into the dialogs.
#include "kit/KitTestApp.h"
#include "kit/SHostWnd.h"

#include <QString>

// The control with the keyboard focus: the one whose field or list has Qt's
// focus, or the dialog's focused control while its window holds the keys;
// "<none>" when neither.
QString FocusedName(SHostWnd& dlg);
// A field with the keyboard shows its whole text selected; a list has no text.
bool WholeTextSelected();
// Types the characters; '\t' is Tab.
void TypeKeys(const QString& keys);
