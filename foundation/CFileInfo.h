#pragma once
// A snapshot of one file's directory entry: its times in local time and its size.
#include "foundation/SystemTime.h"

#include <cstdint>
#include <string>
#include <sys/stat.h>

class CFileInfo {
public:
    CFileInfo() = default;
    explicit CFileInfo(std::wstring path);

    // True when the file was found; otherwise times and size are zero.
    bool Load(std::wstring path);
    void Reset();

    uint64_t GetSize() const { return m_size; }
    std::wstring GetPath() const { return m_path; }
    // The path before its last separator, without it.
    std::wstring GetDirectory() const;
    // The file name without the part from its last '.'.
    std::wstring GetTitle() const;
    // The file name's text after its last '.'.
    std::wstring GetExtension() const;
    // "1.5KB": six significant digits and the unit, up to TB.
    std::wstring GetSizeText() const;
    // which: 0 creation, 1 last access, 2 last write. The selected parts are
    // joined with separator.
    std::wstring FormatTime(int which, std::wstring separator, bool year, bool month, bool day,
                            bool hour, bool minute, bool second) const;
    // Linux programs carry no version resource: always empty.
    std::wstring GetVersionText() const { return {}; }

private:
    std::wstring FileName() const;

    SYSTEMTIME m_creationTime;
    SYSTEMTIME m_accessTime;
    SYSTEMTIME m_writeTime;
    uint64_t m_size = 0;
    std::wstring m_path;
    struct stat m_entry {};
};
