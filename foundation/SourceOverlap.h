#pragma once
// Whether a copy or a move of source to target would read what it writes, for
// the file operations. Both paths are normalised; followSource: the call reads
// what a link named as source leads to, as a copy does.
#include "foundation/CFolder.h"

#include <boost/filesystem/path.hpp>

// What the copy may read and which target folders it may enter, as the check
// found them: only the source and the folders the check read in it; never a
// folder of its source, and through a link only a folder that a link already
// led to when the check looked, so that nothing swapped in later is followed.
struct STargetRules {
    bool newTarget = false; // the item lands on a free name, which it must never replace
    SIdentity source{};
    SIdentity sourceParent{};
    SIdentity targetParent{};
    IdentitySet sourceFolders;
    IdentitySet linkedFolders;

    // An item of the source: the named one (top), a folder inside or anything
    // else inside.
    bool MayRead(SIdentity item, bool top, bool folder) const;
    bool MayEnter(SIdentity folder, bool throughLink) const;
};

// Where the item lands is the source, inside it or a folder holding it, or
// the source's own entry through another mount of its folder: by name, and by
// identity climbing from the target's folder through "..", so the source's
// tree is never read (a folder on that climb that cannot be opened answers
// true too). Enough for a rename, which the kernel makes only within one
// mount. targetFree: target was read as free, and whatever takes it meanwhile
// is refused where it is written (STargetRules::newTarget), so it is not read
// again. A missing source answers true.
bool LandsOnSource(const boost::filesystem::path& source, const boost::filesystem::path& target,
                   bool followSource, bool targetFree);

// The rest a copy must know first, once LandsOnSource said no: one walk of
// the source that fills rules. By identity, a folder the call would enter or
// write into is the source or a folder below it, reached as the merge reaches
// it, through the links and other mounts of the source that sit in the
// target; or a link would be written over what it leads to. Either way the
// copy would overwrite what it still has to read, and a move's removal of its
// source would take the copy too. Another mount below the source, the top of
// another mount met in the target below its top (TargetEntry), or a folder
// that changes or cannot be listed during the walk also answers true: such a
// source is not copied at all.
bool WritesIntoSource(const boost::filesystem::path& source, const boost::filesystem::path& target,
                      bool followSource, STargetRules& rules);
