/*
 * Keeps one map of openable extensions, built once on first use, and answers the filter, support
 * and drop checks from it.
 */
#include "app/main/CFileImportHelper.h"

#include "engine/codec/CAudioFormat.h"
#include "foundation/ProgramFolders.h"
#include "foundation/TextConvert.h"
#include "kit/KitDefs.h"

#include <filesystem>

CFileImportHelper& CFileImportHelper::Instance() {
    static CFileImportHelper helper;
    return helper;
}

CFileImportHelper::CFileImportHelper() : m_openable(BuildOpenableFormatMap()) {}

std::vector<std::pair<std::wstring, std::wstring>> CFileImportHelper::OpenFilters() const {
    std::wstring all;
    // The map is ordered, so the "All Support" pattern lists the extensions sorted, each ending in
    // ";".
    for (const auto& entry : m_openable)
        all += L"*." + entry.first + L";";
    return {{L"All Support", ToLower(all)},
            {L"MP3", L"*.mp3"},
            {L"WAV", L"*.wav"},
            {L"WMA", L"*.wma"},
            {L"AC3", L"*.ac3"},
            {L"FLAC", L"*.flac"}};
}

bool CFileImportHelper::IsSupported(const SStringW& path) const {
    return m_openable.count(ToLower(GetFileExtension(path))) > 0;
}

SStringW CFileImportHelper::CheckDroppedFiles(const std::vector<SStringW>& files,
                                              SStringW& reason) const {
    reason.clear();
    // Several files are refused before the empty check; an empty list or an empty first path
    // returns empty with no reason set.
    if (files.size() > 1) {
        reason = L"Editing multiple files at the same time is not supported";
        return {};
    }
    if (files.empty() || files.front().empty())
        return {};
    const SStringW& path = files.front();
    std::error_code ec;
    // With the error_code overload, a path that cannot be queried counts as not a folder and goes
    // on to the extension check.
    if (std::filesystem::is_directory(WideToUtf8(path), ec)) {
        reason = L"The operation of dragging a folder is not supported";
        return {};
    }
    if (!IsSupported(path)) {
        reason = L"Please add a supported file format!!";
        return {};
    }
    return path;
}
