#include "foundation/CTreeCopy.h"

#include "platform/files/FileCopy.h"
#include "platform/files/FileWrite.h"

#include <boost/filesystem.hpp>
#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <unistd.h>

namespace fs = boost::filesystem;

namespace {

bool SameTime(const struct timespec& a, const struct timespec& b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// Still the very item that was read, neither written nor touched since: the
// time of change moves even when the time of writing is put back.
bool Unchanged(const struct stat& now, const struct stat& read) {
    return IdentityOf(now) == IdentityOf(read) && now.st_size == read.st_size &&
           SameTime(now.st_mtim, read.st_mtim) && SameTime(now.st_ctim, read.st_ctim);
}

} // namespace

CTreeCopy::~CTreeCopy() {
    if (m_kept)
        return;
    if (m_targetParent.IsOpen())
        TakeBack(m_targetParent, m_root);
    for (auto folder = m_madeFolders.rbegin(); folder != m_madeFolders.rend(); ++folder)
        rmdir(folder->c_str());
}

bool CTreeCopy::MakeFolders(const fs::path& folder) {
    if (fs::is_directory(folder))
        return true;
    if (!folder.has_parent_path() || !MakeFolders(folder.parent_path()))
        return false;
    if (mkdir(folder.c_str(), 0777) != 0)
        return errno == EEXIST && fs::is_directory(folder);
    m_madeFolders.push_back(folder);
    return true;
}

bool CTreeCopy::Copy(const fs::path& source, const fs::path& target, bool followLink) {
    m_sourceParent = CFolder(source.parent_path().string());
    m_targetParent = CFolder(target.parent_path().string());
    m_root.source = source.filename().string();
    m_root.target = target.filename().string();
    return m_sourceParent.IsOpen() && m_targetParent.IsOpen() &&
           CopyEntry(m_sourceParent, followLink, m_targetParent, m_root);
}

bool CTreeCopy::RemoveSources() const {
    return RemoveSource(m_sourceParent, m_root);
}

bool CTreeCopy::CopyEntry(const CFolder& from, bool followLink, const CFolder& to, SNode& node) {
    if (!(followLink ? from.LookThrough(node.source, node.read)
                     : from.Look(node.source, node.read)))
        return false;
    if (S_ISDIR(node.read.st_mode))
        return CopyFolder(from, followLink, to, node);
    if (S_ISLNK(node.read.st_mode))
        return CopyLink(from, to, node);
    return S_ISREG(node.read.st_mode) && CopyFile(from, followLink, to, node);
}

bool CTreeCopy::CopyFolder(const CFolder& from, bool followLink, const CFolder& to, SNode& node) {
    const CFolder source =
        followLink ? from.Follow(node.source) : from.Enter(node.source, node.read);
    if (!source.IsOpen() || IdentityOf(source.Info()) != IdentityOf(node.read))
        return false;
    const std::optional<std::vector<std::string>> names = source.Names();
    if (!names)
        return false;
    const CFolder target = TargetFolder(to, node);
    if (!target.IsOpen())
        return false;
    for (const std::string& name : *names) {
        SNode& inner = node.inside.emplace_back();
        inner.source = inner.target = name;
        if (!CopyEntry(source, false, target, inner))
            return false;
    }
    return true;
}

// A new folder, or an existing one the rules let the merge enter; never one
// this copy made under another spelling.
CFolder CTreeCopy::TargetFolder(const CFolder& to, SNode& node) {
    struct stat entry {};
    if (mkdirat(to.Fd(), node.target.c_str(), 0777) == 0) {
        CFolder made = to.Look(node.target, entry) ? to.Enter(node.target, entry) : CFolder();
        if (!made.IsOpen()) {
            // Not yet noted for taking back, and still empty.
            unlinkat(to.Fd(), node.target.c_str(), AT_REMOVEDIR);
            return made;
        }
        node.added = true;
        node.made = IdentityOf(made.Info());
        m_made.insert(node.made);
        return made;
    }
    if (errno != EEXIST || !to.Look(node.target, entry))
        return CFolder();
    node.throughLink = S_ISLNK(entry.st_mode);
    CFolder existing = node.throughLink         ? to.Follow(node.target)
                       : S_ISDIR(entry.st_mode) ? to.Enter(node.target, entry)
                                                : CFolder();
    if (!m_rules.MayEnter(existing, node.throughLink) || Taken(to, node.target, existing.Info()))
        return CFolder();
    node.made = IdentityOf(existing.Info());
    return existing;
}

// The descriptor's own type is checked, so a pipe put in the file's place is
// never read from; what it says is what a move later compares with.
bool CTreeCopy::CopyFile(const CFolder& from, bool followLink, const CFolder& to, SNode& node) {
    const int source = from.OpenFile(node.source, followLink);
    if (source < 0)
        return false;
    struct stat info {};
    bool replace = false;
    std::string temp;
    const int target = fstat(source, &info) == 0 && S_ISREG(info.st_mode) &&
                               IdentityOf(info) == IdentityOf(node.read) &&
                               MayWrite(to, node, replace)
                           ? CreateTempBeside(node.target, temp, info.st_mode & 0777, to.Fd())
                           : -1;
    const bool copied = target >= 0 && CopyFileData(source, target);
    close(source);
    node.read = info;
    if (target < 0)
        return false;
    return CommitTempFile(target, temp, node.target, copied, to.Fd(), replace) &&
           Made(to, node, replace);
}

// A link made under a temp name and renamed over target.
bool CTreeCopy::CopyLink(const CFolder& from, const CFolder& to, SNode& node) {
    char link[PATH_MAX + 1];
    const ssize_t length = readlinkat(from.Fd(), node.source.c_str(), link, sizeof link);
    bool replace = false;
    if (length < 0 || length == ssize_t(sizeof link) || !MayWrite(to, node, replace))
        return false;
    const std::string text(link, std::size_t(length));
    const std::string temp = TempNameBeside(node.target);
    if (symlinkat(text.c_str(), to.Fd(), temp.c_str()) != 0)
        return false;
    return RenameTemp(to.Fd(), temp, node.target, replace) && Made(to, node, replace);
}

// Whether the target name may be written, and over something that is there.
bool CTreeCopy::MayWrite(const CFolder& to, const SNode& node, bool& replace) const {
    struct stat existing {};
    replace = to.Look(node.target, existing);
    return !replace || !Taken(to, node.target, existing);
}

// An existing target that this copy made, or that the folder holds under
// another spelling (which FUSE numbers apart from the one this copy made); a
// folder that cannot be listed cannot tell, so its entry counts as taken.
bool CTreeCopy::Taken(const CFolder& to, const std::string& name,
                      const struct stat& existing) const {
    return m_made.count(IdentityOf(existing)) > 0 || to.Lists(name) != true;
}

// Notes the target just made, as the folder now shows it: some file systems
// (FUSE) number an item anew when it is renamed.
bool CTreeCopy::Made(const CFolder& to, SNode& node, bool replace) {
    struct stat info {};
    if (!to.Look(node.target, info))
        return false;
    node.made = IdentityOf(info);
    node.added = !replace;
    m_made.insert(node.made);
    return true;
}

void CTreeCopy::TakeBack(const CFolder& to, const SNode& node) const {
    struct stat now {};
    if (node.made == SIdentity{} || !to.Look(node.target, now))
        return;
    if (!S_ISDIR(node.read.st_mode)) {
        if (node.added && IdentityOf(now) == node.made)
            unlinkat(to.Fd(), node.target.c_str(), 0);
        return;
    }
    const CFolder folder = node.throughLink ? to.Follow(node.target) : to.Enter(node.target, now);
    if (!folder.IsOpen() || IdentityOf(folder.Info()) != node.made)
        return;
    for (auto inner = node.inside.rbegin(); inner != node.inside.rend(); ++inner)
        TakeBack(folder, *inner);
    if (node.added)
        unlinkat(to.Fd(), node.target.c_str(), AT_REMOVEDIR);
}

bool CTreeCopy::RemoveSource(const CFolder& from, const SNode& node) const {
    struct stat now {};
    if (!S_ISDIR(node.read.st_mode))
        return from.Look(node.source, now) && Unchanged(now, node.read) &&
               unlinkat(from.Fd(), node.source.c_str(), 0) == 0;
    const CFolder folder = from.Enter(node.source, node.read);
    if (!folder.IsOpen())
        return false;
    bool all = true;
    for (auto inner = node.inside.rbegin(); inner != node.inside.rend(); ++inner)
        all = RemoveSource(folder, *inner) && all;
    return all && unlinkat(from.Fd(), node.source.c_str(), AT_REMOVEDIR) == 0;
}
