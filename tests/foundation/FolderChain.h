#pragma once
// A chain of folders of one name with "bottom.txt" ("deep") at its bottom,
// made and read by descriptor, as no path reaches the bottom of a chain
// deeper than PATH_MAX.
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

inline bool MakeFolderChain(const std::string& top, const std::string& name, int levels) {
    std::filesystem::create_directories(top);
    int fd = open(top.c_str(), O_RDONLY | O_DIRECTORY);
    for (int level = 0; level < levels && fd >= 0; ++level) {
        const int next = mkdirat(fd, name.c_str(), 0777) == 0
                             ? openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY)
                             : -1;
        close(fd);
        fd = next;
    }
    const int file = fd >= 0 ? openat(fd, "bottom.txt", O_WRONLY | O_CREAT, 0666) : -1;
    const bool written = file >= 0 && write(file, "deep", 4) == 4;
    if (file >= 0)
        close(file);
    if (fd >= 0)
        close(fd);
    return written;
}

// The levels below top and what the bottom file holds: "<levels> deep" for a
// whole chain.
inline std::string ReadFolderChain(const std::string& top, const std::string& name) {
    int fd = open(top.c_str(), O_RDONLY | O_DIRECTORY);
    int levels = 0;
    for (int next; fd >= 0 && (next = openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY)) >= 0;
         ++levels) {
        close(fd);
        fd = next;
    }
    const int file = fd >= 0 ? openat(fd, "bottom.txt", O_RDONLY) : -1;
    char bytes[8] = {};
    const ssize_t length = file >= 0 ? read(file, bytes, sizeof bytes) : -1;
    if (file >= 0)
        close(file);
    if (fd >= 0)
        close(fd);
    return std::to_string(levels) + " " +
           (length > 0 ? std::string(bytes, std::size_t(length)) : std::string());
}
