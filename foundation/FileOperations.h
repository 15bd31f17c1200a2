#pragma once
// Move, copy and delete of files and folders, silently, in the manner of the
// shell: a target that is an existing folder receives the source inside it;
// otherwise the target is the new name. An existing target is replaced, or with
// renameOnCollision the new item gets a free name such as "name (2).ext".
// A folder onto an existing folder merges into it.
//
// Across file systems a move is a copy and then a removal of the source. Every
// file is written under a temp name beside its target and renamed over it only
// when complete, so an existing target holds its old content or its new one,
// never a part; a failure (a full disk, a read-only folder) removes the temp
// file. Only plain files, folders and, inside a folder, links are copied; a
// pipe or a device is refused.
#include <string>

bool MovePath(const std::wstring& from, const std::wstring& to, bool renameOnCollision);
bool CopyPath(const std::wstring& from, const std::wstring& to, bool renameOnCollision);
// Deletes a file or a whole folder for good; false when nothing was there.
bool DeletePath(const std::wstring& path);
