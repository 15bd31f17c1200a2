#include "platform/files/FileCopy.h"

#include "platform/files/FileWrite.h"

#include <cerrno>
#include <sys/sendfile.h>
#include <unistd.h>
#include <vector>

bool KernelCopyUnsupported(int error) {
    // EBADF: a descriptor the kernel copy refuses, such as one opened for appending.
    return error == EXDEV || error == EINVAL || error == ENOSYS || error == EOPNOTSUPP ||
           error == EBADF;
}

namespace {

constexpr std::size_t kKernelChunk = 64 * 1024 * 1024;
constexpr std::size_t kBufferBytes = 256 * 1024;

enum class ECopy { kDone, kFailed, kUnsupported };

// Runs step, which moves one chunk as a read or write call would report it,
// until the end. Unsupported only when it failed before moving anything, so
// another way can start from the same offsets.
template <class Step> ECopy RunCopy(Step step) {
    for (bool moved = false;;) {
        const ssize_t n = step();
        if (n > 0) {
            moved = true;
        } else if (n == 0) {
            return ECopy::kDone;
        } else if (errno != EINTR) {
            return !moved && KernelCopyUnsupported(errno) ? ECopy::kUnsupported : ECopy::kFailed;
        }
    }
}

bool BufferCopy(int from, int to) {
    std::vector<char> buffer(kBufferBytes);
    for (;;) {
        const ssize_t n = read(from, buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return n == 0;
        if (!WriteAll(to, buffer.data(), static_cast<std::size_t>(n)))
            return false;
    }
}

} // namespace

bool CopyFileData(int from, int to) {
    ECopy result =
        RunCopy([&] { return copy_file_range(from, nullptr, to, nullptr, kKernelChunk, 0); });
    if (result == ECopy::kUnsupported)
        result = RunCopy([&] { return sendfile(to, from, nullptr, kKernelChunk); });
    if (result == ECopy::kUnsupported)
        return BufferCopy(from, to);
    return result == ECopy::kDone;
}
