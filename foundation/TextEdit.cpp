/*
 * Small text edits on wide strings, some copying and some in place, and on NUL-terminated wide
 * buffers, plus allocators whose arrays the caller frees with delete[].
 */
#include "foundation/TextEdit.h"

#include <cwchar>
#include <new>

std::wstring ReplaceFirst(std::wstring text, const std::wstring& what, const std::wstring& with) {
    size_t found = what.empty() ? std::wstring::npos : text.find(what);
    if (found != std::wstring::npos)
        text.replace(found, what.size(), with);
    return text;
}

void ReplaceAll(std::wstring& text, const std::wstring& what, const std::wstring& with) {
    if (what.empty())
        return;
    // The search resumes after the inserted text, so replacing "a" with "aa" in "a" gives "aa" and
    // stops.
    for (size_t found = text.find(what); found != std::wstring::npos;
         found = text.find(what, found + with.size()))
        text.replace(found, what.size(), with);
}

void ReplaceAllRescan(std::wstring& text, const std::wstring& what, const std::wstring& with) {
    // A replacement holding what would never end.
    if (what.empty() || with.find(what) != std::wstring::npos)
        return;
    // Each search restarts at the front, so a match newly formed with the neighbours is replaced
    // too: replacing "ab" with "b" turns "aab" into "ab", then into "b".
    for (size_t found = text.find(what); found != std::wstring::npos; found = text.find(what))
        text.replace(found, what.size(), with);
}

char* MakeCharString(char c) {
    return new char[4]{c, '\0', '\0', '\0'};
}

bool StripQuotes(wchar_t* text) {
    if (!text || !*text)
        return false;
    wchar_t* last = std::wcsrchr(text, L'"');
    if (!last)
        return false;
    *last = L'\0';
    if (!*text)
        return false;
    // The last quote is already cut, and this move removes the first character: "x" in quotes
    // gives x and true; a pair of quotes alone ends empty and gives false.
    std::wmemmove(text, text + 1, std::wcslen(text + 1) + 1);
    return *text != L'\0';
}

void AsciiToUpper(wchar_t* text) {
    for (; text && *text; ++text)
        if (*text >= L'a' && *text <= L'z')
            *text -= L'a' - L'A';
}

void AsciiToLower(wchar_t* text) {
    for (; text && *text; ++text)
        if (*text >= L'A' && *text <= L'Z')
            *text += L'a' - L'A';
}

wchar_t* NewZeroedWideBuffer(int count) {
    if (count < 0)
        return nullptr;
    // Zero-filled; null for a negative count, or when allocation fails, which nothrow turns into a
    // null result.
    return new (std::nothrow) wchar_t[static_cast<size_t>(count)]();
}
