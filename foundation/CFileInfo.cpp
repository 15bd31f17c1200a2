/*
 * Takes a snapshot of one path with stat and statx, and derives text from it. The name parts come
 * from the stored path alone, and there is a size text and selected fields of one of three times.
 * Load resets everything first, so a failed load leaves nothing of an earlier file.
 */
#include "foundation/CFileInfo.h"

#include "foundation/PathUtil.h"
#include "foundation/TextConvert.h"
#include "foundation/TextFormat.h"

#include <fcntl.h>
#include <sstream>

namespace {

// The birth time where the file system records it, else the last change.
timespec CreationTime(const std::string& path, const struct stat& entry) {
    // statx follows links as stat does. The birth time counts only when the mask says the file
    // system filled it in; otherwise st_ctim, the last status change, is used.
    struct statx extended {};
    if (statx(AT_FDCWD, path.c_str(), 0, STATX_BTIME, &extended) == 0 &&
        (extended.stx_mask & STATX_BTIME))
        return {static_cast<time_t>(extended.stx_btime.tv_sec),
                static_cast<long>(extended.stx_btime.tv_nsec)};
    return entry.st_ctim;
}

} // namespace

CFileInfo::CFileInfo(std::wstring path) {
    Load(std::move(path));
}

bool CFileInfo::Load(std::wstring path) {
    Reset();
    m_path = std::move(path);
    std::string narrow = WideToUtf8(m_path);
    // The empty test keeps stat from being asked about an empty name.
    if (m_path.empty() || stat(narrow.c_str(), &m_entry) != 0) {
        m_entry = {};
        return false;
    }
    m_creationTime = FileTimeToLocalSystemTime(CreationTime(narrow, m_entry));
    m_accessTime = FileTimeToLocalSystemTime(m_entry.st_atim);
    m_writeTime = FileTimeToLocalSystemTime(m_entry.st_mtim);
    // A folder's entry carries no size.
    m_size = S_ISDIR(m_entry.st_mode) ? 0 : static_cast<uint64_t>(m_entry.st_size);
    return true;
}

void CFileInfo::Reset() {
    *this = CFileInfo();
}

std::wstring CFileInfo::GetDirectory() const {
    size_t separator = LastSeparator(m_path);
    return separator == std::wstring::npos ? std::wstring() : m_path.substr(0, separator);
}

std::wstring CFileInfo::FileName() const {
    size_t separator = LastSeparator(m_path);
    return separator == std::wstring::npos ? m_path : m_path.substr(separator + 1);
}

// With no dot the whole name is kept, because rfind gives npos and substr takes everything;
// ".profile" gives an empty title and the extension "profile".
std::wstring CFileInfo::GetTitle() const {
    std::wstring name = FileName();
    return name.substr(0, name.rfind(L'.'));
}

std::wstring CFileInfo::GetExtension() const {
    std::wstring name = FileName();
    size_t dot = name.rfind(L'.');
    return dot == std::wstring::npos ? std::wstring() : name.substr(dot + 1);
}

std::wstring CFileInfo::GetSizeText() const {
    static const wchar_t* const kUnits[] = {L"B", L"KB", L"MB", L"GB", L"TB"};
    auto value = static_cast<double>(m_size);
    int unit = 0;
    // Example: 1536 bytes divides once to 1.5 and prints as 1.5KB; the classic locale keeps '.' as
    // the decimal point.
    while (value >= 1024 && unit < 4) {
        value /= 1024;
        ++unit;
    }
    std::wostringstream text;
    text.imbue(std::locale::classic());
    text << value << kUnits[unit];
    return text.str();
}

std::wstring CFileInfo::FormatTime(int which, std::wstring separator, bool year, bool month,
                                   bool day, bool hour, bool minute, bool second) const {
    const SYSTEMTIME* times[] = {&m_creationTime, &m_accessTime, &m_writeTime};
    SYSTEMTIME zero;
    const SYSTEMTIME& time = which >= 0 && which <= 2 ? *times[which] : zero;
    struct Part {
        bool selected;
        const wchar_t* format;
        int value;
    } parts[] = {{year, L"%04d", time.wYear},     {month, L"%02d", time.wMonth},
                 {day, L"%02d", time.wDay},       {hour, L"%02d", time.wHour},
                 {minute, L"%02d", time.wMinute}, {second, L"%02d", time.wSecond}};
    std::wstring text;
    for (const Part& part : parts)
        if (part.selected)
            text += FormatWString(part.format, part.value) + separator;
    // Drops the separator after the last part: hour 5 and minute 7 with ":" give "05:07:", trimmed
    // to "05:07". With nothing selected the text stays empty.
    return text.substr(0, text.size() - std::min(text.size(), separator.size()));
}
