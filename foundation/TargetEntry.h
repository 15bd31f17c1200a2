#pragma once
// How a merge goes into a folder that is already in its target: the one rule
// the overlap check and the copy share, so that the copy enters exactly what
// the check entered. The entry is looked up without following; a link is
// followed to what it leads to now; below the target's top, the top of another
// mount is refused, as the walks never enter one. A link below the top that
// leads onto another mount is no mount top itself: it is followed like any
// other link.
#include "foundation/CFolderTrail.h"

#include <optional>
#include <string>
#include <sys/stat.h>

struct STargetEntry {
    struct stat entry {}; // a link read as the link
    struct stat leads {}; // what it leads to; the entry itself when it is no link
    bool reached = false; // leads was read: a link that leads nowhere is not
    bool refused = false; // the top of another mount below the target's top

    bool ThroughLink() const { return S_ISLNK(entry.st_mode); }
    bool IsFolder() const { return reached && S_ISDIR(leads.st_mode); }
};

// The entry name of target's deepest folder; none when nothing of that name is
// there.
std::optional<STargetEntry> LookTargetEntry(const CFolderTrail& target, const std::string& name);
// Into the folder existing leads to, by the identity read and through a link
// only where it was one. False, the trail unchanged, when it is no folder, is
// refused or is no longer the one read.
bool EnterTargetEntry(CFolderTrail& target, const std::string& name, const STargetEntry& existing);
