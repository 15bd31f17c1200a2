#pragma once
// Free space of the volume that holds a path. A query that fails gives
// "unknown", never "full": callers skip their space check then.
#include "foundation/SString.h"

#include <cstdint>
#include <string>

constexpr double kFreeSpaceUnknown = -1.0;
// Above every amount, so `free < needed` never refuses an unknown volume.
constexpr std::uint64_t kFreeBytesUnknown = UINT64_MAX;

// Free bytes of the whole volume of dir in GiB, or kFreeSpaceUnknown.
double GetFreeSpaceGiB(const SStringW& dir);
// The volume edits work on: the one that holds the temp folder.
double GetSystemVolumeFreeGiB();
// True only for a known amount below neededGiB.
bool IsFreeSpaceBelow(double freeGiB, double neededGiB);

// Free bytes of the whole volume of path, or kFreeBytesUnknown.
std::uint64_t GetDiskFreeBytes(const std::wstring& path);

// Bytes free for this user and the volume's size; false with the reason in
// error for a path that is not absolute or a volume that cannot be queried.
bool GetDiskSpace(const std::wstring& path, std::uint64_t* freeForCaller, std::uint64_t* total,
                  std::wstring& error);
// Bytes free for this user as a share of the volume's size (0 for a volume of
// no size); false with ratio 0 when GetDiskSpace fails.
bool GetDiskFreeRatio(const std::wstring& path, float* ratio, std::wstring& error);
// GetDiskSpace succeeded and at least needed bytes are free for this user.
bool HasDiskFreeSpace(const std::wstring& path, std::uint64_t needed);
