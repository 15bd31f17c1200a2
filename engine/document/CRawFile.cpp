/*
 * Wraps one POSIX descriptor. OpenRead and Create both go through Open, which first closes any
 * file already open. Both reads share one loop that either uses pread at an offset, leaving the
 * file position alone, or read from the current position. Sizes come from stat or fstat and count
 * only regular files.
 */
#include "engine/document/CRawFile.h"

#include "foundation/TextConvert.h"
#include "platform/files/FileWrite.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Shared by SizeOf and Size: size is set only when the stat call succeeded and found a regular
// file, so a folder, pipe or device gives false and leaves size as it was.
bool RegularSize(bool statted, const struct stat& info, std::uint64_t& size) {
    if (!statted || !S_ISREG(info.st_mode))
        return false;
    size = static_cast<std::uint64_t>(info.st_size);
    return true;
}

} // namespace

CRawFile::~CRawFile() {
    Close();
}

bool CRawFile::OpenRead(const std::wstring& path) {
    if (!Open(path, O_RDONLY))
        return false;
    // Hints the kernel to read further ahead for front-to-back reading; its result is ignored,
    // since a failed hint changes only speed.
    posix_fadvise(m_fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    return true;
}

bool CRawFile::Create(const std::wstring& path) {
    return Open(path, O_WRONLY | O_CREAT | O_TRUNC);
}

bool CRawFile::Open(const std::wstring& path, int flags) {
    Close();
    if (path.empty())
        return false;
    // The mode 0644 matters only when O_CREAT makes a new file.
    m_fd = ::open(WideToUtf8(path).c_str(), flags | O_CLOEXEC, 0644);
    return m_fd >= 0;
}

bool CRawFile::Close() {
    if (m_fd < 0)
        return true;
    bool ok = ::close(m_fd) == 0;
    // The descriptor is cleared even when close fails, so it is never closed twice.
    m_fd = -1;
    return ok;
}

std::int64_t CRawFile::ReadAt(std::uint64_t offset, void* data, std::size_t bytes) const {
    return ReadLoop(data, bytes, &offset);
}

std::int64_t CRawFile::Read(void* data, std::size_t bytes) {
    return ReadLoop(data, bytes, nullptr);
}

std::int64_t CRawFile::ReadLoop(void* data, std::size_t bytes, const std::uint64_t* offset) const {
    auto* out = static_cast<char*>(data);
    std::size_t done = 0;
    while (done < bytes) {
        // The offset moves on by done, so a partial pread continues where it stopped.
        ssize_t got =
            offset ? ::pread(m_fd, out + done, bytes - done, static_cast<off_t>(*offset + done))
                   : ::read(m_fd, out + done, bytes - done);
        // A signal that interrupts the call retries instead of failing.
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return -1;
        // Zero bytes means end of file, so the count comes back short: asking for 100 bytes with
        // 60 left gives 60, and the next call gives 0.
        if (got == 0)
            break;
        done += static_cast<std::size_t>(got);
    }
    return static_cast<std::int64_t>(done);
}

bool CRawFile::Write(const void* data, std::size_t bytes) {
    return WriteAll(m_fd, data, bytes);
}

bool CRawFile::SizeOf(const std::wstring& path, std::uint64_t& size) {
    struct stat info {};
    return RegularSize(!path.empty() && ::stat(WideToUtf8(path).c_str(), &info) == 0, info, size);
}

bool CRawFile::Size(std::uint64_t& size) const {
    struct stat info {};
    return RegularSize(m_fd >= 0 && ::fstat(m_fd, &info) == 0, info, size);
}
