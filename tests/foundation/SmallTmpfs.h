#pragma once
// A tmpfs of a given size on a fresh folder for the life of the object, so a
// test can fill a real disk. Mounting needs root where mounts are allowed;
// elsewhere Mounted() is false and the test skips.
#include <sys/mount.h>
#include <unistd.h>

#include <cstddef>
#include <cstdlib>
#include <string>

class CSmallTmpfs {
public:
    static constexpr const char* kCannotMount =
        "cannot mount a tmpfs here (needs root where mounts are allowed)";

    explicit CSmallTmpfs(std::size_t bytes) {
        char pattern[] = "/tmp/tme-tmpfs-XXXXXX";
        if (mkdtemp(pattern))
            Mount(pattern, bytes);
        m_madeFolder = !m_path.empty();
    }
    // Mounted on an existing folder, which stays when the disk goes: a program
    // folder can be put on a small disk without its path changing.
    CSmallTmpfs(std::size_t bytes, const std::string& folder) { Mount(folder, bytes); }
    ~CSmallTmpfs() {
        if (m_mounted)
            umount2(m_path.c_str(), MNT_DETACH);
        if (m_madeFolder)
            rmdir(m_path.c_str());
    }
    CSmallTmpfs(const CSmallTmpfs&) = delete;
    CSmallTmpfs& operator=(const CSmallTmpfs&) = delete;

    bool Mounted() const { return m_mounted; }
    // The mount point, without a trailing '/'.
    const std::string& Path() const { return m_path; }

private:
    void Mount(const std::string& folder, std::size_t bytes) {
        m_path = folder;
        const std::string options = "size=" + std::to_string(bytes) + ",mode=0700";
        m_mounted = mount("tmpfs", m_path.c_str(), "tmpfs", MS_NOSUID | MS_NODEV,
                          options.c_str()) == 0;
    }

    std::string m_path;
    bool m_mounted = false;
    bool m_madeFolder = false;
};
