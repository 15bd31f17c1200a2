#include "foundation/SourceOverlap.h"

#include "foundation/CFolderTrail.h"
#include "foundation/CTreeWalk.h"
#include "foundation/TargetEntry.h"

#include <algorithm>
#include <boost/filesystem.hpp>
#include <sys/stat.h>

namespace fs = boost::filesystem;

namespace {

bool Look(const fs::path& path, bool follow, struct stat& info) {
    return (follow ? stat(path.c_str(), &info) : lstat(path.c_str(), &info)) == 0;
}

// True when inner is folder itself or lies somewhere below it.
bool IsWithin(const fs::path& inner, const fs::path& folder) {
    return std::mismatch(folder.begin(), folder.end(), inner.begin(), inner.end()).first ==
           folder.end();
}

bool OverlapsByName(const fs::path& source, const fs::path& target, bool followSource,
                    bool targetFree) {
    const fs::path landing =
        !targetFree && fs::is_directory(target) ? fs::canonical(target) : target;
    const fs::path read = followSource ? fs::weakly_canonical(source) : source;
    return IsWithin(target, source) || IsWithin(source, target) || IsWithin(landing, read) ||
           IsWithin(read, landing);
}

// The folder the item lands in, or the nearest one above it that exists when
// it is missing: the first folder the call writes into, opened only to be
// passed. Not open when that nearest item is no folder. Opened at once, as it
// is nearly always there: a failed open is told from a missing item by a look.
CFolder Landing(const fs::path& target) {
    fs::path landing = target.parent_path();
    CFolder folder(landing.string(), CFolder::EOpen::PassOnly);
    struct stat info {};
    while (!folder.IsOpen() && !Look(landing, true, info) && landing.has_parent_path()) {
        landing = landing.parent_path();
        folder = CFolder(landing.string(), CFolder::EOpen::PassOnly);
    }
    return folder;
}

bool LandsInSource(const fs::path& target, const IdentitySet& folders) {
    const CFolder landing = Landing(target);
    return landing.IsOpen() && folders.count(IdentityOf(landing.Info())) > 0;
}

// Whether the landing folder may be the source or below it: climbing through
// ".." to the root, which is its own parent, meets the source, or a folder on
// the way cannot be opened and so cannot tell. The folders are opened only to
// be passed, so one that may be passed but not listed is no obstacle.
bool LandingMayBeInside(const fs::path& target, SIdentity source) {
    CFolder folder = Landing(target);
    while (folder.IsOpen() && IdentityOf(folder.Info()) != source) {
        CFolder parent = folder.Parent(CFolder::EOpen::PassOnly);
        if (parent.IsOpen() && IdentityOf(parent.Info()) == IdentityOf(folder.Info()))
            return false;
        folder = std::move(parent);
    }
    return true;
}

// Walks the source, recording its folders, and follows the merge into the
// target as the copy makes it: an existing target folder is entered, through
// its links too, and only there can anything below it exist already. The
// target folders met are judged once every source folder is known.
class COverlapWalk : public ITreeVisitor {
public:
    COverlapWalk(const CFolder& targetTop, std::string targetName, STargetRules& rules)
        : m_target(targetTop), m_targetName(std::move(targetName)), m_rules(rules) {}

    EGo Visit(const CFolder& from, const std::string& name, struct stat& info) override {
        if (S_ISDIR(info.st_mode))
            m_rules.sourceFolders.insert(IdentityOf(info));
        if (m_target.Depth() == m_depth &&
            Refuses(from, name, info, m_depth == 0 ? m_targetName : name))
            return EGo::Fail;
        if (!S_ISDIR(info.st_mode))
            return EGo::Pass;
        ++m_depth;
        return EGo::Enter;
    }

    bool Leave(const CFolder&, const std::string&, const struct stat&, bool) override {
        const bool climbed = m_target.Depth() != m_depth || m_target.Up();
        --m_depth;
        return climbed;
    }

