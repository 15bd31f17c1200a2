#pragma once
// Files of the edit actions: wide paths, checked closes and removal.
#include "foundation/FileUtil.h" // PathExists

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

struct FileCloser {
    void operator()(std::FILE* file) const {
        if (file)
            std::fclose(file);
    }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

FilePtr OpenFile(const std::wstring& path, const char* mode);
// Closes a file that was written: false when a buffered write or the close
// itself failed (disk full), so that the caller does not take it as complete.
bool CloseChecked(FilePtr& file);
// Removes the name at once; the space of a large file is freed in the
// background (see CFileRemover). False when nothing was removed.
bool RemoveFile(const std::wstring& path);
std::uint64_t FileSizeOf(const std::wstring& path);

// Why an import or an edit failed when its working files filled the disk.
inline constexpr wchar_t kWorkingNoRoom[] =
    L"There is not enough free space on the current disk to continue the operation!";
// Whether the volume that holds path has fewer than bytes free for this user;
// false when that cannot be told.
bool IsRoomBelow(const std::wstring& path, std::uint64_t bytes);
