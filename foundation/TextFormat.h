#pragma once
// printf-style formatting into wide strings. Wide arguments use %ls; narrow
// arguments (%s) are read as UTF-8.
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <string>

// Empty when the format cannot be applied (bad format, undecodable argument).
std::wstring FormatWString(const wchar_t* format, ...);
std::wstring FormatWStringV(const wchar_t* format, va_list args);

std::wstring IntToWString(int value);
std::wstring FormatErrorCode(unsigned code);

// Writes UTF-8 to the stream, so narrow output on the same stream still works.
void ConsolePrintf(const wchar_t* format, ...);
void ConsoleVPrintf(const wchar_t* format, FILE* stream, va_list args);

// "1.50 KB": two decimals and the largest unit up to GB; empty for a negative size.
std::wstring FormatByteSize(int64_t bytes);
