#include "platform/files/FileWrite.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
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

bool AllDigits(const std::string& text) {
    return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
}

// The process id of a name "<stem>.<pid>-<n>.tmp", or 0 for any other name.
pid_t TempOwner(const std::string& entry, const std::string& stem) {
    const std::string head = stem + ".";
    const std::size_t tail = sizeof(kTempExtension) - 1;
    if (entry.size() <= head.size() + tail || entry.compare(0, head.size(), head) != 0 ||
        entry.compare(entry.size() - tail, tail, kTempExtension) != 0)
        return 0;
    const std::string numbers = entry.substr(head.size(), entry.size() - head.size() - tail);
    const std::size_t dash = numbers.find('-');
    if (dash == std::string::npos || !AllDigits(numbers.substr(0, dash)) ||
        !AllDigits(numbers.substr(dash + 1)) || dash > 9)
        return 0;
    return static_cast<pid_t>(std::stol(numbers.substr(0, dash)));
}

bool ProcessIsGone(pid_t pid) {
    return pid > 0 && kill(pid, 0) != 0 && errno == ESRCH;
}

bool IsPlainFileIn(int folderFd, const char* name) {
    struct stat info;
    return fstatat(folderFd, name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode);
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

int CreateTempBeside(const std::string& path, std::string& temp, mode_t mode) {
    constexpr int kAttempts = 100;
    for (int i = 0; i < kAttempts; ++i) {
        temp = TempNameBeside(path);
        int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

bool CommitTempFile(int fd, const std::string& temp, const std::string& path, bool filled) {
    const bool flushed = filled && fsync(fd) == 0;
    const bool closed = close(fd) == 0;
    if (flushed && closed && std::rename(temp.c_str(), path.c_str()) == 0)
        return true;
    unlink(temp.c_str());
    return false;
}

void RemoveStaleTempFiles(const std::string& path) {
    const SPathParts parts = SplitPath(path);
    std::unique_ptr<DIR, int (*)(DIR*)> folder(
        opendir(parts.folder.empty() ? "." : parts.folder.c_str()), closedir);
    if (!folder)
        return;
    const std::string stem = TempStem(parts.name);
    while (const dirent* entry = readdir(folder.get())) {
        if (ProcessIsGone(TempOwner(entry->d_name, stem)) &&
            IsPlainFileIn(dirfd(folder.get()), entry->d_name))
            unlinkat(dirfd(folder.get()), entry->d_name, 0);
    }
}

bool ReplaceFileContents(const std::string& linkOrPath, std::string_view bytes) {
    const std::string path = LinkTarget(linkOrPath);
    RemoveStaleTempFiles(path);
    std::string temp;
    int fd = CreateTempBeside(path, temp);
    if (fd < 0)
        return false;
    const bool written = KeepMode(fd, path) && WriteAll(fd, bytes.data(), bytes.size());
    return CommitTempFile(fd, temp, path, written);
}
