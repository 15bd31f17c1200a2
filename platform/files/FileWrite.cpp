#include "platform/files/FileWrite.h"

#include "platform/files/StaleFiles.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::atomic<unsigned> g_tempNumber{0};

// Room for ".<pid>-<n>.tmp" with both numbers at their longest.
constexpr std::size_t kMaxNameBytes = 255;
constexpr std::size_t kTempSuffixBytes = 26;
constexpr char kTempExtension[] = ".tmp";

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
    std::unique_ptr<char, void (*)(void*)> real(realpath(path.c_str(), nullptr), std::free);
    return real ? std::string(real.get()) : path;
}

} // namespace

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

// A file system that cannot refuse to replace fails with EINVAL only after the
// kernel found the name free, asking the file system itself rather than its
// cache (FUSE); it is asked again just before the rename.
bool RenameWithoutReplacing(int folder, const std::string& from, const std::string& to) {
    if (renameat2(folder, from.c_str(), folder, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    struct stat existing {};
    return errno == EINVAL &&
           fstatat(folder, to.c_str(), &existing, AT_SYMLINK_NOFOLLOW) != 0 && errno == ENOENT &&
           renameat(folder, from.c_str(), folder, to.c_str()) == 0;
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
