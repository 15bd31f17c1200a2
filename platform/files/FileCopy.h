#pragma once
// Copies file data between descriptors.

// Copies from's data from its offset to its end into to at its offset: inside
// the kernel (copy_file_range, else sendfile) where the two files allow it,
// through a buffer where they do not (another file system, a pipe). False on a
// read or write error such as a full disk; what was written by then stays, for
// the caller to remove.
bool CopyFileData(int from, int to);

// Whether errno from a kernel copy (copy_file_range, sendfile, splice) says it
// cannot join these two files, so that reading and writing them should be tried.
bool KernelCopyUnsupported(int error);
