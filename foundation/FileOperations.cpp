#include "foundation/FileOperations.h"

#include "foundation/CFolder.h"
#include "foundation/CTreeCopy.h"
#include "foundation/SourceOverlap.h"
#include "foundation/TextConvert.h"

#include <algorithm>
#include <boost/filesystem.hpp>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <optional>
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
fs::path Normal(const std::wstring& text) {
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
           IdentityOf(first) == IdentityOf(second);
}

// A target that is the source under another spelling (on a disk that folds
// case, its folder lists no entry of the target's own spelling) is the
// source's own name, renamed; another hard link only loses the source's name.
// Anything else, a file mounted over the target or a folder that cannot be
// listed, is left alone.
bool MoveOntoSameFile(const fs::path& source, const fs::path& target) {
    const CFolder folder(target.parent_path().string());
    const std::string name = target.filename().string();
    struct stat info {};
    if (!folder.IsOpen() || !folder.Look(name, info) || folder.IsMountRoot(name))
        return false;
    const std::optional<bool> listed = folder.Lists(name);
    if (!listed)
        return false;
    if (!*listed)
        return std::rename(source.c_str(), target.c_str()) == 0;
    return info.st_nlink > 1 && unlink(source.c_str()) == 0;
}

// The source's own entry under another spelling, on a disk that folds case:
// one folder, one identity or names that differ in the case of ASCII letters
// alone (FUSE numbers spellings apart), and a name that folder is read not to
// list.
bool Respelling(const fs::path& source, const fs::path& to) {
    const std::string from = source.filename().string();
    const std::string name = to.filename().string();
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    if (source.parent_path() != to.parent_path() || from == name ||
        !(std::ranges::equal(from, name, {}, lower, lower) || SameFile(source, to)) ||
        !fs::exists(fs::symlink_status(to)))
        return false;
    return CFolder(to.parent_path().string()).Lists(name) == false;
}

// A rename where both lie on one file system, unless a folder merges into an
// existing one; otherwise a copy, and then the source loses what was copied.
bool MoveItem(const fs::path& source, const fs::path& target, CTreeCopy& copy) {
    if (SameFile(source, target)) // a rename would do nothing
        return MoveOntoSameFile(source, target);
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
        const fs::path wanted = Normal(to);
        if (move && Respelling(source, wanted))
            return std::rename(source.c_str(), wanted.c_str()) == 0;
        const fs::path target = Destination(source, wanted, renameOnCollision);
        STargetRules rules;
        if (WritesIntoSource(source, target, !move, rules))
            return false;
        CTreeCopy copy(rules);
        const bool done = copy.MakeFolders(target.parent_path()) &&
                          (move ? MoveItem(source, target, copy) : copy.Copy(source, target, true));
        if (done)
            copy.Keep();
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

// "/" or the top folder of a mounted file system, a bind mount too, is left
// (Remove never takes one): deleting it would empty a whole disk.
bool DeletePath(const std::wstring& path) {
    if (path.empty())
        return false;
    try {
        const fs::path target = Normal(path);
        const CFolder parent(target.parent_path().string());
        const std::string name = target.filename().string();
        return target.has_relative_path() && parent.IsOpen() && parent.Remove(name);
    } catch (const std::exception&) {
        return false;
    }
}

void SetBeforeSourceRemovalForTests(std::function<void()> hook) {
    BeforeSourceRemoval() = std::move(hook);
}
