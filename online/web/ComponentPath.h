#pragma once
// Where a component is loaded from: only the program's own folder, by absolute
// path, never a bare name (the system's libraries) or the current folder.
#include <string>

// folder (absolute; the '/' at its end may be missing) joined with fileName,
// as UTF-8 for dlopen; empty for an empty or relative folder.
std::string ComponentPath(const std::wstring& folder, const char* fileName);

// dlopen of ComponentPath with RTLD_NOW | RTLD_LOCAL and extraFlags; null when
// the path is empty or the file does not load.
void* OpenComponent(const std::wstring& folder, const char* fileName, int extraFlags = 0);

// The program's own folder; empty when it cannot be found.
std::wstring ProgramFolder();
