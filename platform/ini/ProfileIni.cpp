#include "platform/ini/ProfileIni.h"

#include "platform/files/FileWrite.h"
#include "platform/files/TextRecode.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cwctype>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

const std::string kBom = "\xFF\xFE";

std::mutex g_fileMutex;

std::wstring Decode(std::string_view bytes, bool utf16) {
    return utf16 ? DecodeUtf16Le(bytes) : DecodeUtf8(bytes);
}

std::string Encode(std::wstring_view text, bool utf16) {
    return utf16 ? EncodeUtf16Le(text) : EncodeUtf8(text);
}

struct IniText {
    bool utf16 = true; // a new file is UTF-16LE
    std::vector<std::wstring> lines;
};

std::string NativePath(const std::wstring& path) {
    return EncodeUtf8(path);
}

// Far above any settings file the program writes; a larger one is no INI.
constexpr std::size_t kMaxFileBytes = 4 * 1024 * 1024;

// The bytes of a regular file of at most kMaxFileBytes. Opening does not wait,
// so a pipe or device in the file's place (or a link to one) can neither block
// start-up nor fill the memory. False when such a thing or an unreadable file
// is there; a missing file reads as empty.
bool ReadSmallRegularFile(const std::wstring& path, std::string& bytes) {
    const int fd = open(NativePath(path).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT;
    struct Closer {
        int fd;
        ~Closer() { close(fd); }
    } closer{fd};
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) ||
        static_cast<std::uintmax_t>(info.st_size) > kMaxFileBytes)
        return false;
    char buffer[4096];
    for (;;) {
        const ssize_t n = read(fd, buffer, sizeof(buffer));
        if (n == 0)
            return true;
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 || bytes.size() + static_cast<std::size_t>(n) > kMaxFileBytes)
            return false; // unreadable, or grown past the limit while read
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
}

// Reads the whole file; false only when it exists and cannot be read as one.
bool Load(const std::wstring& path, IniText& text) {
    std::string bytes;
    if (!ReadSmallRegularFile(path, bytes))
        return false;
    text.utf16 = bytes.compare(0, kBom.size(), kBom) == 0;
    std::wstring all =
        Decode(std::string_view(bytes).substr(text.utf16 ? kBom.size() : 0), text.utf16);
    for (std::size_t start = 0; start < all.size();) {
        std::size_t end = std::min(all.find(L'\n', start), all.size());
        std::wstring line = all.substr(start, end - start);
        if (!line.empty() && line.back() == L'\r')
            line.pop_back();
        text.lines.push_back(std::move(line));
        start = end + 1;
    }
    return true;
}

bool Save(const std::wstring& path, const IniText& text) {
    std::wstring all;
    for (const auto& line : text.lines)
        all += line + L"\r\n";
    std::string bytes = (text.utf16 ? kBom : std::string()) + Encode(all, text.utf16);
    // Never truncate in place: a full disk or a crash would lose every setting.
    return ReplaceFileContents(NativePath(path), bytes);
}

std::wstring Trim(const std::wstring& text) {
    std::size_t first = text.find_first_not_of(L" \t");
    if (first == std::wstring::npos)
        return {};
    return text.substr(first, text.find_last_not_of(L" \t") - first + 1);
}

bool SameName(const std::wstring& a, const std::wstring& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](wchar_t x, wchar_t y) { return std::towlower(x) == std::towlower(y); });
}

// The name of a "[section]" line, or false for any other line.
bool SectionOf(const std::wstring& line, std::wstring& name) {
    std::wstring trimmed = Trim(line);
    if (trimmed.empty() || trimmed.front() != L'[')
        return false;
    name = Trim(trimmed.substr(1, trimmed.find(L']') - 1));
    return true;
}

std::wstring KeyOf(const std::wstring& line) {
    return Trim(line.substr(0, line.find(L'=')));
}

bool IsQuoted(const std::wstring& value) {
    return value.size() >= 2 && (value.front() == L'"' || value.front() == L'\'') &&
           value.back() == value.front();
}

std::wstring ValueOf(const std::wstring& line) {
    std::size_t eq = line.find(L'=');
    std::wstring value = eq == std::wstring::npos ? std::wstring() : Trim(line.substr(eq + 1));
    return IsQuoted(value) ? value.substr(1, value.size() - 2) : value;
}

// Where a key lives: its line, or where a new one goes in its section.
struct KeyPlace {
    bool sectionFound = false;
    bool keyFound = false;
    std::size_t line = 0;
};

KeyPlace FindKey(const IniText& text, const std::wstring& section, const std::wstring& key) {
    KeyPlace place;
    std::wstring name;
    std::size_t i = 0;
    while (i < text.lines.size() && !(SectionOf(text.lines[i], name) && SameName(name, section)))
        ++i;
    if (i == text.lines.size())
        return place;
    place.sectionFound = true;
    place.line = i + 1;
    for (++i; i < text.lines.size() && !SectionOf(text.lines[i], name); ++i) {
        if (Trim(text.lines[i]).empty())
            continue;
        place.line = i + 1;
        if (SameName(KeyOf(text.lines[i]), key)) {
            place.keyFound = true;
            place.line = i;
            return place;
        }
    }
    return place;
}

bool IsStorableCharacter(wchar_t c) {
    const bool control = c < 0x20 || (c >= 0x7F && c <= 0x9F);
    const bool surrogate = c >= 0xD800 && c <= 0xDFFF;
    return !control && !surrogate && static_cast<std::uint32_t>(c) <= 0x10FFFF;
}

// The reader drops blanks at either end, and a control character could end
// the line early.
bool IsStorableText(const std::wstring& text) {
    return std::all_of(text.begin(), text.end(), IsStorableCharacter) &&
           (text.empty() || (text.front() != L' ' && text.back() != L' '));
}

bool IsStorableName(const std::wstring& name, const wchar_t* forbidden) {
    return !name.empty() && IsStorableText(name) &&
           name.find_first_of(forbidden) == std::wstring::npos;
}

} // namespace

bool IsStorableProfileEntry(const std::wstring& section, const std::wstring& key,
                            const std::wstring& value) {
    return IsStorableName(section, L"[]") && IsStorableName(key, L"=[]") &&
           IsStorableText(value) && !IsQuoted(value);
}

std::size_t GetPrivateProfileStringW(const std::wstring& section, const std::wstring& key,
                                     const std::wstring& defaultValue, std::wstring& out,
                                     std::size_t bufferChars, const std::wstring& path) {
    IniText text;
    {
        std::lock_guard lock(g_fileMutex);
        if (!Load(path, text))
            text.lines.clear();
    }
    KeyPlace place = FindKey(text, section, key);
    out = place.keyFound ? ValueOf(text.lines[place.line]) : defaultValue;
    if (bufferChars == 0)
        out.clear();
    else if (out.size() >= bufferChars)
        out.resize(bufferChars - 1);
    return out.size();
}

bool WritePrivateProfileStringW(const std::wstring& section, const std::wstring& key,
                                const std::wstring& value, const std::wstring& path) {
    if (!IsStorableProfileEntry(section, key, value))
        return false;
    std::lock_guard lock(g_fileMutex);
    IniText text;
    if (!Load(path, text))
        return false;
    KeyPlace place = FindKey(text, section, key);
    std::wstring entry = key + L"=" + value;
    if (place.keyFound) {
        text.lines[place.line] = entry;
    } else if (place.sectionFound) {
        text.lines.insert(text.lines.begin() + static_cast<std::ptrdiff_t>(place.line), entry);
    } else {
        text.lines.push_back(L"[" + section + L"]");
        text.lines.push_back(entry);
    }
    return Save(path, text);
}
