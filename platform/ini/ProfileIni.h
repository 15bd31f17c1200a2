#pragma once
// Profile functions over one INI file, with the rules the program relies on: a
// file that starts with FF FE is UTF-16LE, any other is read as UTF-8; section
// and key names match without regard to case; blanks around names and values
// and one pair of enclosing quotes are dropped; writes keep the file's encoding
// and write CRLF lines. Access is serialised within the process.
#include <cstddef>
#include <string>

// Copies the value into out cut to bufferChars - 1 characters and returns its
// length; a missing file, section or key gives defaultValue, cut the same way.
std::size_t GetPrivateProfileStringW(const std::wstring& section, const std::wstring& key,
                                     const std::wstring& defaultValue, std::wstring& out,
                                     std::size_t bufferChars, const std::wstring& path);

// True when an entry would be read back exactly as written: no control
// character or unpaired surrogate anywhere (a line break would add lines of its
// own), no blank at either end, a non-empty section without brackets, a
// non-empty key without '=' or brackets, and a value not enclosed in quotes.
bool IsStorableProfileEntry(const std::wstring& section, const std::wstring& key,
                            const std::wstring& value);

// Sets the key, adding the section and key when missing; a missing file is
// created as UTF-16LE with its byte-order mark. False, with nothing written,
// for an entry IsStorableProfileEntry refuses, and when the file cannot be read
// or written.
bool WritePrivateProfileStringW(const std::wstring& section, const std::wstring& key,
                                const std::wstring& value, const std::wstring& path);
