/*
 * Builds the program's folder and file names and hands out output names that are not yet taken.
 * Folder texts come from the system's special folders, with their trailing separator trimmed and
 * the program's own folder name appended. The temp folder is stored once by InitTempFolder and
 * read back by GetTempDir. MakeUniqueOutputName and MakeUniqueOutputPath both go through
 * UniqueName. It tries the given path, then numbered variants that NumberedName builds from the
 * name-part helpers at the end, and claims the first free one by creating it exclusively. Each
 * public function keeps its own mutex or atomic counter.
 */
#include "foundation/ProgramFolders.h"

#include "foundation/CFileInfo.h"
#include "foundation/CSysSpecialFolder.h"
#include "foundation/FileUtil.h"
#include "foundation/PathUtil.h"
#include "foundation/TextConvert.h"

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

SStringW g_strTempFolder;
std::atomic<int> g_nTempNameCounter{0};

namespace {

const std::wstring kProgramFolder = L"TallowmereAudioEditor";

std::mutex g_mtxUniqueName;
std::mutex g_uniquePathMutex;
std::atomic<int> g_tempNameCounter{0};

std::wstring WithoutTrailingSlash(std::wstring path) {
    return RemoveTrailingSeparator(path);
}

// Creates the file only when no file of that name exists; false when it does. A
// file that cannot be made for another reason is left to the caller's own write,
// which reports it.
bool CreateEmptyFileExclusive(const std::wstring& path) {
    // O_EXCL checks for the file and creates it in one step, so a file that another process makes
    // after PathExists returns EEXIST and the loop moves on.
    int fd = open(WideToUtf8(path).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0)
        return errno != EEXIST;
    close(fd);
    return true;
}

// The n-th name after path itself: title + suffix, then title + suffix + the
// number n - 1, in parentheses or bare.
std::wstring NumberedName(const std::wstring& path, const std::wstring& suffix, int n,
                          bool parenthesised) {
    // Example: "/a/song.wav" with suffix "_convert", n 2 and parenthesised gives
    // "/a/song_convert(1).wav".
    std::wstring name = GetDirectoryPart(path) + GetFileNameNoExt(path) + suffix;
    if (n > 0) {
        std::wstring number = std::to_wstring(n - 1);
        name += parenthesised ? L"(" + number + L")" : number;
    }
    // A name without extension gets no dangling dot.
    SStringW ext = GetFileExtension(path);
    return ext.empty() ? name : name + L"." + ext;
}

std::wstring UniqueName(const std::wstring& path, bool addConvert, std::mutex& mutex,
                        bool parenthesised) {
    std::lock_guard lock(mutex);
    std::wstring suffix = addConvert ? L"_convert" : L"";
    std::wstring candidate = path;
    // The first pass tests path itself. Later passes test NumberedName with n 0, 1, ..., so n 0
    // adds only the suffix and n 1 adds the first number, 0.
    for (int n = 0; n < INT_MAX; candidate = NumberedName(path, suffix, n++, parenthesised)) {
        // Exclusive creation also keeps out another process racing for the name.
        if (!PathExists(candidate) && CreateEmptyFileExclusive(candidate))
            break;
    }
    return candidate;
}

} // namespace

SStringW GetProgramDataFolder() {
    return WithoutTrailingSlash(CSysSpecialFolder::GetPath(CSIDL_COMMON_APPDATA)) + L"/" +
           kProgramFolder + L"/";
}

std::wstring GetConfigIniPath() {
    return GetProgramDataFolder() + L"config.ini";
}

std::wstring GetCommonAppDataFolder() {
    return WithoutTrailingSlash(CSysSpecialFolder::GetPath(CSIDL_COMMON_APPDATA));
}

std::wstring GetCommonMusicFolder() {
    return WithoutTrailingSlash(CSysSpecialFolder::GetPath(CSIDL_COMMON_MUSIC));
}

void InitTempFolder() {
    g_strTempFolder = GetProgramDataFolder() + L"temp/";
}

SStringW GetTempDir() {
    return g_strTempFolder;
}

SStringW NewTempName() {
    // The atomic post-increment gives every caller in the process a distinct number, even across
    // threads.
    return std::to_wstring(g_nTempNameCounter++);
}

std::wstring NextTempName() {
    return std::to_wstring(g_tempNameCounter++);
}

SStringW MakeUniqueOutputName(const SStringW& path, bool addConvert) {
    return UniqueName(path, addConvert, g_mtxUniqueName, true);
}

std::wstring MakeUniqueOutputPath(const std::wstring& path, bool addConvert) {
    return UniqueName(path, addConvert, g_uniquePathMutex, false);
}

SStringW GetDirectoryPart(const SStringW& path) {
    std::size_t separator = LastSeparator(path);
    return separator == std::wstring::npos ? SStringW() : SStringW(path.substr(0, separator + 1));
}

SStringW GetFileNameNoExt(const SStringW& path) {
    std::size_t separator = LastSeparator(path);
    if (separator == std::wstring::npos || separator == 0 || separator + 1 == path.size())
        return {};
    std::wstring name = path.substr(separator + 1);
    // Cuts at the last dot only: "/a/b.tar.gz" gives "b.tar", and a name without a dot is kept
    // whole.
    return name.substr(0, name.rfind(L'.'));
}

SStringW GetFileExtension(const SStringW& path) {
    std::size_t separator = LastSeparator(path);
    std::size_t dot = path.rfind(L'.');
    // Example: in "/a.b/c" the dot is at 2, before the separator at 4, so there is no extension.
    if (dot == std::wstring::npos || (separator != std::wstring::npos && dot < separator))
        return {};
    return path.substr(dot + 1);
}

std::uint64_t GetFileLength(const SStringW& path) {
    struct stat info;
    // stat follows links, so a link to a file gives that file's size; a folder or any other
    // non-regular entry gives UINT64_MAX.
    if (stat(WideToUtf8(path).c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return UINT64_MAX;
    return static_cast<std::uint64_t>(info.st_size);
}

std::uint64_t GetFileSizeByFind(const std::wstring& path) {
    return CFileInfo(path).GetSize();
}
