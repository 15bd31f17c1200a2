#pragma once
// Whole-file reads and writes, sizes and attributes over wide paths.
#include <cstdint>
#include <string>

bool PathExists(std::wstring path);
bool IsDirectory(const wchar_t* path);
// A regular file (not a folder, device, pipe or socket).
bool IsPlainFile(const std::wstring& path);
// Nobody may write it: no write permission bit is set.
bool IsReadOnlyFile(const std::wstring& path);
// The existing file opens for reading and writing (respectively reading) and no
// other descriptor has it open.
bool CanOpenExclusive(const std::wstring& path);
bool CanOpenReadExclusive(const std::wstring& path);
// -1 for a null name or a file that is missing or cannot be read.
int64_t GetFileSize64(const wchar_t* name);

// Creates or truncates the file and writes the whole buffer; false for empty
// input or any failed step.
bool WriteWholeFile(std::wstring path, const void* data, unsigned size);
// Reads a UTF-16LE file; text after a NUL up to the end of its 259-character
// block is dropped, as the file format's readers always did.
bool ReadUtf16File(std::wstring& out, std::wstring path);
// Reads a text file in the simplified-Chinese code page (936), CR LF read as LF.
bool ReadTextFileChs(std::wstring& out, std::wstring path);
// The same into a caller's buffer; false when the file or its text does not fit.
bool ReadTextFileIntoBuffer(void* buffer, std::wstring path, int64_t bufferBytes);
