/*
 * Builds the list of mounted file systems from a mount table and answers free-space questions
 * about them. The constructor reads the table with getmntent_r and sorts each entry by file-system
 * type, or for other local types by the removable flags found under the sys root. It skips pseudo
 * file systems and files each root through Add. Free space is never cached: each query runs stat
 * and GetDiskFreeBytes at call time.
 */
#include "foundation/CDriveList.h"

#include "foundation/DiskSpace.h"
#include "foundation/TextConvert.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mntent.h>
#include <optional>
#include <set>
#include <string_view>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;

// Types match as whole strings, so a fuse type on none of these lists falls through to the
// removable and fixed checks.
constexpr std::string_view kPseudoTypes[] = {
    "autofs",     "binfmt_misc", "bpf",      "cgroup",   "cgroup2",         "configfs",
    "debugfs",    "devpts",      "devtmpfs", "efivarfs", "fusectl",         "hugetlbfs",
    "mqueue",     "nsfs",        "proc",     "pstore",   "rootfs",          "rpc_pipefs",
    "securityfs", "selinuxfs",   "sysfs",    "tracefs",  "fuse.gvfsd-fuse", "fuse.portal",
};

constexpr std::string_view kRemoteTypes[] = {
    "9p",        "afs",   "ceph", "cifs", "davfs", "fuse.rclone", "fuse.sshfs",
    "glusterfs", "ncpfs", "nfs",  "nfs4", "smb3",  "smbfs",
};

constexpr std::string_view kRamTypes[] = {"ramfs", "tmpfs"};

template <std::size_t N> bool IsOneOf(const std::string& type, const std::string_view (&types)[N]) {
    return std::find(std::begin(types), std::end(types), type) != std::end(types);
}

// Names of the block devices of removable disks and of their partitions.
std::set<std::string> RemovableDevices(const std::string& sysRoot) {
    std::set<std::string> names;
    std::error_code error;
    // An unreadable block folder ends the loop with an empty set, and then every local disk counts
    // as fixed.
    for (fs::directory_iterator it(sysRoot + "/block", error), end; !error && it != end;
         it.increment(error)) {
        // A device whose removable file cannot be read keeps '0' and is skipped.
        char flag = '0';
        std::ifstream(it->path() / "removable") >> flag;
        if (flag != '1')
            continue;
        std::string disk = it->path().filename();
        names.insert(disk);
        std::error_code ignored;
        // Partitions are the subfolders named with the disk's name as a prefix, as sdb1 under sdb;
        // other subfolders fail the prefix test.
        for (const auto& part : fs::directory_iterator(it->path(), ignored)) {
            std::string name = part.path().filename();
            if (name.rfind(disk, 0) == 0)
                names.insert(name);
        }
    }
    return names;
}

// "/dev/disk/by-uuid/..." and "/dev/mapper/..." name the device through a link.
std::string DeviceName(const std::string& source) {
    std::error_code error;
    // A source that is not a path, as tmpfs, fails to resolve and falls back to the last component
    // of the source as written.
    fs::path device = fs::canonical(source, error);
    return (error ? fs::path(source) : device).filename();
}

// Order matters: the removable test, which resolves links on disk, runs only for types on none of
// the lists.
int DriveTypeOf(const mntent& mount, const std::set<std::string>& removable) {
    std::string type = mount.mnt_type;
    if (IsOneOf(type, kPseudoTypes))
        return DRIVE_NO_ROOT_DIR;
    if (IsOneOf(type, kRemoteTypes))
        return DRIVE_REMOTE;
    if (IsOneOf(type, kRamTypes))
        return DRIVE_RAMDISK;
    if (removable.count(DeviceName(mount.mnt_fsname)))
        return DRIVE_REMOVABLE;
    return DRIVE_FIXED;
}

// device tells whether two paths lie on one file system.
struct Volume {
    dev_t device;
    std::uint64_t freeBytes;
};

std::optional<Volume> QueryVolume(const std::wstring& path) {
    struct stat info;
    if (stat(WideToUtf8(path).c_str(), &info) != 0)
        return std::nullopt;
    const std::uint64_t freeBytes = GetDiskFreeBytes(path);
    if (freeBytes == kFreeBytesUnknown)
        return std::nullopt;
    return Volume{info.st_dev, freeBytes};
}

} // namespace

CDriveList::CDriveList(bool /*asUser*/) : CDriveList("/proc/self/mounts", "/sys") {}

CDriveList::CDriveList(const std::string& mountsFile, const std::string& sysRoot) {
    // endmntent closes the table on every return; a table that cannot be opened leaves the list
    // empty.
    std::unique_ptr<FILE, int (*)(FILE*)> table(setmntent(mountsFile.c_str(), "r"), endmntent);
    if (!table)
        return;
    std::set<std::string> removable = RemovableDevices(sysRoot);
    mntent entry;
    char buffer[4096];
    // The strings in entry point into buffer, and the next call overwrites them, so the root is
    // copied before the loop goes on.
    while (getmntent_r(table.get(), &entry, buffer, sizeof(buffer))) {
        int type = DriveTypeOf(entry, removable);
        if (type == DRIVE_NO_ROOT_DIR)
            continue;
        std::wstring root = Utf8ToWide(entry.mnt_dir);
        // A slash is added only when missing: "/" stays "/" and "/mnt/usb" becomes "/mnt/usb/".
        if (root.back() != L'/')
            root += L'/';
        Add(type, root);
    }
}

// Example: "/mnt/x/" listed first as fixed, then as tmpfs, ends up only under DRIVE_RAMDISK and
// once under kAllDrives, at the end of both lists.
void CDriveList::Add(int type, const std::wstring& root) {
    // A later mount on the same folder hides the earlier one.
    for (auto& [kind, roots] : m_drives)
        roots.erase(std::remove(roots.begin(), roots.end(), root), roots.end());
    m_drives[type].push_back(root);
    m_drives[kAllDrives].push_back(root);
}

std::vector<std::wstring> CDriveList::GetDrives(int type) const {
    auto it = m_drives.find(type);
    return it == m_drives.end() ? std::vector<std::wstring>() : it->second;
}

std::wstring CDriveList::GetRoomiestDrive(int type) const {
    std::wstring roomiest;
    // most starts at 0 and the test is >=, so a root that can be queried but has no free bytes can
    // still be chosen.
    std::uint64_t most = 0;
    for (const auto& root : GetDrives(type)) {
        std::optional<Volume> volume = QueryVolume(root);
        if (volume && (roomiest.empty() || volume->freeBytes >= most)) {
            roomiest = root;
            most = volume->freeBytes;
        }
    }
    return roomiest;
}

bool CDriveList::IsOnRoomiestDrive(const std::wstring& path, int type) const {
    std::optional<Volume> own = QueryVolume(path);
    if (!own)
        return false;
    // Roots on path's own file system never count, its own mount included; a tie keeps the answer
    // true, and an empty list gives true.
    auto roomier = [&](const std::wstring& root) {
        std::optional<Volume> volume = QueryVolume(root);
        return volume && volume->device != own->device && volume->freeBytes > own->freeBytes;
    };
    std::vector<std::wstring> roots = GetDrives(type);
    return std::none_of(roots.begin(), roots.end(), roomier);
}
