#pragma once
// Replacing within texts and small in-place edits of C texts.
#include <string>

std::wstring ReplaceFirst(std::wstring text, const std::wstring& what, const std::wstring& with);
// Replaces every occurrence, going on after each inserted replacement.
void ReplaceAll(std::wstring& text, const std::wstring& what, const std::wstring& with);
// Searches again from the start after each replacement; with must not contain
// what (such a call replaces nothing).
void ReplaceAllRescan(std::wstring& text, const std::wstring& what, const std::wstring& with);

// A new char[4]: the character and three NULs; the caller frees it with delete[].
char* MakeCharString(char c);
// Cuts the text at its last '"' and drops its first character; true when text remains.
bool StripQuotes(wchar_t* text);
// Only 'a' to 'z' (respectively 'A' to 'Z') change case.
void AsciiToUpper(wchar_t* text);
void AsciiToLower(wchar_t* text);
// A new zero-filled array the caller frees with delete[]; null for a negative
// count or when the memory is not there.
wchar_t* NewZeroedWideBuffer(int count);
