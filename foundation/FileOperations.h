#pragma once
// Move, copy and delete of files and folders, silently, in the manner of the
// shell. For every call:
// - An existing folder named as the target receives the source inside it; any
//   other target is the new name. An item already there is replaced, or with
//   renameOnCollision the new item takes a free name: "name (2).ext" for a
//   file, "name (2)" for a folder and for a name whose only dot leads it.
// - A name that was free when the call chose it is never replaced: when
//   another item takes it meanwhile, the call fails.
// - A folder onto an existing folder merges into it, also where that folder,
//   or one below it, is reached through a link that was there when the call
//   began.
// - Paths are read as the kernel reads them (a backslash is part of a name).
//   Their text is the file system's bytes, a byte that is no part of UTF-8
//   being the character 0xDC00 + the byte (DecodeFileName), so a name listed
//   and passed back reaches that entry and no other; a text that no name
//   reads as fails the call.
// - Both paths are made absolute first, "." and ".." taken by name and the
//   existing folders above the last name resolved through links: a relative
//   path, a trailing separator or a link to a folder gives the same result as
//   the plain absolute path.
// - The call fails at once and changes nothing where the item would land on
//   the source, inside it or on a folder holding it; where a folder it would
//   enter or write into, through a link or another mount, is the source or a
//   folder below it; and where a link would be written over what it leads to.
// - A move within one file system is a rename, whatever the folder holds: its
//   tree is never read. Across file systems, or onto an existing folder, it is
//   a copy, made durable with a flush of every file system it wrote to, and
//   then a removal of the source.
// - A copy, or a move that copies, fails before it writes or removes anything
//   where its source holds another mount below it, or where the merge meets a
//   mount on a folder below the target's top; a link there that leads onto
//   another mount is followed like any other.
// - Only plain files, folders and, inside a folder, links are copied: a pipe
//   or a device fails the copy.
// - What is copied keeps its times, permission bits, owner and extended
//   attributes as cp -a keeps them, where the target's disk holds them and the
//   caller may set them; a folder that was there keeps its own.
// - Every file is written under a temp name beside its target and renamed over
//   it only when complete, so an existing target holds its old content or its
//   new one, never a part; a file that replaces another is flushed to the disk
//   first.
// - A failure (a full disk, a read-only folder) removes the files and folders
//   this call made, each only while it is the very one made, also inside
//   folders that were there before, and nothing else; a file it replaced keeps
//   its new content.
// - After a complete copy a move removes from the source exactly what it
//   copied: each file or link is renamed aside and checked first, so one that
//   came, changed or was saved over its name meanwhile stays, and so does the
//   folder holding it; several names of one file all go. A move whose source
//   cannot all be removed keeps the copy and returns false.
// - Trees are walked by folder descriptors, a few whatever their depth: a
//   folder or a file swapped for a link during the call is never followed, and
//   the call fails.
// - Nothing the call made is written over by it again: on a disk that folds
//   case, "A.txt" and "a.txt" fail the call.
// - A move onto another spelling of its own name renames it, even with
//   renameOnCollision, as the file system itself tells. A move onto another
//   hard link of the file only takes the source's name, while that is still a
//   name of the file; onto a file mounted over the target it is refused.
#include <functional>
#include <string>

bool MovePath(const std::wstring& from, const std::wstring& to, bool renameOnCollision);
bool CopyPath(const std::wstring& from, const std::wstring& to, bool renameOnCollision);
// Deletes a file or a whole folder for good, the path read as above: a link
// named is deleted itself, never what it leads to. Another file system or
// bind mount below the folder is never entered: it stays with everything in
// it, the rest goes, and the result is false. False too when nothing was
// there, and for an empty path, "/" or the top folder of a mounted file
// system, which are left alone.
bool DeletePath(const std::wstring& path);

// Test seam: runs in a move between its complete copy and the removal of its
// source (empty = none).
void SetBeforeSourceRemovalForTests(std::function<void()> hook);
