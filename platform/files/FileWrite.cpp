#include "platform/files/FileWrite.h"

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

// A file of a fresh name beside path, made with the usual creation mask.
int CreateTempBeside(const std::string& path, std::string& temp) {
    constexpr int kAttempts = 100;
    for (int i = 0; i < kAttempts; ++i) {
        temp =
            path + "." + std::to_string(getpid()) + "-" + std::to_string(g_tempNumber++) + ".tmp";
        int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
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

bool ReplaceFileContents(const std::string& linkOrPath, std::string_view bytes) {
    const std::string path = LinkTarget(linkOrPath);
    std::string temp;
    int fd = CreateTempBeside(path, temp);
    if (fd < 0)
        return false;
    bool written = KeepMode(fd, path) && WriteAll(fd, bytes.data(), bytes.size()) && fsync(fd) == 0;
    bool closed = close(fd) == 0;
    if (written && closed && std::rename(temp.c_str(), path.c_str()) == 0)
        return true;
    unlink(temp.c_str());
    return false;
}
