/*
 * Builds the names an export needs. It proposes a title from the source's file name and a counter,
 * looks a format id up by its extension text, and joins folder, title and extension into an output
 * path only after the title and the extension pass the audio-name check.
 */
#include "app/main/ExportNames.h"

#include "app/SDlgSave.h"

#include "engine/codec/CAudioFormat.h"
#include "foundation/ProgramFolders.h"
#include "foundation/TextFormat.h"

SStringW ProposeExportName(const SStringW& sourcePath, int counter) {
    return FormatWString(L"%ls_%d", GetFileNameNoExt(sourcePath).c_str(), counter);
}

int ExportFormatId(const SStringW& format) {
    return FindFormatByExtension(format).formatId;
}

bool BuildExportPath(const SStringW& folder, const SStringW& name, const SStringW& format,
                     std::wstring& out) {
    if (folder.empty() || !IsValidAudioName(name) || !IsValidAudioName(format))
        return false;
    const bool endsWithSlash = folder.back() == L'/';
    // A folder that already ends in '/' gets no second slash: "C:/out/" or "C:/out" with "a" and
    // "mp3" both give "C:/out/a.mp3".
    out = folder + (endsWithSlash ? L"" : L"/") + name + L"." + format;
    return true;
}
