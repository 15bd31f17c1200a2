#include "platform/files/FileAttributes.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

namespace {

// What the disk cannot hold or the caller may not set, rather than a fault.
bool Kept(int result) {
    return result == 0 || errno == EPERM || errno == EINVAL || errno == EOPNOTSUPP ||
           errno == ENOSYS;
}

// One attribute's value, read whole; none when it went or grew meanwhile.
bool ReadAttribute(int from, const char* name, std::vector<char>& value) {
    const ssize_t size = fgetxattr(from, name, nullptr, 0);
    if (size < 0)
        return false;
    value.resize(std::size_t(size));
    const ssize_t read = fgetxattr(from, name, value.data(), value.size());
    value.resize(read < 0 ? 0 : std::size_t(read));
    return read >= 0;
}

// Every extended attribute that both disks hold and the caller may set; the
// rest is left, as cp -a leaves it.
void KeepExtendedAttributes(int from, int to) {
    const ssize_t size = flistxattr(from, nullptr, 0);
    if (size <= 0)
        return;
    std::vector<char> names(static_cast<std::size_t>(size));
    const ssize_t listed = flistxattr(from, names.data(), names.size());
    std::vector<char> value;
    for (ssize_t at = 0; at < listed; at += ssize_t(std::strlen(names.data() + at)) + 1) {
        if (ReadAttribute(from, names.data() + at, value))
            fsetxattr(to, names.data() + at, value.data(), value.size(), 0);
    }
}

} // namespace

// The owner first: a change of owner clears the set-ID bits and the file
// capabilities, which the attributes and the mode then give back.
bool KeepAttributes(int from, int to, const struct stat& info) {
    const bool owner = fchown(to, info.st_uid, info.st_gid) == 0;
    KeepExtendedAttributes(from, to);
    const mode_t mode = info.st_mode & (owner ? 07777 : 01777);
    const struct timespec times[2] = {info.st_atim, info.st_mtim};
    return Kept(fchmod(to, mode)) && Kept(futimens(to, times));
}

bool KeepLinkAttributes(int folder, const std::string& name, const struct stat& info) {
    const struct timespec times[2] = {info.st_atim, info.st_mtim};
    fchownat(folder, name.c_str(), info.st_uid, info.st_gid, AT_SYMLINK_NOFOLLOW);
    return Kept(utimensat(folder, name.c_str(), times, AT_SYMLINK_NOFOLLOW));
}
