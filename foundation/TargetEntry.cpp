/*
 * LookTargetEntry records an entry and what it leads to. EnterTargetEntry descends only into a
 * folder that was reached and not refused, checked against the identity read earlier.
 */
#include "foundation/TargetEntry.h"

std::optional<STargetEntry> LookTargetEntry(const CFolderTrail& target, const std::string& name) {
    const CFolder& folder = target.Here();
    const std::optional<SFolderEntry> found = folder.LookEntry(name);
    if (!found)
        return std::nullopt;
    STargetEntry existing;
    existing.entry = found->info;
    existing.leads = found->info;
    // Only a link is read again, through it.
    existing.reached = !existing.ThroughLink() || folder.LookThrough(name, existing.leads);
    // Depth 0 is the target's top, where another mount is allowed.
    existing.refused = found->otherMount && target.Depth() > 0;
    return existing;
}

bool EnterTargetEntry(CFolderTrail& target, const std::string& name, const STargetEntry& existing) {
    return existing.IsFolder() && !existing.refused &&
           target.Down(name, IdentityOf(existing.leads), existing.ThroughLink());
}
