#pragma once
// Conversions between the program's string kinds. Wide strings are UTF-32 here;
// the ANSI and OEM code pages are UTF-8. Every conversion reads its input up to
// the first NUL and replaces invalid sequences instead of failing.
#include "foundation/SString.h"

#include <exception>
#include <string>

bool Utf8ToWide(const std::string& in, std::wstring& out);
bool WideToUtf8(const std::wstring& in, std::string& out);
bool AnsiToWide(const std::string& in, std::wstring& out);
bool WideToOem(const std::wstring& in, std::string& out);
std::wstring Utf8ToWide(const std::string& in);
std::string WideToUtf8(const std::wstring& in);
std::wstring AnsiToWide(const std::string& in);
std::string WideToOem(const std::wstring& in);

bool AnsiToUtf8(const std::string& in, std::string& out);
std::string AnsiToUtf8(const std::string& in);
bool Utf8ToOem(const std::string& in, std::string& out);
std::string Utf8ToOem(const std::string& in);

SStringW Utf8ToSStringW(std::string text);
SStringA SStringWToUtf8(const SStringW& text);
SStringA SStringWToOem(const SStringW& text);

// A new array the caller frees with delete[]; UTF-8.
char* WideToNarrowArray(const wchar_t* text);

// UTF-16 for the file formats that store it. Unpaired surrogates become U+FFFD.
std::wstring Utf16ToWide(const std::u16string& in);
std::u16string WideToUtf16(const std::wstring& in);

// Decodes bytes of a legacy character set (an iconv name such as "CP936").
// Invalid bytes become U+FFFD; false only when the character set is unknown.
bool DecodeCharset(const std::string& bytes, const char* charset, std::wstring& out);

// True for text that holds at least one byte above 0x7F and is well-formed UTF-8
// in the broad sense of lead and continuation bytes.
bool IsUtf8Text(const std::string& text);

std::wstring ExceptionToWString(const std::exception& error);
std::wstring ExceptionToWStringUtf8(const std::exception& error);
