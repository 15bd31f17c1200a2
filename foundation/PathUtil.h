#pragma once
// Separator rules and path parts over wide paths, read as the kernel reads
// them: the separator is '/', and '\' is an ordinary character of a name.
#include <string>

// Appends '/' to a non-empty path without a trailing separator.
void EnsureTrailingSeparator(std::wstring& path);
// Removes one trailing separator in place and returns a copy of the result.
std::wstring RemoveTrailingSeparator(std::wstring& path);
// Windows-style text taken as a path: every '\' becomes '/' except a leading
// pair "\\" (a network path).
std::wstring ToForwardSlashes(const std::wstring& path);
// Lower-cased with the global locale, one trailing separator removed.
void NormalizePathForCompare(std::wstring& path);
std::wstring NormalizedPathForCompare(const std::wstring& path);
// Both non-empty and equal once normalised for comparison.
bool SamePath(const std::wstring& a, const std::wstring& b);

// The absolute form of name, relative to the current folder, with "." and ".."
// resolved and '/' separators; false for a null or empty name or when the
// current folder cannot be read.
bool GetFullPath(const wchar_t* name, std::wstring& out);
// The last component; a trailing separator stays with it ("a/b/" gives "b/").
std::wstring GetFileNameOfPath(const std::wstring& path);
// ".ext" of the last component, empty when there is none.
std::wstring GetExtensionWithDot(const std::wstring& path);
// An existing folder or a text under four characters as it is; otherwise the
// folder part with a trailing '/', empty when there is none.
std::wstring GetParentDirectory(const std::wstring& path);
// Up to and including the last separator, ignoring one trailing separator.
bool GetFolderPart(const std::wstring& path, std::wstring& out);
// After the last separator, ignoring one trailing separator.
bool GetLastComponent(const std::wstring& path, std::wstring& out);
// Splits the full form of path. drive stays empty here; dir and folder end in
// '/'; ext keeps its dot; lastFolder is the innermost folder's name.
bool SplitPathParts(const std::wstring& path, std::wstring& drive, std::wstring& dir,
                    std::wstring& name, std::wstring& ext, std::wstring& lastFolder,
                    std::wstring& folder);
// The full path with its extension replaced by ext (which carries its dot).
std::wstring ReplaceExtension(const std::wstring& path, const std::wstring& ext);
// Adds name before (type 0), after (1) or around (2) the file's title, keeping
// its folder and extension. On failure out holds the reason.
bool PathAppendName(int type, const wchar_t* name, std::wstring path, std::wstring& out);

// Position of the last '/'.
size_t LastSeparator(const std::wstring& path);
bool IsSeparator(wchar_t c);
