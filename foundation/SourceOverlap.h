#pragma once
// Whether a copy or a move of source to target would read what it writes, for
// the file operations: by name, where the item lands is the source, inside it
// or a folder holding it; by identity (device and inode), a folder the call
// would enter or write into is the source or a folder below it, reached as the
// merge reaches it, through the links and other mounts of the source that sit
// in the target; or a link would be written over what it leads to. Either way
// the copy would overwrite what it still has to read, and a move's removal of
// its source would take the copy too. Both paths are normalised; followSource:
// the call reads what a link named as source leads to, as a copy does.
#include "foundation/CFolder.h"

#include <boost/filesystem/path.hpp>
#include <set>

// Which target folders the copy may enter, as the check found them: never a
// folder of its source, and through a link only a folder that a link already
// led to when the check looked, so that nothing swapped in later is followed.
struct STargetRules {
    std::set<SIdentity> sourceFolders;
    std::set<SIdentity> linkedFolders;

    bool MayEnter(const CFolder& folder, bool throughLink) const;
};

bool WritesIntoSource(const boost::filesystem::path& source, const boost::filesystem::path& target,
                      bool followSource, STargetRules& rules);