    bool MetSource() const {
        return std::ranges::any_of(
            m_entered, [this](SIdentity folder) { return m_rules.sourceFolders.count(folder); });
    }

private:
    // Whether the copy must not go on at this entry: a link of the source would
    // be written over what it leads to, the entry is refused by the rule the
    // copy enters by (TargetEntry), or the target folder is no longer what was
    // read when it is entered. A target folder the merge goes into is noted,
    // and followed.
    bool Refuses(const CFolder& from, const std::string& name, const struct stat& source,
                 const std::string& targetName) {
        const std::optional<STargetEntry> existing = LookTargetEntry(m_target, targetName);
        if (!existing)
            return false;
        if (existing->refused) // the copy would stop there, half written
            return true;
        struct stat leads {};
        if (S_ISLNK(source.st_mode))
            return existing->reached && from.LookThrough(name, leads) &&
                   IdentityOf(leads) == IdentityOf(existing->leads);
        if (!S_ISDIR(source.st_mode) || !existing->IsFolder())
            return false;
        const SIdentity folder = IdentityOf(existing->leads);
        if (existing->ThroughLink())
            m_rules.linkedFolders.insert(folder);
        m_entered.insert(folder);
        return !EnterTargetEntry(m_target, targetName, *existing);
    }

    CFolderTrail m_target;
    std::string m_targetName;
    STargetRules& m_rules;
    std::size_t m_depth = 0; // of the source folder whose entries are visited
    IdentitySet m_entered;
};

// The same entry reached through another mount of its folder.
bool SameEntry(const fs::path& source, const fs::path& target) {
    struct stat from {};
    struct stat to {};
    return source.filename() == target.filename() && Look(source.parent_path(), true, from) &&
           Look(target.parent_path(), true, to) && IdentityOf(from) == IdentityOf(to);
}

} // namespace

bool STargetRules::MayRead(SIdentity item, bool top, bool folder) const {
    return top ? item == source : !folder || sourceFolders.count(item) > 0;
}

bool STargetRules::MayEnter(SIdentity folder, bool throughLink) const {
    return sourceFolders.count(folder) == 0 && (!throughLink || linkedFolders.count(folder) > 0);
}

// A link moved as a link must not land on what it leads to; a free target is
// nothing yet.
bool LandsOnSource(const fs::path& source, const fs::path& target, bool followSource,
                   bool targetFree) {
    struct stat info {};
    struct stat leads {};
    struct stat there {};
    if (OverlapsByName(source, target, followSource, targetFree) || SameEntry(source, target) ||
        !Look(source, followSource, info))
        return true;
    if (S_ISLNK(info.st_mode))
        return !targetFree && Look(source, true, leads) && Look(target, true, there) &&
               IdentityOf(leads) == IdentityOf(there);
    return S_ISDIR(info.st_mode) && LandingMayBeInside(target, IdentityOf(info));
}

bool WritesIntoSource(const fs::path& source, const fs::path& target, bool followSource,
                      STargetRules& rules) {
    const CFolder sourceParent(source.parent_path().string());
    struct stat info {};
    if (!sourceParent.IsOpen() ||
        !(followSource ? sourceParent.LookThrough(source.filename().string(), info)
                       : sourceParent.Look(source.filename().string(), info)))
        return true;
    const CFolder targetParent(target.parent_path().string());
    if (!targetParent.IsOpen())
        return true;
    rules.source = IdentityOf(info);
    rules.sourceParent = IdentityOf(sourceParent.Info());
    rules.targetParent = IdentityOf(targetParent.Info());
    // A file holds no folder to land in, nor one to merge with: only its name
    // could meet the target, and that was checked.
    if (!S_ISDIR(info.st_mode) && !S_ISLNK(info.st_mode))
        return false;
    COverlapWalk walk(targetParent, target.filename().string(), rules);
    return !WalkTree(sourceParent, source.filename().string(), followSource, EWalk::Strict, walk) ||
           walk.MetSource() || LandsInSource(target, rules.sourceFolders);
}
