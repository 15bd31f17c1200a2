#include "platform/files/FileAttributes.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

namespace {

// What the disk cannot hold or the caller may not set, rather than a fault.
bool Refused(int error) {
    return error == EPERM || error == EINVAL || error == EOPNOTSUPP || error == ENOSYS;
}

bool Kept(int result) {
    return result == 0 || Refused(errno);
}

// An attribute that went or grew meanwhile is passed by, as one never read.
bool Changed(int error) {
    return error == ENODATA || error == ERANGE;
}

// One attribute's value, read whole.
bool ReadAttribute(int from, const char* name, std::vector<char>& value) {
    const ssize_t size = fgetxattr(from, name, nullptr, 0);
    if (size < 0)
        return false;
    value.resize(std::size_t(size));
    const ssize_t read = fgetxattr(from, name, value.data(), value.size());
    value.resize(read < 0 ? 0 : std::size_t(read));
    return read >= 0;
}

// One attribute copied; one the target's disk has no room for beside its
// file is left, as the other refusals are.
bool KeepAttribute(int from, int to, const char* name, std::vector<char>& value) {
    if (!ReadAttribute(from, name, value))
        return Changed(errno) || Refused(errno);
    return fsetxattr(to, name, value.data(), value.size(), 0) == 0 || Refused(errno) ||
           errno == E2BIG || errno == ENOSPC;
}

// Every extended attribute that both disks hold and the caller may set; the
// rest is left, as cp -a leaves it. False when either disk fails.
bool KeepExtendedAttributes(int from, int to) {
    const ssize_t size = flistxattr(from, nullptr, 0);
    if (size <= 0)
        return Kept(int(size));
    std::vector<char> names(static_cast<std::size_t>(size));
    const ssize_t listed = flistxattr(from, names.data(), names.size());
    if (listed < 0)
        return Changed(errno) || Refused(errno);
    std::vector<char> value;
    for (ssize_t at = 0; at < listed; at += ssize_t(std::strlen(names.data() + at)) + 1) {
        if (!KeepAttribute(from, to, names.data() + at, value))
            return false;
    }
    return true;
}

} // namespace

// The owner first: a change of owner clears the set-ID bits and the file
// capabilities, which the attributes and the mode then give back.
bool KeepAttributes(int from, int to, const struct stat& info) {
    const bool owner = fchown(to, info.st_uid, info.st_gid) == 0;
    if (!owner && !Refused(errno))
        return false;
    const mode_t mode = info.st_mode & (owner ? 07777 : 01777);
    const struct timespec times[2] = {info.st_atim, info.st_mtim};
    return KeepExtendedAttributes(from, to) && Kept(fchmod(to, mode)) && Kept(futimens(to, times));
}

bool KeepLinkAttributes(int folder, const std::string& name, const struct stat& info) {
    const struct timespec times[2] = {info.st_atim, info.st_mtim};
    return Kept(fchownat(folder, name.c_str(), info.st_uid, info.st_gid, AT_SYMLINK_NOFOLLOW)) &&
           Kept(utimensat(folder, name.c_str(), times, AT_SYMLINK_NOFOLLOW));
}
