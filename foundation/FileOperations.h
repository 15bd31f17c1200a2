#pragma once
// Move, copy and delete of files and folders, silently, in the manner of the
// shell: a target that is an existing folder receives the source inside it;
// otherwise the target is the new name. An existing target is replaced, or with
// renameOnCollision the new item gets a free name: "name (2).ext" for a file,
// "name (2)" for a folder and for a name that starts with its only dot. A
// name that was free when the call chose it is never replaced: when another
// item takes it meanwhile, the call fails. A folder onto an existing folder
// merges into it, also where that folder is reached through a link that was
// there when the call began (a link to a folder inside the source is refused,
// see below). A move onto another name of the same file (a hard link) only
// removes the source's name.
//
// Paths are read as the kernel reads them (a backslash is part of a name), and
// their text is the file system's bytes: a byte that is no part of UTF-8 is
// the character 0xDC00 + the byte (DecodeFileName), so a name listed and
// passed back reaches that entry and no other, and a text that no name reads
// as fails the call. Both paths are made absolute first, with "." and ".."
// taken by name and the existing folders above them resolved through links,
// so a relative path, a trailing separator or a link to a folder gives the
// same result as the plain absolute path. Where the item would land is never
// the source itself, inside it or a folder holding it; no folder the call
// enters or writes into, through a link or another mount, is the source or a
// folder below it; a link is never written over what it leads to. Such a call
// fails at once and changes nothing.
//
// A move within one file system is a rename, whatever the folder holds: its
// tree is never read. Across file systems, or onto an existing folder, it is a
// copy, made durable with a flush of every file system it wrote to, and then a
// removal of the source. A copy, or a move that copies, whose source holds
// another mount below it fails before it writes or removes anything, and so
// does one that meets another mount below its target's top. Every file is
// written under a temp name beside its target and renamed over it only when
// complete, so an existing target holds its old content or its new one, never
// a part; a file that replaces another is flushed to the disk before. A
// failure (a full disk, a read-only folder) removes the files and folders this
// call made, each only while it is the very one made, also inside folders that
// were there before, and nothing else: a
// file it replaced keeps its new content. After a complete copy a move removes
// from the source exactly what it copied: each entry is first renamed aside
// and checked, so a file that came, changed or was saved over its name
// meanwhile stays, and so does the folder holding it; several names of one
// file all go. A move whose source cannot all be removed so keeps the copy and
// returns false. Only plain files, folders and, inside a folder, links are
// copied; a pipe or a device is refused. What is copied keeps its times,
// permission bits, owner and extended attributes as cp -a keeps them, where the
// target's disk holds them and the caller may set them; a folder that was there
// keeps its own. Trees are walked by folder
// descriptors, a few whatever their depth: a folder or a file swapped for a
// link during the call is never followed, and the call fails. Nothing the call
// made is written over by it again: on a disk that folds case, "A.txt" and
// "a.txt" fail the call. A move of a file or folder onto another spelling of
// its own name renames it, even with renameOnCollision, as the file system
// itself tells; onto another hard link of the file only the source's name
// goes; onto a file mounted over the target it is refused.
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
