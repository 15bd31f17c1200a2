#include "platform/files/FileWrite.h"

#include "platform/files/StaleFiles.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::atomic<unsigned> g_tempNumber{0};

// Room for ".<pid>-<n>.tmp" with both numbers at their longest.
constexpr std::size_t kMaxNameBytes = 255;
constexpr std::size_t kTempSuffixBytes = 26;
constexpr char kTempExtension[] = ".tmp";
constexpr int kNewPlaceholder = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;

struct SPathParts {
    std::string folder; // ends in '/', or "" for the current folder
    std::string name;
};

SPathParts SplitPath(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return {"", path};
    return {path.substr(0, slash + 1), path.substr(slash + 1)};
}

// The name part of temp names: cut on a character boundary so that a long name
// still leaves room for the suffix.
std::string TempStem(const std::string& name) {
    const std::size_t room = kMaxNameBytes - kTempSuffixBytes;
    if (name.size() <= room)
        return name;
    std::size_t cut = room;
    while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80)
        --cut;
    return name.substr(0, cut);
}

bool KeepMode(int fd, const std::string& path) {
    struct stat old;
    if (stat(path.c_str(), &old) != 0)
        return errno == ENOENT;
    return fchmod(fd, old.st_mode & 07777) == 0;
}

// A linked file is replaced where it lives; the link stays.
std::string LinkTarget(const std::string& path) {
    return RealPath(path).value_or(path);
}

// Where a file system keeps no hard links, or from is a folder; EEXIST and
// the rest are answers of their own.
bool NoHardLinks(int error) {
    return error == EPERM || error == EOPNOTSUPP || error == ENOSYS || error == EMLINK;
}

// The second name made, the first goes; where it cannot, the second goes again.
bool TakeFirstName(int folder, const std::string& from, const std::string& to) {
    if (unlinkat(folder, from.c_str(), 0) == 0)
        return true;
    const int error = errno;
    unlinkat(folder, to.c_str(), 0);
    errno = error;
    return false;
}

// An empty item, a folder or a file, made only where nothing of that name
// exists; what it is, or none with nothing made.
std::optional<struct stat> MakePlaceholder(int folder, const std::string& name, bool isFolder) {
    struct stat made {};
    if (isFolder) {
        if (mkdirat(folder, name.c_str(), 0700) != 0)
            return std::nullopt;
        if (fstatat(folder, name.c_str(), &made, AT_SYMLINK_NOFOLLOW) == 0)
            return made;
        unlinkat(folder, name.c_str(), AT_REMOVEDIR);
        return std::nullopt;
    }
    const int file = openat(folder, name.c_str(), kNewPlaceholder, 0600);
    if (file < 0)
        return std::nullopt;
    const bool read = fstat(file, &made) == 0;
    close(file);
    if (!read)
        unlinkat(folder, name.c_str(), 0);
    return read ? std::optional(made) : std::nullopt;
}

// The name is taken first by a placeholder of from's kind, and from is
// renamed over it; a failed rename takes the placeholder back while it is
// still the one made.
bool RenameOverPlaceholder(int folder, const std::string& from, const std::string& to) {
    struct stat item {};
    if (fstatat(folder, from.c_str(), &item, AT_SYMLINK_NOFOLLOW) != 0)
        return false;
    const bool isFolder = S_ISDIR(item.st_mode);
    const std::optional<struct stat> placeholder = MakePlaceholder(folder, to, isFolder);
    if (!placeholder)
        return false;
    if (renameat(folder, from.c_str(), folder, to.c_str()) == 0)
        return true;
    const int error = errno;
    struct stat now {};
    if (fstatat(folder, to.c_str(), &now, AT_SYMLINK_NOFOLLOW) == 0 &&
        now.st_dev == placeholder->st_dev && now.st_ino == placeholder->st_ino)
        unlinkat(folder, to.c_str(), isFolder ? AT_REMOVEDIR : 0);
    errno = error;
    return false;
}

} // namespace

std::optional<std::string> RealPath(const std::string& path) {
    const std::unique_ptr<char, void (*)(void*)> real(realpath(path.c_str(), nullptr), std::free);
    return real ? std::optional<std::string>(real.get()) : std::nullopt;
}

bool WriteAll(int fd, const void* data, std::size_t size) {
    const char* next = static_cast<const char*>(data);
    for (std::size_t left = size; left > 0;) {
        ssize_t written = write(fd, next, left);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        next += written;
        left -= static_cast<std::size_t>(written);
    }
    return true;
}

std::string TempNameBeside(const std::string& path) {
    const SPathParts parts = SplitPath(path);
    return parts.folder + TempStem(parts.name) + "." + std::to_string(getpid()) + "-" +
           std::to_string(g_tempNumber++) + kTempExtension;
}

int CreateTempBeside(const std::string& path, std::string& temp, mode_t mode, int folder) {
    constexpr int kAttempts = 100;
    for (int i = 0; i < kAttempts; ++i) {
        temp = TempNameBeside(path);
        int fd = openat(folder, temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

bool CommitTempFile(int fd, const std::string& temp, const std::string& path, bool filled,
                    int folder, bool replace) {
    const bool flushed = filled && (!replace || fsync(fd) == 0);
    const bool closed = close(fd) == 0;
    if (flushed && closed)
        return RenameTemp(folder, temp, path, replace);
    unlinkat(folder, temp.c_str(), 0);
    return false;
}

bool RenameTemp(int folder, const std::string& temp, const std::string& path, bool replace) {
    const bool renamed = replace ? renameat(folder, temp.c_str(), folder, path.c_str()) == 0
                                 : RenameWithoutReplacing(folder, temp, path);
    if (!renamed)
        unlinkat(folder, temp.c_str(), 0);
    return renamed;
}

// A file system that cannot refuse to replace (FUSE) fails with EINVAL.
bool RenameWithoutReplacing(int folder, const std::string& from, const std::string& to) {
    if (renameat2(folder, from.c_str(), folder, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL)
        return false;
    if (linkat(folder, from.c_str(), folder, to.c_str(), 0) == 0)
        return TakeFirstName(folder, from, to);
    return NoHardLinks(errno) && RenameOverPlaceholder(folder, from, to);
}

void RemoveStaleTempFiles(const std::string& path) {
    const SPathParts parts = SplitPath(LinkTarget(path));
    RemoveStaleFiles(parts.folder, {TempStem(parts.name), false, ".", kTempExtension});
}

bool ReplaceFileContents(const std::string& linkOrPath, std::string_view bytes) {
    const std::string path = LinkTarget(linkOrPath);
    std::string temp;
    int fd = CreateTempBeside(path, temp);
    if (fd < 0)
        return false;
    const bool written = KeepMode(fd, path) && WriteAll(fd, bytes.data(), bytes.size());
    return CommitTempFile(fd, temp, path, written);
}
