// Folder upkeep of ProgramFolders.h: creating folders and emptying them.
#include "foundation/ProgramFolders.h"

#include "foundation/FileUtil.h"
#include "foundation/PathUtil.h"
#include "foundation/TextConvert.h"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using FolderPtr = std::unique_ptr<DIR, int (*)(DIR*)>;

enum class EmptyMode { FilesOnly, KeepSubfolders, RemoveSubfolders };

// Creates the folder when nothing of that name exists.
bool MakeFolderIfMissing(const std::wstring& path) {
    return PathExists(path) || mkdir(WideToUtf8(path).c_str(), 0777) == 0 || errno == EEXIST;
}

// A folder opened below parent (a descriptor, or AT_FDCWD); null when name is
// not a folder or, unless follow, is a symbolic link.
FolderPtr OpenFolderAt(int parent, const std::string& name, bool follow) {
    int flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC | (follow ? 0 : O_NOFOLLOW);
    int fd = openat(parent, name.c_str(), flags);
    DIR* folder = fd < 0 ? nullptr : fdopendir(fd);
    if (fd >= 0 && !folder)
        close(fd);
    return FolderPtr(folder, closedir);
}

// Read in full first: removing entries while reading may skip some.
std::vector<std::string> EntryNames(DIR* folder) {
    std::vector<std::string> names;
    while (dirent* entry = readdir(folder)) {
        std::string name = entry->d_name;
        if (name != "." && name != "..")
            names.push_back(std::move(name));
    }
    return names;
}

// Everything is handled relative to the open folder, so a folder swapped for a
// link while we work is never followed.
void EmptyFolder(DIR* folder, EmptyMode mode) {
    int fd = dirfd(folder);
    for (const std::string& name : EntryNames(folder)) {
        struct stat info;
        if (fstatat(fd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        if (!S_ISDIR(info.st_mode)) {
            unlinkat(fd, name.c_str(), 0);
            continue;
        }
        if (mode == EmptyMode::FilesOnly)
            continue;
        if (FolderPtr sub = OpenFolderAt(fd, name, false))
            EmptyFolder(sub.get(), mode);
        if (mode == EmptyMode::RemoveSubfolders)
            unlinkat(fd, name.c_str(), AT_REMOVEDIR);
    }
}

void EmptyFolder(const std::wstring& path, EmptyMode mode) {
    if (FolderPtr folder = OpenFolderAt(AT_FDCWD, WideToUtf8(path), true))
        EmptyFolder(folder.get(), mode);
}

} // namespace

bool DeleteFolderFiles(const SStringW& dir) {
    EmptyFolder(dir, EmptyMode::FilesOnly);
    return true;
}

bool CreateFolderTree(const SStringW& path) {
    // The root folder "/" is the empty prefix before the first separator.
    for (std::size_t slash = path.find(L'/', 1); slash != std::wstring::npos;
         slash = path.find(L'/', slash + 1)) {
        if (!MakeFolderIfMissing(path.substr(0, slash + 1)))
            return false;
    }
    return !path.empty() && MakeFolderIfMissing(path);
}

int CreateDirectoryChain(const wchar_t* path) {
    if (!path)
        return 22;
    return CreateFolderTree(SStringW(path)) ? 0 : -1;
}

int CreateFolderOfPath(const wchar_t* path) {
    if (!path)
        return -1;
    if (PathExists(path))
        return 0;
    std::wstring drive, dir, name, ext, lastFolder, folder;
    if (!SplitPathParts(path, drive, dir, name, ext, lastFolder, folder))
        return -1;
    return CreateFolderTree(SStringW(folder)) ? 0 : -1;
}

bool DeleteFolderContents(const wchar_t* path, bool removeSubfolders) {
    if (path)
        EmptyFolder(path,
                    removeSubfolders ? EmptyMode::RemoveSubfolders : EmptyMode::KeepSubfolders);
    return true;
}

bool DeleteFolder(const wchar_t* path, bool removeSubfolders) {
    DeleteFolderContents(path, removeSubfolders);
    return path && rmdir(WideToUtf8(path).c_str()) == 0;
}
