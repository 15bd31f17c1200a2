#pragma once
// Moves bytes from one open file to another inside the kernel, never through
// user memory. Where both positions lie on the page grid it uses
// copy_file_range (a file system that shares blocks then copies nothing).
// Elsewhere, or between file systems the kernel copy refuses, it splices
// through a pipe of its own, whose large writes fill the output's page cache in
// large pieces: the kernel copy would write them page by page. Either way each
// call ends on a MiB of the output.
#include <cstdint>
#include <sys/types.h>

class CKernelCopy {
public:
    // Positions are byte offsets; the descriptors are not owned and their own
    // offsets are left alone.
    CKernelCopy(int in, off_t inPos, int out, off_t outPos);
    ~CKernelCopy();
    CKernelCopy(const CKernelCopy&) = delete;
    CKernelCopy& operator=(const CKernelCopy&) = delete;

    // Moves at most bytes (maybe fewer) and advances both positions. Returns
    // the bytes moved, 0 at the end of the input, or -1 on a failure.
    ssize_t Move(std::uint64_t bytes);
    // The last Move failed before anything was moved because the kernel cannot
    // move data between these files: read and write them instead.
    bool Unsupported() const { return m_unsupported; }

private:
    // At most bytes, cut so that the call ends on the output's grid: the first
    // boundary past the output's position, or the last one within bytes.
    std::uint64_t ToOutputGrid(std::uint64_t bytes) const;
    ssize_t CopyRange(std::uint64_t bytes);
    ssize_t Splice(std::uint64_t bytes);
    // At most one pipe's worth.
    ssize_t SplicePiece(std::uint64_t bytes);
    bool OpenPipe();
    ssize_t Failed();

    int m_in;
    int m_out;
    off_t m_inPos;
    off_t m_outPos;
    bool m_splice;
    int m_pipe[2] = {-1, -1};
    std::uint64_t m_pipeBytes = 0;
    std::uint64_t m_moved = 0;
    bool m_unsupported = false;
};
