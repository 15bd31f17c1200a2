#include "foundation/CTreeCopy.h"

#include "platform/files/FileAttributes.h"
#include "platform/files/FileCopy.h"
#include "platform/files/FileWrite.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <unistd.h>

namespace fs = boost::filesystem;

CTreeCopy::~CTreeCopy() {
    if (m_kept)
        return;
    if (m_targetParent.IsOpen())
        TakeBack();
    m_madeFolders.TakeBack();
}

bool CTreeCopy::Copy(const fs::path& source, const fs::path& target, bool followLink) {
    m_followTop = followLink;
    m_sourceParent = CFolder(source.parent_path().string());
    m_targetParent = CFolder(target.parent_path().string());
    m_sourceName = source.filename().string();
    m_targetName = target.filename().string();
    m_target.emplace(m_targetParent);
    // The folders the check read, not others swapped in under their paths.
    return m_sourceParent.IsOpen() && m_targetParent.IsOpen() &&
           IdentityOf(m_sourceParent.Info()) == m_rules.sourceParent &&
           IdentityOf(m_targetParent.Info()) == m_rules.targetParent &&
           WalkTree(m_sourceParent, m_sourceName, followLink, EWalk::Strict, *this);
}

bool CTreeCopy::MakeDurable() const {
    return std::ranges::all_of(m_disks, [](const auto& disk) {
        return disk.second.IsOpen() && syncfs(disk.second.Fd()) == 0;
    });
}

// The disk of a folder the copy writes into, for MakeDurable.
void CTreeCopy::NoteDisk(const CFolder& folder) {
    if (m_disks.count(folder.Info().st_dev) == 0)
        m_disks.emplace(folder.Info().st_dev, folder.Follow("."));
}

ITreeVisitor::EGo CTreeCopy::Visit(const CFolder& from, const std::string& name,
                                   struct stat& info) {
    const bool top = m_target->Depth() == 0;
    const std::string target = top ? m_targetName : name;
    bool copied = false;
    if (!m_rules.MayRead(IdentityOf(info), top, S_ISDIR(info.st_mode)))
        return EGo::Fail; // not what the check read: perhaps what this copy writes
    if (S_ISDIR(info.st_mode))
        return EnterFolder(target, info) ? EGo::Enter : EGo::Fail;
    if (S_ISLNK(info.st_mode))
        copied = CopyLink(from, name, target, info);
    else if (S_ISREG(info.st_mode))
        copied = CopyFile(from, name, target, info);
    return copied ? EGo::Pass : EGo::Fail;
}

// A folder this copy made takes the source's attributes once its entries are
// written, which moved its time.
bool CTreeCopy::Leave(const CFolder& from, const std::string& name, const struct stat& info,
                      bool whole) {
    const CFolder& to = m_target->Here();
    bool kept = true;
    if (whole && m_added.count(IdentityOf(to.Info())) > 0) {
        const bool throughLink = m_followTop && m_target->Depth() == 1;
        const CFolder source = from.Enter(name, IdentityOf(info), throughLink);
        kept = source.IsOpen() && KeepAttributes(source.Fd(), to.Fd(), info);
    }
    return m_target->Up() && whole && kept;
}

// A new folder, or an existing one the rules let the merge enter; never one
// this copy made under another spelling.
bool CTreeCopy::EnterFolder(const std::string& name, const struct stat& info) {
    const CFolder& to = m_target->Here();
    NoteRead(info);
    if (mkdirat(to.Fd(), name.c_str(), 0777) != 0)
        return errno == EEXIST && !MustStayFree() && EnterExisting(name);
    NoteDisk(to);
    struct stat made {};
    if (!to.Look(name, made) || !m_target->Down(name, IdentityOf(made), false)) {
        // Not yet noted for taking back, and still empty.
        unlinkat(to.Fd(), name.c_str(), AT_REMOVEDIR);
        return false;
    }
    m_added.insert(IdentityOf(made));
    m_made.insert(IdentityOf(made));
    return true;
}

// Through a link only to a folder the check saw it lead to, by the rule the
// check entered it by (TargetEntry).
bool CTreeCopy::EnterExisting(const std::string& name) {
    const std::optional<STargetEntry> existing = LookTargetEntry(*m_target, name);
    if (!existing || !existing->IsFolder())
        return false;
    const SIdentity folder = IdentityOf(existing->leads);
    if (!m_rules.MayEnter(folder, existing->ThroughLink()) || Clashes(name, folder) ||
        !EnterTargetEntry(*m_target, name, *existing))
        return false;
    m_entered.insert(folder);
    return true;
}

