/*
 * Reads and writes typed values in one section of an INI file through the profile functions, using
 * the path that SetFile stores. Every read goes through ReadRaw and a parser, and falls back to a
 * default. Every write formats its value as text and goes through WriteString, which asks CanWrite
 * first.
 */
#include "foundation/CFileIni.h"

#include "foundation/FileUtil.h"
#include "foundation/TextConvert.h"
#include "foundation/TextSplit.h"
#include "platform/files/FileWrite.h"
#include "platform/ini/ProfileIni.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cwchar>
#include <limits>
#include <mutex>
#include <set>

namespace {

// The profile functions hand back at most this many characters with the terminator.
constexpr std::size_t kValueBuffer = 260;

// Parsing stops at the first character that is not a digit, and the result is clamped to Int:
// "42abc" gives 42, "3000000000" gives INT_MAX for int, and "abc" gives 0.
template <class Int> Int ParseInteger(const std::wstring& text) {
    long long value = std::wcstoll(text.c_str(), nullptr, 10);
    if (value > std::numeric_limits<Int>::max())
        return std::numeric_limits<Int>::max();
    if (value < std::numeric_limits<Int>::min())
        return std::numeric_limits<Int>::min();
    return static_cast<Int>(value);
}

// Leading blanks and a plus sign are skipped; anything unreadable gives 0. The
// decimal point is always '.', whatever locale the process runs in.
double ParseDouble(const std::wstring& text) {
    // from_chars takes neither blanks nor a '+', hence the skipping; on an error it leaves value
    // untouched, so "abc" and "1e400" both give 0.0.
    std::string narrow = WideToUtf8(text);
    std::size_t start = narrow.find_first_not_of(" \t\r\n");
    if (start == std::string::npos)
        return 0.0;
    if (narrow[start] == '+')
        ++start;
    double value = 0.0;
    std::from_chars(narrow.data() + start, narrow.data() + narrow.size(), value);
    return value;
}

std::wstring FormatDouble(double value) {
    char buffer[400];
    // Fixed notation with six decimals: 0.5 becomes "0.500000". The largest doubles need over 300
    // characters, which fit in buffer but are more than CanWrite accepts.
    auto result =
        std::to_chars(buffer, buffer + sizeof(buffer), value, std::chars_format::fixed, 6);
    // to_chars writes no terminator, so the text runs to result.ptr.
    return Utf8ToWide(std::string(buffer, result.ptr));
}

// Saves never look for what a killed run left: once per file and process is
// enough.
void RemoveStaleTempFilesOnce(const std::string& path) {
    static std::mutex sweptMutex;
    static std::set<std::string> swept; // guarded by sweptMutex
    {
        std::lock_guard lock(sweptMutex);
        if (!swept.insert(path).second)
            return;
    }
    RemoveStaleTempFiles(path);
}

} // namespace

int CFileIni::SetFile(const wchar_t* path) {
    m_path = path ? path : L"";
    RemoveStaleTempFilesOnce(WideToUtf8(m_path));
    if (PathExists(m_path))
        return 1;
    FILE* file = std::fopen(WideToUtf8(m_path).c_str(), "wb");
    if (!file)
        return errno;
    // The two bytes are the UTF-16LE byte-order mark; a failed write or close gives EIO.
    bool written = std::fwrite("\xFF\xFE", 1, 2, file) == 2;
    return std::fclose(file) == 0 && written ? 0 : EIO;
}

bool CFileIni::ReadRaw(const std::wstring& key, std::wstring& value) const {
    // The profile read returns the number of characters copied, so a missing key and an empty
    // value both count as absent.
    return GetPrivateProfileStringW(m_section, key, L"", value, kValueBuffer, m_path) != 0;
}

std::wstring CFileIni::ReadString(const std::wstring& key, const std::wstring& defaultValue) const {
    std::wstring value;
    return ReadRaw(key, value) ? value : defaultValue;
}

int CFileIni::ReadInt(const std::wstring& key) const {
    return ReadProfileInt(key, 0);
}

std::int64_t CFileIni::ReadInt64(const std::wstring& key, std::int64_t defaultValue) const {
    std::wstring value;
    return ReadRaw(key, value) ? ParseInteger<std::int64_t>(value) : defaultValue;
}

bool CFileIni::ReadBool(const std::wstring& key, bool defaultValue) const {
    std::wstring value;
    // Any value that parses above zero is true: "0", "-1" and "yes" are all false.
    return ReadRaw(key, value) ? ParseInteger<int>(value) > 0 : defaultValue;
}

double CFileIni::ReadDouble(const std::wstring& key, double defaultValue) const {
    std::wstring value;
    return ReadRaw(key, value) ? ParseDouble(value) : defaultValue;
}

float CFileIni::ReadFloat(const std::wstring& key, float defaultValue) const {
    std::wstring value;
    return ReadRaw(key, value) ? static_cast<float>(ParseDouble(value)) : defaultValue;
}

int CFileIni::ReadProfileInt(const std::wstring& key, int defaultValue) const {
    std::wstring value;
    return ReadRaw(key, value) ? ParseInteger<int>(value) : defaultValue;
}

std::vector<std::wstring> CFileIni::ReadList(const std::wstring& key,
                                             const std::wstring& delimiters) const {
    std::wstring value;
    return ReadRaw(key, value) ? SplitString(value, delimiters) : std::vector<std::wstring>();
}

bool CFileIni::CanWrite(const std::wstring& key, const std::wstring& value) const {
    // Keeps one of kValueBuffer's places for the terminator, so anything written fits a later
    // read.
    return value.size() < kValueBuffer && IsStorableProfileEntry(m_section, key, value);
}

bool CFileIni::WriteString(const std::wstring& key, const std::wstring& value) const {
    return CanWrite(key, value) && WritePrivateProfileStringW(m_section, key, value, m_path);
}

bool CFileIni::WriteInt(const std::wstring& key, int value) const {
    return WriteString(key, std::to_wstring(value));
}

bool CFileIni::WriteInt64(const std::wstring& key, std::int64_t value) const {
    return WriteString(key, std::to_wstring(value));
}

bool CFileIni::WriteBool(const std::wstring& key, bool value) const {
    return WriteByte(key, value ? 1 : 0);
}

// to_wstring promotes the byte to int, so 255 is written as "255", which the integer reads parse
// back.
bool CFileIni::WriteByte(const std::wstring& key, unsigned char value) const {
    return WriteString(key, std::to_wstring(value));
}

bool CFileIni::WriteDouble(const std::wstring& key, double value) const {
    return WriteString(key, FormatDouble(value));
}

bool CFileIni::WriteFloat(const std::wstring& key, float value) const {
    // The float is widened and written with six decimals, so 0.1f is stored as "0.100000".
    return WriteDouble(key, value);
}

bool CFileIni::WriteList(const std::wstring& key, const std::vector<std::wstring>& items) const {
    std::wstring joined;
    // Items are joined with ',' alone, so ReadList needs ',' among its delimiters, and an item
    // that holds ',' splits apart when read. The 259-character limit applies to the joined text.
    for (std::size_t i = 0; i < items.size(); ++i)
        joined += (i > 0 ? L"," : L"") + items[i];
    return WriteString(key, joined);
}
