#pragma once
// The one walk through a tree of folders that every file operation makes: the
// delete and the folder upkeep, the overlap check, the copy, the take-back of
// a failed copy and a move's removal differ only in what their visitor does at
// each entry. Its rules are kept here, once:
// - each name is looked up in a folder already opened and checked, and a
//   folder is entered only while it is the very one that was read, so nothing
//   swapped for a link meanwhile is followed;
// - a link is followed only where the visitor asks, after reading what it
//   leads to;
// - another mount below the named entry, a folder or a file mounted over
//   another, is never visited (the named entry itself may be one): the walk
//   fails there;
// - a folder that cannot be listed fails the walk, never passing for an empty
//   one;
// - a small fixed number of descriptors is open whatever the depth
//   (CFolderTrail); the names of each folder are read whole before its
//   entries are visited, so a visitor may rename or remove them.
#include "foundation/CFolder.h"

#include <string>
#include <sys/stat.h>

class ITreeVisitor {
public:
    // Enter: into a folder. Follow: into the folder a link leads to, which the
    // visitor has read into info by then (LookThrough). Pass: on to the next
    // entry. Fail: the walk fails.
    enum class EGo { Pass, Enter, Follow, Fail };

    virtual ~ITreeVisitor() = default;
    // An entry of folder, read without following (the named entry through its
    // link when the walk follows it), before anything inside it.
    virtual EGo Visit(const CFolder& folder, const std::string& name, struct stat& info) = 0;
    // After the entries of a folder that was entered, with the folder holding
    // it: whole when every entry inside went without a failure. False fails
    // the walk.
    virtual bool Leave(const CFolder& folder, const std::string& name, const struct stat& info,
                       bool whole) = 0;
};

// Strict: stops at the first failure, and an entry gone since its folder was
// listed is one. Lenient, for removals: goes on past failures, what is gone
// meanwhile is skipped, and the result still tells that something failed.
enum class EWalk { Strict, Lenient };

// Walks the entry name of top and, where the visitor enters it, everything
// below. The named entry is read through a link when followTop. True when no
// visit, leave or rule failed.
bool WalkTree(const CFolder& top, const std::string& name, bool followTop, EWalk mode,
              ITreeVisitor& visitor);
// The same for every entry inside folder; no entry of it is entered on
// another mount.
bool WalkInside(const CFolder& folder, EWalk mode, ITreeVisitor& visitor);
