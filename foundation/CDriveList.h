#pragma once
// The drives of the system: the mounted file systems, pseudo file systems left
// out, each filed under its kind and under kAllDrives in the order the system
// lists them. A root is the mount point with a trailing '/'.
#include <map>
#include <string>
#include <vector>

// Drive kinds, numbered as the system's drive-type query numbers them.
enum EDriveType : int {
    DRIVE_UNKNOWN = 0,
    DRIVE_NO_ROOT_DIR = 1,
    DRIVE_REMOVABLE = 2, // on a block device whose removable flag is set
    DRIVE_FIXED = 3,     // every other local file system
    DRIVE_REMOTE = 4,    // a network file system
    DRIVE_CDROM = 5,
    DRIVE_RAMDISK = 6, // tmpfs and ramfs
};
constexpr int kAllDrives = -1;

class CDriveList {
public:
    // The mounts this process sees. A process has no elevated view of them to
    // step out of, so asUser changes nothing.
    explicit CDriveList(bool asUser);
    // The mount table of mountsFile (as /proc/self/mounts), with the block
    // devices' removable flags read below sysRoot (as /sys).
    CDriveList(const std::string& mountsFile, const std::string& sysRoot);

    std::vector<std::wstring> GetDrives(int type) const;
    // The root of that type with the most free bytes, the later one on a tie;
    // roots that cannot be queried do not count. Empty when there is none.
    std::wstring GetRoomiestDrive(int type) const;
    // True when no drive of that type on another file system has more free
    // bytes than the file system of path; false when path cannot be queried.
    bool IsOnRoomiestDrive(const std::wstring& path, int type) const;

private:
    void Add(int type, const std::wstring& root);

    std::map<int, std::vector<std::wstring>> m_drives;
};
