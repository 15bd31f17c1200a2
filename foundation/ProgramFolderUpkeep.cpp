// Folder upkeep of ProgramFolders.h: creating folders and emptying them.
#include "foundation/ProgramFolders.h"

#include "foundation/CFolder.h"
#include "foundation/FileUtil.h"
#include "foundation/PathUtil.h"
#include "foundation/TextConvert.h"

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Creates the folder when nothing of that name exists.
bool MakeFolderIfMissing(const std::wstring& path) {
    return PathExists(path) || mkdir(WideToUtf8(path).c_str(), 0777) == 0 || errno == EEXIST;
}

// The folder the caller named, followed when it is a link; below it nothing is.
void EmptyFolder(const std::wstring& path, CFolder::EEmpty what) {
    const CFolder folder(WideToUtf8(path));
    if (folder.IsOpen())
        folder.Empty(what);
}

} // namespace

bool DeleteFolderFiles(const SStringW& dir) {
    EmptyFolder(dir, CFolder::EEmpty::FilesHere);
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
                    removeSubfolders ? CFolder::EEmpty::Everything : CFolder::EEmpty::FilesBelow);
    return true;
}

bool DeleteFolder(const wchar_t* path, bool removeSubfolders) {
    DeleteFolderContents(path, removeSubfolders);
    return path && rmdir(WideToUtf8(path).c_str()) == 0;
}
