#pragma once
// Keys as the window system delivers them to the dialogs, and where the
// keyboard focus is.
#include "kit/SHostWnd.h"

#include <QString>

// The control with the keyboard focus: the one whose field or list has Qt's
// focus, or the dialog's focused control while its window holds the keys;
// "<none>" when neither.
QString FocusedName(SHostWnd& dlg);
// A field with the keyboard shows its whole text selected; a list has no text.
bool WholeTextSelected();
// A key as the window system delivers it: to the focus widget, then up to the
// window while nobody takes it.
void Press(int key, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& text = {});
// Types the characters; '\t' is Tab.
void TypeKeys(const QString& keys);
