#pragma once
// An ext4 disk in an image file, mounted through FUSE (fuse2fs) for the life
// of the object: a file system that keeps hard links yet cannot refuse to
// replace in a rename. Needs root, FUSE, e2fsprogs and fuse2fs; elsewhere
// Mounted() is false and the test skips.
#include "ChildProcess.h"

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

class CFuseExt4Disk {
public:
    static constexpr const char* kCannotMount =
        "cannot mount an ext4 image through FUSE here (needs root, FUSE, e2fsprogs and fuse2fs)";

    // image and folder: a file and an empty folder to make it in and mount it on.
    CFuseExt4Disk(const std::string& image, const std::string& folder) : m_path(folder) {
        constexpr off_t kBytes = 8 << 20;
        const int file = open(image.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        const bool sized = file >= 0 && ftruncate(file, kBytes) == 0;
        if (file >= 0)
            close(file);
        m_mounted =
            sized && Run({"mkfs.ext4", "-q", "-F", image}) && Run({"fuse2fs", image, folder});
    }
    ~CFuseExt4Disk() {
        if (m_mounted)
            umount2(m_path.c_str(), MNT_DETACH);
    }
    CFuseExt4Disk(const CFuseExt4Disk&) = delete;
    CFuseExt4Disk& operator=(const CFuseExt4Disk&) = delete;

    bool Mounted() const { return m_mounted; }

private:
    static bool Run(const std::vector<std::string>& argv) {
        const pid_t pid = SpawnProgram(argv);
        return pid > 0 && WaitExit(pid, std::chrono::seconds(60)) == 0;
    }

    std::string m_path;
    bool m_mounted = false;
};
