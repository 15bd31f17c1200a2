#include "foundation/CTreeCopy.h"

#include "platform/files/FileCopy.h"
#include "platform/files/FileWrite.h"

#include <boost/filesystem.hpp>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace fs = boost::filesystem;

namespace {

// Still the very item that was read, with the same size and time of change.
bool Unchanged(const fs::path& path, const struct stat& read) {
    struct stat now {};
    return lstat(path.c_str(), &now) == 0 && now.st_dev == read.st_dev &&
           now.st_ino == read.st_ino && now.st_size == read.st_size &&
           now.st_mtim.tv_sec == read.st_mtim.tv_sec && now.st_mtim.tv_nsec == read.st_mtim.tv_nsec;
}

} // namespace

CTreeCopy::~CTreeCopy() {
    if (m_kept)
        return;
    for (auto item = m_added.rbegin(); item != m_added.rend(); ++item)
        item->folder ? rmdir(item->path.c_str()) : unlink(item->path.c_str());
}

bool CTreeCopy::MakeFolders(const fs::path& folder) {
    if (fs::is_directory(folder))
        return true;
    if (!folder.has_parent_path() || !MakeFolders(folder.parent_path()))
        return false;
    if (mkdir(folder.c_str(), 0777) != 0)
        return errno == EEXIST && fs::is_directory(folder);
    m_added.push_back({folder, true});
    return true;
}

bool CTreeCopy::Copy(const fs::path& source, const fs::path& target, bool followLink) {
    struct stat info {};
    if ((followLink ? stat(source.c_str(), &info) : lstat(source.c_str(), &info)) != 0)
        return false;
    if (S_ISDIR(info.st_mode))
        return CopyFolder(source, info, target);
    const bool isNew = !fs::exists(fs::symlink_status(target));
    bool copied = false;
    if (S_ISLNK(info.st_mode))
        copied = CopyLink(source, info, target);
    else if (S_ISREG(info.st_mode))
        copied = CopyFile(source, target);
    if (copied && isNew)
        m_added.push_back({target, false});
    return copied;
}

bool CTreeCopy::RemoveSources() const {
    bool all = true;
    for (auto item = m_read.rbegin(); item != m_read.rend(); ++item) {
        const bool removed = S_ISDIR(item->info.st_mode) ? rmdir(item->path.c_str()) == 0
                                                         : Unchanged(item->path, item->info) &&
                                                               unlink(item->path.c_str()) == 0;
        all = all && removed;
    }
    return all;
}

bool CTreeCopy::CopyFolder(const fs::path& source, const struct stat& info,
                           const fs::path& target) {
    if (!MakeFolders(target))
        return false;
    m_read.push_back({source, info});
    for (const fs::directory_entry& entry : fs::directory_iterator(source)) {
        if (!Copy(entry.path(), target / entry.path().filename(), false))
            return false;
    }
    return true;
}

// The descriptor's own type is checked, so a pipe put in the file's place is
// never read from; what it says is what a move later compares with.
bool CTreeCopy::CopyFile(const fs::path& source, const fs::path& target) {
    const int from = open(source.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (from < 0)
        return false;
    struct stat info {};
    std::string temp;
    const int to = fstat(from, &info) == 0 && S_ISREG(info.st_mode)
                       ? CreateTempBeside(target.string(), temp, info.st_mode & 0777)
                       : -1;
    const bool copied = to >= 0 && CopyFileData(from, to);
    close(from);
    if (to < 0 || !CommitTempFile(to, temp, target.string(), copied))
        return false;
    m_read.push_back({source, info});
    return true;
}

// A link made under a temp name and renamed over target.
bool CTreeCopy::CopyLink(const fs::path& source, const struct stat& info, const fs::path& target) {
    const std::string temp = TempNameBeside(target.string());
    if (symlink(fs::read_symlink(source).c_str(), temp.c_str()) != 0)
        return false;
    if (std::rename(temp.c_str(), target.c_str()) != 0) {
        unlink(temp.c_str());
        return false;
    }
    m_read.push_back({source, info});
    return true;
}
