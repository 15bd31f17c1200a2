#include "foundation/FileOperations.h"

#include "foundation/CTreeCopy.h"
#include "foundation/PathUtil.h"
#include "foundation/SourceOverlap.h"
#include "foundation/TextConvert.h"

#include <boost/filesystem.hpp>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = boost::filesystem;

namespace {

std::function<void()>& BeforeSourceRemoval() {
    static std::function<void()> hook;
    return hook;
}

// Absolute, with "." and ".." taken by name as the shell takes them and no
// trailing separator, the folders above it resolved through their links: the
// checks below then see the very path the operation uses, and the last name is
// never followed.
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

// "name (2).ext" for a file; a folder, and a name whose only dot leads it, keep
// the whole name before the number: neither has an extension.
fs::path FreeName(const fs::path& target, bool folder) {
    const std::string name = target.filename().string();
    const std::size_t dot = name.rfind('.');
    const std::size_t cut = folder || dot == 0 || dot == std::string::npos ? name.size() : dot;
    for (int number = 2;; ++number) {
        const fs::path candidate =
            target.parent_path() /
            (name.substr(0, cut) + " (" + std::to_string(number) + ")" + name.substr(cut));
        if (!fs::exists(fs::symlink_status(candidate)))
            return candidate;
    }
}

// Where the source ends up; nothing is touched yet.
fs::path Destination(const fs::path& source, const fs::path& to, bool renameOnCollision) {
    fs::path target = fs::is_directory(to) ? fs::canonical(to) / source.filename() : to;
    if (fs::exists(fs::symlink_status(target)) && renameOnCollision)
        return FreeName(target, fs::is_directory(source));
    return target;
}

// Two names of one file, as hard links are.
bool SameFile(const fs::path& a, const fs::path& b) {
    struct stat first {};
    struct stat second {};
    return lstat(a.c_str(), &first) == 0 && lstat(b.c_str(), &second) == 0 &&
           first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

// A rename where both lie on one file system, unless a folder merges into an
// existing one; otherwise a copy, and then the source loses what was copied.
bool MoveItem(const fs::path& source, const fs::path& target, CTreeCopy& copy) {
    if (SameFile(source, target)) // a rename would keep both names
        return unlink(source.c_str()) == 0;
    if (!fs::is_directory(target)) {
        if (std::rename(source.c_str(), target.c_str()) == 0)
            return true;
        if (errno != EXDEV)
            return false;
    }
    if (!copy.Copy(source, target, false))
        return false;
    // The copy stays even when part of the source cannot go: what went is only there.
    copy.Keep();
    if (BeforeSourceRemoval())
        BeforeSourceRemoval()();
    return copy.RemoveSources();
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
        if (WritesIntoSource(source, target, !move))
            return false;
        CTreeCopy copy;
        const bool done = copy.MakeFolders(target.parent_path()) &&
                          (move ? MoveItem(source, target, copy) : copy.Copy(source, target, true));
        if (done)
            copy.Keep();
        return done;
    } catch (const std::exception&) {
        return false;
    }
}

// "/" or the top folder of a mounted file system, a bind mount too: deleting
// it would empty a whole disk.
bool IsFileSystemRoot(const fs::path& path) {
    struct statx info {};
    return !path.has_relative_path() ||
           (statx(AT_FDCWD, path.c_str(), AT_SYMLINK_NOFOLLOW, 0, &info) == 0 &&
            (info.stx_attributes & STATX_ATTR_MOUNT_ROOT) != 0);
}

} // namespace

bool MovePath(const std::wstring& from, const std::wstring& to, bool renameOnCollision) {
    return Transfer(from, to, renameOnCollision, true);
}

bool CopyPath(const std::wstring& from, const std::wstring& to, bool renameOnCollision) {
    return Transfer(from, to, renameOnCollision, false);
}

bool DeletePath(const std::wstring& path) {
    if (path.empty())
        return false;
    try {
        const fs::path target = Normal(path);
        boost::system::error_code error;
        return !IsFileSystemRoot(target) && fs::remove_all(target, error) > 0 && !error;
    } catch (const std::exception&) {
        return false;
    }
}

void SetBeforeSourceRemovalForTests(std::function<void()> hook) {
    BeforeSourceRemoval() = std::move(hook);
}
