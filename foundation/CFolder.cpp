#include "foundation/CFolder.h"

#include <algorithm>
#include <dirent.h>
#include <fcntl.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

constexpr int kOpenFolder = O_RDONLY | O_DIRECTORY | O_CLOEXEC;

std::function<void(int, const std::string&)>& EnterHook() {
    static std::function<void(int, const std::string&)> hook;
    return hook;
}

} // namespace

SIdentity IdentityOf(const struct stat& info) {
    return {info.st_dev, info.st_ino};
}

CFolder::CFolder(const std::string& path) : CFolder(open(path.c_str(), kOpenFolder)) {}

CFolder::CFolder(int fd) : m_fd(fd) {
    if (m_fd >= 0 && fstat(m_fd, &m_info) != 0) {
        close(m_fd);
        m_fd = -1;
    }
}

CFolder::CFolder(CFolder&& other) noexcept
    : m_fd(std::exchange(other.m_fd, -1)), m_info(other.m_info) {}

CFolder& CFolder::operator=(CFolder&& other) noexcept {
    if (this != &other) {
        if (m_fd >= 0)
            close(m_fd);
        m_fd = std::exchange(other.m_fd, -1);
        m_info = other.m_info;
    }
    return *this;
}

CFolder::~CFolder() {
    if (m_fd >= 0)
        close(m_fd);
}

bool CFolder::Look(const std::string& name, struct stat& info) const {
    return fstatat(m_fd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0;
}

bool CFolder::LookThrough(const std::string& name, struct stat& info) const {
    return fstatat(m_fd, name.c_str(), &info, 0) == 0;
}

CFolder CFolder::Enter(const std::string& name, const struct stat& info) const {
    if (EnterHook())
        EnterHook()(m_fd, name);
    CFolder folder(openat(m_fd, name.c_str(), kOpenFolder | O_NOFOLLOW));
    if (folder.IsOpen() && IdentityOf(folder.Info()) != IdentityOf(info))
        return CFolder();
    return folder;
}

CFolder CFolder::Follow(const std::string& name) const {
    return CFolder(openat(m_fd, name.c_str(), kOpenFolder));
}

std::vector<std::string> CFolder::Names() const {
    std::vector<std::string> names;
    const int fd = openat(m_fd, ".", kOpenFolder);
    DIR* listing = fd >= 0 ? fdopendir(fd) : nullptr;
    if (!listing) {
        if (fd >= 0)
            close(fd);
        return names;
    }
    while (const dirent* entry = readdir(listing)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..")
            names.push_back(name);
    }
    closedir(listing);
    return names;
}

bool CFolder::Lists(const std::string& name) const {
    const std::vector<std::string> names = Names();
    return std::find(names.begin(), names.end(), name) != names.end();
}

// Where the kernel does not say, another device or the folder's own identity
// (as "/" is its own parent) gives it away.
bool CFolder::IsMountRoot(const std::string& name) const {
    struct statx info {};
    if (statx(m_fd, name.c_str(), AT_SYMLINK_NOFOLLOW, STATX_INO, &info) != 0)
        return false;
    if ((info.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT) != 0)
        return (info.stx_attributes & STATX_ATTR_MOUNT_ROOT) != 0;
    return makedev(info.stx_dev_major, info.stx_dev_minor) != m_info.st_dev ||
           info.stx_ino == m_info.st_ino;
}

bool CFolder::Remove(const std::string& name) const {
    struct stat info {};
    if (!Look(name, info))
        return false;
    if (!S_ISDIR(info.st_mode))
        return unlinkat(m_fd, name.c_str(), 0) == 0;
    if (info.st_dev != m_info.st_dev || IsMountRoot(name))
        return false;
    const CFolder folder = Enter(name, info);
    if (!folder.IsOpen())
        return false;
    bool all = true;
    for (const std::string& inner : folder.Names())
        all = folder.Remove(inner) && all;
    return all && unlinkat(m_fd, name.c_str(), AT_REMOVEDIR) == 0;
}

void SetFolderEnterHookForTests(std::function<void(int folder, const std::string& name)> hook) {
    EnterHook() = std::move(hook);
}
