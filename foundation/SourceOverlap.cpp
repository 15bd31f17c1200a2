#include "foundation/SourceOverlap.h"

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

bool OverlapsByName(const fs::path& source, const fs::path& target, bool followSource) {
    const fs::path landing = fs::is_directory(target) ? fs::canonical(target) : target;
    const fs::path read = followSource ? fs::weakly_canonical(source) : source;
    return IsWithin(target, source) || IsWithin(source, target) || IsWithin(landing, read) ||
           IsWithin(read, landing);
}

// The entry as the call reads it: through a link only when it follows.
bool LookAs(const CFolder& folder, const std::string& name, bool follow, struct stat& info) {
    return follow ? folder.LookThrough(name, info) : folder.Look(name, info);
}

CFolder OpenAs(const CFolder& folder, const std::string& name, bool follow,
               const struct stat& info) {
    return follow ? folder.Follow(name) : folder.Enter(name, info);
}

// Every folder below folder as the copy reads them: a link inside is copied as
// a link, so what it leads to is not the source's. False when a folder is no
// longer what was read or cannot be listed.
bool AddFolders(const CFolder& folder, std::set<SIdentity>& folders) {
    const std::optional<std::vector<std::string>> names = folder.Names();
    if (!folder.IsOpen() || !names)
        return false;
    folders.insert(IdentityOf(folder.Info()));
    struct stat info {};
    for (const std::string& name : *names) {
        if (folder.Look(name, info) && S_ISDIR(info.st_mode) &&
            !AddFolders(folder.Enter(name, info), folders))
            return false;
    }
    return true;
}

// The folder the item lands in, or the nearest one above it that exists when
// it is missing: the first folder the call writes into.
bool LandsInSource(const fs::path& target, const std::set<SIdentity>& folders) {
    fs::path landing = target.parent_path();
    struct stat info {};
    while (!Look(landing, true, info)) {
        if (!landing.has_parent_path())
            return false;
        landing = landing.parent_path();
    }
    return folders.count(IdentityOf(info)) > 0;
}

// Walks the merge as the copy makes it: an existing target folder is entered,
// through its links too, and only there can anything below it exist already.
// A folder that is not what was read when it is opened, or that cannot be
// listed, counts as a meeting.
bool MergeMeetsSource(const CFolder& from, const std::string& name, bool followSource,
                      const CFolder& to, const std::string& targetName, STargetRules& rules) {
    struct stat source {};
    struct stat target {};
    if (!LookAs(from, name, followSource, source) || !to.LookThrough(targetName, target))
        return false;
    if (S_ISLNK(source.st_mode))
        return from.LookThrough(name, source) && IdentityOf(source) == IdentityOf(target);
    if (!S_ISDIR(source.st_mode) || !S_ISDIR(target.st_mode))
        return false;
    struct stat entry {};
    if (!to.Look(targetName, entry))
        return true;
    const bool throughLink = S_ISLNK(entry.st_mode);
    const CFolder into = throughLink ? to.Follow(targetName) : to.Enter(targetName, entry);
    const CFolder read = OpenAs(from, name, followSource, source);
    const std::optional<std::vector<std::string>> names = read.Names();
    if (!into.IsOpen() || !names || rules.sourceFolders.count(IdentityOf(into.Info())) > 0)
        return true;
    if (throughLink)
        rules.linkedFolders.insert(IdentityOf(into.Info()));
    for (const std::string& inner : *names) {
        if (MergeMeetsSource(read, inner, false, into, inner, rules))
            return true;
    }
    return false;
}

} // namespace

bool STargetRules::MayEnter(const CFolder& folder, bool throughLink) const {
    const SIdentity identity = IdentityOf(folder.Info());
    return folder.IsOpen() && sourceFolders.count(identity) == 0 &&
           (!throughLink || linkedFolders.count(identity) > 0);
}

bool WritesIntoSource(const fs::path& source, const fs::path& target, bool followSource,
                      STargetRules& rules) {
    if (OverlapsByName(source, target, followSource))
        return true;
    const CFolder sourceParent(source.parent_path().string());
    const std::string name = source.filename().string();
    struct stat info {};
    if (!sourceParent.IsOpen() || !LookAs(sourceParent, name, followSource, info))
        return true;
    // A file holds no folder to land in, nor one to merge with: only its name
    // could meet the target, and that was checked.
    if (!S_ISDIR(info.st_mode) && !S_ISLNK(info.st_mode))
        return false;
    const CFolder targetParent(target.parent_path().string());
    if (S_ISDIR(info.st_mode) &&
        !AddFolders(OpenAs(sourceParent, name, followSource, info), rules.sourceFolders))
        return true;
    return LandsInSource(target, rules.sourceFolders) ||
           (targetParent.IsOpen() &&
            MergeMeetsSource(sourceParent, name, followSource, targetParent,
                             target.filename().string(), rules));
}
