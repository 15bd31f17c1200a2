#pragma once
// The program's tips: every dialog and main window made after this shows the
// tips of its controls in the program's own tip window.
void InstallProgramTooltips();
