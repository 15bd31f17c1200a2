#pragma once
// The accelerator text a key press stands for, as layouts write it in "accel":
// "esc", "enter", "space", "left", "right", "ctrl+" and a letter, or the
// lower-case character typed; empty for any other key.
#include "foundation/SString.h"

#include <QString>
#include <Qt>

SStringW KeyAccel(int key, Qt::KeyboardModifiers mods, const QString& text);
