#pragma once
// The program's icon on a window's title bar and task-bar entry, for the
// windows whose layout names it.
class SHostWnd;

// Sets the icon on the window's widget; a window not yet made is left alone.
void SetProgramIcon(SHostWnd& window);
