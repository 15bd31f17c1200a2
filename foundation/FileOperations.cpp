#include "foundation/FileOperations.h"

#include "foundation/PathUtil.h"
#include "foundation/TextConvert.h"
#include "platform/files/FileCopy.h"
#include "platform/files/FileWrite.h"

#include <algorithm>
#include <boost/filesystem.hpp>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace fs = boost::filesystem;

namespace {

// The path as written, for a delete that takes it literally.
fs::path ToPath(std::wstring path) {
    NormalizePathSeparators(path);
    if (path.size() > 1)
        RemoveTrailingSeparator(path);
    return fs::path(WideToUtf8(path));
}

// Absolute, with "." and ".." taken by name as the shell takes them and no
// trailing separator, the folders above it resolved through their links: the
// checks below then see the very path the operation uses.
fs::path Normal(std::wstring text) {
    NormalizePathSeparators(text);
    fs::path lexical;
    for (const fs::path& part : fs::absolute(fs::path(WideToUtf8(text)))) {
        if (part == "..")
            lexical = lexical.has_relative_path() ? lexical.parent_path() : lexical;
        else if (part != "." && !part.empty())
            lexical /= part;
    }
    if (!lexical.has_parent_path())
        return lexical;
    return fs::weakly_canonical(lexical.parent_path()) / lexical.filename();
}

fs::path FreeName(const fs::path& target) {
    for (int number = 2;; ++number) {
        fs::path candidate =
            target.parent_path() / (target.stem().string() + " (" + std::to_string(number) + ")" +
                                    target.extension().string());
        if (!fs::exists(fs::symlink_status(candidate)))
            return candidate;
    }
}

// Where the source ends up; nothing is touched yet.
fs::path Destination(const fs::path& source, const fs::path& to, bool renameOnCollision) {
    fs::path target = fs::is_directory(to) ? fs::canonical(to) / source.filename() : to;
    if (fs::exists(fs::symlink_status(target)) && renameOnCollision)
        return FreeName(target);
    return target;
}

// True when inner is folder itself or lies somewhere below it.
bool IsWithin(const fs::path& inner, const fs::path& folder) {
    return std::mismatch(folder.begin(), folder.end(), inner.begin(), inner.end()).first ==
           folder.end();
}

// Whether the item would land on its source, inside it or above it, by name or
// through the links the operation follows: a folder merges through a link to
// it, and a copy reads what a link names. Either way the copy would read what
// it writes, and a move's removal of its source would take the copy too.
bool Overlaps(const fs::path& source, const fs::path& target, bool followSource) {
    const fs::path landing = fs::is_directory(target) ? fs::canonical(target) : target;
    const fs::path read = followSource ? fs::weakly_canonical(source) : source;
    return IsWithin(target, source) || IsWithin(source, target) || IsWithin(landing, read) ||
           IsWithin(read, landing);
}

// What one call adds, in order: the files and folders that were not there.
// Unless kept, they go again, the last first: a file is unlinked, a folder
// removed only when empty. An item that was there before is never noted, so a
// failure never deletes it; a file the call replaced keeps its new content.
class CAddedItems {
public:
    CAddedItems() = default;
    CAddedItems(const CAddedItems&) = delete;
    CAddedItems& operator=(const CAddedItems&) = delete;
    ~CAddedItems() {
        if (m_kept)
            return;
        for (auto item = m_items.rbegin(); item != m_items.rend(); ++item)
            item->folder ? rmdir(item->path.c_str()) : unlink(item->path.c_str());
    }

