#pragma once
// A folder mounted a second time on another folder for the life of the object,
// so a test can reach one folder by two paths that no link joins. Needs root
// where mounts are allowed; elsewhere Mounted() is false and the test skips.
#include <sys/mount.h>

#include <string>

class CBindMount {
public:
    static constexpr const char* kCannotMount =
        "cannot bind-mount a folder here (needs root where mounts are allowed)";

    CBindMount(const std::string& folder, const std::string& mountPoint) : m_path(mountPoint) {
        m_mounted = mount(folder.c_str(), m_path.c_str(), nullptr, MS_BIND, nullptr) == 0;
    }
    ~CBindMount() {
        if (m_mounted)
            umount2(m_path.c_str(), MNT_DETACH);
    }
    CBindMount(const CBindMount&) = delete;
    CBindMount& operator=(const CBindMount&) = delete;

    bool Mounted() const { return m_mounted; }

private:
    std::string m_path;
    bool m_mounted = false;
};
