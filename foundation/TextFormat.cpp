#include "foundation/TextFormat.h"

#include "foundation/TextConvert.h"

#include <cerrno>
#include <clocale>
#include <cwchar>
#include <locale.h>
#include <vector>

namespace {

// Longest text we are prepared to build; beyond it formatting fails.
constexpr size_t kMaxFormatted = size_t{1} << 24;

// A UTF-8 character type for this thread only, so %s reads UTF-8 without
// touching the process-wide locale.
class Utf8Scope {
public:
    Utf8Scope() : m_previous(Utf8Locale() ? uselocale(Utf8Locale()) : nullptr) {}
    ~Utf8Scope() {
        if (m_previous)
            uselocale(m_previous);
    }
    Utf8Scope(const Utf8Scope&) = delete;
    Utf8Scope& operator=(const Utf8Scope&) = delete;

private:
    static locale_t Utf8Locale() {
        static const locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t{});
        return utf8;
    }
    locale_t m_previous;
};

} // namespace

std::wstring FormatWStringVarArgs(const wchar_t* format, ...) {
    va_list args;
    va_start(args, format);
    std::wstring text = FormatWStringV(format, args);
    va_end(args);
    return text;
}

// vswprintf cannot measure with a null buffer and gives -1 both for a short
// buffer and for a real error; only errno tells them apart, so grow until it fits.
bool TryFormatWStringV(const wchar_t* format, va_list args, std::wstring& out) {
    out.clear();
    if (!format)
        return false;
    Utf8Scope utf8;
    std::vector<wchar_t> buffer(256);
    while (true) {
        va_list copy;
        va_copy(copy, args);
        errno = 0;
        int length = vswprintf(buffer.data(), buffer.size(), format, copy);
        int error = errno;
        va_end(copy);
        if (length >= 0) {
            out = buffer.data();
            return true;
        }
        if (error != 0 || buffer.size() >= kMaxFormatted)
            return false;
        buffer.assign(buffer.size() * 4, L'\0');
    }
}

std::wstring FormatWStringV(const wchar_t* format, va_list args) {
    std::wstring text;
    TryFormatWStringV(format, args, text);
    return text;
}

std::wstring IntToWString(int value) {
    return FormatWString(L"%d", value);
}

std::wstring FormatErrorCode(unsigned code) {
    return FormatWString(L"ErrorCode:%u", code);
}

void ConsolePrintf(const wchar_t* format, ...) {
    va_list args;
    va_start(args, format);
    ConsoleVPrintf(format, stdout, args);
    va_end(args);
}

void ConsoleVPrintf(const wchar_t* format, FILE* stream, va_list args) {
    if (!stream)
        return;
    std::string text = WideToUtf8(FormatWStringV(format, args));
    fwrite(text.data(), 1, text.size(), stream);
}

std::wstring FormatByteSize(int64_t bytes) {
    if (bytes < 0)
        return {};
    static const wchar_t* const kUnits[] = {L"B", L"KB", L"MB", L"GB"};
    constexpr int kLastUnit = 3;
    auto value = static_cast<double>(bytes);
    int unit = 0;
    while (value >= 1024 && unit < kLastUnit) {
        value *= 1.0 / 1024;
        ++unit;
    }
    return FormatWString(L"%.2f %ls", value, kUnits[unit]);
}
