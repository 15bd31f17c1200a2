#pragma once
// Small path, text and buffer helpers.
#include <cstdint>
#include <string>

// The path without its last component and without a trailing separator ("/a/b"
// gives "/a", "/a/b/" gives "/a/b", "/a" gives "/"); a path of up to three
// characters as it is.
std::wstring GetParentPathOf(const std::wstring& path);
// Makes every missing folder of path, ignoring failures; true when path exists
// at the end.
bool EnsureFolderTree(const std::wstring& path);

// The even-numbered 32-bit elements of the first bytes bytes of source go to
// first, the odd-numbered ones to second, for each whole pair. Always true.
bool SplitInterleavedPairs(unsigned bytes, const std::uint32_t* source, std::uint32_t* first,
                           std::uint32_t* second);
// Copies at most 259 characters of source and a terminator into target, a
// buffer of 260; false when source was longer and has been cut.
bool CopyPathText(wchar_t* target, const wchar_t* source);

// A copy in lower (or upper) case, for every script with case. The narrow form
// reads and writes UTF-8.
std::wstring ChangeCase(const std::wstring& text, bool lower);
std::string ChangeCase(const std::string& text, bool lower);
// The text holds a line feed, a carriage return, a blank or a tab.
bool ContainsWhitespace(const std::wstring& text);