    void NoteFile(const fs::path& file) { m_items.push_back({file, false}); }
    void NoteFolder(const fs::path& folder) { m_items.push_back({folder, true}); }
    void Keep() { m_kept = true; }

private:
    struct SItem {
        fs::path path;
        bool folder;
    };
    std::vector<SItem> m_items;
    bool m_kept = false;
};

// Makes the folder and those above it that are missing, noting each one made.
bool MakeFolders(const fs::path& folder, CAddedItems& added) {
    if (fs::is_directory(folder))
        return true;
    if (!folder.has_parent_path() || !MakeFolders(folder.parent_path(), added))
        return false;
    if (mkdir(folder.c_str(), 0777) != 0)
        return errno == EEXIST && fs::is_directory(folder);
    added.NoteFolder(folder);
    return true;
}

// The source's data under a temp name beside target, renamed over it when
// complete. The descriptor's own type is checked, so a pipe put in the file's
// place is never read from.
bool CopyFile(const fs::path& source, const fs::path& target) {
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
    return to >= 0 && CommitTempFile(to, temp, target.string(), copied);
}

// A link made under a temp name and renamed over target.
bool CopyLink(const fs::path& source, const fs::path& target) {
    const std::string temp = TempNameBeside(target.string());
    if (symlink(fs::read_symlink(source).c_str(), temp.c_str()) != 0)
        return false;
    if (std::rename(temp.c_str(), target.c_str()) == 0)
        return true;
    unlink(temp.c_str());
    return false;
}

bool CopyItem(const fs::path& source, const fs::path& target, bool followLink, CAddedItems& added);

bool CopyFolder(const fs::path& source, const fs::path& target, CAddedItems& added) {
    if (!MakeFolders(target, added))
        return false;
    for (const fs::directory_entry& entry : fs::directory_iterator(source)) {
        if (!CopyItem(entry.path(), target / entry.path().filename(), false, added))
            return false;
    }
    return true;
}

// The item the caller named is followed when it is a link; a link found inside
// a folder is copied as a link, so the copy never reaches outside the folder.
bool CopyItem(const fs::path& source, const fs::path& target, bool followLink, CAddedItems& added) {
    const fs::file_status status = followLink ? fs::status(source) : fs::symlink_status(source);
    if (status.type() == fs::directory_file)
        return CopyFolder(source, target, added);
    const bool isNew = !fs::exists(fs::symlink_status(target));
    bool copied = false;
    if (status.type() == fs::symlink_file)
        copied = CopyLink(source, target);
    else if (status.type() == fs::regular_file)
        copied = CopyFile(source, target);
    if (copied && isNew)
        added.NoteFile(target);
    return copied;
}

// A rename where both lie on one file system, unless a folder merges into an
// existing one; otherwise a copy, and the source goes only once it is complete.
bool MoveItem(const fs::path& source, const fs::path& target, CAddedItems& added) {
    if (!fs::is_directory(target)) {
        if (std::rename(source.c_str(), target.c_str()) == 0)
            return true;
        if (errno != EXDEV)
            return false;
    }
    if (!CopyItem(source, target, false, added))
        return false;
    // The copy stays even when part of the source cannot go: what went is only there.
    added.Keep();
    boost::system::error_code error;
    fs::remove_all(source, error);
    return !error;
}

// Finds the target, makes its missing folders and copies or moves the source
// there; a failure takes back everything the call added.
bool Transfer(const std::wstring& from, const std::wstring& to, bool renameOnCollision, bool move) {
    if (from.empty() || to.empty())
        return false;
    try {
        const fs::path source = Normal(from);
        if (!fs::exists(fs::symlink_status(source)))
            return false;
        const fs::path target = Destination(source, Normal(to), renameOnCollision);
        if (Overlaps(source, target, !move))
            return false;
        CAddedItems added;
        const bool done =
            MakeFolders(target.parent_path(), added) &&
            (move ? MoveItem(source, target, added) : CopyItem(source, target, true, added));
        if (done)
            added.Keep();
        return done;
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace

bool MovePath(const std::wstring& from, const std::wstring& to, bool renameOnCollision) {
    return Transfer(from, to, renameOnCollision, true);
}

bool CopyPath(const std::wstring& from, const std::wstring& to, bool renameOnCollision) {
    return Transfer(from, to, renameOnCollision, false);
}

bool DeletePath(const std::wstring& path) {
    boost::system::error_code error;
    fs::path target = ToPath(path);
    bool removed = !path.empty() && fs::remove_all(target, error) > 0;
    return removed && !error;
}
