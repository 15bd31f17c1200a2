#include "engine/actions/CKernelCopy.h"

#include "platform/files/FileCopy.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace {

constexpr int kPipeBytes = 1 << 20;
// Each call ends on this grid of the output; see CKernelCopy::ToOutputGrid.
constexpr std::uint64_t kOutputGrid = 1 << 20;

bool OnPageGrid(off_t pos) {
    static const long page = sysconf(_SC_PAGESIZE);
    return page > 0 && pos % page == 0;
}

} // namespace

// Off the page grid the own splice was chosen by bench_engine's cut, whose
// second half moves a second (not a whole page) back: with copy_file_range the
// cut of a cold 1- or 3-hour file took 1.2x cp, with the splice 1.0-1.08x.
// Copying the same ranges in a small C program, a 2 or 4 MiB pipe took
// 1.3-1.5x as long as this 1 MiB one.
CKernelCopy::CKernelCopy(int in, off_t inPos, int out, off_t outPos)
    : m_in(in), m_out(out), m_inPos(inPos), m_outPos(outPos),
      m_splice(!OnPageGrid(inPos) || !OnPageGrid(outPos)) {}

CKernelCopy::~CKernelCopy() {
    for (const int fd : m_pipe)
        if (fd >= 0)
            close(fd);
}

ssize_t CKernelCopy::Move(std::uint64_t bytes) {
    m_unsupported = false;
    if (!m_splice) {
        const ssize_t n = CopyRange(bytes);
        if (n >= 0 || m_moved > 0 || !KernelCopyUnsupported(errno))
            return n;
        m_splice = true;
    }
    return Splice(bytes);
}

// The kernel writes a range copy 64 KiB at a time and a splice a pipe's worth
// at a time, and ext4 caches each write in pieces no larger than the write's
// alignment allows: off the grid a write becomes many small pieces. Chosen by
// bench_engine on ext4 with large folios (kernel 6.18), against cp's one call
// from byte 0, from a working file just written and from one read cold: with
// steps ending anywhere the wav export (output a page ahead of the input) took
// 1.2-1.5x cp's time and the cut of a cold 1-hour file 1.25x; with every call
// ending on a MiB of the output, the first on the first one, both matched cp.
std::uint64_t CKernelCopy::ToOutputGrid(std::uint64_t bytes) const {
    const std::uint64_t past = static_cast<std::uint64_t>(m_outPos) % kOutputGrid;
    if (past != 0)
        return std::min(bytes, kOutputGrid - past);
    return bytes < kOutputGrid ? bytes : bytes - bytes % kOutputGrid;
}

ssize_t CKernelCopy::CopyRange(std::uint64_t bytes) {
    const ssize_t n = copy_file_range(m_in, &m_inPos, m_out, &m_outPos, ToOutputGrid(bytes), 0);
    if (n > 0)
        m_moved += static_cast<std::uint64_t>(n);
    return n;
}

ssize_t CKernelCopy::Splice(std::uint64_t bytes) {
    if (!OpenPipe())
        return Failed();
    std::uint64_t moved = 0;
    while (moved < bytes) {
        const ssize_t n = SplicePiece(ToOutputGrid(std::min(bytes - moved, m_pipeBytes)));
        if (n < 0)
            return Failed();
        if (n == 0)
            break;
        moved += static_cast<std::uint64_t>(n);
    }
    return static_cast<ssize_t>(moved);
}

ssize_t CKernelCopy::SplicePiece(std::uint64_t bytes) {
    const ssize_t read =
        splice(m_in, &m_inPos, m_pipe[1], nullptr, static_cast<std::size_t>(bytes), 0);
    if (read <= 0)
        return read;
    for (ssize_t left = read; left > 0;) {
        // Bytes left in the pipe are lost: the copy has failed.
        const ssize_t n =
            splice(m_pipe[0], nullptr, m_out, &m_outPos, static_cast<std::size_t>(left), 0);
        if (n == 0)
            errno = EIO;
        if (n <= 0)
            return -1;
        left -= n;
    }
    m_moved += static_cast<std::uint64_t>(read);
    return read;
}

bool CKernelCopy::OpenPipe() {
    if (m_pipe[0] >= 0)
        return m_pipeBytes > 0;
    if (pipe2(m_pipe, O_CLOEXEC) != 0) {
        m_pipe[0] = m_pipe[1] = -1;
        return false;
    }
    // A smaller pipe than asked for still works, in smaller pieces.
    fcntl(m_pipe[1], F_SETPIPE_SZ, kPipeBytes);
    const int size = fcntl(m_pipe[1], F_GETPIPE_SZ);
    m_pipeBytes = size > 0 ? static_cast<std::uint64_t>(size) : 0;
    return m_pipeBytes > 0;
}

ssize_t CKernelCopy::Failed() {
    m_unsupported = m_moved == 0 && (KernelCopyUnsupported(errno) || m_pipeBytes == 0);
    return -1;
}
