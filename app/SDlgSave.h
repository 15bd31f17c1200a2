#pragma once
// The export dialog: name, format, quality and folder of one export.
#include <string>

// A name the export may use as a file title in its folder: not empty, not "."
// or "..", and without '/' or NUL, so the output stays in the chosen folder.
// Every other name (spaces, dots, any script) is valid as typed.
bool IsValidAudioName(const std::wstring& name);