// The descriptor's own type is checked, so a pipe put in the file's place is
// never read from; what it says is what a move later compares with. The new
// file is the owner's alone until it has the source's attributes.
bool CTreeCopy::CopyFile(const CFolder& from, const std::string& name, const std::string& target,
                         struct stat& info) {
    const CFolder& to = m_target->Here();
    const int source = from.OpenFile(name, m_followTop && m_target->Depth() == 0);
    if (source < 0)
        return false;
    struct stat read {};
    bool replace = false;
    std::string temp;
    const int made = fstat(source, &read) == 0 && S_ISREG(read.st_mode) &&
                             IdentityOf(read) == IdentityOf(info) && MayWrite(target, replace)
                         ? CreateTempBeside(target, temp, S_IRUSR | S_IWUSR, to.Fd())
                         : -1;
    struct stat written {};
    const bool copied = made >= 0 && CopyFileData(source, made) &&
                        KeepAttributes(source, made, read) && fstat(made, &written) == 0;
    close(source);
    NoteRead(read);
    if (made < 0)
        return false;
    return CommitTempFile(made, temp, target, copied, to.Fd(), replace) &&
           Made(target, replace, written);
}

// A link made under a temp name and renamed over target.
bool CTreeCopy::CopyLink(const CFolder& from, const std::string& name, const std::string& target,
                         const struct stat& info) {
    const CFolder& to = m_target->Here();
    char link[PATH_MAX + 1];
    const ssize_t length = readlinkat(from.Fd(), name.c_str(), link, sizeof link);
    bool replace = false;
    if (length < 0 || length == ssize_t(sizeof link) || !MayWrite(target, replace))
        return false;
    NoteRead(info);
    const std::string text(link, std::size_t(length));
    const std::string temp = TempNameBeside(target);
    struct stat written {};
    if (symlinkat(text.c_str(), to.Fd(), temp.c_str()) != 0)
        return false;
    if (!KeepLinkAttributes(to.Fd(), temp, info) || !to.Look(temp, written)) {
        unlinkat(to.Fd(), temp.c_str(), 0);
        return false;
    }
    return RenameTemp(to.Fd(), temp, target, replace) && Made(target, replace, written);
}

// Whether the target name may be written, and over something that is there.
// A folder this copy made holds nothing else: a name that came meanwhile fails
// the rename, which never replaces there.
bool CTreeCopy::MayWrite(const std::string& name, bool& replace) {
    struct stat existing {};
    const CFolder& to = m_target->Here();
    NoteDisk(to);
    replace = m_added.count(IdentityOf(to.Info())) == 0 && to.Look(name, existing);
    if (replace && MustStayFree())
        return false;
    return !replace || !Clashes(name, IdentityOf(existing));
}

// An existing target that this copy made, or that the folder holds under
// another spelling (which FUSE numbers apart from the one this copy made).
bool CTreeCopy::Clashes(const std::string& name, SIdentity existing) {
    return m_made.count(existing) > 0 || !Listed(name);
}

// Whether the folder the copy is in lists exactly this spelling; a folder that
// cannot be listed cannot tell, so it lists nothing. The folder is read once,
// so a merge into a large folder does not read it again per name; a name
// added afterwards is not listed, which only ever refuses.
bool CTreeCopy::Listed(const std::string& name) {
    const CFolder& to = m_target->Here();
    auto listing = m_listings.find(IdentityOf(to.Info()));
    if (listing == m_listings.end()) {
        const std::optional<std::vector<std::string>> names = to.Names();
        if (!names)
            return false;
        listing = m_listings
                      .emplace(IdentityOf(to.Info()),
                               std::unordered_set<std::string>(names->begin(), names->end()))
                      .first;
    }
    return listing->second.count(name) > 0;
}

void CTreeCopy::NoteRead(const struct stat& info) {
    m_read[IdentityOf(info)] = {info.st_size, info.st_mtim, info.st_ctim};
}

// Notes the target just made, as the folder now shows it: some file systems
// (FUSE) number an item anew when it is renamed, keeping all else. Anything
// else there was saved over it by another program meanwhile: that is never
// noted, so no take-back removes it. Where the name cannot be read, what was
// written is noted, for a take-back to find.
bool CTreeCopy::Made(const std::string& name, bool replace, const struct stat& written) {
    struct stat now {};
    const bool found = m_target->Here().Look(name, now);
    const bool ours = found && (IdentityOf(now) == IdentityOf(written) || Renumbered(now, written));
    if (found && !ours)
        return false;
    const SIdentity made = ours ? IdentityOf(now) : IdentityOf(written);
    if (!replace)
        m_added.insert(made);
    m_made.insert(made);
    return ours;
}

bool CTreeCopy::Renumbered(const struct stat& now, const struct stat& written) {
    return now.st_dev == written.st_dev && now.st_mode == written.st_mode &&
           now.st_size == written.st_size && now.st_mtim.tv_sec == written.st_mtim.tv_sec &&
           now.st_mtim.tv_nsec == written.st_mtim.tv_nsec;
}

// The item lands on a name that was free, which must stay so until it lands.
bool CTreeCopy::MustStayFree() const {
    return m_rules.newTarget && m_target->Depth() == 0;
}
