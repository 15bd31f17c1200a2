/*
 * Small file helpers for the actions: open by wide path, close with write errors reported, remove,
 * size and a free-space test.
 */
#include "engine/actions/ActionFile.h"

#include "engine/document/CFileRemover.h"
#include "engine/document/CRawFile.h"
#include "foundation/DiskSpace.h"
#include "foundation/TextConvert.h"

FilePtr OpenFile(const std::wstring& path, const char* mode) {
    if (path.empty())
        return FilePtr();
    return FilePtr(std::fopen(WideToUtf8(path).c_str(), mode));
}

bool CloseChecked(FilePtr& file) {
    if (!file)
        return false;
    // Flushing first surfaces buffered write errors; the file is closed even if that failed.
    const bool written = std::fflush(file.get()) == 0 && !std::ferror(file.get());
    return std::fclose(file.release()) == 0 && written;
}

bool RemoveFile(const std::wstring& path) {
    return CFileRemover::Instance().Remove(path);
}

std::uint64_t FileSizeOf(const std::wstring& path) {
    std::uint64_t size = 0;
    // A size that cannot be read counts as 0.
    return CRawFile::SizeOf(path, size) ? size : 0;
}

bool IsRoomBelow(const std::wstring& path, std::uint64_t bytes) {
    std::uint64_t free = 0, total = 0;
    std::wstring error;
    // A failed disk-space query gives false.
    return GetDiskSpace(path, &free, &total, error) && free < bytes;
}
