#include "foundation/SourceOverlap.h"

#include <algorithm>
#include <boost/filesystem.hpp>
#include <set>
#include <sys/stat.h>
#include <utility>

namespace fs = boost::filesystem;

namespace {

using SIdentity = std::pair<dev_t, ino_t>;

bool Look(const fs::path& path, bool follow, struct stat& info) {
    return (follow ? stat(path.c_str(), &info) : lstat(path.c_str(), &info)) == 0;
}

SIdentity IdentityOf(const struct stat& info) {
    return {info.st_dev, info.st_ino};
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

// The source and every folder below it as the copy reads them: a link inside
// is copied as a link, so what it leads to is not the source's.
std::set<SIdentity> SourceFolders(const fs::path& source, bool followSource) {
    std::set<SIdentity> folders;
    struct stat info {};
    if (!Look(source, followSource, info) || !S_ISDIR(info.st_mode))
        return folders;
    folders.insert(IdentityOf(info));
    for (fs::recursive_directory_iterator entry(source), end; entry != end; ++entry) {
        if (Look(entry->path(), false, info) && S_ISDIR(info.st_mode))
            folders.insert(IdentityOf(info));
    }
    return folders;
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

// Walks the merge as the copy makes it: an existing target folder is entered
// through its links, and only there can anything below it exist already.
bool MergeMeetsSource(const fs::path& source, const fs::path& target, bool followSource,
                      const std::set<SIdentity>& folders) {
    struct stat from {};
    struct stat to {};
    if (!Look(source, followSource, from) || !Look(target, true, to))
        return false;
    if (S_ISLNK(from.st_mode))
        return Look(source, true, from) && IdentityOf(from) == IdentityOf(to);
    if (!S_ISDIR(from.st_mode) || !S_ISDIR(to.st_mode))
        return false;
    if (folders.count(IdentityOf(to)) > 0)
        return true;
    for (const fs::directory_entry& entry : fs::directory_iterator(source)) {
        if (MergeMeetsSource(entry.path(), target / entry.path().filename(), false, folders))
            return true;
    }
    return false;
}

} // namespace

bool WritesIntoSource(const fs::path& source, const fs::path& target, bool followSource) {
    if (OverlapsByName(source, target, followSource))
        return true;
    const std::set<SIdentity> folders = SourceFolders(source, followSource);
    return LandsInSource(target, folders) ||
           MergeMeetsSource(source, target, followSource, folders);
}
