#pragma once
// Whether the desktop can show see-through windows. Under X11 that needs a
// running compositor; without one, the see-through parts of a window come out black.

bool CanShowTranslucentWindows();
