#pragma once
// The program's own, the current and the system's folders. Folders end in '/'.
#include <string>

// The program's file, from /proc/self/exe.
bool GetExePath(std::wstring& out);
bool GetExeFolder(std::wstring& out);
bool GetCurrentDir(std::wstring& out);
// The folder of the system's shared libraries.
bool GetSystemDir(std::wstring& out);
// $XDG_DATA_HOME, by default ~/.local/share/; empty when neither is known.
std::wstring GetLocalAppDataFolder();
// The temp folder with links resolved; empty when it does not exist.
std::wstring GetTempPathLong();
