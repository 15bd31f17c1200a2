// What a copy takes away again: what it added, after a failure, and what it
// read, from a move's source.
#include "foundation/CTreeCopy.h"

#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool SameTime(const struct timespec& a, const struct timespec& b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

} // namespace

// Walks the target as the copy entered it, through the links it went through.
class CTreeCopy::CTakeBack : public ITreeVisitor {
public:
    explicit CTakeBack(const CTreeCopy& copy) : m_copy(copy) {}

    EGo Visit(const CFolder& folder, const std::string& name, struct stat& info) override {
        const SIdentity identity = IdentityOf(info);
        if (S_ISDIR(info.st_mode) && Added(identity))
            OpenUp(folder, name, identity);
        if (S_ISDIR(info.st_mode))
            return Added(identity) || m_copy.m_entered.count(identity) > 0 ? EGo::Enter : EGo::Pass;
        if (Added(identity)) {
            unlinkat(folder.Fd(), name.c_str(), 0);
            return EGo::Pass;
        }
        struct stat through {};
        if (S_ISLNK(info.st_mode) && folder.LookThrough(name, through) &&
            m_copy.m_entered.count(IdentityOf(through)) > 0 &&
            m_copy.m_rules.linkedFolders.count(IdentityOf(through)) > 0) {
            info = through;
            return EGo::Follow;
        }
        return EGo::Pass;
    }

    bool Leave(const CFolder& folder, const std::string& name, const struct stat& info,
               bool) override {
        if (Added(IdentityOf(info)))
            unlinkat(folder.Fd(), name.c_str(), AT_REMOVEDIR);
        return true;
    }

private:
    bool Added(SIdentity identity) const { return m_copy.m_added.count(identity) > 0; }

    // A folder made read-only, as its source was: a caller other than root
    // could take nothing out of it.
    static void OpenUp(const CFolder& folder, const std::string& name, SIdentity identity) {
        const CFolder made = folder.Enter(name, identity);
        if (made.IsOpen())
            fchmod(made.Fd(), S_IRWXU);
    }

    const CTreeCopy& m_copy;
};

// Takes out of the source what the copy read, as it was read.
class CTreeCopy::CRemoval : public ITreeVisitor {
public:
    explicit CRemoval(const CTreeCopy& copy) : m_copy(copy) {}

    // What came meanwhile is passed by: it stays, and so does its folder.
    EGo Visit(const CFolder& folder, const std::string& name, struct stat& info) override {
        const auto read = m_copy.m_read.find(IdentityOf(info));
        if (read == m_copy.m_read.end())
            return EGo::Pass;
        if (S_ISDIR(info.st_mode))
            return EGo::Enter;
        return TakeOut(folder, name, info, *read) ? EGo::Pass : EGo::Fail;
    }

    bool Leave(const CFolder& folder, const std::string& name, const struct stat& info,
               bool whole) override {
        struct stat now {};
        return whole && folder.Look(name, now) && IdentityOf(now) == IdentityOf(info) &&
               unlinkat(folder.Fd(), name.c_str(), AT_REMOVEDIR) == 0;
    }

private:
    // Checked by name first, for a rewrite whose time of writing was put back
    // (its time of change moved); then by what the private name holds, for a
    // file saved over the name meanwhile.
    using SNoted = std::pair<const SIdentity, SRead>;

    bool TakeOut(const CFolder& folder, const std::string& name, const struct stat& now,
                 const SNoted& read) {
        if (!SameItem(now, read) || !SameTime(now.st_ctim, ExpectedChange(read)))
            return false;
        const std::optional<struct stat> gone = folder.UnlinkChecked(
            name, [&](const struct stat& held) { return SameItem(held, read); });
        // Each name taken moves the time of change of the file's other names.
        if (gone && gone->st_nlink > 0)
            m_changed[read.first] = gone->st_ctim;
        return gone.has_value();
    }

    // The very item that was read, neither written nor resized since.
    static bool SameItem(const struct stat& now, const SNoted& read) {
        return IdentityOf(now) == read.first && now.st_size == read.second.size &&
               SameTime(now.st_mtim, read.second.written);
    }

    struct timespec ExpectedChange(const SNoted& read) const {
        const auto changed = m_changed.find(read.first);
        return changed == m_changed.end() ? read.second.changed : changed->second;
    }

    const CTreeCopy& m_copy;
    std::unordered_map<SIdentity, struct timespec, SIdentityHash> m_changed;
};

// A copy that added nothing has nothing to walk for, even when it failed for
// want of descriptors.
void CTreeCopy::TakeBack() {
    if (m_added.empty())
        return;
    CTakeBack takeBack(*this);
    WalkTree(m_targetParent, m_targetName, false, EWalk::Lenient, takeBack);
}

bool CTreeCopy::RemoveSources() {
    CRemoval removal(*this);
    return WalkTree(m_sourceParent, m_sourceName, false, EWalk::Lenient, removal);
}
