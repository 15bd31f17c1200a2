/*
 * Answers questions about files by stat or by opening them, and reads or writes whole files; each
 * wide path is converted to UTF-8 before the system call. Descriptor owns each opened descriptor,
 * so every early return closes it. The readers share ReadWholeFile and ReadAll, and the two
 * code-page readers share ReadChsText. The exclusivity checks open the file and then ask for a
 * write lease, which the kernel grants only while no other descriptor has the file open.
 */
#include "foundation/FileUtil.h"

#include "foundation/PathUtil.h"
#include "foundation/TextConvert.h"
#include "foundation/TextEdit.h"
#include "platform/files/FileWrite.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// An empty path fails without calling stat, and stat follows links, so a link answers for what it
// leads to.
bool StatPath(const std::wstring& path, struct stat& info) {
    return !path.empty() && stat(WideToUtf8(path).c_str(), &info) == 0;
}

class Descriptor {
public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor() {
        if (m_fd >= 0)
            close(m_fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int Get() const { return m_fd; }
    bool Valid() const { return m_fd >= 0; }
    // Closing can report a failed write, so writers check it.
    bool Close() {
        int fd = m_fd;
        m_fd = -1;
        // The descriptor is marked closed before close runs, so the destructor never closes it a
        // second time, even when close fails.
        return fd < 0 || close(fd) == 0;
    }

private:
    int m_fd;
};

Descriptor OpenPath(const std::wstring& path, int flags, mode_t mode = 0) {
    return Descriptor(path.empty() ? -1 : open(WideToUtf8(path).c_str(), flags | O_CLOEXEC, mode));
}

// A write lease is granted only while no other descriptor has the file open.
// Where leases are not available (not the owner, a file system without them)
// we cannot tell and let the open decide.
bool NobodyElseHasOpen(int fd) {
    if (fcntl(fd, F_SETLEASE, F_WRLCK) == 0) {
        fcntl(fd, F_SETLEASE, F_UNLCK);
        return true;
    }
    return errno != EAGAIN && errno != EBUSY;
}

bool CanOpenAlone(const std::wstring& path, int flags) {
    {
        Descriptor file = OpenPath(path, flags);
        if (!file.Valid())
            return false;
        // For O_RDWR the descriptor that was just opened can hold the lease itself, so no second
        // open is needed.
        if (flags == O_RDWR)
            return NobodyElseHasOpen(file.Get());
    }
    // A write lease needs a writable descriptor; take one only to ask.
    Descriptor probe = OpenPath(path, O_RDWR);
    // When the file cannot be opened for writing, the successful read open alone decides, and the
    // answer is true.
    return !probe.Valid() || NobodyElseHasOpen(probe.Get());
}

// Appends 64 KiB reads until end of file and retries a read that a signal interrupted; on a read
// error it returns false, with the bytes read so far left in bytes.
bool ReadAll(int fd, std::string& bytes) {
    bytes.clear();
    char block[65536];
    while (true) {
        ssize_t count = read(fd, block, sizeof block);
        if (count == 0)
            return true;
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            return false;
        bytes.append(block, static_cast<size_t>(count));
    }
}

bool ReadWholeFile(const std::wstring& path, std::string& bytes) {
    Descriptor file = OpenPath(path, O_RDONLY);
    return file.Valid() && ReadAll(file.Get(), bytes);
}

bool ReadChsText(const std::wstring& path, std::wstring& text) {
    std::string bytes;
    if (!ReadWholeFile(path, bytes) || !DecodeCharset(bytes, "CP936", text))
        return false;
    ReplaceAll(text, L"\r\n", L"\n");
    return true;
}

} // namespace

bool PathExists(std::wstring path) {
    struct stat info;
    return StatPath(path, info);
}

bool IsDirectory(const wchar_t* path) {
    struct stat info;
    return path && StatPath(path, info) && S_ISDIR(info.st_mode);
}

bool IsPlainFile(const std::wstring& path) {
    struct stat info;
    return StatPath(path, info) && S_ISREG(info.st_mode);
}

bool IsReadOnlyFile(const std::wstring& path) {
    struct stat info;
    // Any one of the owner, group or other write bits makes the file writable here; a missing path
    // is not read-only.
    return StatPath(path, info) && (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
}

bool CanOpenExclusive(const std::wstring& path) {
    return CanOpenAlone(path, O_RDWR);
}

bool CanOpenReadExclusive(const std::wstring& path) {
    return CanOpenAlone(path, O_RDONLY);
}

int64_t GetFileSize64(const wchar_t* name) {
    // The name is first made absolute against the current folder; the size comes from fstat on an
    // open descriptor, so a file that exists but cannot be opened for reading also gives -1.
    std::wstring full;
    if (!name || !GetFullPath(name, full))
        return -1;
    Descriptor file = OpenPath(full, O_RDONLY);
    struct stat info;
    if (!file.Valid() || fstat(file.Get(), &info) != 0)
        return -1;
    return static_cast<int64_t>(info.st_size);
}

bool WriteWholeFile(std::wstring path, const void* data, unsigned size) {
    if (path.empty() || !data || size == 0)
        return false;
    // 0666 is narrowed by the process umask, and an existing file is truncated before anything is
    // written.
    Descriptor file = OpenPath(path, O_WRONLY | O_CREAT | O_TRUNC, 0666);
    return file.Valid() && WriteAll(file.Get(), data, size) && file.Close();
}

bool ReadUtf16File(std::wstring& out, std::wstring path) {
    constexpr size_t kBlock = 259;
    out.clear();
    std::string bytes;
    if (!ReadWholeFile(path, bytes))
        return false;
    std::u16string units;
    // A NUL ends only the inner loop, so the rest of that block is skipped and reading resumes at
    // the next block: a NUL at unit 5 keeps units 0 to 4, and reading goes on at unit 259. An odd
    // trailing byte is ignored.
    for (size_t block = 0; block * 2 < bytes.size(); block += kBlock) {
        for (size_t i = block; i < block + kBlock && i * 2 + 1 < bytes.size(); ++i) {
            auto unit = static_cast<char16_t>(static_cast<unsigned char>(bytes[i * 2]) |
                                              static_cast<unsigned char>(bytes[i * 2 + 1]) << 8);
            if (unit == 0)
                break;
            units += unit;
        }
    }
    out = Utf16ToWide(units);
    return true;
}

bool ReadTextFileChs(std::wstring& out, std::wstring path) {
    return ReadChsText(path, out);
}

bool ReadTextFileIntoBuffer(void* buffer, std::wstring path, int64_t bufferBytes) {
    struct stat info;
    std::wstring text;
    // The file's byte size must be below bufferBytes before decoding, and the decoded text,
    // counted in wchar_t bytes, must also fit.
    if (!buffer || !StatPath(path, info) || info.st_size >= bufferBytes || !ReadChsText(path, text))
        return false;
    size_t bytes = text.size() * sizeof(wchar_t);
    if (static_cast<int64_t>(bytes) > bufferBytes)
        return false;
    std::memcpy(buffer, text.data(), bytes);
    return true;
}
