#pragma once
// Files a process writes beside others under names that carry its process id,
// and their removal once that process has ended (a run killed mid-write).
#include <string>
#include <sys/types.h>

// The names one kind of such file takes:
//   <start><text><ownerTag><pid>-<n><end>
// where <text> is any non-empty text when anyText is set and absent otherwise,
// <pid> is the writer's process id (1 to 9 digits) and <n> a running number.
// ownerTag must not end in a digit, or the pid could not be told from it.
struct SOwnedNames {
    std::string start;
    bool anyText = false;
    std::string ownerTag;
    std::string end;
};

// Removes from folder ("" for the current one) the files of names whose
// process has ended. Only plain files of this user go: those of a live process,
// of another user, links, folders and every other name stay.
void RemoveStaleFiles(const std::string& folder, const SOwnedNames& names);
