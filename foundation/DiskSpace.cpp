/*
 * Reads volume sizes with statvfs, going up to the nearest existing folder for a path not made
 * yet. The GiB functions report all free blocks and turn failure into an unknown value, while
 * GetDiskSpace and its two users report blocks free for this user with a reason text.
 */
#include "foundation/DiskSpace.h"

#include "foundation/ProgramFolders.h"
#include "foundation/TextConvert.h"

#include <cerrno>
#include <filesystem>
#include <sys/statvfs.h>

namespace {

// statvfs of the path, or of its nearest existing folder when the path is not
// there yet (an output file about to be written); the errno on failure.
int QueryVolume(const std::wstring& path, struct statvfs& volume) {
    std::filesystem::path at(WideToUtf8(path));
    for (;;) {
        if (statvfs(at.c_str(), &volume) == 0)
            return 0;
        // Only a missing path climbs: for "/mnt/d/new/out.bin", when only /mnt/d exists, it tries
        // "/mnt/d/new", then "/mnt/d"; "/" itself failing gives its errno.
        if (errno != ENOENT || !at.has_relative_path())
            return errno;
        at = at.parent_path();
        if (at.empty())
            return ENOENT;
    }
}

} // namespace

double GetFreeSpaceGiB(const SStringW& dir) {
    std::uint64_t bytes = GetDiskFreeBytes(dir);
    // Checked first, as the all-ones value would convert to a huge amount.
    if (bytes == kFreeBytesUnknown)
        return kFreeSpaceUnknown;
    auto low = static_cast<std::uint32_t>(bytes);
    auto high = static_cast<std::uint32_t>(bytes >> 32);
    // Whole MiB of the low 32 bits plus 4 GiB per unit of the high ones: 6 GiB is high 1 and low
    // 2048 MiB, giving 4.0 + 2.0.
    return (low >> 20) / 1024.0 + high * 4.0;
}

double GetSystemVolumeFreeGiB() {
    return GetFreeSpaceGiB(GetTempDir());
}

bool IsFreeSpaceBelow(double freeGiB, double neededGiB) {
    return freeGiB >= 0.0 && freeGiB < neededGiB;
}

std::uint64_t GetDiskFreeBytes(const std::wstring& path) {
    struct statvfs volume;
    if (path.empty() || QueryVolume(path, volume) != 0)
        return kFreeBytesUnknown;
    // f_bfree includes blocks reserved for the superuser, unlike the f_bavail of GetDiskSpace.
    return static_cast<std::uint64_t>(volume.f_bfree) * volume.f_frsize;
}

bool GetDiskSpace(const std::wstring& path, std::uint64_t* freeForCaller, std::uint64_t* total,
                  std::wstring& error) {
    *freeForCaller = 0;
    *total = 0;
    error.clear();
    if (path.empty() || path.front() != L'/') {
        error = L"Err:GetDiskSpace,路径非法," + path;
        return false;
    }
    struct statvfs volume;
    if (int code = QueryVolume(path, volume)) {
        error = L"Err:GetDiskSpace,无法获取磁盘容量," + path + L"," + std::to_wstring(code);
        return false;
    }
    *freeForCaller = static_cast<std::uint64_t>(volume.f_bavail) * volume.f_frsize;
    *total = static_cast<std::uint64_t>(volume.f_blocks) * volume.f_frsize;
    return true;
}

bool GetDiskFreeRatio(const std::wstring& path, float* ratio, std::wstring& error) {
    std::uint64_t freeForCaller = 0, total = 0;
    // A volume of size 0 gives ratio 0, yet the call still returns true.
    bool known = GetDiskSpace(path, &freeForCaller, &total, error);
    *ratio =
        known && total > 0
            ? static_cast<float>(static_cast<double>(freeForCaller) / static_cast<double>(total))
            : 0.0f;
    return known;
}

bool HasDiskFreeSpace(const std::wstring& path, std::uint64_t needed) {
    std::uint64_t freeForCaller = 0, total = 0;
    std::wstring error;
    // A failed query counts as too little space here.
    return GetDiskSpace(path, &freeForCaller, &total, error) && freeForCaller >= needed;
}
