#pragma once
// Move, copy and delete of files and folders, silently, in the manner of the
// shell: a target that is an existing folder receives the source inside it;
// otherwise the target is the new name. An existing target is replaced, or with
// renameOnCollision the new item gets a free name such as "name (2).ext".
// A folder onto an existing folder merges into it.
//
// Both paths are made absolute first, with "." and ".." taken by name and the
// existing folders above them resolved through links, so a relative path, a
// trailing separator or a link to a folder gives the same result as the plain
// absolute path. Where the item would land is never the source itself, inside
// it or a folder holding it: such a call fails at once and changes nothing.
//
// Across file systems a move is a copy and then a removal of the source. Every
// file is written under a temp name beside its target and renamed over it only
// when complete, so an existing target holds its old content or its new one,
// never a part. A failure (a full disk, a read-only folder) removes the files
// and folders this call made, also inside folders that were there before, and
// nothing else: a file it replaced keeps its new content. A move whose copy is
// complete but whose source cannot all be removed keeps the copy and returns
// false. Only plain files, folders and, inside a folder, links are copied; a
// pipe or a device is refused.
#include <string>

bool MovePath(const std::wstring& from, const std::wstring& to, bool renameOnCollision);
bool CopyPath(const std::wstring& from, const std::wstring& to, bool renameOnCollision);
// Deletes a file or a whole folder for good; false when nothing was there.
bool DeletePath(const std::wstring& path);
