#pragma once
// What the test disks share: a folder mounted on for the life of the object,
// unmounted when it goes, and the tools that make a disk image, run quietly.
#include "ChildProcess.h"

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <utility>
#include <vector>

class CMountPoint {
public:
    CMountPoint(const CMountPoint&) = delete;
    CMountPoint& operator=(const CMountPoint&) = delete;

    bool Mounted() const { return m_mounted; }

protected:
    explicit CMountPoint(std::string folder) : m_path(std::move(folder)) {}
    ~CMountPoint() {
        if (m_mounted)
            umount2(m_path.c_str(), MNT_DETACH);
    }

    void SetMounted(bool mounted) { m_mounted = mounted; }

    // Quietly: what the tools print is no part of the test's output.
    static bool Run(const std::vector<std::string>& argv) {
        posix_spawn_file_actions_t quiet;
        posix_spawn_file_actions_init(&quiet);
        posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_adddup2(&quiet, 1, 2);
        const pid_t pid = SpawnProgram(argv, {}, &quiet);
        posix_spawn_file_actions_destroy(&quiet);
        return pid > 0 && WaitExit(pid, std::chrono::seconds(60)) == 0;
    }
    // An image file of bytes made into a disk by mkfs, which is given the
    // image's path last; the image open for reading and writing, or -1.
    static int MakeImage(const std::string& image, off_t bytes, std::vector<std::string> mkfs) {
        const int file = open(image.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        mkfs.push_back(image);
        if (file >= 0 && ftruncate(file, bytes) == 0 && Run(mkfs))
            return file;
        if (file >= 0)
            close(file);
        return -1;
    }

private:
    std::string m_path;
    bool m_mounted = false;
};
