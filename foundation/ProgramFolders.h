#pragma once
// The places on disk the program names itself: the program-data folder, the
// settings file, the temp folder and the names of working and output files;
// and the upkeep of folders (ProgramFolderUpkeep.cpp). Folder texts end in '/'.
#include "foundation/SString.h"

#include <atomic>
#include <cstdint>
#include <string>

// The temp folder, set once by InitTempFolder at start-up and only read afterwards.
extern SStringW g_strTempFolder;
// The running number of working-file names; starts at 0 with the process.
extern std::atomic<int> g_nTempNameCounter;

// "<common application data>/TallowmereAudioEditor/"; never created here.
SStringW GetProgramDataFolder();
std::wstring GetConfigIniPath();
// The common application-data folder without its trailing '/'.
std::wstring GetCommonAppDataFolder();
// The common music folder without a trailing separator; empty when unknown.
std::wstring GetCommonMusicFolder();

void InitTempFolder();
SStringW GetTempDir();
// The next working-file name: "0", "1", ... Callers add the folder and ".pcm".
SStringW NewTempName();
// The same from a counter of its own.
std::wstring NextTempName();

// path when no file or folder of that name exists, else the first free name of
// title + ("_convert" when addConvert) + "", "(0)", "(1)", ... in the same
// folder. The chosen name is created empty before this returns, so two threads
// never get the same one.
SStringW MakeUniqueOutputName(const SStringW& path, bool addConvert);
// The same under a lock of its own, numbering without parentheses:
// title_convert.ext, title_convert0.ext, title_convert1.ext, ...
std::wstring MakeUniqueOutputPath(const std::wstring& path, bool addConvert);

// Deletes every file directly in dir; subfolders and their contents stay, and a
// file that cannot be deleted is left. Always true.
bool DeleteFolderFiles(const SStringW& dir);
// Creates every missing folder of path; false at the first one that cannot be
// made (those made so far stay).
bool CreateFolderTree(const SStringW& path);
// The same job in C-runtime terms: 0 on success, 22 for a null path, else -1.
int CreateDirectoryChain(const wchar_t* path);
// 0 when path exists; otherwise creates the folder that holds path with every
// missing parent: 0 on success, -1 when a folder cannot be made or path is null.
// (CreateDirectoryChain does the same for a folder itself.)
int CreateFolderOfPath(const wchar_t* path);

// Deletes every file below path and empties each subfolder, removing it too
// when removeSubfolders; what cannot be deleted is left. A symbolic link is
// deleted as a link, never followed out of the folder, and a file system
// mounted below (a bind mount too) is never entered: it stays whole. Always
// true.
bool DeleteFolderContents(const wchar_t* path, bool removeSubfolders);
// DeleteFolderContents, then removes path itself; true when that succeeds.
bool DeleteFolder(const wchar_t* path, bool removeSubfolders);

// The three name parts split at LastSeparator: the last '/'.
// The text up to and including the separator; empty without one.
SStringW GetDirectoryPart(const SStringW& path);
// The file name after the separator without its last extension; empty when
// there is no separator, or it is the first or the last character.
SStringW GetFileNameNoExt(const SStringW& path);
// The text after the last '.' of the file name; empty when it has none, so a
// dot in a folder name never counts.
SStringW GetFileExtension(const SStringW& path);
// The size of the file, or all ones when it cannot be read.
std::uint64_t GetFileLength(const SStringW& path);
// The size its directory entry gives: 0 for a folder or when nothing is found.
std::uint64_t GetFileSizeByFind(const std::wstring& path);
