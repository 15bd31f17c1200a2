#include "foundation/FileOperations.h"

#include "foundation/CFolder.h"
#include "foundation/CTreeCopy.h"
#include "foundation/SourceOverlap.h"
#include "platform/files/FileWrite.h"
#include "platform/files/TextRecode.h"

#include <algorithm>
#include <boost/filesystem.hpp>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace fs = boost::filesystem;

namespace {

std::function<void()>& BeforeSourceRemoval() {
    static std::function<void()> hook;
    return hook;
}

// Absolute, with "." and ".." taken by name as the shell takes them, every run
// of separators one, as the kernel reads them ("//" is "/", never a network
// root), and no trailing separator. None for a text that names no path
// (EncodeFileName).
std::optional<fs::path> Lexical(const std::wstring& text) {
    std::string bytes;
    if (text.empty() || !EncodeFileName(text, bytes))
        return std::nullopt;
    if (bytes.front() != '/')
        bytes = fs::current_path().string() + "/" + bytes;
    std::vector<std::string> parts;
    for (std::size_t start = 0; start < bytes.size();) {
        const std::size_t end = std::min(bytes.find('/', start), bytes.size());
        const std::string part = bytes.substr(start, end - start);
        if (part == ".." && !parts.empty())
            parts.pop_back();
        else if (part != ".." && part != "." && !part.empty())
            parts.push_back(part);
        start = end + 1;
    }
    fs::path lexical("/");
    for (const std::string& part : parts)
        lexical /= part;
    return lexical;
}

// The folders above the last name resolved through their links, so the checks
// below see the very path the operation uses; the last name is never followed.
fs::path Resolved(const fs::path& lexical) {
    if (!lexical.has_relative_path())
        return lexical;
    // RealPath reads each level once, where boost's canonical reads it twice;
    // only a folder that is not there yet is looked for level by level.
    const fs::path folder = lexical.parent_path();
    const std::optional<std::string> real = RealPath(folder.string());
    return (real ? fs::path(*real) : fs::weakly_canonical(folder)) / lexical.filename();
}

std::optional<fs::path> Normal(const std::wstring& text) {
    const std::optional<fs::path> lexical = Lexical(text);
    return lexical ? std::optional(Resolved(*lexical)) : std::nullopt;
}

// Both paths normal; the folder of a rename in place is resolved once.
std::optional<std::pair<fs::path, fs::path>> NormalPair(const std::wstring& from,
                                                        const std::wstring& to) {
    const std::optional<fs::path> source = Lexical(from);
    const std::optional<fs::path> target = Lexical(to);
    if (!source || !target)
        return std::nullopt;
    const fs::path resolved = Resolved(*source);
    if (source->has_relative_path() && source->parent_path() == target->parent_path())
        return std::pair(resolved, resolved.parent_path() / target->filename());
    return std::pair(resolved, Resolved(*target));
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

// Where the source ends up, and whether that name was free when it was
// chosen, so that nothing that takes it meanwhile is replaced; nothing is
// touched yet. there: to as read, a link as the link.
fs::path Destination(const fs::path& source, const fs::path& to, fs::file_status there,
                     bool renameOnCollision, bool& free) {
    const bool folder = fs::is_symlink(there) ? fs::is_directory(to) : fs::is_directory(there);
    const fs::path target = folder ? fs::canonical(to) / source.filename() : to;
    free = !fs::exists(folder ? fs::symlink_status(target) : there);
    if (free || !renameOnCollision)
        return target;
    free = true;
    return FreeName(target, fs::is_directory(source));
}

// Two names of one file, as hard links are.
bool SameFile(const fs::path& a, const fs::path& b) {
    struct stat first {};
    struct stat second {};
    return lstat(a.c_str(), &first) == 0 && lstat(b.c_str(), &second) == 0 &&
           IdentityOf(first) == IdentityOf(second);
}

// Another hard link only loses the source's name, while it is still a name of
// that file; anything else, a file mounted over the target or a folder that
// cannot be listed, is left alone.
bool MoveOntoSameFile(const fs::path& source, const fs::path& target) {
    const CFolder folder(target.parent_path().string());
    const CFolder sourceFolder(source.parent_path().string());
    const std::string name = target.filename().string();
    const std::optional<SFolderEntry> entry =
        folder.IsOpen() ? folder.LookEntry(name) : std::nullopt;
    if (!entry || entry->info.st_nlink < 2 || entry->otherMount || folder.Lists(name) != true ||
        !sourceFolder.IsOpen())
        return false;
    return sourceFolder
        .UnlinkChecked(source.filename().string(),
                       [&](const struct stat& held) {
                           return !S_ISDIR(held.st_mode) &&
                                  IdentityOf(held) == IdentityOf(entry->info);
                       })
        .has_value();
}

// Whether to, in the source's folder, is the source's own entry under another
// spelling, as on a disk that folds case: the folder does not list that
// spelling, yet it resolves, and it is free once the source is moved aside,
// which the kernel asks the file system itself (a cached name could still
// resolve). Then the source takes that spelling. None when it is not one.
// there: to as read, a link as the link.
std::optional<bool> RenameToOwnSpelling(const fs::path& source, const fs::path& to,
                                        fs::file_status there) {
    const std::string from = source.filename().string();
    const std::string name = to.filename().string();
    if (!fs::exists(there) || source.parent_path() != to.parent_path() || from == name)
        return std::nullopt;
    const CFolder folder(to.parent_path().string());
    struct stat info {};
    if (!folder.IsOpen() || !folder.Look(name, info) || folder.Lists(name) != false)
        return std::nullopt;
    const std::string aside = TempNameBeside(from);
    if (!RenameWithoutReplacing(folder.Fd(), from, aside))
        return std::nullopt;
    if (RenameWithoutReplacing(folder.Fd(), aside, name))
        return true;
    RenameWithoutReplacing(folder.Fd(), aside, from);
    return std::nullopt;
}

// A rename where both lie on one file system, unless a folder merges into an
// existing one; otherwise a copy, flushed once, and then the source loses what
// was copied. A free name holds no folder to merge with and no other name of
// the file: whatever takes it meanwhile, the rename, which never replaces it,
// refuses.
bool MoveItem(const fs::path& source, const fs::path& target, STargetRules& rules,
              CTreeCopy& copy) {
    if (!rules.newTarget && SameFile(source, target)) // a rename would do nothing
        return MoveOntoSameFile(source, target);
    if (rules.newTarget || !fs::is_directory(target)) {
        if (rules.newTarget ? RenameWithoutReplacing(AT_FDCWD, source.string(), target.string())
                            : std::rename(source.c_str(), target.c_str()) == 0)
            return true;
        if (errno != EXDEV)
            return false;
    }
    // The top of a mounted disk could be emptied, never removed.
    if (CFolder(source.parent_path().string()).IsMountRoot(source.filename().string()))
        return false;
    if (WritesIntoSource(source, target, false, rules) || !copy.Copy(source, target, false) ||
        !copy.MakeDurable())
        return false;
    // The copy stays even when part of the source cannot go: what went is only there.
    copy.Keep();
    if (BeforeSourceRemoval())
        BeforeSourceRemoval()();
    return copy.RemoveSources();
}

bool CopyItem(const fs::path& source, const fs::path& target, STargetRules& rules,
              CTreeCopy& copy) {
    return !WritesIntoSource(source, target, true, rules) && copy.Copy(source, target, true);
}

// Finds the target, makes its missing folders and copies or moves the source
// there; a failure takes back everything the call added.
bool Transfer(const std::wstring& from, const std::wstring& to, bool renameOnCollision, bool move) {
    try {
        const std::optional<std::pair<fs::path, fs::path>> paths = NormalPair(from, to);
        if (!paths)
            return false;
        // A missing source is refused by LandsOnSource, which reads it.
        const auto& [source, wanted] = *paths;
        const fs::file_status there = fs::symlink_status(wanted);
        if (move) {
            if (const std::optional<bool> respelt = RenameToOwnSpelling(source, wanted, there))
                return *respelt;
        }
        STargetRules rules;
        const fs::path target =
            Destination(source, wanted, there, renameOnCollision, rules.newTarget);
        if (LandsOnSource(source, target, !move, rules.newTarget))
            return false;
        CTreeCopy copy(rules);
        const bool done = copy.MakeFolders(target.parent_path()) &&
                          (move ? MoveItem(source, target, rules, copy)
                                : CopyItem(source, target, rules, copy));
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
    try {
        const std::optional<fs::path> target = Normal(path);
        if (!target || !target->has_relative_path())
            return false;
        const CFolder parent(target->parent_path().string());
        return parent.IsOpen() && parent.Remove(target->filename().string());
    } catch (const std::exception&) {
        return false;
    }
}

void SetBeforeSourceRemovalForTests(std::function<void()> hook) {
    BeforeSourceRemoval() = std::move(hook);
}
