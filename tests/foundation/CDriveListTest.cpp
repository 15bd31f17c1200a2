/*
 * Tests CDriveList against a fake mount table and /sys tree in a scratch folder, then against the
 * machine's real table. The fake cases cover filing mounts by kind in table order, dropping pseudo
 * file systems, the removable flag read for each disk, unescaping \040 in mount points, and
 * choosing the drive with the most free space, with ties going to the later drive and drives that
 * cannot be queried skipped.
 */
#include "foundation/CDriveList.h"
#include "ScratchFolder.h"
#include "foundation/TextConvert.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sys/statvfs.h>

namespace {

using Roots = std::vector<std::wstring>;

// A mount table and a /sys with one removable disk (sdb). /proc and /proc/sys
// report no free space at all, so ties are stable; the scratch disk has room.
class CDriveListTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Partition folders sit under their disks, so sdb1 to sdb3 take sdb's removable flag of 1
        // and sda2 takes sda's flag of 0.
        for (const char* folder : {"disk", "sys/block/sda/sda2", "sys/block/sdb/sdb1",
                                   "sys/block/sdb/sdb2", "sys/block/sdb/sdb3"})
            std::filesystem::create_directories(m_scratch.Path(folder));
        m_scratch.WriteFile("sys/block/sda/removable", "0\n");
        m_scratch.WriteFile("sys/block/sdb/removable", "1\n");
        // In the file, "\040" is how the table escapes a space, so this mount point is read as
        // "/media/usb stick". /mnt/old appears twice, and its later nfs entry decides both its
        // kind and its position.
        m_scratch.WriteFile("mounts", "proc /proc proc rw 0 0\n"
                                      "/dev/sda2 /sys ext4 rw 0 0\n"
                                      "server:/export /mnt/nfs nfs4 rw 0 0\n"
                                      "/dev/sda9 /mnt/old ext4 rw 0 0\n"
                                      "/dev/sdb1 /media/usb\\040stick vfat rw 0 0\n"
                                      "/dev/sdb2 /proc/sys vfat rw 0 0\n"
                                      "/dev/sdb3 /proc vfat rw 0 0\n"
                                      "tmpfs /run/no-such-ram tmpfs rw 0 0\n"
                                      "//srv/share /mnt/smb cifs rw 0 0\n"
                                      "/dev/sda3 " +
                                          m_scratch.Path("disk") +
                                          " ext4 rw 0 0\n"
                                          "host:/x /mnt/old nfs rw 0 0\n");
    }

    CDriveList Drives() const {
        return CDriveList(m_scratch.Path("mounts"), m_scratch.Path("sys"));
    }

    ScratchFolder m_scratch;
};

TEST_F(CDriveListTest, MountsAreFiledByKindInTableOrderWithoutPseudoFileSystems) {
    CDriveList drives = Drives();
    // Every root ends with a slash, including the scratch disk.
    std::wstring disk = m_scratch.WidePath("disk/");
    EXPECT_EQ(drives.GetDrives(DRIVE_FIXED), (Roots{L"/sys/", disk}));
    // The remote list follows table order, so /mnt/old comes last, at the position of its later
    // nfs line.
    EXPECT_EQ(drives.GetDrives(DRIVE_REMOTE), (Roots{L"/mnt/nfs/", L"/mnt/smb/", L"/mnt/old/"}));
    EXPECT_EQ(drives.GetDrives(DRIVE_REMOVABLE),
              (Roots{L"/media/usb stick/", L"/proc/sys/", L"/proc/"}));
    EXPECT_EQ(drives.GetDrives(DRIVE_RAMDISK), (Roots{L"/run/no-such-ram/"}));
    EXPECT_EQ(drives.GetDrives(kAllDrives),
              (Roots{L"/sys/", L"/mnt/nfs/", L"/media/usb stick/", L"/proc/sys/", L"/proc/",
                     L"/run/no-such-ram/", L"/mnt/smb/", disk, L"/mnt/old/"}));
    EXPECT_TRUE(drives.GetDrives(DRIVE_CDROM).empty());
    // With no mount table, there are no drives at all.
    EXPECT_TRUE(
        CDriveList(m_scratch.Path("missing"), m_scratch.Path("sys")).GetDrives(kAllDrives).empty());
}

TEST_F(CDriveListTest, RoomiestDriveIsTheLaterOnATieAndSkipsWhatCannotBeQueried) {
    CDriveList drives = Drives();
    // Fixed: the scratch disk has room, so it wins. Removable: "/media/usb stick" does not exist
    // and is skipped, and /proc/sys and /proc tie at zero free space, so the later one, /proc,
    // wins. The RAM disk cannot be queried and no CD drive is listed, so both give an empty
    // string.
    EXPECT_EQ(drives.GetRoomiestDrive(DRIVE_FIXED), m_scratch.WidePath("disk/"));
    EXPECT_EQ(drives.GetRoomiestDrive(DRIVE_REMOVABLE), L"/proc/");
    EXPECT_EQ(drives.GetRoomiestDrive(DRIVE_RAMDISK), L"");
    EXPECT_EQ(drives.GetRoomiestDrive(DRIVE_CDROM), L"");

    m_scratch.WriteFile("disk/song.mp3", "x");
    // A file on the scratch disk is on the roomiest fixed drive and /sys is not. With no CD drive,
    // any path counts as on the roomiest one, while a missing file counts as on none.
    EXPECT_TRUE(drives.IsOnRoomiestDrive(m_scratch.WidePath("disk/song.mp3"), DRIVE_FIXED));
    EXPECT_FALSE(drives.IsOnRoomiestDrive(L"/sys/", DRIVE_FIXED));
    EXPECT_TRUE(drives.IsOnRoomiestDrive(L"/sys/", DRIVE_CDROM));
    EXPECT_FALSE(drives.IsOnRoomiestDrive(m_scratch.WidePath("disk/missing"), DRIVE_FIXED));
}

TEST(CDriveList, RoomiestOfTheMachinesMountsIsOneStatvfsFindsRoomiest) {
    CDriveList drives(false);
    Roots all = drives.GetDrives(kAllDrives);
    ASSERT_FALSE(all.empty());
    EXPECT_EQ(std::count(all.begin(), all.end(), L"/proc/"), 0);
    std::wstring roomiest = drives.GetRoomiestDrive(kAllDrives);
    ASSERT_EQ(std::count(all.begin(), all.end(), roomiest), 1);

    auto freeBytes = [](const std::wstring& root) -> unsigned long long {
        struct statvfs volume;
        bool known = statvfs(WideToUtf8(root).c_str(), &volume) == 0;
        return known ? static_cast<unsigned long long>(volume.f_bfree) * volume.f_frsize : 0;
    };
    unsigned long long most = 0;
    for (const auto& root : all)
        most = std::max(most, freeBytes(root));
    // Other programs write while we look; allow for what they may write meanwhile.
    constexpr unsigned long long kSlack = 1ull << 30;
    EXPECT_GE(freeBytes(roomiest) + kSlack, most);
}

} // namespace
