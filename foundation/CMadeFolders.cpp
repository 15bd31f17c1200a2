/*
 * Makes a chain of missing folders one level at a time through a CFolderTrail, recording each
 * level's name, identity and whether this call made it. TakeBack follows that record down again
 * and then back up, removing only the levels it made.
 */
#include "foundation/CMadeFolders.h"

#include "foundation/CFolderTrail.h"

#include <boost/filesystem/operations.hpp>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = boost::filesystem;

bool CMadeFolders::Make(const fs::path& folder) {
    fs::path base = folder;
    std::vector<std::string> missing;
    // Climbs until an existing folder is found. For "/x/y/z" with only "/x" there, missing becomes
    // {"z", "y"} and base becomes "/x"; a path that runs out of parents fails.
    for (; !fs::is_directory(base); base = base.parent_path()) {
        if (!base.has_parent_path())
            return false;
        missing.push_back(base.filename().string());
    }
    if (missing.empty())
        return true;
    m_base = CFolder(base.string());
    CFolderTrail trail(m_base);
    for (auto name = missing.rbegin(); name != missing.rend(); ++name) {
        const CFolder& here = trail.Here();
        const bool made = mkdirat(here.Fd(), name->c_str(), 0777) == 0;
        struct stat info {};
        // EEXIST from another maker is accepted, but the entry must then be a folder when read
        // without following a link; it is noted with made false, so TakeBack leaves it.
        if ((!made && errno != EEXIST) || !here.Look(*name, info) || !S_ISDIR(info.st_mode))
            return false;
        m_levels.push_back({*name, IdentityOf(info), made});
        if (!trail.Down(*name, IdentityOf(info), false))
            return false;
    }
    return true;
}

// Down to the deepest one's folder as they were made, then up, each opened
// without following a link and compared before it is removed.
void CMadeFolders::TakeBack() {
    if (m_levels.empty() || !m_base.IsOpen())
        return;
    CFolderTrail trail(m_base);
    // Goes down to the level above the deepest, where the deepest can be removed; a failed Down
    // stops early, and only the levels reached are handled.
    while (trail.Depth() + 1 < m_levels.size()) {
        const SMade& level = m_levels[trail.Depth()];
        if (!trail.Down(level.name, level.identity, false))
            break;
    }
    for (;;) {
        const SMade& level = m_levels[trail.Depth()];
        const CFolder& here = trail.Here();
        // Entered by identity just before removal, so a folder swapped in is not removed;
        // AT_REMOVEDIR removes a folder only while it is empty.
        if (level.made && here.Enter(level.name, level.identity).IsOpen())
            unlinkat(here.Fd(), level.name.c_str(), AT_REMOVEDIR);
        if (trail.Depth() == 0 || !trail.Up())
            return;
    }
}
