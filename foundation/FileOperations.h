#pragma once
// Move, copy and delete of files and folders, silently, in the manner of the
// shell: a target that is an existing folder receives the source inside it;
// otherwise the target is the new name. An existing target is replaced, or with
// renameOnCollision the new item gets a free name such as "name (2).ext".
#include <string>

bool MovePath(const std::wstring& from, const std::wstring& to, bool renameOnCollision);
bool CopyPath(const std::wstring& from, const std::wstring& to, bool renameOnCollision);
// Deletes a file or a whole folder for good; false when nothing was there.
bool DeletePath(const std::wstring& path);
