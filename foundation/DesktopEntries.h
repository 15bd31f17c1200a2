#pragma once
// Start at login and launchers, as the desktop knows them: XDG autostart
// entries ($XDG_CONFIG_HOME/autostart/NAME.desktop) and .desktop launchers.
#include <string>

// An autostart entry of that name exists. False for a name that is empty or
// not a plain file name.
bool IsInAutorun(const std::wstring& name);
// add writes the entry NAME.desktop that runs command (a command line in the
// desktop entry's syntax) at login, making the folder when needed; otherwise
// removes it. False for an empty or not plain name, text with control
// characters, or a failed write or removal (a missing entry counts as removed).
bool SetAutorun(bool add, const std::wstring& name, const std::wstring& command);

// A launcher at linkPath that starts target (quoted as one argument) followed
// by arguments, in the launcher's folder, with description and the icon file
// iconPath. iconIndex has no counterpart: icon files hold one picture. Missing
// folders of linkPath are made first. False when the folder cannot be had, a
// text holds control characters or the file cannot be written.
bool CreateShortcut(int iconIndex, const std::wstring& linkPath, const std::wstring& target,
                    const std::wstring& arguments, const std::wstring& description,
                    const std::wstring& iconPath);
