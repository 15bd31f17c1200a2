#pragma once
// Which files the editor opens: the openable extensions of the format
// catalogue, the open dialog's filters and the checks of a dropped file.
#include "foundation/SString.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

class CFileImportHelper {
public:
    static CFileImportHelper& Instance();

    // "All Support" with every openable extension ("*.aac;*.ac3;...;"), then
    // MP3, WAV, WMA, AC3 and FLAC.
    std::vector<std::pair<std::wstring, std::wstring>> OpenFilters() const;
    // The path a drop may import, or empty with the refusal (untranslated) in
    // reason: several files, a folder, an extension that cannot be opened.
    SStringW CheckDroppedFiles(const std::vector<SStringW>& files, SStringW& reason) const;
    // Whether the path's lower-cased extension can be opened.
    bool IsSupported(const SStringW& path) const;

private:
    CFileImportHelper();
    std::map<SStringW, SStringW> m_openable; // lower-case extension -> itself
};
