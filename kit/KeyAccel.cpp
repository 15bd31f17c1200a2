/*
 * Maps a Qt key press to the accelerator text that layouts use.
 */
#include "kit/KeyAccel.h"

#include "kit/KitDefs.h"

SStringW KeyAccel(int key, Qt::KeyboardModifiers mods, const QString& text) {
    // Checked before the named keys, so Ctrl with a letter ignores the typed text; Ctrl with any
    // other key falls through.
    if (mods & Qt::ControlModifier && key >= Qt::Key_A && key <= Qt::Key_Z)
        return L"ctrl+" + SStringW(1, wchar_t(L'a' + (key - Qt::Key_A)));
    switch (key) {
    case Qt::Key_Escape:
        return L"esc";
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return L"enter";
    case Qt::Key_Space:
        return L"space";
    case Qt::Key_Left:
        return L"left";
    case Qt::Key_Right:
        return L"right";
    default:
        break;
    }
    if (!text.isEmpty() && text.at(0).isPrint())
        return FromQ(text.toLower());
    return SStringW();
}
