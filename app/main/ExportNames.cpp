#include "app/main/ExportNames.h"

#include "app/SDlgSave.h"

#include "engine/codec/CAudioFormat.h"
#include "foundation/ProgramFolders.h"
#include "foundation/TextFormat.h"
#include "kit/KitDefs.h"

SStringW ProposeExportName(const SStringW& sourcePath, int counter) {
    return FormatWString(L"%ls_%d", GetFileNameNoExt(sourcePath).c_str(), counter);
}

int ExportFormatId(const SStringW& format) {
    const SStringW wanted = ToLower(format);
    int id = kNoFormatId;
    for (const CAudioFormat& row : GetFormatCatalog())
        if (row.extension == wanted)
            id = row.formatId;
    return id;
}

bool BuildExportPath(const SStringW& folder, const SStringW& name, const SStringW& format,
                     std::wstring& out) {
    if (folder.empty() || !IsValidAudioName(name) || !IsValidAudioName(format))
        return false;
    const bool endsWithSlash = folder.back() == L'/';
    out = folder + (endsWithSlash ? L"" : L"/") + name + L"." + format;
    return true;
}
