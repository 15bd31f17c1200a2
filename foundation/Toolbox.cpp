/*
 * Small path, buffer and case helpers built on the shared file, path and text-conversion
 * functions; case changes use a fixed Unicode locale, made once and shared by both ChangeCase
 * forms.
 */
#include "foundation/Toolbox.h"

#include "foundation/FileUtil.h"
#include "foundation/PathUtil.h"
#include "foundation/ProgramFolders.h"
#include "foundation/TextConvert.h"

#include <cwchar>
#include <cwctype>
#include <locale.h>

namespace {

constexpr size_t kPathBuffer = 260;
constexpr size_t kShortPath = 3;

// The case tables of Unicode, whatever locale the process runs in.
locale_t UnicodeCaseLocale() {
    // newlocale gives a null locale when "C.UTF-8" is not available; ChangeCase then falls back to
    // the process locale.
    static const locale_t locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t{});
    return locale;
}

} // namespace

std::wstring GetParentPathOf(const std::wstring& path) {
    if (path.size() <= kShortPath)
        return path;
    const size_t separator = LastSeparator(path);
    if (separator == std::wstring::npos)
        return {};
    // A separator at index 0, as in "/abcd", leaves the root "/" rather than an empty path.
    return separator == 0 ? path.substr(0, 1) : path.substr(0, separator);
}

bool EnsureFolderTree(const std::wstring& path) {
    // The result of the creation is ignored; a path that already exists also counts as success.
    CreateFolderTree(path);
    return PathExists(path);
}

bool SplitInterleavedPairs(unsigned bytes, const std::uint32_t* source, std::uint32_t* first,
                           std::uint32_t* second) {
    // A pair is copied only when both of its elements lie inside bytes.
    const unsigned pairs = bytes / (2 * sizeof(std::uint32_t));
    // For bytes 20 there are 2 pairs; the last 4 bytes are left uncopied.
    for (unsigned i = 0; i < pairs; ++i) {
        first[i] = source[2 * i];
        second[i] = source[2 * i + 1];
    }
    return true;
}

bool CopyPathText(wchar_t* target, const wchar_t* source) {
    const size_t length = source ? std::wcslen(source) : 0;
    // A null source copies as an empty text and returns true; a source of 300 characters keeps 259
    // and returns false.
    const size_t kept = length < kPathBuffer ? length : kPathBuffer - 1;
    std::wmemcpy(target, source ? source : L"", kept);
    target[kept] = L'\0';
    return kept == length;
}

std::wstring ChangeCase(const std::wstring& text, bool lower) {
    std::wstring result = text;
    const locale_t locale = UnicodeCaseLocale();
    for (wchar_t& c : result) {
        const wint_t wide = static_cast<wint_t>(c);
        if (locale)
            c = static_cast<wchar_t>(lower ? towlower_l(wide, locale) : towupper_l(wide, locale));
        else
            c = static_cast<wchar_t>(lower ? std::towlower(wide) : std::towupper(wide));
    }
    return result;
}

std::string ChangeCase(const std::string& text, bool lower) {
    return WideToUtf8(ChangeCase(Utf8ToWide(text), lower));
}

bool ContainsWhitespace(const std::wstring& text) {
    return text.find_first_of(L"\n\r \t") != std::wstring::npos;
}
