#pragma once
// Trimming and splitting of texts.
#include <string>
#include <vector>

// Removes the leading and trailing runs of characters from set.
std::wstring TrimChars(std::wstring text, const std::wstring& set);
// Trims ' ', '\t', '\r' and '\n' one after the other, each at both ends.
std::wstring TrimWhitespace(std::wstring text);
// Trims the leading runs of the four characters first, then the trailing runs.
std::wstring TrimWhitespaceEnds(std::wstring text);
// Narrow forms: read in the ANSI code page, written in the OEM one.
std::string TrimChars(const std::string& text, const std::string& set);
std::string TrimWhitespace(const std::string& text);

// Splits at every character of delimiters, trimming each piece; keeps empty
// pieces, so "a,,b," gives four.
std::vector<std::wstring> SplitString(const std::wstring& text, const std::wstring& delimiters);
// As SplitString, trimming only when asked and without an empty last piece.
std::vector<std::wstring> SplitWString(const std::wstring& text, const std::wstring& delimiters,
                                       bool trim);
// Splits at every occurrence of the whole delimiter text, untrimmed.
std::vector<std::wstring> SplitByString(const std::wstring& text, const std::wstring& delimiter);
