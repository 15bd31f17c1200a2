/*
 * Checks the free-space queries against statvfs on the scratch folder's volume, also for paths
 * whose last parts do not exist yet. It then checks how each query reports a failure. A failed
 * query gives kFreeSpaceUnknown or kFreeBytesUnknown, and IsFreeSpaceBelow never counts these as
 * low. GetDiskSpace and GetDiskFreeRatio return false, zero their outputs and put a message naming
 * the path into the error string.
 */
#include "foundation/DiskSpace.h"
#include "ScratchFolder.h"

#include <gtest/gtest.h>

#include <sys/statvfs.h>

namespace {

TEST(DiskSpace, KnownVolumeMatchesStatvfsAlsoForAPathNotYetWritten) {
    ScratchFolder scratch;
    struct statvfs volume;
    ASSERT_EQ(statvfs(scratch.Path().c_str(), &volume), 0);
    // Free blocks times fragment size, in GiB; for example, 5,242,880 free blocks of 4096 bytes
    // come to 20 GiB. f_bfree also counts blocks reserved for the superuser.
    double expected = static_cast<double>(volume.f_bfree) * volume.f_frsize / (1ull << 30);
    // The output file and its folder do not exist yet: their volume is queried.
    for (const char* name : {"", "not/yet/out.mp3"}) {
        double gib = GetFreeSpaceGiB(scratch.WidePath(name));
        // The 0.01 GiB margin absorbs writes to the volume between this query and the statvfs call
        // above.
        EXPECT_NEAR(gib, expected, 0.01);
        EXPECT_NE(GetDiskFreeBytes(scratch.WidePath(name)), kFreeBytesUnknown);
    }
    std::uint64_t freeForCaller = 0, total = 0;
    std::wstring error;
    EXPECT_TRUE(GetDiskSpace(scratch.WidePath("out.mp3"), &freeForCaller, &total, error));
    EXPECT_GT(total, 0u);
    EXPECT_LE(freeForCaller, total);
    EXPECT_TRUE(error.empty());

    float ratio = -1;
    EXPECT_TRUE(GetDiskFreeRatio(scratch.WidePath(), &ratio, error));
    EXPECT_GT(ratio, 0.0f);
    EXPECT_LE(ratio, 1.0f);
    EXPECT_TRUE(HasDiskFreeSpace(scratch.WidePath(), 1));
    // No volume has UINT64_MAX bytes free.
    EXPECT_FALSE(HasDiskFreeSpace(scratch.WidePath(), UINT64_MAX));
    // A volume of no size has no share free rather than a division by zero.
    EXPECT_TRUE(GetDiskFreeRatio(L"/proc", &ratio, error));
    EXPECT_EQ(ratio, 0.0f);
}

TEST(DiskSpace, FailedQueryIsUnknownAndNeverRefusesWork) {
    ScratchFolder scratch;
    scratch.WriteFile("file", "x");
    // Any path below a regular file fails with ENOTDIR.
    std::wstring underFile = scratch.WidePath("file/sub/");
    EXPECT_EQ(GetFreeSpaceGiB(underFile), kFreeSpaceUnknown);
    EXPECT_EQ(GetFreeSpaceGiB(L""), kFreeSpaceUnknown);
    EXPECT_EQ(GetDiskFreeBytes(underFile), kFreeBytesUnknown);
    // An unknown amount never counts as below the threshold, and an amount equal to the threshold
    // is not below it either.
    EXPECT_FALSE(IsFreeSpaceBelow(kFreeSpaceUnknown, 1.0));
    EXPECT_TRUE(IsFreeSpaceBelow(0.99, 1.0));
    EXPECT_FALSE(IsFreeSpaceBelow(1.0, 1.0));

    // The outputs start at 1, so their 0 afterwards shows the failure reset them.
    std::uint64_t freeForCaller = 1, total = 1;
    std::wstring error;
    EXPECT_FALSE(GetDiskSpace(underFile, &freeForCaller, &total, error));
    EXPECT_EQ(freeForCaller, 0u);
    EXPECT_EQ(total, 0u);
    EXPECT_EQ(error,
              L"Err:GetDiskSpace,无法获取磁盘容量," + underFile + L"," + std::to_wstring(ENOTDIR));
    // A bare "c" is refused as a path before any volume is queried, and its message carries no
    // error number.
    EXPECT_FALSE(GetDiskSpace(L"c", &freeForCaller, &total, error));
    EXPECT_EQ(error, L"Err:GetDiskSpace,路径非法,c");
    float ratio = 1;
    EXPECT_FALSE(GetDiskFreeRatio(underFile, &ratio, error));
    EXPECT_EQ(ratio, 0.0f);
    // Even a request for zero bytes is refused when the volume cannot be queried.
    EXPECT_FALSE(HasDiskFreeSpace(underFile, 0));
}

} // namespace
