#pragma once
// The steps of start-up that decide something: whether the installation is
// complete, the emptying of the temp folder, the first-run guide's flag and
// whether the main window could start.
#include <functional>
#include <string>

class CMainDlg;

// The program-data folder exists and holds "config.ini".
bool IsInstallComplete();
// The box of an incomplete installation; its button opens the product's page.
void ReportIncompleteInstall();
// Records the temp folder and deletes every file in it; subfolders stay. A
// missing temp folder is made again; anything else in its place stays.
void EmptyTempFolder();
// Shows the guide when "guide" in section "App" of the settings file is 0,
// empty, missing or not a number, then writes "1". True when it was shown.
bool RunFirstRunGuide(const std::wstring& iniPath, const std::function<void()>& showGuide);
// Makes the main window. False when it cannot be made, or when its bottom
// bar's advertising component did not load: that shows the component's box
// and leaves no window.
bool CreateMainWindow(CMainDlg& main);
