#pragma once
// printf-style formatting into wide strings. Wide arguments use %ls; narrow
// arguments (%s) are read as UTF-8.
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <string>
#include <type_traits>

// Empty when the format cannot be applied (bad format, undecodable argument).
std::wstring FormatWStringV(const wchar_t* format, va_list args);
// The same, telling a failure (false, out empty) from an empty result.
bool TryFormatWStringV(const wchar_t* format, va_list args, std::wstring& out);
std::wstring FormatWStringVarArgs(const wchar_t* format, ...);

// A string object passed through "..." is undefined behaviour, so only scalars
// (numbers, pointers such as c_str()) get through.
template <class... Args> std::wstring FormatWString(const wchar_t* format, Args... args) {
    static_assert((std::is_scalar_v<Args> && ...), "pass c_str(), not string objects");
    return FormatWStringVarArgs(format, args...);
}

std::wstring IntToWString(int value);
std::wstring FormatErrorCode(unsigned code);

// Writes UTF-8 to the stream, so narrow output on the same stream still works.
void ConsolePrintf(const wchar_t* format, ...);
void ConsoleVPrintf(const wchar_t* format, FILE* stream, va_list args);

// "1.50 KB": two decimals and the largest unit up to GB; empty for a negative size.
std::wstring FormatByteSize(int64_t bytes);
