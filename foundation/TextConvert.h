#pragma once
// Conversions between the program's string kinds. Wide strings are UTF-32 here;
// the ANSI and OEM code pages are UTF-8.
#include <string>

bool Utf8ToWide(const std::string& in, std::wstring& out);
bool WideToUtf8(const std::wstring& in, std::string& out);
std::wstring Utf8ToWide(const std::string& in);
std::string WideToUtf8(const std::wstring& in);
